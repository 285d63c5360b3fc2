#pragma once
// Files and directories as the game names them: relative names against a folder, a backslash as
// a path separator, and a case-insensitive fallback so a level written on a system that ignores
// letter case still loads.
#include "platform/FileStamp.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace yr {

// A case-insensitive lookup reads a whole folder to match one name. The listings read are kept,
// each for as long as its folder stays unchanged, so a level naming thousands of missing files
// reads its folder once rather than once a name.
class TFolderListings {
public:
    // The name of the entry in `dir` that matches `name` ignoring letter case, the first one the
    // folder lists when several do; empty when none does or the folder cannot be read.
    [[nodiscard]] std::string Match(const std::string& dir, const std::string& name);
    // How many times a folder was read from start to end.
    [[nodiscard]] std::int64_t Reads() const { return reads_; }

private:
    struct TListing {
        TFileStamp Stamp;
        bool Settled = false; // read after the folder's last change, so the stamp vouches for it
        std::unordered_map<std::string, std::string> ByLowerName;
    };
    std::unordered_map<std::string, TListing> listings_;
    std::int64_t reads_ = 0;
};

// The path to open for `name`, relative to the process's working directory: the exact name when
// it exists, otherwise a case-insensitive match found component by component, otherwise the
// name with separators normalised. For tools and tests; the rules look up through TFileLookup.
// With `listings`, folders already read there are not read again.
[[nodiscard]] std::string ResolveFileName(const std::string& name, TFolderListings* listings = nullptr);

[[nodiscard]] bool FileExists(const std::string& name);
// The directory that holds the running executable (the working directory where that cannot be
// read).
[[nodiscard]] std::string ProgramDirectory();
[[nodiscard]] std::string GetCurrentDir();

// Where a game looks its files up. Relative names are taken against the lookup's current folder,
// which starts as the folder the game was started in and turns into the data folder (the
// program's own, unless the caller chose another) once the rules say so. The process's working
// directory is never changed; every name resolves to a full path. Absolute names stay as they are.
class TFileLookup {
public:
    // Empty `startDir`: the process's working directory now. Empty `dataDir`: the folder of the
    // running executable. Relative folders are made absolute against the working directory now.
    TFileLookup(const std::string& startDir, const std::string& dataDir);

    // The full path to open for `name`, found as ResolveFileName finds it but from CurrentDir().
    // An empty name stays empty, so opening it fails.
    [[nodiscard]] std::string Resolve(const std::string& name) const;
    // True when `name` resolves to a regular file.
    [[nodiscard]] bool Exists(const std::string& name) const;

    // From now on relative names are looked up in the data folder. Raises EPlatformError when the
    // data folder is not a directory, as entering it would have failed.
    void EnterDataDir();

    [[nodiscard]] const std::string& CurrentDir() const { return current_; }
    // How many times a lookup read a whole folder to match a name ignoring case.
    [[nodiscard]] std::int64_t FolderReads() const { return listings_.Reads(); }
    [[nodiscard]] const std::string& DataDir() const { return data_; }

private:
    std::string current_;
    std::string data_;
    mutable TFolderListings listings_; // what a lookup learns of a folder; not the lookup's state
};

} // namespace yr
