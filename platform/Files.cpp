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

} // namespace

std::string ResolveFileName(const std::string& name) {
    std::string normal = name;
    std::replace(normal.begin(), normal.end(), '\\', '/');
    const fs::path wanted(normal);
    if (normal.empty() || Exists(wanted)) return normal;

    // Walk the name one component at a time, taking the exact entry where there is one and a
    // case-insensitive match where there is not.
    fs::path built = wanted.is_absolute() ? wanted.root_path() : fs::path();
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
        if (!found) return normal;
    }
    return built.string();
}

bool FileExists(const std::string& name) {
    const std::string path = ResolveFileName(name);
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

namespace {
std::string& ProgramDirectoryOverride() {
    static std::string dir;
    return dir;
}
} // namespace

void OverrideProgramDirectory(const std::string& dir) { ProgramDirectoryOverride() = dir; }

std::string ProgramDirectory() {
    if (!ProgramDirectoryOverride().empty()) return ProgramDirectoryOverride();
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return GetCurrentDir();
    return exe.parent_path().string();
}

void SetCurrentDir(const std::string& dir) {
    std::error_code ec;
    fs::current_path(dir, ec);
    if (ec) throw EPlatformError("cannot change to directory '" + dir + "': " + ec.message());
}

std::string GetCurrentDir() {
    std::error_code ec;
    const fs::path p = fs::current_path(ec);
    return ec ? std::string(".") : p.string();
}

} // namespace yr
