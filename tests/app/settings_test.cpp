// settings.ini: every setting read, every bad line reported by its number and skipped while the
// others still apply; the direction keys it adds.
#include "app/ExtraKeys.h"
#include "app/Settings.h"
#include "platform/Input.h"
#include "platform/NullPlatform.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace yr::app {
namespace {

// Runs settings texts, the environment and a fake keyboard through the app's settings code. The
// parser is checked by one table: each text goes through ParseSettings, and the result is compared
// with the defaults plus whatever changes that text should make. The path test edits the process
// environment step by step and puts it back at its end, so its steps depend on their order. The
// key test needs no file: it fills a TSettings by hand and lays TExtraKeys over a TestKeyboard.
TEST(Settings, EachLineSetsOneSettingAndABadLineIsReportedAndSkipped) {
    struct Case {
        const char* text;
        TSettings expected;
        const char* problem; // the start of the one problem expected, or none
    };
    const TSettings d{};
    // Changes a copy of the defaults, so a case names just the fields its text sets, and d stays
    // unchanged for the other cases.
    const auto with = [&](auto change) {
        TSettings s = d;
        change(s);
        return s;
    };
    const Case cases[] = {
        {"", d, nullptr},
        {"# a comment\n; another\n\n   \n", d, nullptr},
        {"volume = 40", with([](TSettings& s) { s.Volume = 40; }), nullptr},
        {"VOLUME=0", with([](TSettings& s) { s.Volume = 0; }), nullptr},
        {"volume = 101", d, "s.ini:1: 'volume' needs a whole number from 0 to 100"},
        {"volume = -1", d, "s.ini:1: 'volume'"},
        {"volume = 4x", d, "s.ini:1: 'volume'"},
        {"mute = yes", with([](TSettings& s) { s.Mute = true; }), nullptr},
        {"mute = On", with([](TSettings& s) { s.Mute = true; }), nullptr},
        {"mute = maybe", d, "s.ini:1: 'mute' needs yes or no"},
        {"scale = 3", with([](TSettings& s) { s.Scale = 3; }), nullptr},
        {"scale = auto", with([](TSettings& s) { s.Scale = 0; }), nullptr},
        {"scale = 9", d, "s.ini:1: 'scale'"},
        {"scale = 0", d, "s.ini:1: 'scale'"},
        {"up = i\nleft = J\ndown = k\nright = l",
         with([](TSettings& s) { s.Up = 'I'; s.Left = 'J'; s.Down = 'K'; s.Right = 'L'; }), nullptr},
        {"up = numpad7", with([](TSettings& s) { s.Up = 0x67; }), nullptr},
        {"right = space", with([](TSettings& s) { s.Right = vk::Space; }), nullptr},
        {"up = F13", d, "s.ini:1: 'up' needs a letter"},
        {"pause_on_focus_loss = no", with([](TSettings& s) { s.PauseOnFocusLoss = false; }), nullptr},
        {"calm_flashing = yes", with([](TSettings& s) { s.CalmFlashing = true; }), nullptr},
        {"colour = blue", d, "s.ini:1: unknown setting 'colour'"},
        {"just words", d, "s.ini:1: expected \"name = value\""},
        // The bad line goes; the lines around it still count, and its number is its own.
        {"volume = 10\n\nmute = perhaps\ncalm_flashing = 1\n",
         with([](TSettings& s) { s.Volume = 10; s.CalmFlashing = true; }), "s.ini:3: 'mute'"},
        {"volume = 10\r\nbogus\r\nvolume = 20\r\n", with([](TSettings& s) { s.Volume = 20; }), "s.ini:2: expected"},
        {"unknown = \x1b[2J", d, "s.ini:1: unknown setting 'unknown'"},
    };
    for (const Case& c : cases) {
        // As a std::string the text is printed in quotes with its line breaks escaped, so a case
        // of several lines stays readable in the failure output.
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        const TSettingsRead read = ParseSettings(c.text, "s.ini");
        EXPECT_EQ(read.Settings, c.expected);
        if (c.problem == nullptr) {
            // The message after << is built only if the check fails, so front() is not called on
            // an empty list.
            EXPECT_TRUE(read.Problems.empty()) << read.Problems.front();
            continue;
        }
        // A fatal check, because Problems[0] is read next. It ends the whole test, so the cases
        // after a failing one do not run.
        ASSERT_EQ(read.Problems.size(), 1u);
        EXPECT_TRUE(read.Problems[0].starts_with(c.problem)) << read.Problems[0];
        EXPECT_TRUE(read.Problems[0].ends_with("the line is skipped")) << read.Problems[0];
        // Matters for the last case, whose value holds a raw escape byte: a terminal showing the
        // problem would act on that byte instead of printing it.
        EXPECT_EQ(read.Problems[0].find('\x1b'), std::string::npos);
    }
}

TEST(Settings, TheDefaultsPauseOnFocusLossAndFlashAsTheGameAlwaysHas) {
    const TSettings d{};
    EXPECT_TRUE(d.PauseOnFocusLoss);
    EXPECT_FALSE(d.CalmFlashing);
    EXPECT_FALSE(d.Mute);
    // A file that is not there is no error: the defaults come back and nothing is reported.
    EXPECT_EQ(ReadSettings("/nonexistent/settings.ini").Settings, d);
    EXPECT_TRUE(ReadSettings("/nonexistent/settings.ini").Problems.empty());
}

TEST(Settings, TheFileIsUnderXdgConfigHomeElseHome) {
    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied before the first setenv, because the memory getenv points to may change or go away
    // once the environment is modified.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/h", 1);
    ::setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(DefaultSettingsFile(), "/cfg/yulerunner/settings.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(DefaultSettingsFile(), "/home/h/.config/yulerunner/settings.ini");
    ::unsetenv("HOME");
    EXPECT_EQ(DefaultSettingsFile(), "");
    // The old pointer is only compared with null here; the value comes from the copy. A variable
    // that was not set at the start needs no work, since both have been unset by now.
    if (oldXdg) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

} // namespace
} // namespace yr::app

namespace yr::app {
namespace {

TEST(ExtraKeys, AnAddedKeyHoldsItsArrowAndTheUsualKeysStillWork) {
    TestKeyboard real;
    TSettings s;
    s.Up = 'I';
    s.Left = 0x64; // numpad 4, a usual key for left already: harmless, the same state
    // Built once, while real.held changes for each case below, so the answers must come from the
    // keyboard's state at the time of asking.
    const TExtraKeys keys(real, s);
    const struct {
        std::set<std::uint32_t> held;
        std::set<std::uint32_t> down; // of the four arrows
    } cases[] = {
        {{}, {}},
        {{'I'}, {vk::Up}},
        {{vk::Up}, {vk::Up}},
        {{'I', vk::Right}, {vk::Up, vk::Right}},
        {{'K'}, {}}, // no added key for down
        {{0x64}, {vk::Left}},
    };
    for (const auto& c : cases) {
        real.held = c.held;
        for (const std::uint32_t arrow : {vk::Up, vk::Down, vk::Left, vk::Right})
            EXPECT_EQ(keys.IsKeyDown(arrow), c.down.contains(arrow)) << testing::PrintToString(c.held) << " " << arrow;
        EXPECT_EQ(keys.IsKeyDown('I'), c.held.contains('I')) << "the added key still reads as itself";
    }
    real.active = false;
    EXPECT_FALSE(keys.IsActive());
}

} // namespace
} // namespace yr::app
