/*
 * Keeps a table of best scores per level as a text file, with the replay of each entry in a file
 * beside it. Adding a score takes the level's lock, loads the table, checks that the score has a
 * place, writes the replay, then the table that names it, and last removes the replays of entries
 * pushed out. Reading takes the same lock, because loading may move an unusable table aside. The
 * parser is strict about the layout the formatter writes, and loading answers its refusal with a
 * new table and a note. Failures of the folder, the lock or a write reach the caller as
 * EScoresError.
 */
#include "app/Scores.h"

#include "app/CliError.h"
#include "app/OutputPaths.h"
#include "platform/Errors.h"
#include "platform/Printable.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yr::app {

namespace fs = std::filesystem;

namespace {

// Decodes one UTF-8 character at `i`; none when the bytes there are not well-formed UTF-8.
std::optional<char32_t> NextChar(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    // The caller makes sure that `i` is inside the text. It moves on only when a character was
    // decoded.
    const unsigned char b0 = byte(i);
    std::size_t length = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // 0x80 to 0xbf only continue a character, 0xc0 and 0xc1 could start only overlong forms, and
    // bytes past 0xf4 lie beyond Unicode. The masks keep the lead byte's own bits: for c3 a9, 0xc3
    // & 0x1f is 3, and the loop below makes it 3 << 6 | 0x29 = 0xe9.
    if (b0 >= 0xc2 && b0 <= 0xdf) {
        length = 2;
        c = b0 & 0x1f;
    } else if (b0 >= 0xe0 && b0 <= 0xef) {
        length = 3;
        c = b0 & 0x0f;
    } else if (b0 >= 0xf0 && b0 <= 0xf4) {
        length = 4;
        c = b0 & 0x07;
    } else {
        return std::nullopt;
    }
    if (i + length > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xc0) != 0x80) return std::nullopt;
        c = (c << 6) | (byte(i + k) & 0x3f);
    }
    // Overlong forms, surrogates and code points past the last one are not text.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // For example, e0 80 af decodes to 0x2f, below the 0x800 that a form of three bytes has to
    // reach.
    if (c < kLeast[length] || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) return std::nullopt;
    i += length;
    return c;
}

// Cuts the text up to the next space off the front of `rest`. When no space is left, the word is
// all that remained and `rest` becomes empty, so a missing field comes out as an empty word, which
// the checks on the fields refuse.
std::string_view NextWord(std::string_view& rest) {
    const std::size_t space = rest.find(' ');
    const std::string_view word = rest.substr(0, space);
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
    return word;
}

template <typename T> T Number(std::string_view text, std::size_t line, const char* what) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12x" leaves `ptr` short of `end`.
    // A value too large for T sets `ec`.
    if (text.empty() || ec != std::errc() || ptr != end)
        throw EScoreFileError("line " + std::to_string(line) + ": " + what + " is not a number");
    return value;
}

bool IsHash(std::string_view text) {
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsDate(std::string_view d) {
    // YYYY-MM-DDTHH:MM:SSZ
    static constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
    if (d.size() != kShape.size()) return false;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (kShape[i] == 'd' ? (d[i] < '0' || d[i] > '9') : d[i] != kShape[i]) return false;
    }
    return true;
}

// A replay's name is one the store made: plain characters, no folder, no hidden file.
bool IsReplayName(std::string_view name) {
    // The length asks for at least one character before ".replay". As '/' is not allowed, a name
    // read from a table cannot lead ReplayPath() out of the scores folder, where Add() deletes
    // files by these names.
    return name.size() > 7 && name.ends_with(".replay") && name.front() != '.' &&
           name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") ==
               std::string_view::npos;
}

std::string SystemReason(int error) { return std::strerror(error); }

// Syncs the folder itself, so that the new names in it reach the disk as well. Failures are
// ignored: the table is already in place when this is called.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

// An exclusive lock held for as long as the object lives.
class TLock {
public:
    // The lock needs a file of its own: the table is replaced by a rename, and a lock on the old
    // file would not hold back a process that opens the new one.
    explicit TLock(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) throw EScoresError(path + ": cannot open the lock file: " + SystemReason(errno));
        // Waits until the other holder lets go. A signal can end the wait early with EINTR, and
        // then it starts again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            // Kept before close(), which may change errno.
            const int error = errno;
            ::close(fd_);
            throw EScoresError(path + ": cannot lock the table: " + SystemReason(error));
        }
    }
    ~TLock() { ::close(fd_); } // closing lets the lock go
    // A copy would close the same descriptor a second time.
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    int fd_ = -1;
};

void MakeFolder(const std::string& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder))
        throw EScoresError(folder + ": cannot make the scores folder: " +
                           (ec ? ec.message() : std::string("it is not a folder")));
}

// Keeps the digits alone: 2026-12-17T08:30:12Z becomes 20261217083012.
std::string CompactStamp() {
    const std::string now = NowUtc(); // 2026-12-17T08:30:12Z
    std::string stamp;
    for (const char c : now)
        if (c >= '0' && c <= '9') stamp += c;
    return stamp;
}

// The process id tells apart two processes that read the same time, and the counter two calls
// within one process.
std::string UniqueToken() {
    static std::atomic<std::uint32_t> counter{0};
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return HashText(static_cast<std::uint64_t>(ns)).substr(4) + "-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++);
}

// TOutputFile can fail by raising EOutputError or by returning false; callers see EScoresError
// either way.
void WriteFile(const std::string& path, const std::string& text) {
    // The outputs' one way of writing: a temporary beside the file, synced, then renamed, so a
    // failed write leaves the table before it whole.
    try {
        TOutputFile out(path, "the score table");
        if (!out.Write(text) || !out.Commit()) throw EScoresError(out.Error());
    } catch (const EOutputError& e) {
        throw EScoresError(e.what());
    }
}

} // namespace

// Needs the entries ordered from best to worst. With scores 90, 70, 70 and 50, a new 70 passes the
// first three and gets place 3, counted from 0. While the table has room any score gets a place;
// in a full one it has to beat the last entry.
std::optional<std::size_t> PlaceFor(const std::vector<TScoreEntry>& entries, std::int64_t score) {
    std::size_t place = 0;
    // Past every entry at least as good: an equal score made earlier stays ahead.
    while (place < entries.size() && entries[place].Score >= score) ++place;
    if (place >= kTableSize) return std::nullopt;
    return place;
}

// Keeps the order and the size limit. Entries pushed off the end are handed back in Dropped, so
// that the caller can remove their replays; a score without a place leaves the table untouched.
TInsertion Insert(std::vector<TScoreEntry>& entries, TScoreEntry entry) {
    TInsertion result;
    result.Place = PlaceFor(entries, entry.Score);
    if (!result.Place) return result;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(*result.Place), std::move(entry));
    while (entries.size() > kTableSize) {
        result.Dropped.push_back(std::move(entries.back()));
        entries.pop_back();
    }
    return result;
}

// Gives the reason a name is refused, or an empty string for a valid one. Control characters have
// to stay out because a newline would split the entry's line in the table; spaces inside a name
// are fine because the name comes last there.
std::string WhyNotAName(std::string_view name) {
    if (name.empty()) return "a name needs at least one character";
    std::size_t i = 0;
    std::size_t count = 0;
    while (i < name.size()) {
        const std::optional<char32_t> c = NextChar(name, i);
        if (!c) return "a name has to be UTF-8 text";
        if (*c < 0x20 || (*c >= 0x7f && *c <= 0x9f)) return "a name cannot hold control characters";
        ++count;
    }
    // Counts code points, not bytes: "Zoë" takes 4 bytes but counts as 3.
    if (count > 16) return "a name has at most 16 characters";
    if (name.front() == ' ' || name.back() == ' ') return "a name cannot start or end with a space";
    return {};
}

// The account's name comes first. The environment is asked only when there is none or it breaks
// the rules for names, as one of 20 characters does.
std::string LoginName() {
    std::string name;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw != nullptr && pw->pw_name != nullptr) name = pw->pw_name;
    if (name.empty() || !WhyNotAName(name).empty()) {
        for (const char* variable : {"LOGNAME", "USER"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && WhyNotAName(value).empty()) return value;
        }
        return {};
    }
    return name;
}

// Gives the shape that IsDate() asks for when the table is read back.
std::string NowUtc() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// Both names go last on their lines because they may hold spaces; ParseTable takes the rest of the
// line for them. An entry reads "entry 1200 30 2026-12-17T08:30:12Z 42 x.replay Ann Lee".
std::string FormatTable(const TScoreTable& table) {
    std::string text(kScoresFormatLine);
    text += "\nlevel " + table.LevelHash + " " + table.LevelName + "\n";
    for (const TScoreEntry& e : table.Entries) {
        text += "entry " + std::to_string(e.Score) + " " + std::to_string(e.Presents) + " " + e.Date + " " +
                std::to_string(e.Seed) + " " + e.Replay + " " + e.Name + "\n";
    }
    return text;
}

TScoreTable ParseTable(const std::string& text) {
    const std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || lines[0] != kScoresFormatLine)
        throw EScoreFileError("line 1: not a score table (it should start \"" + std::string(kScoresFormatLine) + "\")");
    // An entry cut within its name could still parse, with "Ann" read as "An", so the missing last
    // newline has to give it away. The text cannot be empty here, as its first line has matched.
    if (text.back() != '\n') throw EScoreFileError("line " + std::to_string(lines.size()) + ": the file was cut short");
    TScoreTable table;
    if (lines.size() < 2 || !lines[1].starts_with("level "))
        throw EScoreFileError("line 2: the level line is missing");
    // `rest` and the words cut from it point into `lines`, so what the table keeps is copied into
    // strings.
    std::string_view rest(lines[1]);
    (void)NextWord(rest);
    const std::string_view hash = NextWord(rest);
    if (!IsHash(hash)) throw EScoreFileError("line 2: the level's hash is malformed");
    table.LevelHash = std::string(hash);
    table.LevelName = std::string(rest);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        const std::size_t line = i + 1;
        const auto wrong = [line](const std::string& what) {
            return EScoreFileError("line " + std::to_string(line) + ": " + what);
        };
        rest = lines[i];
        if (NextWord(rest) != "entry") throw wrong("expected an entry");
        TScoreEntry e;
        e.Score = Number<std::int64_t>(NextWord(rest), line, "the score");
        e.Presents = Number<std::int32_t>(NextWord(rest), line, "the presents");
        const std::string_view date = NextWord(rest);
        if (!IsDate(date)) throw wrong("the date is malformed");
        e.Date = std::string(date);
        e.Seed = Number<std::uint64_t>(NextWord(rest), line, "the seed");
        const std::string_view replay = NextWord(rest);
        if (!IsReplayName(replay)) throw wrong("the replay's name is malformed");
        e.Replay = std::string(replay);
        e.Name = std::string(rest);
        if (const std::string why = WhyNotAName(e.Name); !why.empty()) throw wrong(why);
        // PlaceFor() relies on this order. Equal scores are allowed.
        if (!table.Entries.empty() && table.Entries.back().Score < e.Score) throw wrong("the entries are out of order");
        // Tested before the entry is added, so a table of exactly kTableSize entries is accepted.
        if (table.Entries.size() == kTableSize) throw wrong("more entries than a table holds");
        table.Entries.push_back(std::move(e));
    }
    return table;
}

std::string TableText(const TScoreTable& table, std::optional<std::size_t> marked) {
    std::string text = "Best scores on ";
    AppendPrintable(text, table.LevelName);
    text += " (level " + table.LevelHash + ")\n";
    if (table.Entries.empty()) return text + "  no games yet\n";
    const auto pad = [](std::string s, std::size_t width, bool right) {
        // Characters, not bytes: an accented name lines up with a plain one.
        const auto length = static_cast<std::size_t>(
            std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xc0) != 0x80; }));
        // Text that is too wide is never cut. Without this test, width - length would wrap around
        // to a huge count.
        if (length >= width) return s;
        return right ? std::string(width - length, ' ') + s : s + std::string(width - length, ' ');
    };
    text += "      #  " + pad("name", 16, false) + pad("score", 7, true) + pad("presents", 10, true) + "  " +
            pad("date", 22, false) + "seed\n";
    // `marked` counts from 0, as Place does, and when it is empty it equals no index, so no row
    // gets the arrow. Both prefixes are five characters wide, which keeps the columns in line.
    for (std::size_t i = 0; i < table.Entries.size(); ++i) {
        const TScoreEntry& e = table.Entries[i];
        std::string name = Printable(e.Name);
        // Columns line up for names of plain letters; wider ones push the rest along.
        text += std::string(marked == i ? "  -> " : "     ") + pad(std::to_string(i + 1), 2, true) + "  " +
                pad(name, 16, false) + pad(std::to_string(e.Score), 7, true) + pad(std::to_string(e.Presents), 10, true) +
                "  " + pad(e.Date, 22, false) + std::to_string(e.Seed) + "\n";
    }
    return text;
}

std::string DefaultScoresFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg != nullptr && xdg[0] == '/') return (fs::path(xdg) / "yulerunner").string();
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        throw EScoresError("neither XDG_DATA_HOME nor HOME is set, so there is no place for the score tables");
    return (fs::path(home) / ".local" / "share" / "yulerunner").string();
}

std::string TScoreStore::TablePath(const TLevelId& level) const {
    return (fs::path(folder_) / (level.FileStem() + ".scores")).string();
}

std::string TScoreStore::ReplayPath(const TScoreEntry& entry) const {
    return (fs::path(folder_) / entry.Replay).string();
}

// The caller has to hold the level's lock, since the file may be renamed here. The table's name
// and hash come from `level`; only the entries are taken from the file.
TScoreStore::TResult TScoreStore::Load(const TLevelId& level) {
    TResult result;
    result.Table.LevelHash = level.Hash;
    result.Table.LevelName = level.Name;
    const std::string path = TablePath(level);
    // symlink_status() looks at the link itself, so a link to a file that is gone is not mistaken
    // for a level without a table.
    if (!fs::exists(fs::symlink_status(path))) return result;
    std::string why;
    std::string suffix = ".damaged-";
    try {
        TScoreTable found = ParseTable(ReadTextFile(path));
        // A well-formed table under this level's file name can still carry another hash, and its
        // scores must not mix with this level's.
        if (found.LevelHash == level.Hash) {
            result.Table.Entries = std::move(found.Entries);
            return result;
        }
        why = "it belongs to another level (" + found.LevelHash + ")";
        suffix = ".foreign-";
    } catch (const EScoreFileError& e) {
        why = e.what();
    } catch (const EPlatformError& e) {
        why = e.what();
    }
    // The file is kept for whoever wants to look at it, and the level starts over.
    const std::string aside = path + suffix + CompactStamp() + "-" + std::to_string(::getpid());
    // When the file cannot be moved, loading has to fail: with an empty table returned, the next
    // Add() would write over it.
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        throw EScoresError(path + ": cannot read the score table (" + why + ") nor set it aside: " +
                           SystemReason(errno));
    result.Notes.push_back(path + ": cannot use the score table (" + why + "); it was moved to " + aside +
                           " and a new table begins");
    return result;
}

TScoreStore::TResult TScoreStore::Read(const TLevelId& level) {
    // Looking at the scores creates no folder, and the lock file below could not be made without
    // one.
    if (!fs::is_directory(folder_)) {
        TResult empty;
        empty.Table.LevelHash = level.Hash;
        empty.Table.LevelName = level.Name;
        return empty;
    }
    const TLock lock((fs::path(folder_) / (level.FileStem() + ".lock")).string());
    return Load(level);
}

TScoreStore::TResult TScoreStore::Add(const TLevelId& level, TScoreEntry entry, const std::string& replayText) {
    MakeFolder(folder_);
    // Held until the return, so that loading, inserting and writing are one step for other
    // processes. Otherwise two games ending together could load the same table, and the later
    // write would lose the other's entry.
    const TLock lock((fs::path(folder_) / (level.FileStem() + ".lock")).string());
    TResult result = Load(level);
    // Decided before anything is written, so a score that misses the table leaves no replay
    // behind. Notes from loading still go back to the caller.
    if (!PlaceFor(result.Table.Entries, entry.Score)) return result;

    entry.Replay = level.FileStem() + "." + UniqueToken() + ".replay";
    const std::string replayPath = ReplayPath(entry);
    // The replay goes before the table, so the table on disk does not name a replay that is still
    // to be written.
    WriteFile(replayPath, replayText);
    TInsertion insertion = Insert(result.Table.Entries, std::move(entry));
    try {
        WriteFile(TablePath(level), FormatTable(result.Table));
    } catch (const EScoresError&) {
        // The new replay belongs to no table now. The error code keeps a failed removal from
        // raising an exception in place of the one passed on below.
        std::error_code ec;
        fs::remove(replayPath, ec);
        throw;
    }
    SyncFolder(folder_);
    result.Place = insertion.Place;
    // Removed only once the new table is in place; any earlier, a failed write would leave the old
    // table naming deleted replays. A failure here is just a note, as the score is already
    // entered, and a replay that is already gone counts as no error.
    for (const TScoreEntry& gone : insertion.Dropped) {
        std::error_code ec;
        fs::remove(ReplayPath(gone), ec);
        if (ec) result.Notes.push_back(ReplayPath(gone) + ": cannot remove a replay no longer in the table: " + ec.message());
    }
    return result;
}

} // namespace yr::app
