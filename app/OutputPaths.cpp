#include "app/OutputPaths.h"

#include "app/CliError.h"
#include "level/TMapUnit.h"
#include "platform/FileKind.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace yr::app {

namespace {

// A file's identity: device and inode for one that exists (links of either kind lead to the
// same pair), else the canonical folder and the name it would be created under.
struct TIdentity {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    std::string Planned;
    friend bool operator==(const TIdentity&, const TIdentity&) = default;
};

std::optional<TIdentity> ExistingIdentity(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    return TIdentity{.Exists = true, .Device = st.st_dev, .Inode = st.st_ino, .Planned = {}};
}

// Every identity a name may stand for: the file itself, and the file the case-insensitive
// lookup would find in its place.
std::vector<TIdentity> Identities(const std::string& name) {
    std::vector<TIdentity> ids;
    if (auto id = ExistingIdentity(name)) ids.push_back(*id);
    if (auto id = ExistingIdentity(ResolveFileName(name))) ids.push_back(*id);
    if (ids.empty()) {
        std::error_code ec;
        const fs::path p(name);
        const fs::path folder = fs::weakly_canonical(fs::absolute(p, ec).parent_path(), ec);
        ids.push_back(TIdentity{.Exists = false, .Device = 0, .Inode = 0, .Planned = (folder / p.filename()).string()});
    }
    return ids;
}

bool SameFile(const std::vector<TIdentity>& a, const std::vector<TIdentity>& b) {
    for (const TIdentity& x : a)
        for (const TIdentity& y : b)
            if (x == y) return true;
    return false;
}

void CheckWritable(const TNamedPath& output) {
    if (output.Path.empty()) throw ECliError(output.Role + " needs a file name, not an empty one");
    const std::string kind = WhyNotARegularFile(output.Path);
    if (kind == "is a directory" || kind == "is a loop of symbolic links" || kind.starts_with("cannot be reached"))
        throw ECliError(output.Role + " \"" + output.Path + "\" " + kind + "; it has to name a file to write");
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(output.Path), ec);
    if (ec) throw ECliError(output.Role + " \"" + output.Path + "\": " + ec.message());
    if (!absolute.has_filename())
        throw ECliError(output.Role + " \"" + output.Path + "\" names a folder; it has to name a file to write");
    const fs::path folder = absolute.parent_path();
    const std::string folderKind = WhyNotARegularFile(folder.string());
    if (folderKind != "is a directory")
        throw ECliError(output.Role + " \"" + output.Path + "\": its folder \"" + folder.string() + "\" " +
                        (folderKind.empty() ? std::string("is a file") : folderKind));
}

} // namespace

void CheckOutputPaths(const std::vector<TNamedPath>& outputs, const std::vector<TNamedPath>& inputs) {
    std::vector<std::vector<TIdentity>> seen;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const TNamedPath& output = outputs[i];
        CheckWritable(output);
        const std::vector<TIdentity> ids = Identities(output.Path);
        for (const TNamedPath& input : inputs) {
            if (SameFile(ids, Identities(input.Path)))
                throw ECliError(output.Role + " \"" + output.Path + "\" is " + input.Role + " \"" + input.Path +
                                "\"; writing it would destroy what the run reads");
        }
        for (std::size_t k = 0; k < seen.size(); ++k) {
            if (SameFile(ids, seen[k]))
                throw ECliError(output.Role + " and " + outputs[k].Role + " name the same file \"" + output.Path +
                                "\"; give each its own");
        }
        seen.push_back(ids);
    }
}

std::vector<TNamedPath> LevelInputFiles(const std::string& levelFile, const std::string& startDir,
                                        const std::string& dataDir) {
    std::vector<TNamedPath> files{{"the level file", levelFile}};
    std::vector<std::string> pictures{"Player.bmp", "CrossHairs.bmp", "3.bmp"};
    for (std::int32_t kind = 1; kind <= 8; ++kind) {
        static constexpr std::array<const char*, 8> kItems{"coin", "chest", "ammo", "skull",
                                                           "speeddown", "speedup", "stop", "tnt"};
        pictures.push_back(std::string("items\\") + kItems[static_cast<std::size_t>(kind - 1)] + ".bmp");
    }
    try {
        const std::vector<std::string> lines = ReadTextLines(levelFile);
        if (!lines.empty()) pictures.push_back(lines[0]);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const TLevelKeyName* key = MatchLevelKey(lines[i]);
            if (key == nullptr || key->Key != TLevelKey::Ghost) continue;
            const std::vector<std::string> fields = SplitListValue(lines[i].substr(key->Name.size()));
            if (!fields.empty()) pictures.push_back(fields[0]);
        }
    } catch (const EPlatformError&) {
        // The run itself reports a level it cannot read.
    }
    TFolderListings listings; // a level may name thousands of pictures, missing ones among them
    for (const std::string& name : pictures) {
        if (name.empty()) continue;
        std::string normal = name;
        std::replace(normal.begin(), normal.end(), '\\', '/');
        for (const std::string& folder : {startDir, dataDir}) {
            const fs::path path = fs::path(normal).is_absolute() ? fs::path(normal) : fs::path(folder) / normal;
            const std::string found = ResolveFileName(path.string(), &listings);
            if (WhyNotARegularFile(found).empty()) files.push_back({"the picture", found});
        }
    }
    return files;
}

void ReplaceFileWith(const std::string& path, const std::vector<unsigned char>& bytes) {
    const fs::path target(path);
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += ".part-";
    hidden += std::to_string(::getpid());
    const fs::path temporary = target.parent_path() / hidden;
    const auto fail = [&](const std::string& what, int error) {
        ::unlink(temporary.c_str());
        throw ECliError(path + ": " + what + ": " + SystemReason(error));
    };
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw ECliError(path + ": cannot create the file: " + SystemReason(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            fail("cannot write the file", error);
        }
        done += static_cast<std::size_t>(wrote);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) fail("cannot write the file", errno);
    if (std::rename(temporary.c_str(), path.c_str()) != 0) fail("cannot put the file in place", errno);
}

} // namespace yr::app
