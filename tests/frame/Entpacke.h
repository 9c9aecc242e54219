#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>

namespace tavik::testing {

// The text of a zlib-packed embedded schema; empty when it does not unpack.
inline std::string entpacke(const unsigned char* daten, uint64_t gepackt, uint64_t entpackt)
{
    std::string text(entpackt, '\0');
    uLongf laenge = static_cast<uLongf>(entpackt);
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &laenge, daten, static_cast<uLong>(gepackt)) != Z_OK)
        return {};
    text.resize(laenge);
    return text;
}

} // namespace tavik::testing
