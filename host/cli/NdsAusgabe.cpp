#include "host/cli/NdsAusgabe.h"

#include "host/cli/Json.h"
#include "util/TextFunctions.h"
#include "util/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace tavik::host::cli {

namespace {

// The text as the inside of a JSON string, as jsonText escapes it whole,
// in slices of a bounded size, so that no escaped copy of the whole block
// is made. A slice ends before a byte that begins a sequence: jsonText
// then reads every sequence of the slice as it reads it in the whole.
void schreibeJsonInhalt(std::ostream& out, const std::string& text)
{
    constexpr std::size_t kScheibe = 64 * 1024;
    for (std::size_t von = 0; von < text.size();) {
        std::size_t bis = std::min(von + kScheibe, text.size());
        // A sequence has at most three continuation bytes; more in a row
        // are stray bytes, which may be cut anywhere.
        for (int zurueck = 0; zurueck < 3 && bis < text.size() && bis > von + 1 &&
                              (static_cast<unsigned char>(text[bis]) & 0xC0) == 0x80;
             ++zurueck) {
            --bis;
        }
        const std::string escaped = jsonText(text.substr(von, bis - von));
        out.write(escaped.data() + 1, static_cast<std::streamsize>(escaped.size() - 2));
        von = bis;
    }
}

// The block as it may stand on a terminal: every character that would
// steer it unseen (DEL, util::isInvisibleControl) as a character reference,
// which a reader of XML takes for the character itself. The plug-in's
// writer puts such characters only into values, never into a name, a
// comment or a CDATA section, where a reference would not be one. Other
// controls cannot stand in XML 1.0; tab, line feed and carriage return
// stay as they are.
void schreibeFuerTerminal(std::ostream& out, const std::string& text)
{
    std::size_t von = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x7F) {
            ++i;
            continue;
        }
        const std::size_t n = c == 0x7F ? 1 : util::utf8SequenceLength(text, i);
        const uint32_t zeichen = n == 0 ? 0 : c == 0x7F ? 0x7Fu : util::codePointAt(text, i, n);
        if (zeichen == 0x7F || util::isInvisibleControl(zeichen)) {
            out.write(text.data() + von, static_cast<std::streamsize>(i - von));
            char verweis[16];
            std::snprintf(verweis, sizeof verweis, "&#x%X;", static_cast<unsigned>(zeichen));
            out << verweis;
            von = i + n;
        }
        i += n == 0 ? 1 : n;
    }
    out.write(text.data() + von, static_cast<std::streamsize>(text.size() - von));
}

} // namespace

NdsAusgabe::NdsAusgabe(std::string ziel, std::ostream& out, bool json, bool terminal)
    : ziel_(std::move(ziel)), out_(out), json_(json), terminal_(terminal)
{
}

void NdsAusgabe::text(const std::string& nds)
{
    if (begonnen_) {
        // The output is the block already given; a second one would go out
        // beside it where the first is on standard output.
        if (fehler_.empty()) fehler_ = "the plug-in handed over more than one NDS text";
        datei_.reset();
        return;
    }
    begonnen_ = true;
    if (!ziel_.empty()) {
        try {
            datei_.emplace(ziel_);
        } catch (const DateiFehler& e) {
            fehler_ = e.what();
            return;
        }
        if (!datei_->schreibe(nds)) {
            const int grund = errno;
            fehler_ = schreibmeldung(ziel_, std::strerror(grund));
            datei_.reset();
        }
        return;
    }
    if (!json_) {
        if (terminal_) {
            schreibeFuerTerminal(out_, nds);
        } else {
            out_.write(nds.data(), static_cast<std::streamsize>(nds.size()));
        }
        return;
    }
    out_ << "{\"code\":0,\"file\":null,\"nds\":\"";
    schreibeJsonInhalt(out_, nds);
}

void NdsAusgabe::abschliessen()
{
    if (!fehler_.empty()) {
        throw DateiFehler(fehler_);
    }
    if (!ziel_.empty()) {
        datei_->commit();
        if (json_) {
            out_ << "{\"code\":0,\"file\":" << jsonText(ziel_) << ",\"nds\":null}\n";
        }
        return;
    }
    if (json_) {
        out_ << "\"}\n";
    }
}

} // namespace tavik::host::cli
