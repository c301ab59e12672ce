// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the windows' frames go, and the practice window's fixed border in each of its states.
#include <gtest/gtest.h>

#include <QScreen>

#include "desktop/window_placement.h"
#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

struct PlaceCase {
    QSize frame;
    QRect area;
    QPoint top_left;
};

void PrintTo(const PlaceCase& k, std::ostream* os) {
    *os << k.frame.width() << "x" << k.frame.height() << " in " << k.area.width() << "x" << k.area.height();
}

class CentredFrame : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CentredFrame, CentresTheFrameOrKeepsItsTopAndRightEndInside) {
    const PlaceCase& k = GetParam();
    EXPECT_EQ(centred_frame(k.frame, k.area).topLeft(), k.top_left);
    EXPECT_EQ(centred_frame(k.frame, k.area).size(), k.frame);
}

INSTANTIATE_TEST_SUITE_P(
    ScreenSizes, CentredFrame,
    ::testing::Values(PlaceCase{{362, 309}, {0, 0, 1280, 800}, {459, 245}},    // the menu, title bar included
                      PlaceCase{{642, 477}, {0, 0, 1280, 800}, {319, 161}},    // the restored practice window
                      PlaceCase{{642, 477}, {0, 0, 801, 590}, {80, 56}},
                      PlaceCase{{362, 309}, {0, 0, 1024, 769}, {331, 230}},
                      PlaceCase{{362, 309}, {0, 30, 1024, 738}, {331, 244}},   // a panel along the top
                      PlaceCase{{362, 309}, {0, 0, 320, 240}, {-42, 0}},      // larger than the screen
                      PlaceCase{{362, 309}, {100, 20, 320, 400}, {58, 65}}));

TEST(FixedBorder, RestoredTheSizeStaysAndMaximisedItIsFree) {
    GuiRig rig;
    rig.open(0);
    StageView& view = rig.view();
    ASSERT_TRUE(view.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(view.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(view.minimumSize(), QSize(0, 0));

    view.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(view.size(), QSize(640, 456));
    EXPECT_EQ(view.minimumSize(), QSize(640, 456));
    EXPECT_LE(view.maximumSize().width(), 641);
    EXPECT_LE(view.maximumSize().height(), 457);
    // The layout ran for the restored size.
    EXPECT_EQ(rig.rec().Area_Width, 635);
    EXPECT_EQ(rig.rec().Area_Height, 363);
    // As the window manager does at the end of a drag: a size within the hints is undone.
    view.resize(641, 457);
    QApplication::processEvents();
    EXPECT_EQ(view.size(), QSize(640, 456));
    EXPECT_EQ(rig.rec().Area_Width, 635);

    view.showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(view.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_EQ(view.frameGeometry(), view.screen()->availableGeometry());
    EXPECT_EQ(rig.rec().Area_Width, view.width() - 5);
}

}  // namespace
}  // namespace porukami
