// The body of a submission, read as a stranger's: every malformed body is refused with a status
// and a message that says what was wrong.
#include "server/Validation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace yr::server {
namespace {

const std::string kReplay = "yulerunner replay 1\nseed 1\nend 10\n";

std::string Body(const nlohmann::json& j) { return j.dump(); }

nlohmann::json Good() {
    return {{"level", {{"name", "Nest"}, {"hash", "0123456789abcdef"}}},
            {"player", "Holly"},
            {"score", 1500},
            {"replay", kReplay}};
}

TEST(ServerValidation, AGoodBodyGivesItsFields) {
    const auto parsed = ParseSubmission(Body(Good()));
    ASSERT_TRUE(std::holds_alternative<TSubmission>(parsed)) << std::get<TRefusal>(parsed).Message;
    const TSubmission& s = std::get<TSubmission>(parsed);
    EXPECT_EQ(s.LevelHash, "0123456789abcdef");
    EXPECT_EQ(s.LevelName, "Nest");
    EXPECT_EQ(s.Player, "Holly");
    EXPECT_EQ(s.ClaimedScore, 1500);
    EXPECT_EQ(s.Replay, kReplay);

    // The bounds themselves are in: 0 and 2^53, a 16-character name, a name with HTML in it.
    for (const auto& [field, value] :
         std::vector<std::pair<std::string, nlohmann::json>>{{"score", 0},
                                                             {"score", std::int64_t{1} << 53},
                                                             {"player", "sixteen chars ok"},
                                                             {"player", "<b>&amp;</b>"},
                                                             {"player", "\xc3\xa9t\xc3\xa9"}}) {
        nlohmann::json j = Good();
        j[field] = value;
        EXPECT_TRUE(std::holds_alternative<TSubmission>(ParseSubmission(Body(j)))) << field << " = " << value;
    }
}

TEST(ServerValidation, BadBodiesAreRefusedWithWhatWasWrong) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* says; // a part of the message
    };
    const auto with = [](const char* field, const nlohmann::json& value) {
        nlohmann::json j = Good();
        j[field] = value;
        return Body(j);
    };
    const auto without = [](const char* field) {
        nlohmann::json j = Good();
        j.erase(field);
        return Body(j);
    };
    const Case cases[] = {
        {"empty", "", 400, "not JSON"},
        {"not JSON", "level=1&score=2", 400, "not JSON"},
        {"cut short", Body(Good()).substr(0, 40), 400, "not JSON"},
        {"two values", Body(Good()) + " {}", 400, "not JSON"},
        {"an array", "[" + Body(Good()) + "]", 400, "JSON object"},
        {"a string", "\"run\"", 400, "JSON object"},
        {"null", "null", 400, "JSON object"},
        {"nested deep", std::string(100, '[') + std::string(100, ']'), 400, "nests"},
        {"nested deep in a field", with("replay", nlohmann::json::parse(std::string(20, '[') + std::string(20, ']'))),
         400, "nests"},
        {"no level", without("level"), 400, "\"level\""},
        {"level a string", with("level", "Nest"), 400, "\"level\""},
        {"no hash", with("level", {{"name", "Nest"}}), 400, "level.hash"},
        {"hash upper case", with("level", {{"hash", "0123456789ABCDEF"}}), 400, "level.hash"},
        {"hash short", with("level", {{"hash", "0123"}}), 400, "level.hash"},
        {"hash a number", with("level", {{"hash", 123}}), 400, "level.hash"},
        {"level name a number", with("level", {{"hash", "0123456789abcdef"}, {"name", 5}}), 400, "level.name"},
        {"no player", without("player"), 400, "\"player\""},
        {"player a number", with("player", 7), 400, "\"player\""},
        {"player empty", with("player", ""), 400, "at least one character"},
        {"player too long", with("player", "seventeen chars!!"), 400, "at most 16"},
        {"player HTML too long", with("player", "<img src=x onerror=alert(1)>"), 400, "at most 16"},
        {"player with a control", with("player", "a\tb"), 400, "control"},
        {"player with a C1 control", with("player", "a\xc2\x85"), 400, "control"},
        {"player with spaces around", with("player", " Holly"), 400, "space"},
        {"no score", without("score"), 400, "\"score\""},
        {"score a string", with("score", "1500"), 400, "whole number"},
        {"score a fraction", with("score", 1500.5), 400, "whole number"},
        {"score written as a float",
         "{\"level\":{\"hash\":\"0123456789abcdef\"},\"player\":\"a\",\"score\":1500.0,"
         "\"replay\":\"x\"}",
         400, "whole number"},
        {"score huge", "{\"level\":{\"hash\":\"0123456789abcdef\"},\"player\":\"a\",\"score\":1e300,\"replay\":\"x\"}",
         400, "whole number"},
        {"score past 2^53", with("score", (std::int64_t{1} << 53) + 1), 400, "2^53"},
        {"score past 64 bits",
         "{\"level\":{\"hash\":\"0123456789abcdef\"},\"player\":\"a\",\"score\":"
         "123456789012345678901234567890,\"replay\":\"x\"}",
         400, "whole number"},
        {"score negative", with("score", -1), 400, "2^53"},
        {"score a boolean", with("score", true), 400, "whole number"},
        {"no replay", without("replay"), 400, "\"replay\""},
        {"replay an array", with("replay", nlohmann::json::array({"a"})), 400, "\"replay\""},
        {"over a MiB", std::string(kMaxBodyBytes + 1, ' '), 413, "1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto parsed = ParseSubmission(c.body);
        ASSERT_TRUE(std::holds_alternative<TRefusal>(parsed));
        const TRefusal& refusal = std::get<TRefusal>(parsed);
        EXPECT_EQ(refusal.Status, c.status);
        EXPECT_NE(refusal.Message.find(c.says), std::string::npos) << refusal.Message;
    }
}

TEST(ServerValidation, LevelHashesAreSixteenLowerCaseHexDigits) {
    EXPECT_TRUE(IsLevelHash("0123456789abcdef"));
    for (const char* bad :
         {"", "0123456789abcde", "0123456789abcdef0", "0123456789abcdeg", "0123456789abcdeF", "../../etc/passwd"})
        EXPECT_FALSE(IsLevelHash(bad)) << bad;
}

} // namespace
} // namespace yr::server
