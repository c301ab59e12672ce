// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Which presses on the real practice window reach the boy of the flag-raising game.
#include <gtest/gtest.h>

#include <QWindow>

#include "gui_rig.h"

namespace porukami {
namespace {

using testing::GuiRig;

class FlagPresses : public ::testing::Test {
protected:
    void SetUp() override {
        rig.open(3);
        rig.start_play(0);
        rig.timer->step();  // blank
        rig.timer->step();  // first command, waiting for a press
        QApplication::processEvents();
        ASSERT_EQ(rig.rec().Stage_State, kFlagWaiting);
        ASSERT_EQ(rig.rec().Item_No, 0);
    }
    // Presses through the window, so the toolkit picks the widget under the point as a real press would.
    void press_at(QPoint in_window, Qt::MouseButton button) {
        QTest::mouseClick(rig.view().windowHandle(), button, {}, in_window);
        QApplication::processEvents();
    }
    QPoint in_window(const Control& c, QPoint in_widget) { return rig.widget(c)->mapTo(&rig.view(), in_widget); }
    QWidget* widget_at(QPoint in_window) { return rig.view().childAt(in_window); }

    GuiRig rig;
};

TEST_F(FlagPresses, RightPressOnTheCommandTextFlipsTheRedFlag) {
    QWidget* label = rig.widget(rig.stage().Label_P4);
    ASSERT_TRUE(label->isVisible());
    const QPoint p = in_window(rig.stage().Label_P4, label->rect().center());
    ASSERT_EQ(widget_at(p), label);
    press_at(p, Qt::RightButton);
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    EXPECT_EQ(rig.rec().Item_No, 2);
    EXPECT_TRUE(rig.widget(rig.stage().Image_P4[2])->isVisible());
    EXPECT_FALSE(rig.widget(rig.stage().Image_P4[0])->isVisible());
}

TEST_F(FlagPresses, LeftPressOnTheBarePlayFieldFlipsTheWhiteFlag) {
    const QPoint p(10, rig.view().height() / 2);
    ASSERT_EQ(widget_at(p), nullptr) << "the point must lie outside every control";
    press_at(p, Qt::LeftButton);
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    EXPECT_EQ(rig.rec().Item_No, 1);
    EXPECT_TRUE(rig.widget(rig.stage().Image_P4[1])->isVisible());
}

struct OffFieldCase {
    const char* name;
    const Control& (*control)(Stage&);
    int x;  // where to press across the control: from the left edge, from the right if negative, 0 the middle
};
void PrintTo(const OffFieldCase& k, std::ostream* os) { *os << k.name; }

class FlagPressOffTheField : public FlagPresses, public ::testing::WithParamInterface<OffFieldCase> {};

TEST_P(FlagPressOffTheField, DoesNotReachTheBoy) {
    const Control& c = GetParam().control(rig.stage());
    QWidget* w = rig.widget(c);
    ASSERT_TRUE(w->isVisible());
    const int x = GetParam().x;
    const QPoint p = in_window(c, QPoint(x > 0 ? x : x < 0 ? w->width() + x : w->width() / 2, w->height() / 2));
    ASSERT_EQ(widget_at(p), w) << "the point must not lie on a child of the control";
    if (c.kind == ControlKind::Button) {
        ASSERT_FALSE(w->isEnabled());  // level buttons are off during play
    }
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        press_at(p, button);
        EXPECT_EQ(rig.rec().Stage_State, kFlagWaiting);
        EXPECT_EQ(rig.rec().Item_No, 0);
    }
    EXPECT_TRUE(rig.widget(rig.stage().Image_P4[0])->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    ToolbarAndStatusBar, FlagPressOffTheField,
    ::testing::Values(
        OffFieldCase{"DisabledLevelButton", [](Stage& s) -> const Control& { return s.Command_Level[0]; }, 0},
        OffFieldCase{"TitleLabel", [](Stage& s) -> const Control& { return s.Label_Title1; }, 0},
        OffFieldCase{"Toolbar", [](Stage& s) -> const Control& { return s.Base_Command; }, 10},
        OffFieldCase{"StatusBar", [](Stage& s) -> const Control& { return s.Base_Status; }, -40}),
    [](const ::testing::TestParamInfo<OffFieldCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace porukami
