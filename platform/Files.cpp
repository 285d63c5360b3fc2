#include "platform/Files.h"

#include "platform/Convert.h"
#include "platform/Errors.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace yr {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = AsciiLower(c);
    return text;
}

// Every entry of `dir` by its lower-case name, the first listed winning; false when the folder
// could not be read to its end.
bool ReadListing(const fs::path& dir, std::unordered_map<std::string, std::string>& byLowerName) {
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        byLowerName.try_emplace(Lower(entry), std::move(entry));
    }
    return !ec;
}

// The entry listed under `name` ignoring case; empty when there is none.
std::string Listed(const std::unordered_map<std::string, std::string>& byLowerName, const std::string& name) {
    const auto entry = byLowerName.find(Lower(name));
    return entry == byLowerName.end() ? std::string() : entry->second;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Resolves `name` from `base`; an empty base is the working directory, and the result then stays
// relative as the name was. Folders are read through `listings` when there are any.
std::string ResolveIn(const fs::path& base, const std::string& name, TFolderListings* listings) {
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
        TFolderListings once; // a lookup on its own reads the folder for this name alone
        const std::string entry = (listings ? *listings : once).Match(dir.string(), piece);
        if (entry.empty()) return (from / wanted).string();
        built /= entry;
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

std::string TFolderListings::Match(const std::string& dir, const std::string& name) {
    const auto stamp = StampOf(dir);
    if (!stamp) return {};
    auto found = listings_.find(dir);
    if (found == listings_.end() || !found->second.Settled || !(found->second.Stamp == *stamp)) {
        // Read afresh. The clock is read before the stamp, so a change made while reading leaves
        // the listing unsettled and it is read again next time.
        const std::int64_t readStart = StampClockNs();
        const auto before = StampOf(dir);
        TListing listing;
        ++reads_;
        if (!before || !ReadListing(dir, listing.ByLowerName)) {
            // A folder that could not be read to its end is not kept; what was read still counts.
            listings_.erase(dir);
            return Listed(listing.ByLowerName, name);
        }
        listing.Stamp = *before;
        listing.Settled = Settled(*before, readStart);
        found = listings_.insert_or_assign(dir, std::move(listing)).first;
    }
    return Listed(found->second.ByLowerName, name);
}

std::string ResolveFileName(const std::string& name, TFolderListings* listings) {
    return ResolveIn(fs::path(), name, listings);
}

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

std::string TFileLookup::Resolve(const std::string& name) const { return ResolveIn(current_, name, &listings_); }

bool TFileLookup::Exists(const std::string& name) const { return IsRegularFile(Resolve(name)); }

void TFileLookup::EnterDataDir() {
    std::error_code ec;
    const fs::file_status status = fs::status(data_, ec);
    if (!ec && !fs::is_directory(status)) ec = std::make_error_code(std::errc::not_a_directory);
    if (ec) throw EPlatformError("cannot change to directory '" + data_ + "': " + ec.message());
    current_ = data_;
}

} // namespace yr
