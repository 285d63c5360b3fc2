#include "app/OutputPaths.h"

#include "app/CliError.h"
#include "level/LevelGrammar.h"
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
    if (kind == "is a directory" || kind == "is a socket" || kind == "is a loop of symbolic links" || kind.starts_with("cannot be reached"))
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
        const std::vector<std::string> named = PicturesNamedBy(ReadTextLines(levelFile));
        pictures.insert(pictures.end(), named.begin(), named.end());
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

namespace {

// The name a chain of symbolic links ends at, existing or not: a link to a file not made yet
// still names where the output goes. A loop is left for open() to report.
std::string FollowLinks(const std::string& path) {
    fs::path current(path);
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec) break;
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return current.string();
}

// The temporary's name: hidden, beside the file, and short enough for any file name.
std::string TemporaryName(const fs::path& target, int attempt) {
    constexpr std::size_t kLongestStem = 200;
    std::string name = ".";
    name += target.filename().string().substr(0, kLongestStem);
    name += ".part-";
    name += std::to_string(::getpid());
    if (attempt > 0) name += "-" + std::to_string(attempt);
    return (target.parent_path() / name).string();
}

void SyncFolderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd); // the rename is made; this only hurries it to the disk
    ::close(fd);
}

} // namespace

TOutputFile::TOutputFile(std::string path, std::string noun) : path_(std::move(path)), noun_(std::move(noun)) {
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    // The system's own folders hold devices and the links to a process's descriptors
    // (/dev/stdout, /proc/self/fd/3): what is there is written as it is, and nothing is ever
    // made there, so a mistyped /dev/nul stays an error instead of becoming a file.
    std::error_code ec;
    const std::string absolute = fs::absolute(fs::path(path_), ec).lexically_normal().string();
    const bool systemFolder = (absolute.starts_with("/dev/") && !absolute.starts_with("/dev/shm/")) ||
                              absolute.starts_with("/proc/");
    if (systemFolder && !exists)
        throw EOutputError(path_ + ": cannot write " + noun_ + ": there is no such device, and no file is made there");
    if (exists && (systemFolder || !S_ISREG(st.st_mode))) {
        if (S_ISDIR(st.st_mode) || S_ISSOCK(st.st_mode))
            throw EOutputError(path_ + ": cannot write " + noun_ + ": " + WhyNotARegularFile(path_));
        // A device or a pipe: opened as it is. Without O_NONBLOCK a pipe nobody reads would
        // hold the run forever; with it, such a pipe is refused at once.
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            const int error = errno;
            throw EOutputError(path_ + ": cannot write " + noun_ + ": " +
                               (error == ENXIO && S_ISFIFO(st.st_mode) ? std::string("nobody reads the pipe")
                                                                       : SystemReason(error)));
        }
        struct stat opened {};
        if (systemFolder || (::fstat(fd, &opened) == 0 && !S_ISREG(opened.st_mode))) {
            const int flags = ::fcntl(fd, F_GETFL);
            if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
            fd_ = fd;
            target_ = path_;
            return;
        }
        // It became a regular file in the meantime: written the way a regular file is.
        ::close(fd);
    }
    target_ = FollowLinks(path_);
    const bool existed = ::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temporary_ = TemporaryName(fs::path(target_), attempt);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        throw EOutputError(path_ + ": cannot write " + noun_ + ": " + SystemReason(error));
    }
    if (existed) {
        // The new file takes the old one's permissions, and its owner where we may give it.
        (void)::fchmod(fd_, st.st_mode & 07777);
        if (::geteuid() == 0) (void)::fchown(fd_, st.st_uid, st.st_gid);
    }
}

TOutputFile::~TOutputFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

void TOutputFile::Fail(const std::string& what, int error) {
    if (error_.empty()) error_ = path_ + ": " + what + ": " + SystemReason(error);
}

bool TOutputFile::Write(std::string_view bytes) {
    if (Failed() || committed_ || fd_ < 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            const int error = errno;
            if (error == EINTR) continue;
            Fail("cannot write " + noun_, error);
            return false;
        }
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool TOutputFile::Commit() {
    if (committed_ || fd_ < 0) return !Failed();
    if (!Failed() && !temporary_.empty() && ::fsync(fd_) != 0) {
        const int error = errno;
        Fail("cannot write " + noun_, error);
    }
    if (::close(fd_) != 0 && !Failed() && !temporary_.empty()) {
        const int error = errno;
        Fail("cannot write " + noun_, error);
    }
    fd_ = -1;
    if (Failed()) return false;
    if (!temporary_.empty()) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            ::unlink(temporary_.c_str());
            Fail("cannot put " + noun_ + " in place", error);
            return false;
        }
        SyncFolderOf(target_);
    }
    committed_ = true;
    return true;
}

} // namespace yr::app
