// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules every front-end draws by: fitted lines, auto-sized boxes, bold where a face has none, derived looks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "stage/fonts.h"
#include "stage/looks.h"
#include "stage/stage_controls.h"

namespace porukami {
namespace {

// Checks the drawing arithmetic on plain values, with no window and no real font. This helper
// builds a label for the line-fitting tests, where a lambda stands in for text measurement and
// gives the line a width proportional to its point size. The other tests pass a measured advance,
// a font or raw pixel rows straight to the function under test and compare the result with exact
// numbers. Rounding, border pixels and row padding are therefore pinned down independently of the
// machine's fonts.
Control fixed_label(double width, const char* text, FontSpec font, bool border = false) {
    Control c;
    c.kind = ControlKind::Label;
    c.move(10, 20, width, 16);
    c.text = text;
    c.font = std::move(font);
    c.border = border;
    return c;
}

struct FitCase {
    const char* name;
    // The label's outer width; a border takes 2 of it away from the text.
    double width;
    FontSpec font;
    bool border;
    double per_point;  // the line's advance per point of size
    double expected;
};

class FittedPoints : public ::testing::TestWithParam<FitCase> {};

// Records each size the search asks about as well as its answer, so a search that measures below
// the minimum fails even if it returns the right size.
TEST_P(FittedPoints, IsTheLargestHalfPointSizeAtWhichTheLineFits) {
    const FitCase& k = GetParam();
    const Control c = fixed_label(k.width, "line", k.font, k.border);
    std::vector<double> asked;
    const double got = fitted_points(c, [&](double points) {
        asked.push_back(points);
        return points * k.per_point;
    });
    EXPECT_DOUBLE_EQ(got, k.expected);
    for (double p : asked) EXPECT_GE(p, kMinFittedPoints);
}

// For the half-point steps, 35 per point needs 420 at 12 and 402.5 at 11.5, both over 400, but 385
// at 11. With a border, 361 leaves 359, so 360 no longer fits and 11.5 is taken. At the minimum of
// 6 the line is accepted although 180 is wider than 20.
INSTANTIATE_TEST_SUITE_P(
    Lines, FittedPoints,
    ::testing::Values(FitCase{"FitsAtItsOwnSize", 400, {kFontPGothic, 12, false}, false, 30, 12},
                      FitCase{"FitsExactly", 360, {kFontPGothic, 12, false}, false, 30, 12},
                      FitCase{"ShrinksByHalfPoints", 400, {kFontPGothic, 12, false}, false, 35, 11.0},
                      FitCase{"BorderTakesItsPixels", 361, {kFontPGothic, 12, false}, true, 30, 11.5},
                      FitCase{"StopsAtSixPoints", 20, {kFontPGothic, 12, false}, false, 30, 6},
                      // The instruction line in the toolkit's default font: 9 points, shrunk from there.
                      FitCase{"DefaultFontStartsAtNine", 400, {"", 0, false}, false, 46.7, 8.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FittedPoints, AnEmptyLineKeepsItsSizeUnmeasured) {
    const Control c = fixed_label(10, "", {kFontPGothic, 12, false});
    bool measured = false;
    // The comma expression sets the flag and then returns a huge width, so a stray measurement
    // would both be noticed and shrink the size.
    EXPECT_DOUBLE_EQ(fitted_points(c, [&](double) { return measured = true, 1e9; }), 12);
    EXPECT_FALSE(measured);
}

TEST(AutoSizeBox, IsTheLinesAdvanceWideAndTheFontsPixelsHighInsideItsBorder) {
    StageControls s;
    s.Label_P4.text = "赤上げて";
    s.Label_P4.move(407.5, 450, 2, 57);
    const PixelBox flag = auto_size_box(s.Label_P4, 202.4);
    EXPECT_EQ(flag, (PixelBox{306, 450, 205, 55}));  // 203 + the border's 2, 53 + 2; centred on 408.5

    s.Label_Stage.text = "Perfect!!";
    s.Label_Stage.move(510, 336, 2, 96);
    // The centre is 510 + 1 = 511, and 511 - 376 / 2 = 323. No border is added here, so the height
    // is the font's 96 pixels.
    const PixelBox caption = auto_size_box(s.Label_Stage, 376);
    EXPECT_EQ(caption, (PixelBox{323, 336, 376, 96}));
}

// With nothing to draw the box collapses to zero by zero at the centre, 511, and not at the
// label's left edge, 510.
TEST(AutoSizeBox, AnEmptyLineHasNoSizeAndKeepsItsCentre) {
    StageControls s;
    s.Label_Stage.move(510, 336, 2, 96);
    EXPECT_EQ(auto_size_box(s.Label_Stage, 0), (PixelBox{511, 336, 0, 0}));
}

// Pixels are points times 4/3: 39.75 gives 53. The added bold stroke is a twenty-fourth of the
// pixel size, 96 / 24 = 4, and is zero for a regular font.
TEST(Fonts, PixelSizesAndBoldStrokes) {
    EXPECT_EQ(font_pixels({kFontPGothic, 39.75, true}), 53);
    EXPECT_EQ(font_pixels({kFontPGothic, 72, true}), 96);
    EXPECT_EQ(font_pixels({kFontPGothic, 17.25, true}), 23);
    EXPECT_EQ(font_pixels({"", 0, false}), 12);  // the toolkit's default: 9 points
    EXPECT_DOUBLE_EQ(bold_stroke({kFontPGothic, 72, true}), 4.0);
    EXPECT_DOUBLE_EQ(bold_stroke({kFontGothic, 15.75, true}), 21.0 / 24);
    EXPECT_DOUBLE_EQ(bold_stroke({kFontArial, 9, true}), 0);  // drawn in its own bold
    EXPECT_DOUBLE_EQ(bold_stroke({kFontPGothic, 72, false}), 0);
}

using Pixel = std::array<std::uint8_t, 4>;

TEST(DeriveLook, NegativeInvertsTheColourOfVisiblePixelsAndKeepsAlpha) {
    std::vector<Pixel> row = {{10, 20, 30, 255}, {200, 100, 0, 128}, {7, 8, 9, 0}, {255, 0, 255, 1}};
    // The last argument is the row length in bytes: four pixels of four bytes.
    derive_look(Derivation::Negative, row.data()->data(), 4, 1, 16);
    EXPECT_EQ(row[0], (Pixel{245, 235, 225, 255}));
    EXPECT_EQ(row[1], (Pixel{55, 155, 255, 128}));  // straight colour: inverted whatever the alpha
    EXPECT_EQ(row[2], (Pixel{7, 8, 9, 0}));         // an invisible pixel is left as it is
    EXPECT_EQ(row[3], (Pixel{0, 255, 0, 1}));
}

TEST(DeriveLook, MirrorReversesEachRowAndLeavesThePaddingAlone) {
    // Two rows of three pixels, each row padded to four pixels.
    std::vector<Pixel> rows = {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}, {9, 9, 9, 9},
                               {4, 4, 4, 4}, {5, 5, 5, 5}, {6, 6, 6, 6}, {9, 9, 9, 9}};
    // Three pixels are in use but the row is 16 bytes long; mirroring the full row would pull the
    // 9s into the picture.
    derive_look(Derivation::Mirror, rows.data()->data(), 3, 2, 16);
    const std::vector<Pixel> expected = {{3, 3, 3, 3}, {2, 2, 2, 2}, {1, 1, 1, 1}, {9, 9, 9, 9},
                                         {6, 6, 6, 6}, {5, 5, 5, 5}, {4, 4, 4, 4}, {9, 9, 9, 9}};
    EXPECT_EQ(rows, expected);
}

// The limit itself still counts as small: 256 by 256 is kept, and one more column makes the
// picture large.
TEST(Pictures, OnlyPicturesBeyondTheLargestDrawingAreKeptOneAtATime) {
    EXPECT_FALSE(is_large_picture(150, 150));  // the exit tube
    EXPECT_FALSE(is_large_picture(256, 256));
    EXPECT_TRUE(is_large_picture(257, 256));
    EXPECT_TRUE(is_large_picture(498, 443));  // an ending picture
}

}  // namespace
}  // namespace porukami
