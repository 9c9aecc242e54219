#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::euer {

// The print template (form/druckvorlage/generiert/2019_77.xml), packed with zlib at
// build time by tools/embed_zlib.py: one entry of four parallel tables.
extern const unsigned char* const kDruckvorlageDaten[];
extern const char* const kDruckvorlageNamen[];
extern const uint64_t kDruckvorlageGepackt[];
extern const uint64_t kDruckvorlageEntpackt[];
extern const std::size_t kDruckvorlageAnzahl;

} // namespace tavik::euer
