/*
 * Turns a POST body into a TSubmission, or into a TRefusal carrying an HTTP status and a message.
 * ParseSubmission goes from cheap to costly: the size, then the nesting by a plain scan, and only
 * then the JSON parser. The fields are checked one at a time and the first bad one ends the work,
 * so a refusal names a single fault.
 */
#include "server/Validation.h"

#include "app/Scores.h"

#include <nlohmann/json.hpp>

namespace yr::server {

namespace {

using nlohmann::json;

// nlohmann's parser keeps its own stack, but a value nested a hundred thousand deep is still a
// hundred thousand allocations for nothing: deeper than any body of ours is refused unread.
bool NestsTooDeep(std::string_view body) {
    // Both kinds of bracket share one count, since a mismatch such as [} is left for the parser to
    // refuse. With a limit of 8, the ninth bracket still open ends the scan.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and brackets behind it stay uncounted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

TRefusal Bad(std::string message) { return TRefusal{.Status = 400, .Message = std::move(message)}; }

} // namespace

bool IsLevelHash(std::string_view text) {
    if (text.size() != 16) return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::variant<TSubmission, TRefusal> ParseSubmission(std::string_view body) {
    if (body.size() > kMaxBodyBytes) return TRefusal{.Status = 413, .Message = "the body is over 1 MiB"};
    if (NestsTooDeep(body)) return Bad("the body nests deeper than a run ever does");
    // With exceptions off, a syntax error comes back as a discarded value instead of a throw.
    const json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) return Bad("the body is not JSON");
    if (!j.is_object()) return Bad("the body must be a JSON object");

    TSubmission s;
    const auto level = j.find("level");
    if (level == j.end() || !level->is_object()) return Bad("\"level\" must be an object with the level's \"hash\"");
    const auto hash = level->find("hash");
    if (hash == level->end() || !hash->is_string() || !IsLevelHash(hash->get_ref<const std::string&>()))
        return Bad("\"level.hash\" must be 16 lower-case hexadecimal digits");
    s.LevelHash = hash->get<std::string>();
    // The name may be absent, which leaves LevelName empty.
    if (const auto name = level->find("name"); name != level->end()) {
        if (!name->is_string()) return Bad("\"level.name\" must be a string");
        s.LevelName = name->get<std::string>();
    }

    const auto player = j.find("player");
    if (player == j.end() || !player->is_string()) return Bad("\"player\" must be a string");
    s.Player = player->get<std::string>();
    if (const std::string why = app::WhyNotAName(s.Player); !why.empty()) return Bad("\"player\": " + why);

    // Integers only: 1500.0 is a claim nobody's game makes, and 1e300 one no score reaches.
    const auto score = j.find("score");
    if (score == j.end() || !(score->is_number_integer() || score->is_number_unsigned()))
        return Bad("\"score\" must be a whole number");
    // The parser stores non-negative integers as unsigned, so valid scores come this way. The
    // bound is tested before the cast: 18446744073709551615 would otherwise turn into -1.
    if (score->is_number_unsigned()) {
        const auto value = score->get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(kMaxClaimedScore)) return Bad("\"score\" must be from 0 to 2^53");
        s.ClaimedScore = static_cast<std::int64_t>(value);
    } else {
        const auto value = score->get<std::int64_t>();
        if (value < 0 || value > kMaxClaimedScore) return Bad("\"score\" must be from 0 to 2^53");
        s.ClaimedScore = value;
    }

    const auto replay = j.find("replay");
    if (replay == j.end() || !replay->is_string()) return Bad("\"replay\" must be the replay's text, as a string");
    s.Replay = replay->get<std::string>();
    return s;
}

} // namespace yr::server
