#include "server/ServedLevels.h"

#include "app/LevelId.h"
#include "app/Levels.h"

#include <filesystem>

namespace yr::server {

TServedLevels::TServedLevels(std::string dataDir) : dataDir_(std::move(dataDir)) {
    for (const app::TLevelInfo& info : app::ShippedLevels(dataDir_)) {
        const std::string startDir = std::filesystem::path(info.File).parent_path().string();
        const app::TLevelId id = app::LevelIdOf(info.Name, info.File, startDir, dataDir_);
        levels_.push_back(TServedLevel{.Name = id.Name,
                                       .Hash = id.Hash,
                                       .Description = info.Description,
                                       .File = info.File,
                                       .StartDir = startDir});
    }
}

const TServedLevel* TServedLevels::Find(std::string_view hash) const {
    for (const TServedLevel& level : levels_)
        if (level.Hash == hash) return &level;
    return nullptr;
}

} // namespace yr::server
