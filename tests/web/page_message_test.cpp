// The page's error list shows the start of a long message and says how much it left out.
#include "platform/web/PageMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace yr::web {
namespace {

TEST(PageMessage, ALongMessageShowsItsStartAndHowMuchWasLeftOut) {
    const std::string accent = "\xc3\xa9"; // two bytes
    struct Case {
        const char* Name;
        std::string Message;
        std::string Shown;
    };
    const Case cases[] = {
        {"short", "a.map:1: x", "a.map:1: x"},
        {"exactly the most", std::string(10, 'a'), std::string(10, 'a')},
        {"one byte over", std::string(11, 'a'), std::string(10, 'a') + " [... 1 more bytes not shown]"},
        {"a character across the cut", std::string(9, 'a') + accent + "bb",
         std::string(9, 'a') + " [... 4 more bytes not shown]"},
        {"a character just before the cut", std::string(8, 'a') + accent + "bb",
         std::string(8, 'a') + accent + " [... 2 more bytes not shown]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(PageMessage(c.Message, 10), c.Shown);
    }
    // The page's own length: a screenful, never millions (a picture read as a level).
    const std::string huge = "Maze.bmp:1: " + std::string(3'000'000, 'x');
    EXPECT_LE(PageMessage(huge).size(), kPageMessageBytes + 40);
    EXPECT_EQ(PageMessage(huge).substr(0, kPageMessageBytes), huge.substr(0, kPageMessageBytes));
}

} // namespace
} // namespace yr::web
