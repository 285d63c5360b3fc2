#include "platform/Files.h"

#include "platform/Errors.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace yr {

namespace {

bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Resolves `name` from `base`; an empty base is the working directory, and the result then stays
// relative as the name was.
std::string ResolveIn(const fs::path& base, const std::string& name) {
    std::string normal = name;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    if (normal.empty()) return normal;
    const fs::path wanted(normal);
    const fs::path from = wanted.is_absolute() ? fs::path() : base;
    if (Exists(from / wanted)) return (from / wanted).string();

    // Walk the name one component at a time, taking the exact entry where there is one and a
    // case-insensitive match where there is not.
    fs::path built = wanted.is_absolute() ? wanted.root_path() : from;
    for (const fs::path& part : wanted.relative_path()) {
        const std::string piece = part.string();
        fs::path candidate = built / part;
        if (piece == "." || piece == ".." || Exists(candidate)) {
            built = candidate;
            continue;
        }
        const fs::path dir = built.empty() ? fs::path(".") : built;
        std::error_code ec;
        bool found = false;
        for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            if (EqualNoCase(entry, piece)) {
                built /= entry;
                found = true;
                break;
            }
        }
        if (!found) return (from / wanted).string();
    }
    return built.string();
}

bool IsRegularFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// `dir` made absolute against the working directory; `fallback` when it is empty.
std::string AbsoluteDir(const std::string& dir, const std::string& fallback) {
    if (dir.empty()) return fallback;
    std::error_code ec;
    const fs::path p = fs::absolute(dir, ec);
    return ec ? dir : p.string();
}

} // namespace

std::string ResolveFileName(const std::string& name) { return ResolveIn(fs::path(), name); }

bool FileExists(const std::string& name) { return IsRegularFile(ResolveFileName(name)); }

std::string ProgramDirectory() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return GetCurrentDir();
    return exe.parent_path().string();
}

std::string GetCurrentDir() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string(".") : p.string();
}

TFileLookup::TFileLookup(const std::string& startDir, const std::string& dataDir)
    : current_(AbsoluteDir(startDir, GetCurrentDir())), data_(AbsoluteDir(dataDir, ProgramDirectory())) {}

std::string TFileLookup::Resolve(const std::string& name) const { return ResolveIn(current_, name); }

bool TFileLookup::Exists(const std::string& name) const { return IsRegularFile(Resolve(name)); }

void TFileLookup::EnterDataDir() {
    std::error_code ec;
    const fs::file_status status = fs::status(data_, ec);
    if (!ec && !fs::is_directory(status)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw EPlatformError("cannot change to directory '" + data_ + "': " + ec.message());
    current_ = data_;
}

} // namespace yr
