// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one rule every front-end places controls by: half pixels go up and left, sizes never below zero.
#include <gtest/gtest.h>

#include "stage/control.h"

namespace porukami {
namespace {

struct BoxCase {
    double left, top, width, height;
    PixelBox box;
};

class PixelBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(PixelBoxTest, WholePixels) {
    const BoxCase& t = GetParam();
    Control c;
    c.move(t.left, t.top, t.width, t.height);
    EXPECT_EQ(pixel_box(c), t.box);
}

INSTANTIATE_TEST_SUITE_P(Places, PixelBoxTest,
                         ::testing::Values(BoxCase{25.5, 194.5, 27, 24, {25, 194, 27, 24}},  // the title block at 640 wide
                                           BoxCase{-0.5, 2, -3, 24, {-1, 2, 0, 24}},
                                           BoxCase{80.5, 2, 27, 24, {80, 2, 27, 24}},  // a smashed-haniwa trophy
                                           BoxCase{218.5, 133.5, 198, 122, {218, 133, 198, 122}},
                                           BoxCase{146, 93, 497.5, 442.5, {146, 93, 498, 443}}));

TEST(AutoSizeLeft, KeepsTheCentreAndGoesLeftOnAHalfPixel) {
    Control c;
    c.move(399, 252, 2, 96);  // centred on x = 400
    EXPECT_EQ(auto_size_left(c, 300), 250);
    EXPECT_EQ(auto_size_left(c, 301), 249);
    EXPECT_EQ(auto_size_left(c, 0), 400);
    c.move(318.5, 194.5, 2, 96);  // centred on 319.5
    EXPECT_EQ(auto_size_left(c, 300), 169);
    EXPECT_EQ(auto_size_left(c, 301), 169);
}

// What the scripts driving the real program read (porukami_layout): boxes in the window's client area.
TEST(ClientBox, AddsEachPanelsPlaceAndBorder) {
    Control panel, inner, label, line;
    panel.kind = inner.kind = ControlKind::Panel;
    panel.move(0, 539.5, 801, 32);
    inner.parent = &panel;
    inner.move(4, 4, 100, 20);
    label.parent = &inner;
    label.move(46.5, 1, 48, 20);
    EXPECT_EQ(client_box(label), (PixelBox{0 + 2 + 4 + 2 + 46, 539 + 2 + 4 + 2 + 1, 48, 20}));
    line.kind = ControlKind::Line;
    line.parent = &panel;
    line.x1 = 635;
    line.x2 = 635;
    line.y2 = 56;
    EXPECT_EQ(client_box(line), (PixelBox{637, 541, 1, 57}));
}

}  // namespace
}  // namespace porukami
