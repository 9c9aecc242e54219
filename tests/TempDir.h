#pragma once

// A folder of its own below the system's temporary folder for a test's
// files: made under a name that no other run or test has (mkdtemp), and
// removed with everything in it when it goes out of scope, after a failed
// assertion too. Folders that a test made unreadable in it are opened
// again first.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tavik::testing {

class TempDir {
public:
    // The folder's name begins with the stem.
    explicit TempDir(const std::string& stamm = "tavik-test")
    {
        std::string muster = (std::filesystem::temp_directory_path() / (stamm + "-XXXXXX")).string();
        if (::mkdtemp(muster.data()) == nullptr) throw std::runtime_error("cannot make the folder " + muster);
        pfad_ = muster;
    }
    ~TempDir()
    {
        oeffne(pfad_);
        std::error_code ignoriert;
        std::filesystem::remove_all(pfad_, ignoriert);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& pfad() const { return pfad_; }
    // The path of the entry NAME in the folder.
    std::string operator/(const std::string& name) const { return (pfad_ / name).string(); }
    // Writes the file NAME in the folder and answers its path.
    std::string datei(const std::string& name, const std::string& inhalt) const
    {
        std::ofstream(pfad_ / name, std::ios::binary) << inhalt;
        return *this / name;
    }

private:
    // Gives the owner every right on the folder and on each folder below
    // it, not following links, so that all they hold can be removed.
    static void oeffne(const std::filesystem::path& ordner)
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        fs::permissions(ordner, fs::perms::owner_all, fs::perm_options::add, ec);
        for (auto it = fs::directory_iterator(ordner, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!it->is_symlink(ec) && it->is_directory(ec)) oeffne(it->path());
        }
    }

    std::filesystem::path pfad_;
};

} // namespace tavik::testing
