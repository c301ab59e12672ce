// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The click practice on real widgets: mouse clicks on the haniwa and the ending on screen.
#include <gtest/gtest.h>

#include <QLabel>
#include <cmath>

#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

PictureWidget* picture_widget(GuiRig& rig, const Control& c) { return static_cast<PictureWidget*>(rig.widget(c)); }

// Opens the click practice and runs to the first pop-up of a level.
void first_popup(GuiRig& rig, int level) {
    rig.open(0);
    rig.start_play(level);
    rig.timer->step();
    ASSERT_EQ(rig.rec().Item_No, 1);
}

TEST(ClickPracticeGui, LeftClickOnTheFigureScoresAndShowsTheTrophy) {
    GuiRig rig;
    first_popup(rig, 0);
    Stage& s = rig.stage();
    PictureWidget* figure = picture_widget(rig, s.Image_P1[0]);
    ASSERT_TRUE(figure->isVisible());
    EXPECT_EQ(figure->geometry(), QRect(rig.rec().Pos_X, rig.rec().Pos_Y, 91, 81));
    EXPECT_EQ(figure->picture(), Picture::HaniwaHalf);

    QTest::mouseClick(figure, Qt::LeftButton);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(rig.rec().Stage_State, 4);
    EXPECT_EQ(figure->picture(), Picture::HaniwaSmashed);
    EXPECT_TRUE(figure->isVisible());
    // The icon's left edge at 106.5 goes to whole pixel 106, inside the status bar's 2-pixel border.
    PictureWidget* trophy = picture_widget(rig, s.Image_Status[0]);
    EXPECT_TRUE(trophy->isVisible());
    EXPECT_EQ(trophy->picture(), Picture::HaniwaSmashed);
    EXPECT_EQ(trophy->geometry(), QRect(108, 4, 27, 24));
    EXPECT_FALSE(rig.widget(s.Image_Status[1])->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(rig.widget(s.Label_Score))->text(), QString("01/01/10"));
}

TEST(ClickPracticeGui, RightClickAndClicksWhereNoFigureIsDoNotScore) {
    GuiRig rig;
    first_popup(rig, 4);
    Stage& s = rig.stage();
    PictureWidget* figure = picture_widget(rig, s.Image_P1[0]);
    const auto due = rig.timer->due();
    QTest::mouseClick(figure, Qt::RightButton);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, 3);
    EXPECT_EQ(figure->picture(), Picture::HaniwaHalf);
    EXPECT_EQ(rig.timer->due(), due);
    EXPECT_FALSE(rig.widget(s.Image_Status[0])->isVisible());

    // Once the round is over the figure is gone; a left click on its place hits the bare field.
    const QPoint place = figure->geometry().center();
    for (int i = 0; i < 3; ++i) rig.timer->step();
    ASSERT_FALSE(figure->isVisible());
    QTest::mouseClick(&rig.view(), Qt::LeftButton, {}, place);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, 3);
    EXPECT_FALSE(rig.widget(s.Image_Status[0])->isVisible());
}

// A click is a left press and its release inside the figure.
TEST(ClickPracticeGui, OnlyAPressReleasedInsideTheFigureIsAClick) {
    GuiRig rig;
    first_popup(rig, 0);
    PictureWidget* figure = picture_widget(rig, rig.stage().Image_P1[0]);
    const QPoint inside = figure->rect().center();
    QTest::mousePress(figure, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(figure, Qt::LeftButton, {}, QPoint(figure->width(), inside.y()));  // just past its right edge
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    QTest::mousePress(figure, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(figure, Qt::LeftButton, {}, QPoint(inside.x(), -1));  // just above it
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);

    QTest::mousePress(figure, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(figure, Qt::LeftButton, {}, QPoint(figure->width() - 1, figure->height() - 1));  // its last pixel
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaHit);
}

// The window is kept hidden between openings, its widgets and all: a press whose release never came must not
// make a click of the first release in the next opening.
TEST(ClickPracticeGui, AReopenedWindowForgetsAPressLeftOverFromTheLastOpening) {
    GuiRig rig;
    first_popup(rig, 0);
    PictureWidget* figure = picture_widget(rig, rig.stage().Image_P1[0]);
    const QPoint inside = figure->rect().center();
    QTest::mousePress(figure, Qt::LeftButton, {}, inside);
    rig.view().close();  // the close box, with the button still down
    QApplication::processEvents();
    ASSERT_FALSE(rig.program().stage);

    first_popup(rig, 0);
    ASSERT_EQ(picture_widget(rig, rig.stage().Image_P1[0]), figure);
    QTest::mouseRelease(figure, Qt::LeftButton, {}, inside);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    // The next whole click counts as usual.
    QTest::mouseClick(figure, Qt::LeftButton, {}, inside);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
}

TEST(ClickPracticeGui, PerfectGameShowsTheEndingPictureAndUnlocksSpecial) {
    GuiRig rig;
    rig.open(0);
    Stage& s = rig.stage();
    PictureWidget* figure = picture_widget(rig, s.Image_P1[0]);
    rig.start_play(2);
    for (int guard = 0; rig.timer->due() && guard < 1000; ++guard) {
        rig.timer->step();
        if (rig.rec().Item_No == 1 && figure->isVisible()) QTest::mouseClick(figure, Qt::LeftButton);
    }
    ASSERT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_EQ(rig.rec().Hit_Count, 20);

    auto* caption = qobject_cast<QLabel*>(rig.widget(s.Label_Stage));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->text(), QString("Perfect!!"));
    PictureWidget* ending = picture_widget(rig, s.Image_Ending);
    EXPECT_TRUE(ending->isVisible());
    EXPECT_EQ(ending->picture(), Picture::HaniwaSmashed);
    EXPECT_EQ(ending->geometry(), QRect(static_cast<int>(std::floor(s.Image_Ending.left)),
                                        static_cast<int>(std::floor(s.Image_Ending.top)), rig.rec().Pos_X,
                                        rig.rec().Pos_Y));
    EXPECT_FALSE(figure->isVisible());
    EXPECT_TRUE(rig.widget(s.Image_Status[19])->isVisible());
    EXPECT_TRUE(rig.widget(s.Command_Level[3])->isVisible());
    EXPECT_TRUE(rig.widget(s.Command_Level[3])->isEnabled());
    EXPECT_FALSE(rig.widget(s.Command_Level[4])->isVisible());
}

}  // namespace
}  // namespace porukami
