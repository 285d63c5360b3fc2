// Messages quote bytes from files; what reaches a terminal must never act on it.
#include "platform/Errors.h"
#include "platform/Printable.h"

#include <gtest/gtest.h>

namespace yr {
namespace {

TEST(Printable, EscapesWhatWouldActAndKeepsWhatShows) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"plain words, 1-2;", "plain words, 1-2;"},
        {"items\\coin.bmp", "items\\coin.bmp"},
        {"Schnee\xC3\xBC" "berall \xE2\x9D\x84", "Schnee\xC3\xBC" "berall \xE2\x9D\x84"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\x07", "\\x1B[2J\\x07"},
        {"tab\there\r\n", "tab\\x09here\\x0D\\x0A"},
        {"\x7f", "\\x7F"},
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},              // a C1 control in UTF-8
        {"\xFF\xC3", "\\xFF\\xC3"},                      // not UTF-8, and a cut sequence
        {"\xC0\xAF", "\\xC0\\xAF"},                      // an overlong slash
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},             // a surrogate
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Printable(c.in), c.out);
        EXPECT_EQ(Printable(std::string(c.in)), c.out) << "a message handed over whole";
        EXPECT_EQ(Printable(Printable(c.in)), c.out) << "escaping twice changes nothing";
    }
}

TEST(Printable, AMessageOfSeveralLinesKeepsItsLineBreaks) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::vector<Case> cases{
        {"looked in:\n  /opt/a  (beside)\n  /usr/b", "looked in:\n  /opt/a  (beside)\n  /usr/b"},
        {"one\n", "one\n"},
        {"\n\n", "\n\n"},
        {"a\x1b]0;x\x07\nb\r", "a\\x1B]0;x\\x07\nb\\x0D"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableLines(c.in), c.out) << Printable(c.in);
}

TEST(Printable, AnExcerptIsShortEscapedAndSaysItWasCut) {
    struct Case {
        std::string in;
        std::size_t limit;
        std::string out;
    };
    const std::string bmp = std::string("BM6\x10\x0e\0\0\0\0\0", 10) + std::string(5000, '\xFF');
    const std::vector<Case> cases{
        {"short", 80, "short"},
        {std::string(80, 'x'), 80, std::string(80, 'x')},
        {std::string(81, 'x'), 80, std::string(80, 'x') + "..."},
        {"\x1b[2Jabc", 3, "\\x1B[2..."},
        {"\xE2\x9D\x84\xE2\x9D\x84\xE2\x9D\x84", 2, "\xE2\x9D\x84\xE2\x9D\x84..."}, // never cut inside a character
        {bmp, 8, "BM6\\x10\\x0E\\x00\\x00\\x00..."},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintableExcerpt(c.in, c.limit), c.out) << Printable(c.in);
    // However long the text, the excerpt stays within four bytes a character and the dots.
    EXPECT_LE(PrintableExcerpt(bmp).size(), 4 * kExcerptLength + 3);
}

TEST(Printable, AnErrorKeepsItsWholeMessagePastANul) {
    const EPlatformError error(std::string("'1") + '\0' + "2' is not a valid integer value");
    EXPECT_STREQ(error.what(), "'1\\x002' is not a valid integer value");
}

} // namespace
} // namespace yr
