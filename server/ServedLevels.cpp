#include "server/ServedLevels.h"

#include "app/LevelId.h"
#include "app/Levels.h"

#include <optional>

namespace yr::server {

TServedLevels::TServedLevels(std::string dataDir) : dataDir_(std::move(dataDir)) {
    for (const app::TLevelInfo& info : app::ShippedLevels(dataDir_)) {
        // Settled as the game settles a level named on its command line, so its pictures are
        // looked for where a player's game looks for them and the hash is the player's table's.
        const std::optional<app::TLevelChoice> choice = app::NamedLevel(info.File, dataDir_);
        if (!choice) continue; // gone since the folder was listed
        const app::TLevelId id = app::LevelIdOf(info.Name, choice->File, choice->StartDir, dataDir_);
        levels_.push_back(TServedLevel{.Name = id.Name,
                                       .Hash = id.Hash,
                                       .Description = info.Description,
                                       .File = choice->File,
                                       .StartDir = choice->StartDir});
    }
}

const TServedLevel* TServedLevels::Find(std::string_view hash) const {
    for (const TServedLevel& level : levels_)
        if (level.Hash == hash) return &level;
    return nullptr;
}

} // namespace yr::server
