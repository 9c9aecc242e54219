#include "host/lib/Steuerdaten.h"

#include "host/lib/Dateien.h"
#include "util/TavikException.h"

#include <charconv>
#include <sstream>

namespace tavik::host {

namespace {

using tavik::exception::TavikException;

std::vector<std::string> splitFields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto sep = line.find(';', start);
        fields.push_back(line.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        if (sep == std::string::npos) {
            return fields;
        }
        start = sep + 1;
    }
}

int32_t toNumber(const std::string& text)
{
    int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        throw TavikException("no number: '" + text + "'");
    }
    return value;
}

std::vector<int32_t> toNumbers(const std::string& text)
{
    std::vector<int32_t> numbers;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        numbers.push_back(toNumber(item));
    }
    return numbers;
}

void expectFields(const std::vector<std::string>& fields, std::size_t count)
{
    if (fields.size() != count) {
        throw TavikException("'" + fields[0] + "' takes " + std::to_string(count) + " fields, not " +
                             std::to_string(fields.size()));
    }
}

} // namespace

Steuerdaten Steuerdaten::parse(const std::string& text)
{
    Steuerdaten daten;
    std::set<int32_t> mitLayout;
    std::set<int32_t> mitVerfahren;
    std::istringstream in(text);
    std::string line;
    int number = 0;

    auto landOf = [&daten](const std::string& field) -> Land& {
        const auto it = daten.laender.find(toNumber(field));
        if (it == daten.laender.end()) {
            throw TavikException("state " + field + " is not declared");
        }
        return it->second;
    };

    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        try {
            const auto f = splitFields(line);
            const std::string& art = f[0];
            if (art == "land") {
                expectFields(f, 4);
                const int32_t nr = toNumber(f[1]);
                if (nr < 0 || nr > 99 || !daten.laender.emplace(nr, Land{f[2], f[3], {}, {}, {}}).second) {
                    throw TavikException("state " + f[1] + " invalid or given twice");
                }
            } else if (art == "finanzamt") {
                expectFields(f, 3);
                const int32_t nr = toNumber(f[1]);
                if (f[1].size() != 4) {
                    throw TavikException("tax office number " + f[1] + " has not four digits");
                }
                landOf(f[1].substr(0, 2));
                daten.finanzaemter[nr] = f[2];
            } else if (art == "ewaz") {
                expectFields(f, 2);
                daten.ewazFinanzaemter.insert(toNumber(f[1]));
            } else if (art == "format") {
                expectFields(f, 10);
                Land& land = landOf(f[1]);
                Layout l{toNumber(f[2]), toNumber(f[3]), toNumber(f[4]), toNumber(f[5]), f[6], f[7], f[8], f[9]};
                if (l.bezirkLaenge < 1 || l.unterscheidungsnummerLaenge < 0 ||
                    l.bezirkLaenge + l.unterscheidungsnummerLaenge != 7 || l.finanzamtLaenge < 0 ||
                    l.finanzamtLaenge > 4) {
                    throw TavikException("invalid lengths of the tax number");
                }
                land.layout = std::move(l);
                mitLayout.insert(toNumber(f[1]));
            } else if (art == "verfahren") {
                expectFields(f, 5);
                Land& land = landOf(f[1]);
                Verfahren v{f[2], toNumbers(f[3]), toNumbers(f[4])};
                if (v.faktoren.size() != 12 || v.summanden.size() > 12) {
                    throw TavikException("a check-digit method needs 12 factors and at most 12 summands");
                }
                land.verfahren = std::move(v);
                mitVerfahren.insert(toNumber(f[1]));
            } else if (art == "muster") {
                expectFields(f, 4);
                landOf(f[1]).muster.emplace_back(f[2], f[3]);
            } else if (art == "ausschluss") {
                expectFields(f, 2);
                daten.teleNummerAusschluesse.insert(f[1]);
            } else {
                throw TavikException("unknown entry '" + art + "'");
            }
        } catch (const TavikException& e) {
            throw TavikException("tax data, line " + std::to_string(number) + ": " + e.getMessage());
        }
    }
    for (const auto& [nr, land] : daten.laender) {
        if (mitLayout.count(nr) == 0 || mitVerfahren.count(nr) == 0) {
            throw TavikException("tax data: state " + std::to_string(nr) + " without a format or a check-digit method");
        }
    }
    return daten;
}

Steuerdaten Steuerdaten::ausDatei(const std::string& path)
{
    try {
        return parse(leseRegulaereDatei(path, kMaxDateiGroesse));
    } catch (const DateiFehler& e) {
        throw TavikException(std::string("tax data: ") + e.what());
    }
}

const Steuerdaten& Steuerdaten::eingebaut()
{
    static const Steuerdaten daten = parse(eingebauterText());
    return daten;
}

} // namespace tavik::host
