#include "app/LevelCheck.h"

#include "game/Unit1.h"

#include "level/LevelGrammar.h"
#include "level/TMapUnit.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/FileKind.h"
#include "platform/Files.h"
#include "platform/Printable.h"
#include "platform/Rect.h"
#include "platform/TextFile.h"
#include "presents/TPowerUpUnit.h"
#include "sprites/TSpriteUnit.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string_view>

namespace fs = std::filesystem;

namespace yr::app {

namespace {

constexpr std::int32_t kMazeWidth = 640;
constexpr std::int32_t kMazeHeight = 480;
constexpr std::int32_t kStripWidth = kSpriteSize * kFrameCount;

// Names come from the level file, which may hold any byte and lines of any length (a picture
// given as the level, say): quoted short and escaped.
std::string Quoted(std::string_view s) {
    std::string text(1, '"');
    AppendPrintableExcerpt(text, s);
    return text + '"';
}

std::string Size(std::int32_t w, std::int32_t h) { return std::to_string(w) + " x " + std::to_string(h); }

struct TPicture {
    bool Found = false;
    std::string NotAFile; // what stands at the name when it is there but not a file, as a phrase
    std::string Error; // set when the file is there but is not a bitmap we can read
    std::int32_t Width = 0;
    std::int32_t Height = 0;
};

// Looks pictures up where the game looks for them: beside the level file until the first sprite
// strip is found there, then in the game's data folder, where placing a present also sends the
// game. Names are resolved like the game's (backslashes, letter case).
class TPictureFinder {
public:
    TPictureFinder(fs::path levelDir, fs::path dataDir)
        : levelDir_(std::move(levelDir)), dataDir_(std::move(dataDir)) {}

    const TPicture& Look(const std::string& name) {
        const fs::path& dir = Current();
        const auto cached = cache_.find({dir, name});
        if (cached != cache_.end()) return cached->second;
        TPicture& picture = cache_[{dir, name}];
        const std::optional<std::string> path = Find(dir, name);
        if (!path) return picture;
        // The game takes a folder, a pipe or a device where a picture should be for a missing
        // picture (or fails to open it); the author is told what is there.
        if (const std::string what = WhyNotARegularFile(*path); !what.empty()) {
            if (what != "does not exist") picture.NotAFile = what;
            return picture;
        }
        picture.Found = true;
        try {
            const TBitmap bitmap = ReadBmpFile(*path, name);
            picture.Width = bitmap.Width();
            picture.Height = bitmap.Height();
        } catch (const EPlatformError& e) {
            picture.Error = WithExcerptOf(e.what(), name);
        }
        return picture;
    }

    void EnterDataFolder() { inDataFolder_ = true; }
    // Still beside a level that lies outside the data folder: a strip missing here is not looked
    // for anywhere else.
    [[nodiscard]] bool OnlyBesideTheLevel() const { return !inDataFolder_ && levelDir_ != dataDir_; }
    [[nodiscard]] std::string Places() const { return Quoted(Current().string()); }

private:
    [[nodiscard]] const fs::path& Current() const { return inDataFolder_ ? dataDir_ : levelDir_; }

    std::optional<std::string> Find(const fs::path& dir, const std::string& name) {
        if (name.empty()) return std::nullopt;
        std::string normal = name;
        std::replace(normal.begin(), normal.end(), '\\', '/');
        return ResolveFileName(fs::path(normal).is_absolute() ? normal : (dir / normal).string(), &listings_);
    }

    fs::path levelDir_;
    fs::path dataDir_;
    bool inDataFolder_ = false;
    std::map<std::pair<fs::path, std::string>, TPicture> cache_;
    TFolderListings listings_; // a level may name thousands of missing strips in one folder
};

struct TWallLine {
    std::int32_t Line;
    TRect Wall;
};

struct TGhostLine {
    std::int32_t Line;
    std::int32_t X;
    std::int32_t Y;
};

class TChecker {
public:
    TChecker(const std::vector<std::string>& lines, TPictureFinder& pictures) : lines_(lines), pictures_(pictures) {}

    std::vector<TLevelProblem> Run() {
        const TLevelDescription level = ParseLevel(lines_);
        for (const yr::TLevelProblem& p : level.Problems) Problem(p.Line, p.Message);
        if (lines_.empty()) return problems_;
        CheckPicture(1, level.PictureName, "the maze picture " + Quoted(level.PictureName), kMazeWidth, kMazeHeight,
                     true);
        CheckWalls(level.Walls);
        CheckGhostStrips(level.Ghosts);
        CheckKinds(level.PowerUpKinds);
        if (level.PowerUpTimer.Line > 0) timerLine_ = level.PowerUpTimer.Line;
        CheckGameStrips();
        CheckPlayerStart();
        CheckGhostStarts();
        CheckFreePlace();
        CheckItemPictures();
        // Within a line the grammar's own findings come first, as they were added first.
        std::stable_sort(problems_.begin(), problems_.end(),
                         [](const TLevelProblem& a, const TLevelProblem& b) { return a.Line < b.Line; });
        return problems_;
    }

private:
    void Problem(std::int32_t line, std::string message) { problems_.push_back({line, std::move(message)}); }

    // `exact` wants exactly that size; otherwise the picture only has to fit in it.
    void CheckPicture(std::int32_t line, const std::string& name, const std::string& label, std::int32_t width,
                      std::int32_t height, bool exact) {
        const TPicture& picture = pictures_.Look(name);
        if (name.empty()) {
            Problem(line, label + " has no file name");
        } else if (!picture.NotAFile.empty()) {
            Problem(line, label + " " + picture.NotAFile + " (looked in " + pictures_.Places() + ")");
        } else if (!picture.Found) {
            Problem(line, label + " is missing (looked in " + pictures_.Places() + ")");
        } else if (!picture.Error.empty()) {
            Problem(line, label + " cannot be read: " + picture.Error);
        } else if (exact && (picture.Width != width || picture.Height != height)) {
            Problem(line, label + " is " + Size(picture.Width, picture.Height) + "; it must be " + Size(width, height));
        } else if (!exact && (picture.Width > width || picture.Height > height)) {
            Problem(line, label + " is " + Size(picture.Width, picture.Height) + "; it must fit in " +
                              Size(width, height));
        }
    }

    // A strip that is found moves the game's lookups to its data folder, as loading it does.
    void CheckStrip(std::int32_t line, const std::string& name, const std::string& label) {
        const bool onlyBeside = pictures_.OnlyBesideTheLevel();
        const std::size_t before = problems_.size();
        CheckPicture(line, name, label, kStripWidth, kSpriteSize, true);
        if (pictures_.Look(name).Found) {
            pictures_.EnterDataFolder();
        } else if (onlyBeside && problems_.size() > before) {
            problems_.back().Message += "; until the game finds a strip beside the level, it looks nowhere else";
        }
    }

    // Walls whose numbers did not read are left out of the tests against the actors.
    void CheckWalls(const std::vector<TLevelWall>& walls) {
        for (const TLevelWall& w : walls) {
            if (!w.Read) continue;
            const TRect& wall = w.Wall;
            if (wall.IsEmpty() && w.Fields == 4)
                Problem(w.Line, "the wall (" + std::to_string(wall.Left) + ", " + std::to_string(wall.Top) + ", " +
                                    std::to_string(wall.Right) + ", " + std::to_string(wall.Bottom) +
                                    ") has no area, so nothing ever touches it");
            walls_.push_back({w.Line, wall});
        }
    }

    // Every ghost line names a strip, if only the one a line above named.
    void CheckGhostStrips(const std::vector<TLevelGhost>& ghosts) {
        for (const TLevelGhost& g : ghosts) {
            CheckStrip(g.Line, g.Ghost.FileName, "the ghost strip " + Quoted(g.Ghost.FileName));
            if (g.Read) ghosts_.push_back({g.Line, g.Ghost.X, g.Ghost.Y});
        }
    }

    void CheckKinds(const std::vector<TLevelKind>& kinds) {
        for (const TLevelKind& k : kinds) {
            if (!k.Read) continue;
            if (k.Kind < pkCoin || k.Kind > pkTNT) {
                Problem(k.Line, "present kind " + std::to_string(k.Kind) + " is not one of 1 to 8");
                continue;
            }
            kinds_.try_emplace(k.Kind, k.Line);
        }
    }

    // The player and the crosshair are not named in the level, but they are looked up in the
    // same places and a level folder without them shows an invisible player.
    void CheckGameStrips() {
        CheckStrip(1, "Player.bmp", "the player's strip \"Player.bmp\"");
        CheckStrip(1, "CrossHairs.bmp", "the crosshair's strip \"CrossHairs.bmp\"");
    }

    void CheckPlayerStart() {
        const TRect square = Rect(kPlayerStartX, kPlayerStartY, kPlayerStartX + kSpriteSize, kPlayerStartY + kSpriteSize);
        for (const TWallLine& w : walls_)
            if (Touches(square, w.Wall))
                Problem(w.Line, "the player starts inside this wall (its square at " + std::to_string(kPlayerStartX) +
                                    ", " + std::to_string(kPlayerStartY) + " touches it)");
    }

    void CheckGhostStarts() {
        for (const TGhostLine& g : ghosts_) {
            // Where the game puts the ghost: far starts are pulled in before it ever moves.
            const std::int32_t x = GhostStartOnField(g.X);
            const std::int32_t y = GhostStartOnField(g.Y);
            const TRect square = Rect(x, y, x + kSpriteSize, y + kSpriteSize);
            for (const TWallLine& w : walls_)
                if (Touches(square, w.Wall))
                    Problem(g.Line, "the ghost at (" + std::to_string(g.X) + ", " + std::to_string(g.Y) +
                                        ") starts inside the wall of line " + std::to_string(w.Line));
        }
    }

    // The game draws places at random; a level where no place can ever come up would leave it
    // searching, so every place the draw can give is tried.
    void CheckFreePlace() {
        TSprite player;
        player.X = kPlayerStartX;
        player.Y = kPlayerStartY;
        const TRect keepOut = PlayerKeepOut(player);
        for (std::int32_t y = 40; y < 400; ++y) {
            for (std::int32_t x = 40; x < 600; ++x) {
                if (Touches(BodyAt(x, y), keepOut)) continue;
                const TRect square = Rect(x, y, x + kSpriteSize, y + kSpriteSize);
                const bool blocked = std::any_of(walls_.begin(), walls_.end(),
                                                 [&](const TWallLine& w) { return Touches(square, w.Wall); });
                if (!blocked) return;
            }
        }
        Problem(timerLine_, "there is no free place for a present: every place from (40, 40) to (599, 399) "
                            "touches a wall or lies within 40 pixels of the player's start");
    }

    void CheckItemPictures() {
        // Placing a present sends the game to its data folder, and a present is placed before any
        // is picked up, so from the second picture on that is where they come from; the first
        // comes from there too unless no strip was found at all, which is reported already.
        pictures_.EnterDataFolder();
        for (const auto& [kind, line] : kinds_) {
            const std::string name = PowerUpPictureFile(kind);
            CheckPicture(line, name, "the picture " + Quoted(name) + " of present kind " + std::to_string(kind),
                         kSpriteSize, kSpriteSize, false);
            if (kind == pkSkull)
                CheckStrip(line, "3.bmp", "the ghost strip \"3.bmp\" that a skull present (kind 4) adds");
        }
    }

    const std::vector<std::string>& lines_;
    TPictureFinder& pictures_;
    std::vector<TLevelProblem> problems_;
    std::vector<TWallLine> walls_;
    std::vector<TGhostLine> ghosts_;
    std::map<std::int32_t, std::int32_t> kinds_; // kind -> first line listing it
    std::int32_t timerLine_ = 1;
};

fs::path LevelDir(const std::string& levelFile) {
    std::error_code ec;
    return fs::absolute(fs::path(ResolveFileName(levelFile)), ec).parent_path().lexically_normal();
}

fs::path DataDirOrCwd(const std::string& dataDir) {
    std::error_code ec;
    const fs::path dir = (dataDir.empty() ? fs::current_path(ec) : fs::absolute(dataDir, ec)).lexically_normal();
    return dir.has_filename() ? dir : dir.parent_path(); // "data/" is "data"
}

} // namespace

TLevelCheck CheckLevel(const std::string& levelFile, const std::string& dataDir) {
    TLevelCheck result;
    std::vector<std::string> lines;
    if (!FileExists(levelFile)) {
        result.ReadError = levelFile + ": no such level file";
        return result;
    }
    try {
        lines = ReadTextLines(levelFile);
    } catch (const EPlatformError& e) {
        result.ReadError = e.what();
        return result;
    }
    result.Readable = true;
    TPictureFinder pictures(LevelDir(levelFile), DataDirOrCwd(dataDir));
    result.Problems = TChecker(lines, pictures).Run();
    return result;
}

int RunLevelCheck(const std::string& levelFile, std::ostream& out, std::ostream& err, const std::string& dataDir) {
    const TLevelCheck check = CheckLevel(levelFile, dataDir);
    if (!check.Readable) {
        err << "yulerunner: " << Printable(check.ReadError) << '\n';
        return 2;
    }
    // Everything printed passes the escaping once more: the messages quote the level's bytes.
    const std::string shown = Printable(levelFile);
    const std::size_t listed = std::min(check.Problems.size(), kMostProblemsShown);
    for (std::size_t i = 0; i < listed; ++i) {
        const TLevelProblem& p = check.Problems[i];
        out << shown << ':' << p.Line << ": " << Printable(p.Message) << '\n';
    }
    if (listed < check.Problems.size())
        out << shown << ": " << check.Problems.size() - listed << " more problems are not shown; a level with so "
            << "many is likely not a level file at all\n";
    if (check.Problems.empty()) out << shown << ": no problems found\n";
    return check.Problems.empty() ? 0 : 1;
}

} // namespace yr::app
