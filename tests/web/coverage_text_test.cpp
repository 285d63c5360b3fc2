// Text from coverage masks: blended in the font's colour, clipped to the surface, and each run
// asked of the rasterizer once while it stays among the recent ones.
#include "platform/Errors.h"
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
        TAlphaMask mask{static_cast<std::int32_t>(text.size()) * 3, 2, {}};
        for (std::int32_t row = 0; row < mask.H; ++row)
            for (std::size_t c = 0; c < text.size(); ++c)
                mask.Alpha.insert(mask.Alpha.end(), {255, 128, 0});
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

TEST(WebCoverageText, SolidCoverageGivesTheFontsColourAndNoneLeavesTheSurface) {
    FakeRasterizer raster;
    CoverageTextRenderer text(raster);
    TSurface surface(nullptr, 8, 4);
    surface.Clear(kGrey);
    text.TextOut(surface, 1, 1, "a", kRed);

    EXPECT_EQ(surface.Row(1)[1], ToRgb565(kRed.Color));
    EXPECT_EQ(surface.Row(2)[1], ToRgb565(kRed.Color));
    const TColor24 half = surface.Pixel(2, 1);
    EXPECT_GT(half.R, kGrey.R);
    EXPECT_LT(half.R, 255);
    EXPECT_LT(half.G, kGrey.G);
    EXPECT_EQ(surface.Row(1)[3], ToRgb565(kGrey)); // the empty column
    EXPECT_EQ(surface.Row(0)[1], ToRgb565(kGrey)); // above the run
    EXPECT_EQ(surface.Row(3)[1], ToRgb565(kGrey)); // below it
}

TEST(WebCoverageText, RunsHangingOverAnyEdgeAreClipped) {
    struct Place {
        std::int32_t X;
        std::int32_t Y;
    };
    const Place places[] = {{-2, 0}, {6, 0}, {0, -1}, {0, 3}, {-100, -100}, {100, 100}};
    for (const Place& p : places) {
        FakeRasterizer raster;
        CoverageTextRenderer text(raster);
        TSurface surface(nullptr, 8, 4);
        surface.Clear(kGrey);
        text.TextOut(surface, p.X, p.Y, "ab", kRed);
        for (std::int32_t y = 0; y < 4; ++y) {
            for (std::int32_t x = 0; x < 8; ++x) {
                // Inside the run's box the solid columns are at run offsets 0 and 3.
                const std::int32_t col = x - p.X;
                const std::int32_t row = y - p.Y;
                const bool solid = row >= 0 && row < 2 && (col == 0 || col == 3);
                const bool half = row >= 0 && row < 2 && (col == 1 || col == 4);
                if (solid) {
                    EXPECT_EQ(surface.Row(y)[x], ToRgb565(kRed.Color)) << p.X << "," << p.Y << " at " << x;
                } else if (!half) {
                    EXPECT_EQ(surface.Row(y)[x], ToRgb565(kGrey)) << p.X << "," << p.Y << " at " << x << "," << y;
                }
            }
        }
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
