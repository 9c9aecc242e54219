#include "host/cli/NdsAusgabe.h"

#include "host/cli/Json.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace tavik::host::cli {

namespace {

// Where the UTF-8 sequence begins that the text ends inside, or its size:
// a lead byte among the last three with fewer bytes after it than it
// needs, all of them continuation bytes.
std::size_t offeneFolge(const std::string& text)
{
    const std::size_t n = text.size();
    for (std::size_t zurueck = 1; zurueck <= 3 && zurueck <= n; ++zurueck) {
        const auto c = static_cast<unsigned char>(text[n - zurueck]);
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        const std::size_t laenge = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return laenge > zurueck ? n - zurueck : n;
    }
    return n;
}

} // namespace

NdsAusgabe::NdsAusgabe(std::string ziel, std::ostream& out, bool json) : ziel_(std::move(ziel)), out_(out), json_(json)
{
}

void NdsAusgabe::stueck(const std::string& text)
{
    const bool erstes = !begonnen_;
    begonnen_ = true;
    if (!ziel_.empty()) {
        if (!fehler_.empty()) {
            return;
        }
        try {
            if (erstes) {
                datei_.emplace(ziel_);
            }
        } catch (const DateiFehler& e) {
            fehler_ = e.what();
            return;
        }
        if (!datei_->schreibe(text)) {
            const int grund = errno;
            fehler_ = "cannot write " + ziel_ + " (" + std::strerror(grund) + ")";
            // The temporary file goes at once, not only at the end.
            datei_.reset();
        }
        return;
    }
    if (!json_) {
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return;
    }
    if (erstes) {
        out_ << "{\"code\":0,\"file\":null,\"nds\":\"";
    }
    // The text escaped as jsonText escapes it whole: a sequence the piece
    // ends inside waits for the bytes of the next.
    std::string teil = std::move(rest_);
    teil += text;
    const std::size_t offen = offeneFolge(teil);
    rest_ = teil.substr(offen);
    teil.resize(offen);
    const std::string escaped = jsonText(teil);
    out_.write(escaped.data() + 1, static_cast<std::streamsize>(escaped.size() - 2));
}

void NdsAusgabe::abschliessen()
{
    if (!ziel_.empty()) {
        if (!fehler_.empty()) {
            throw DateiFehler(fehler_);
        }
        datei_->commit();
        if (json_) {
            out_ << "{\"code\":0,\"file\":" << jsonText(ziel_) << ",\"nds\":null}\n";
        }
        return;
    }
    if (json_) {
        const std::string escaped = jsonText(rest_);
        rest_.clear();
        out_.write(escaped.data() + 1, static_cast<std::streamsize>(escaped.size() - 2));
        out_ << "\"}\n";
    }
}

} // namespace tavik::host::cli
