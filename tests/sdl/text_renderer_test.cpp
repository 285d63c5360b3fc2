// TrueType text on the 16-bit surface, with no window and no display. The blend itself, and its
// clipping at the surface's edges, is the platform's (tests/platform/text_blend_test.cpp).
#include "platform/Errors.h"
#include "platform/Surface.h"
#include "platform/sdl/FontLocator.h"
#include "platform/sdl/TtfTextRenderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace yr::sdl {
namespace {

constexpr TColor24 kBackground{0, 96, 200};
constexpr TColor24 kRed{255, 0, 0};

struct Ink {
    std::vector<std::pair<int, int>> Changed; // (x, y) of every pixel the text touched
    TRect Bounds{};
};

Ink InkOf(const TSurface& before, const TSurface& after) {
    Ink ink;
    ink.Bounds = TRect{after.Width(), after.Height(), -1, -1};
    for (int y = 0; y < after.Height(); ++y) {
        for (int x = 0; x < after.Width(); ++x) {
            if (before.Row(y)[x] == after.Row(y)[x]) continue;
            ink.Changed.emplace_back(x, y);
            ink.Bounds.Left = std::min(ink.Bounds.Left, x);
            ink.Bounds.Top = std::min(ink.Bounds.Top, y);
            ink.Bounds.Right = std::max(ink.Bounds.Right, x + 1);
            ink.Bounds.Bottom = std::max(ink.Bounds.Bottom, y + 1);
        }
    }
    return ink;
}

class TtfText : public testing::Test {
protected:
    static void SetUpTestSuite() { renderer_ = new TtfTextRenderer(); }
    static void TearDownTestSuite() {
        delete renderer_;
        renderer_ = nullptr;
    }
    static TFont Font(TColor24 colour, int size = 18) { return TFont{"Ariel", size, colour}; }
    static TSurface Blank() {
        TSurface s(nullptr, 640, 480);
        s.Clear(kBackground);
        return s;
    }
    // One renderer for the suite, as the game has one for its lifetime; the font cache is part
    // of what is under test.
    static inline TtfTextRenderer* renderer_ = nullptr;
};

TEST_F(TtfText, DrawsInTheFontColourInsideABoxAtThePointAndNowhereElse) {
    const TSurface before = Blank();
    TSurface after = Blank();
    renderer_->TextOut(after, 100, 200, "Score: 1234", Font(kRed));
    const Ink ink = InkOf(before, after);
    ASSERT_FALSE(ink.Changed.empty());
    // 18 points at 96 dpi is 24 pixels: the ink starts at the point and stays within a line's
    // height and a generous width for 11 characters.
    EXPECT_GE(ink.Bounds.Left, 100);
    EXPECT_LE(ink.Bounds.Left, 104);
    EXPECT_GE(ink.Bounds.Top, 200);
    EXPECT_LE(ink.Bounds.Top, 210);
    EXPECT_LE(ink.Bounds.Bottom, 200 + 30);
    EXPECT_GE(ink.Bounds.Bottom - ink.Bounds.Top, 15);
    EXPECT_LE(ink.Bounds.Right, 100 + 11 * 18);
    EXPECT_GE(ink.Bounds.Right, 100 + 11 * 8);

    // Solid parts are exactly the font colour; edges lie between the background and it.
    int solid = 0;
    for (const auto& [x, y] : ink.Changed) {
        const TColor24 c = after.Pixel(x, y);
        if (after.Row(y)[x] == ToRgb565(kRed)) ++solid;
        EXPECT_GE(c.R, before.Pixel(x, y).R) << x << "," << y;
        EXPECT_LE(c.B, before.Pixel(x, y).B) << x << "," << y;
        EXPECT_LE(c.G, before.Pixel(x, y).G) << x << "," << y;
    }
    EXPECT_GT(solid, 20);
}

TEST_F(TtfText, LeavesTheBackgroundBetweenGlyphsAlone) {
    // "I  I": two bars with a gap; a filled box would paint the gap.
    const TSurface before = Blank();
    TSurface after = Blank();
    renderer_->TextOut(after, 50, 50, "I    I", Font(kRed));
    const Ink ink = InkOf(before, after);
    ASSERT_FALSE(ink.Changed.empty());
    std::set<int> inkColumns;
    for (const auto& [x, y] : ink.Changed) inkColumns.insert(x);
    int emptyColumns = 0;
    for (int x = ink.Bounds.Left; x < ink.Bounds.Right; ++x) emptyColumns += inkColumns.contains(x) ? 0 : 1;
    EXPECT_GE(emptyColumns, 10);
    // Inside the box but off the glyphs the surface still holds the background.
    EXPECT_EQ(after.Row(ink.Bounds.Top)[(ink.Bounds.Left + ink.Bounds.Right) / 2], ToRgb565(kBackground));
}

TEST_F(TtfText, OneTextInTwoColoursHasTheSameShape) {
    // The rendered run is cached without its colour. Drawn again in another colour, each pixel
    // must blend by the same coverage, towards the new colour.
    constexpr TColor24 kWhite{250, 250, 250};
    TSurface red = Blank();
    TSurface white = Blank();
    renderer_->TextOut(red, 10, 10, "Presents:3/12", Font(kRed));
    renderer_->TextOut(white, 10, 10, "Presents:3/12", Font(kWhite));
    int covered = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 300; ++x) {
            // The background's red is 0, so red over it reads as the coverage directly.
            const double redCoverage = red.Pixel(x, y).R / 255.0;
            const double whiteCoverage = white.Pixel(x, y).R / 250.0;
            ASSERT_NEAR(redCoverage, whiteCoverage, 0.07) << x << "," << y;
            ASSERT_GE(white.Pixel(x, y).G, kBackground.G) << x << "," << y;
            covered += redCoverage > 0.9 ? 1 : 0;
        }
    }
    EXPECT_GT(covered, 50);
}

TEST_F(TtfText, SizeIsInPointsAt96Dpi) {
    TSurface small = Blank();
    TSurface large = Blank();
    renderer_->TextOut(small, 10, 10, "H", Font(kRed, 9));
    renderer_->TextOut(large, 10, 10, "H", Font(kRed, 36));
    const int smallHeight = InkOf(Blank(), small).Bounds.Height();
    const int largeHeight = InkOf(Blank(), large).Bounds.Height();
    // A capital H is about 0.72 em: 9 pt = 12 px em, 36 pt = 48 px em.
    EXPECT_NEAR(smallHeight, 9, 2);
    EXPECT_NEAR(largeHeight, 35, 3);
}

TEST_F(TtfText, EmptyTextAndBytesOutsideUtf8AreHarmless) {
    TSurface s = Blank();
    renderer_->TextOut(s, 10, 10, "", Font(kRed));
    EXPECT_TRUE(InkOf(Blank(), s).Changed.empty());
    renderer_->TextOut(s, 10, 10, "Caf\xE9", Font(kRed)); // Latin-1, as an 8-bit code page writes it
    EXPECT_FALSE(InkOf(Blank(), s).Changed.empty());
}

TEST(FontLocator, AnUnknownFamilyFallsBackToTheMetricCompatibleSans) {
    ASSERT_FALSE(FindFamily("Ariel").has_value()) << "this machine has a font called Ariel";
    const auto liberation = FindFamily("Liberation Sans");
    ASSERT_TRUE(liberation.has_value()) << "fonts-liberation is not installed";
    const auto chosen = LocateFont("Ariel");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, *liberation);
    TtfTextRenderer renderer;
    EXPECT_EQ(renderer.FontFileFor("Ariel"), liberation->Path);
}

TEST(FontLocator, AnInstalledFamilyIsUsedAsItIs) {
    const auto dejaVu = FindFamily("dejavu sans");
    ASSERT_TRUE(dejaVu.has_value());
    EXPECT_EQ(dejaVu->Family, "DejaVu Sans");
    EXPECT_NE(dejaVu->Path.find("DejaVuSans"), std::string::npos) << dejaVu->Path;
    EXPECT_EQ(LocateFont("DejaVu Sans"), dejaVu);
}

// Sets an environment variable for a scope, and puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(FontLocator, ThePackagedFileIsTriedForTheGamesFontAndLiberationSansAlone) {
    ASSERT_TRUE(std::filesystem::is_regular_file(kPackagedSansFile)) << "fonts-liberation is not installed";
    const TFontFile packaged{kPackagedSansFile, 0, "Liberation Sans"};
    struct Case {
        const char* Family;
        bool Packaged;
    };
    const Case cases[] = {
        {"Ariel", true},        {"ariel", true}, {"Liberation Sans", true}, {"LIBERATION SANS", true},
        {"DejaVu Sans", false}, {"Arial", false}, {"sans-serif", false},    {"", false},
    };
    for (const Case& c : cases) {
        const auto found = PackagedFont(c.Family);
        EXPECT_EQ(found.has_value(), c.Packaged) << c.Family;
        if (found) {
            EXPECT_EQ(*found, packaged) << c.Family;
        }
    }
    EXPECT_FALSE(PackagedFont("Ariel", "/nonexistent/LiberationSans-Regular.ttf").has_value());
    // A configuration of fontconfig's own choosing may put any font there: only fontconfig knows.
    for (const char* variable : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) {
        const ScopedEnv redirected(variable, "/tmp/elsewhere");
        EXPECT_FALSE(PackagedFont("Ariel").has_value()) << variable;
    }
}

TEST(FontLocator, TheGamesFontIsFoundWithoutLoadingFontconfigAndIsTheFileFontconfigGives) {
    ASSERT_FALSE(FontconfigLoaded()) << "something else holds fontconfig's configuration";
    {
        TtfTextRenderer renderer;
        EXPECT_FALSE(FontconfigLoaded()) << "the game's font was looked up through fontconfig";
        const std::string file = renderer.FontFileFor("Ariel");
        EXPECT_FALSE(FontconfigLoaded());
        const auto fromFontconfig = LocateFont("Ariel");
        ASSERT_TRUE(fromFontconfig.has_value());
        EXPECT_EQ(file, fromFontconfig->Path);

        // A family only fontconfig can answer loads its configuration, for the renderer's life.
        EXPECT_NE(renderer.FontFileFor("DejaVu Sans").find("DejaVuSans"), std::string::npos);
        EXPECT_TRUE(FontconfigLoaded());
    }
    EXPECT_FALSE(FontconfigLoaded());
}

TEST(FontLocator, AnythingButLiberationSansAtThePackagedPlaceIsPassedOverForFontconfigsAnswer) {
    const auto liberation = FindFamily("Liberation Sans");
    ASSERT_TRUE(liberation.has_value()) << "fonts-liberation is not installed";
    const auto dejaVu = FindFamily("DejaVu Sans");
    ASSERT_TRUE(dejaVu.has_value());
    const auto notAFont = std::filesystem::temp_directory_path() / "yr-not-a-font.ttf";
    std::ofstream(notAFont) << "not a font\n";
    std::vector<std::string> places{"/nonexistent/LiberationSans-Regular.ttf", dejaVu->Path, notAFont.string()};
    // Liberation Sans in another style is not the face either.
    const auto boldFile = std::filesystem::path(liberation->Path).parent_path() / "LiberationSans-Bold.ttf";
    if (std::filesystem::is_regular_file(boldFile)) places.push_back(boldFile.string());
    for (const std::string& place : places) {
        TtfTextRenderer renderer("Ariel", place);
        EXPECT_EQ(renderer.FontFileFor("Ariel"), liberation->Path) << place;
        TSurface canvas(nullptr, 200, 40);
        renderer.TextOut(canvas, 0, 0, "Score", TFont{"Ariel", 18, TColor24{255, 255, 255}});
        EXPECT_FALSE(InkOf(TSurface(nullptr, 200, 40), canvas).Changed.empty()) << place;
    }
    std::filesystem::remove(notAFont);
}

TEST(FontLocatorDeathTest, NoFontsAtAllIsAClearStartUpError) {
    // fontconfig reads its configuration once a process, so this runs in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto config = std::filesystem::temp_directory_path() / "yr-no-fonts.conf";
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    EXPECT_EXIT(
        {
            ::setenv("FONTCONFIG_FILE", config.c_str(), 1);
            try {
                TtfTextRenderer renderer;
            } catch (const EPlatformError& e) {
                std::fprintf(stderr, "%s\n", e.what());
                std::exit(3);
            }
            std::exit(0);
        },
        testing::ExitedWithCode(3), "no usable font found for 'Ariel' \\(install fonts-liberation\\)");
    std::filesystem::remove(config);
}

} // namespace
} // namespace yr::sdl
