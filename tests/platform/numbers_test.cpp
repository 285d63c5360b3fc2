// Number and text conversions the level file and the HUD depend on.
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace yr {
namespace {

TEST(StrToInt, AcceptsDecimalWithBlanksAndSign) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Leading blanks and tabs are skipped before the sign. The smallest value is written as
    // -2147483647 - 1 because 2147483648 on its own does not fit a 32-bit int.
    const Case cases[] = {{"0", 0},           {"42", 42},     {"  42", 42},          {"\t7", 7},
                          {"-15", -15},       {"+15", 15},    {"   -0", 0},          {"007", 7},
                          {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

TEST(StrToInt, RejectsAnythingElseWithTheExactMessage) {
    // Blanks are refused at the end although they are allowed in front, and a sign needs at least
    // one digit. The two limits are tried one step too far, 2147483648 and -2147483649, so
    // overflow must be an error and not wrap.
    const char* bad[] = {"", " ", "-", "+", "12;", "12 ", "1 2", "abc", "0x10", "$10", "2147483648", "-2147483649",
                         "99999999999999999999", "1.5"};
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        try {
            (void)StrToInt(text);
            // Reached only when StrToInt returns normally; without it, an accepted bad text would
            // pass the test unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const EPlatformError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(StartsText, IgnoresCaseButNotPosition) {
    EXPECT_TRUE(StartsText("Rect:", "rect:1,2,3,4;"));
    EXPECT_TRUE(StartsText("Rect:", "RECT:"));
    EXPECT_FALSE(StartsText("Rect:", " Rect:1,2,3,4;"));
    // The text is shorter than the prefix, so it cannot match, and the comparison must not run
    // past its end.
    EXPECT_FALSE(StartsText("Rect:", "Rect"));
    // The first seven letters agree; the colon against the T decides it. Keeping the colon in the
    // prefix is what separates the two names.
    EXPECT_FALSE(StartsText("PowerUp:", "PowerUpTimer:5"));
}

TEST(FormatGrouped, GroupsByThreeWithTheGivenSeparator) {
    struct Case {
        std::int64_t value;
        const char* separator;
        const char* text;
    };
    // The separator is a string, not a character, because one like U+202F takes several bytes in
    // UTF-8. INT64_MIN is included because its magnitude does not fit a signed 64-bit integer, so
    // simply negating it would overflow.
    const Case cases[] = {{0, ",", "0"},
                          {999, ",", "999"},
                          {1000, ",", "1,000"},
                          {1234567, ",", "1,234,567"},
                          {1234567, ".", "1.234.567"},
                          {1234567, "\u202f", "1\u202f234\u202f567"},
                          {-1234567, ",", "-1,234,567"},
                          {-5, ",", "-5"},
                          {5000000000LL, ",", "5,000,000,000"},
                          {INT64_MIN, ",", "-9,223,372,036,854,775,808"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatGrouped(c.value, c.separator), c.text);
    }
}

TEST(UserThousandsSeparator, FallsBackToCommaInTheCLocale) {
    ::setenv("LC_ALL", "C", 1);
    // LC_ALL outranks LANG and the other locale variables, so the machine's own settings cannot
    // change the result. The C locale defines no thousands separator, which is what brings in the
    // comma.
    EXPECT_EQ(UserThousandsSeparator(), ",");
    ::unsetenv("LC_ALL");
}

// The published first outputs of PCG32 for state 42, stream 54; our generator seeds the same
// way, so its sequence is pinned on every compiler.
TEST(Random, MatchesTheReferenceSequence) {
    TRandomGenerator g;
    g.Seed(42, 54);
    const std::array<std::uint32_t, 6> expected{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (const std::uint32_t value : expected) EXPECT_EQ(g.Next32(), value);
}

TEST(Random, StaysInRangeAndReplaysFromASeed) {
    TRandomGenerator g(7);
    std::set<std::int32_t> seen;
    std::vector<std::int32_t> first;
    for (int i = 0; i < 2000; ++i) {
        const std::int32_t v = g.Below(4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
        first.push_back(v);
    }
    EXPECT_EQ(seen.size(), 4u);
    // Seeding again with 7 must restart the sequence the constructor began, so the same 2000
    // values follow in the same order.
    g.Seed(7);
    for (const std::int32_t v : first) ASSERT_EQ(g.Below(4), v);
    // A bound of 0 or less leaves no value to choose from, and the answer is 0 instead of a
    // division by zero or an endless search.
    EXPECT_EQ(g.Below(0), 0);
    EXPECT_EQ(g.Below(-3), 0);
    EXPECT_EQ(g.Below(1), 0);
}

TEST(Random, DifferentSeedsGiveDifferentSequences) {
    TRandomGenerator a(1);
    TRandomGenerator b(2);
    int same = 0;
    for (int i = 0; i < 16; ++i) same += a.Next32() == b.Next32();
    // Two unrelated sequences may agree at one position by chance, so a single match among the 16
    // is tolerated.
    EXPECT_LT(same, 2);
}

} // namespace
} // namespace yr
