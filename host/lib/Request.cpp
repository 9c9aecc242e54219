#include "host/lib/Request.h"

#include <functional>
#include <utility>

namespace tavik::host {

Request::Request(std::string xml) : xml_(std::move(xml)) {}

Request::~Request() = default;

void Request::setNutzdaten(std::unique_ptr<tavik::plugin2::iface::INutzdaten> nutzdaten)
{
    nutzdaten_ = std::move(nutzdaten);
}

void Request::setResultXml(const std::string& xml)
{
    if (resultXmlZiel_) {
        resultXmlZiel_(xml);
        return;
    }
    resultXml_ = xml;
}

void Request::setNutzdatenblock(const char* beginn, std::size_t laenge)
{
    // Compare addresses through std::less, which orders any pointers, so
    // that a pointer outside the text is a defined comparison.
    const std::less<const char*> before;
    const char* const first = xml_.data();
    const char* const end = first + xml_.size();
    if (beginn == nullptr || before(beginn, first) || before(end, beginn) ||
        laenge > static_cast<std::size_t>(end - beginn)) {
        block_.reset();
        ungueltigerBereich_ = true;
        return;
    }
    block_ = std::make_pair(static_cast<std::size_t>(beginn - first), laenge);
    ungueltigerBereich_ = false;
}

std::optional<std::string_view> Request::getNutzdatenblock() const
{
    if (!block_) {
        return std::nullopt;
    }
    return std::string_view(xml_).substr(block_->first, block_->second);
}

namespace {

thread_local const Request* aktuelleAnfrage = nullptr;

} // namespace

RequestScope::RequestScope(const Request& request) : previous_(aktuelleAnfrage) { aktuelleAnfrage = &request; }

RequestScope::~RequestScope() { aktuelleAnfrage = previous_; }

const Request* RequestScope::current() { return aktuelleAnfrage; }

} // namespace tavik::host
