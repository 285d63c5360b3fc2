#pragma once
// The body of POST /api/v1/runs, read as strictly as a stranger's input deserves: a JSON object
// with the fields of docs/leaderboard.md, each of its type and within its bounds. What is wrong
// is said in words a client's developer can act on, and nothing is stored for a body refused here.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace yr::server {

// The most a POST body may hold; a longer one is refused before it is read (413).
inline constexpr std::size_t kMaxBodyBytes = 1024 * 1024;
// The highest score a run may claim: the largest integer every JSON reader keeps exactly.
inline constexpr std::int64_t kMaxClaimedScore = std::int64_t{1} << 53;
// How deep a body's arrays and objects may nest; ours is two deep.
inline constexpr int kMaxJsonDepth = 8;

struct TSubmission {
    std::string LevelName{}; // as the client named it; informative only
    std::string LevelHash{};
    std::string Player{};
    std::int64_t ClaimedScore = 0;
    std::string Replay{};
};

struct TRefusal {
    int Status = 400;
    std::string Message{};
};

[[nodiscard]] std::variant<TSubmission, TRefusal> ParseSubmission(std::string_view body);

// True for 16 lower-case hexadecimal digits, the form of a level's hash.
[[nodiscard]] bool IsLevelHash(std::string_view text);

} // namespace yr::server
