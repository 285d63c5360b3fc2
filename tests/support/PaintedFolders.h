#pragma once
// Which file each load of a whole game picks, told by colour: every picture a test writes is
// painted in a colour of its own, so the colour a sprite, the maze or a present shows names the
// file it came from. Header only, for the game's tests and the command line's alike.
#include "platform/BmpReader.h"
#include "support/GameRig.h"
#include "support/LevelDir.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace yr::test {

// The folders of one case, under a scratch directory that is the working directory: S where the
// game starts, D its data folder, O another one. D starts with a decoy level: a game that reads
// it has two ghosts at (500, 200) and (500, 300) and never places a present.
class Folders {
public:
    Folders() {
        for (const char* f : {"start", "data", "other"}) std::filesystem::create_directories(root_.Path() / f);
        WriteLevel("D:Map.map", "maze.bmp\nGhost:1.bmp,500,200;\nGhost:1.bmp,500,300;\n");
    }

    [[nodiscard]] std::filesystem::path Dir(char folder) const {
        return root_.Path() / (folder == 'S' ? "start" : folder == 'D' ? "data" : "other");
    }
    [[nodiscard]] std::filesystem::path PathOf(const std::string& id) const { return Dir(id[0]) / id.substr(2); }

    // Writes "F:name" (F one of S, D, O) in a colour of its own: an item picture under items/,
    // the maze for a name beginning with "maze", a sprite strip otherwise.
    void Write(const std::string& id) {
        const std::filesystem::path path = PathOf(id);
        std::filesystem::create_directories(path.parent_path());
        std::string lower = id.substr(2);
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        const auto n = static_cast<std::uint8_t>(colours_.size());
        const TColor24 colour{static_cast<std::uint8_t>(10 + 7 * n), static_cast<std::uint8_t>(200 - 5 * n), 50};
        colours_.emplace(id, colour);
        if (lower.starts_with("items/")) {
            WriteBmp24(SolidBitmap(40, 40, colour), path.string());
        } else if (lower.starts_with("maze")) {
            WriteBmp24(SolidBitmap(640, 480, colour), path.string());
        } else {
            WriteBmp24(NumberedStrip(colour), path.string()); // frame 0 is `colour` itself
        }
    }
    void WriteLevel(const std::string& id, const std::string& text) const {
        std::filesystem::create_directories(PathOf(id).parent_path());
        std::ofstream(PathOf(id), std::ios::binary) << text;
    }

    // The file a picture came from, by its colour at (20, 20); "-" for none.
    [[nodiscard]] std::string Source(const TBitmap* picture) const {
        if (picture == nullptr || picture->Empty()) return "-";
        const TColor24 c = picture->Pixel(20, 20);
        for (const auto& [id, colour] : colours_)
            if (colour == c) return id;
        return "?";
    }
    [[nodiscard]] std::string Source(const TSprite& s) const { return Source(s.HasFrames() ? &s.Frames()[0] : nullptr); }

private:
    ScopedLevelDir root_; // the working directory: the game must not look there unless told to
    std::map<std::string, TColor24> colours_;
};

// What each load of one game picked, as Folders names the files.
struct Loads {
    std::string maze;
    std::vector<std::string> ghostStrips;
    std::string player, crosshair;
    std::vector<std::string> presents; // the pictures of the first presents placed, in order
    friend bool operator==(const Loads&, const Loads&) = default;
};

// For test failures: the loads as a case would write them.
inline void PrintTo(const Loads& loads, std::ostream* out) {
    const auto list = [out](const std::vector<std::string>& ids) {
        *out << '{';
        for (std::size_t i = 0; i < ids.size(); ++i) *out << (i ? ", " : "") << ids[i];
        *out << '}';
    };
    *out << "{maze " << loads.maze << ", ghosts ";
    list(loads.ghostStrips);
    *out << ", player " << loads.player << ", crosshair " << loads.crosshair << ", presents ";
    list(loads.presents);
    *out << '}';
}

// Starts a game in `startDir` with `dataDir` as its data folder and notes what each load picked,
// up to the first `presents` presents placed. Nothing may end the game meanwhile: the runner
// stands still and every ghost stays frozen.
inline Loads SeeLoads(const Folders& folders, GameRig& game, const std::filesystem::path& startDir,
                      const std::filesystem::path& dataDir, std::size_t presents) {
    game.pointer.pos = {600, 440};
    TForm1& form = game.Create(startDir, dataDir, 3);
    Loads loads;
    loads.maze = folders.Source(&form.TheMap->Background);
    for (int i = 0; i < form.Ghosts.Count(); ++i) loads.ghostStrips.push_back(folders.Source(form.Ghosts[i]));
    loads.player = folders.Source(form.Player());
    loads.crosshair = folders.Source(form.Crosshair());

    form.Player().Speed = 0;
    for (int i = 0; i < form.Ghosts.Count(); ++i) {
        form.Ghosts[i].Frozen = true;
        form.Ghosts[i].FreezeTicks = 1'000'000;
    }
    for (int tick = 0; tick < 3000 && loads.presents.size() < presents; ++tick) {
        const bool free = form.ThePowerUp.TicksLeft <= 0;
        game.Tick();
        if (free && form.ThePowerUp.TicksLeft > 0) loads.presents.push_back(folders.Source(&form.ThePowerUp.Picture));
    }
    return loads;
}

} // namespace yr::test
