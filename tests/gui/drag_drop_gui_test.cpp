// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drag-and-drop practice on real widgets: a press, a drag out of the prize and a release over the tube.
#include <gtest/gtest.h>

#include <QLabel>

#include "gui_rig.h"
#include "desktop/control_widgets.h"

namespace porukami {
namespace {

using testing::GuiRig;

class DragDropGui : public ::testing::TestWithParam<Qt::MouseButton> {
protected:
    GuiRig rig;

    void SetUp() override {
        rig.open(2);
        rig.start_play(0);
        rig.timer->step();  // the first prize
        ASSERT_TRUE(prize()->isVisible());
    }

    Stage& s() { return rig.stage(); }
    PictureWidget* prize() { return static_cast<PictureWidget*>(rig.widget(s().Image_P3[0])); }
    QWidget* tube() { return rig.widget(s().Image_P3_Hole); }
    // Where a point of a widget lies in the window.
    QPoint in_window(QWidget* w, QPoint p) { return w->mapTo(&rig.view(), p); }

    void expect_caught() {
        EXPECT_FALSE(prize()->isVisible());
        EXPECT_EQ(rig.rec().Hit_Count, 1);
        EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
        auto* icon = static_cast<PictureWidget*>(rig.widget(s().Image_Status[0]));
        EXPECT_TRUE(icon->isVisible());
        EXPECT_EQ(icon->picture(), prize_picture(rig.rec().Item_No));
        EXPECT_EQ(qobject_cast<QLabel*>(rig.widget(s().Label_Score))->text(), QString("01/01/10"));
    }
};

TEST_P(DragDropGui, PressOnThePrizeDragOutOfItAndReleaseOverTheTubeCatches) {
    const QPoint grab(10, 12);
    QTest::mousePress(prize(), GetParam(), {}, grab);
    EXPECT_EQ(rig.rec().Mode_No, kDragging);
    EXPECT_EQ(prize()->picture(), prize_picture(rig.rec().Item_No + 12));

    // Qt 6.4's QTest::mouseMove on a widget carries the buttons QTest holds down and goes straight to that
    // widget, so a position outside its rect reaches the prize as it would under the implicit grab.
    const QPoint target = tube()->geometry().topLeft() + QPoint(40, 40);
    const QPoint pointer = grab + (target - prize()->pos());
    ASSERT_FALSE(prize()->rect().contains(pointer));
    QTest::mouseMove(prize(), pointer);
    EXPECT_EQ(prize()->pos(), target);
    EXPECT_TRUE(prize()->geometry().intersects(tube()->geometry()));
    EXPECT_DOUBLE_EQ(s().Image_P3[0].left, target.x());
    EXPECT_DOUBLE_EQ(s().Image_P3[0].top, target.y());

    QTest::mouseRelease(prize(), GetParam(), {}, grab);
    expect_caught();
}

TEST_P(DragDropGui, TheWindowsPointerCaptureCarriesEveryDragOfTheRound) {
    QWindow* window = rig.view().windowHandle();
    ASSERT_NE(window, nullptr);

    // A first drag ends off the tube (the prize starts right of it and goes further right): the prize
    // stays there in its normal look.
    const QPoint off = in_window(prize(), QPoint(10, 10));
    QTest::mousePress(window, GetParam(), {}, off);
    ASSERT_EQ(rig.rec().Mode_No, kDragging);
    const QPoint away = off + QPoint(30, -40);
    QTest::mouseMove(window, away);
    QTest::mouseRelease(window, GetParam(), {}, away);
    EXPECT_TRUE(prize()->isVisible());
    EXPECT_EQ(prize()->picture(), prize_picture(rig.rec().Item_No));
    EXPECT_EQ(in_window(prize(), QPoint(10, 10)), away);
    EXPECT_EQ(rig.rec().Hit_Count, 0);

    // Grabbed again and carried over the tube: the pointer leaves the prize for the tube's own widget,
    // and the press's capture still hands the move and the release to the prize.
    const QPoint start = in_window(prize(), QPoint(20, 20));
    QTest::mousePress(window, GetParam(), {}, start);
    const QPoint over_tube = in_window(tube(), QPoint(75, 75));
    ASSERT_FALSE(QRect(in_window(prize(), QPoint(0, 0)), prize()->size()).contains(over_tube));
    QTest::mouseMove(window, over_tube);
    EXPECT_EQ(in_window(prize(), QPoint(20, 20)), over_tube);
    QTest::mouseRelease(window, GetParam(), {}, over_tube);
    expect_caught();
}

TEST_P(DragDropGui, TheButtonStillDownAfterARoundEndsDoesNotDragTheNewPrize) {
    QWindow* window = rig.view().windowHandle();
    QTest::mousePress(window, GetParam(), {}, in_window(prize(), QPoint(5, 5)));
    const QPoint over_tube = in_window(tube(), QPoint(75, 75));
    QTest::mouseMove(window, over_tube);
    rig.timer->step();  // the round ends with the prize held over the tube
    ASSERT_EQ(rig.rec().Round_No, 2);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    ASSERT_TRUE(prize()->isVisible());
    const QRect placed = prize()->geometry();
    EXPECT_EQ(prize()->picture(), prize_picture(rig.rec().Item_No));

    QTest::mouseMove(window, over_tube + QPoint(10, -20));
    QTest::mouseRelease(window, GetParam(), {}, over_tube + QPoint(10, -20));
    EXPECT_EQ(prize()->geometry(), placed);
    EXPECT_TRUE(prize()->isVisible());
    EXPECT_EQ(rig.rec().Hit_Count, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, DragDropGui, ::testing::Values(Qt::LeftButton, Qt::RightButton),
                         [](const auto& info) { return info.param == Qt::LeftButton ? "Left" : "Right"; });

}  // namespace
}  // namespace porukami
