#pragma once

// A file of the source tree (a sample, a test declaration) as text, for the
// benchmarks that read or check it.
#include <fstream>
#include <sstream>
#include <string>

namespace tavik::bench {

inline std::string datei(const std::string& name)
{
    std::ifstream in(std::string(TAVIK_SOURCE_DIR) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace tavik::bench
