#pragma once
// The levels a server keeps boards for: those of its data folder, in --list-levels order, each
// known by the very id the game's own score tables give it (app/LevelId), so a run entered in
// a player's table is submitted, and found, under the same hash.
#include <string>
#include <string_view>
#include <vector>

namespace yr::server {

struct TServedLevel {
    std::string Name{};
    std::string Hash{};
    std::string Description{};
    std::string File{};     // absolute
    std::string StartDir{}; // the level's own folder, where its pictures are looked for first
};

class TServedLevels {
public:
    // Reads the data folder's levels and hashes their files once, at start.
    explicit TServedLevels(std::string dataDir);

    [[nodiscard]] const std::vector<TServedLevel>& All() const { return levels_; }
    [[nodiscard]] const TServedLevel* Find(std::string_view hash) const;
    [[nodiscard]] const std::string& DataDir() const { return dataDir_; }

private:
    std::string dataDir_;
    std::vector<TServedLevel> levels_;
};

} // namespace yr::server
