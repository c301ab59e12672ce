// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The double-click practice on real widgets: what the pointer does to the fish on show.
#include <gtest/gtest.h>

#include <QLabel>
#include <QStyleHints>
#include <QWindow>

#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

class FishingGui : public ::testing::Test {
protected:
    void SetUp() override {
        rig.open(1);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&rig.view()));
        rig.start_play(0);
    }

    // Shows the first fish and gives its widget.
    QWidget* first_fish() {
        rig.timer->step();
        const Control& fish = rig.stage().Image_P2[static_cast<std::size_t>(rig.rec().Item_No)];
        QWidget* w = rig.widget(fish);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->geometry(), QRect(rig.rec().Pos_X, rig.rec().Pos_Y, static_cast<int>(fish.width),
                                       static_cast<int>(fish.height)));
        return w;
    }
    QWindow* window() { return rig.view().windowHandle(); }
    // A point of a widget in the window's coordinates.
    QPoint in_window(QWidget* w, QPoint p) { return w->mapTo(&rig.view(), p); }
    QString score() { return qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Score))->text(); }

    void expect_caught(QWidget* fish) {
        EXPECT_EQ(rig.rec().Hit_Count, 1);
        EXPECT_EQ(rig.rec().Stage_State, kFishCaught);
        EXPECT_FALSE(fish->isVisible());
        EXPECT_TRUE(rig.widget(rig.stage().Image_Status[0])->isVisible());
        EXPECT_FALSE(rig.widget(rig.stage().Image_Status[1])->isVisible());
        EXPECT_EQ(score(), QString("01/01/10"));
    }
    void expect_not_caught(QWidget* fish) {
        EXPECT_EQ(rig.rec().Hit_Count, 0);
        EXPECT_EQ(rig.rec().Stage_State, kFishOnShow);
        EXPECT_TRUE(fish->isVisible());
        EXPECT_FALSE(rig.widget(rig.stage().Image_Status[0])->isVisible());
        EXPECT_EQ(score(), QString("00/01/10"));
    }

    GuiRig rig;
};

// QTest's widget double click delivers the double-click event alone.
TEST_F(FishingGui, DoubleClickEventOnTheFishCatchesIt) {
    QWidget* fish = first_fish();
    QTest::mouseDClick(fish, Qt::LeftButton);
    QApplication::processEvents();
    expect_caught(fish);
}

// Through the platform: the fish sees press, release, double click, release.
TEST_F(FishingGui, PlatformDoubleClickOnTheFishCatchesIt) {
    QWidget* fish = first_fish();
    QTest::mouseDClick(window(), Qt::LeftButton, {}, in_window(fish, fish->rect().center()));
    QApplication::processEvents();
    expect_caught(fish);
    // The catch does not bring the next fish sooner.
    EXPECT_EQ(*rig.timer->due(), rig.timer->now() + 4000);
}

TEST_F(FishingGui, SingleClicksDoNotCatch) {
    QWidget* fish = first_fish();
    QTest::mouseClick(fish, Qt::LeftButton);
    QApplication::processEvents();
    expect_not_caught(fish);
    // Two clicks further apart than the platform's double-click time are two single clicks.
    const QPoint p = in_window(fish, fish->rect().center());
    QTest::mouseClick(window(), Qt::LeftButton, {}, p);
    QTest::mouseClick(window(), Qt::LeftButton, {}, p, QGuiApplication::styleHints()->mouseDoubleClickInterval() + 1);
    QApplication::processEvents();
    expect_not_caught(fish);
}

// Play has begun but no fish is up yet: a double click where a fish sits hidden reaches no fish.
TEST_F(FishingGui, HiddenFishReceivesNoDoubleClick) {
    ASSERT_EQ(rig.rec().Stage_State, kFishOnShow);
    ASSERT_EQ(rig.rec().Round_No, 0);
    QWidget* fish = rig.widget(rig.stage().Image_P2[0]);
    ASSERT_FALSE(fish->isVisible());
    QTest::mouseDClick(window(), Qt::LeftButton, {}, fish->geometry().center());
    QApplication::processEvents();
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, kFishOnShow);
    EXPECT_FALSE(rig.widget(rig.stage().Image_Status[0])->isVisible());
}

}  // namespace
}  // namespace porukami
