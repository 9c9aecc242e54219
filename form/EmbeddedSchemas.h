#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik::euer {

// The form's two XML schemas, packed with zlib at build time
// (tools/embed_zlib.py over form/schemas/): four parallel tables, the
// address table ending with null. The sizes are those of the build.
extern const unsigned char* const kSchemaDaten[];
extern const char* const kSchemaNamen[];
extern const uint64_t kSchemaGepackt[];
extern const uint64_t kSchemaEntpackt[];
extern const std::size_t kSchemaAnzahl;

} // namespace tavik::euer
