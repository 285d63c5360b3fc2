/*
 * Gives a test its own directory for as long as one object lives, and builds a complete run record
 * from a player, a score and optionally a hash and time.
 */
#pragma once
// What the server's tests share: a scratch folder for databases, and a run to add.
#include "server/Store.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace yr::server::test {

class TScratch {
public:
    TScratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "yr-server-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, which afterwards holds
        // the real path.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        dir_ = pattern;
    }
    ~TScratch() {
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do; leftover files are ignored.
        std::filesystem::remove_all(dir_, ec);
    }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;
    [[nodiscard]] std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
};

inline TNewRun NewRun(std::string player, std::int64_t claimed, std::string hash = "0123456789abcdef",
                      std::int64_t at = 1'000) {
    return TNewRun{.LevelName = "Nest",
                   .LevelHash = std::move(hash),
                   .Player = std::move(player),
                   .ClaimedScore = claimed,
                   .Replay = "yulerunner replay 1\nseed 1\nend 10\n",
                   .Address = "127.0.0.1",
                   .SubmittedAt = at};
}

} // namespace yr::server::test
