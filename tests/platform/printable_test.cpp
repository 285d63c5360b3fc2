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

TEST(Printable, AnErrorKeepsItsWholeMessagePastANul) {
    const EPlatformError error(std::string("'1") + '\0' + "2' is not a valid integer value");
    EXPECT_STREQ(error.what(), "'1\\x002' is not a valid integer value");
}

} // namespace
} // namespace yr
