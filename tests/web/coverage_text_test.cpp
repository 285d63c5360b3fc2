// Text from coverage masks: each run asked of the rasterizer once while it stays among the
// recent ones, and blended (TextBlend.h, tested with the platform) where and in the colour the
// game asks for.
#include "platform/Errors.h"
#include "platform/TextBlend.h"
#include "platform/web/CoverageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace yr::web {
namespace {

// Runs of 3 x 2 pixels a character: the first column solid, the second half covered, the
// third empty; it counts what it was asked for.
class FakeRasterizer final : public IGlyphRasterizer {
public:
    TAlphaMask Render(std::string_view family, double pixelSize, std::string_view text) override {
        calls.push_back(Call{std::string(family), pixelSize, std::string(text)});
        if (brokenSize) return TAlphaMask{4, 4, std::vector<std::uint8_t>(3)};
        constexpr std::uint8_t kCell[] = {255, 128, 0};
        TAlphaMask mask{static_cast<std::int32_t>(text.size()) * 3, 2, {}};
        mask.Alpha.resize(text.size() * 3 * 2);
        for (std::size_t i = 0; i < mask.Alpha.size(); ++i) mask.Alpha[i] = kCell[i % 3];
        return mask;
    }
    struct Call {
        std::string Family;
        double PixelSize;
        std::string Text;
    };
    std::vector<Call> calls;
    bool brokenSize = false;
};

constexpr TColor24 kGrey{100, 100, 100};
const TFont kRed{"Ariel", 18, TColor24{255, 0, 0}};

TEST(WebCoverageText, DrawsTheRasterizersRunAtThePointInTheFontsColour) {
    struct Place {
        std::int32_t X;
        std::int32_t Y;
    };
    for (const Place& p : {Place{1, 1}, Place{-2, 3}, Place{5, 0}}) {
        FakeRasterizer raster;
        CoverageTextRenderer text(raster);
        TSurface blank(nullptr, 8, 4);
        blank.Clear(kGrey);
        TSurface drawn = blank;
        TSurface expected = blank;
        text.TextOut(drawn, p.X, p.Y, "ab", kRed);
        TTextRun(raster.Render("", 0, "ab")).BlendOnto(expected, p.X, p.Y, kRed.Color);
        EXPECT_EQ(drawn.Pixels(), expected.Pixels()) << p.X << "," << p.Y;
        EXPECT_NE(drawn.Pixels(), blank.Pixels()) << p.X << "," << p.Y << ": nothing was drawn";
    }
}

TEST(WebCoverageText, ARunIsRenderedOnceForEveryColourAtTheDesktopsPixelSize) {
    FakeRasterizer raster;
    CoverageTextRenderer text(raster);
    TSurface surface(nullptr, 64, 8);
    text.TextOut(surface, 0, 0, "Score", kRed);
    text.TextOut(surface, 10, 2, "Score", TFont{"Ariel", 18, TColor24{0, 0, 0}});
    ASSERT_EQ(raster.calls.size(), 1u);
    EXPECT_EQ(raster.calls[0].Family, "Ariel");
    EXPECT_DOUBLE_EQ(raster.calls[0].PixelSize, 24.0); // 18 points at 96 dots an inch
    text.TextOut(surface, 0, 0, "Score", TFont{"Ariel", 9, kRed.Color});
    text.TextOut(surface, 0, 0, "Score", TFont{"Other", 18, kRed.Color});
    EXPECT_EQ(raster.calls.size(), 3u);
}

TEST(WebCoverageText, TheRunsUsedLeastRecentlyMakeRoom) {
    FakeRasterizer raster;
    CoverageTextRenderer text(raster, 2);
    TSurface surface(nullptr, 32, 4);
    for (const char* run : {"a", "b", "a", "c", "a", "b"}) text.TextOut(surface, 0, 0, run, kRed);
    // a, b, (a again), c pushes out b, (a again), b comes back and pushes out c.
    std::vector<std::string> rendered;
    for (const auto& call : raster.calls) rendered.push_back(call.Text);
    EXPECT_EQ(rendered, (std::vector<std::string>{"a", "b", "c", "b"}));
    EXPECT_EQ(text.CachedRuns(), 2u);
}

TEST(WebCoverageText, NothingIsAskedForAnEmptyTextOrFont) {
    FakeRasterizer raster;
    CoverageTextRenderer text(raster);
    TSurface surface(nullptr, 8, 4);
    text.TextOut(surface, 0, 0, "", kRed);
    text.TextOut(surface, 0, 0, "a", TFont{"Ariel", 0, kRed.Color});
    EXPECT_TRUE(raster.calls.empty());
}

TEST(WebCoverageText, AMaskOfTheWrongSizeIsAnErrorAndNotKept) {
    FakeRasterizer raster;
    raster.brokenSize = true;
    CoverageTextRenderer text(raster);
    TSurface surface(nullptr, 8, 4);
    EXPECT_THROW(text.TextOut(surface, 0, 0, "a", kRed), EPlatformError);
    EXPECT_EQ(text.CachedRuns(), 0u);
}

} // namespace
} // namespace yr::web
