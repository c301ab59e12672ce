// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one way in for pointer events: each control and kind of event reaches its handler, and only that one.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// Sends pointer events through the program's single entry point and watches the game record to see
// which handler, if any, answered. The target is a control's address, or null for the bare field,
// and the helper supplies a left button and a fixed point unless a test cares about them. Most
// tests first play up to a moment when the right event would count, then send the wrong kinds,
// check that nothing moved, and finally send the right one. That order matters, because an
// accepted event changes the state and would hide a wrong one sent after it.
void send(Rig& rig, const Control* c, Pointer kind, int button = kLeftButton, double x = 5, double y = 5) {
    rig.program.pointer(c, {kind, button, 0, x, y});
}

TEST(PointerRoutes, MenuButtonsTakeClicksOnly) {
    Rig rig;
    for (const Pointer kind : {Pointer::Press, Pointer::Release, Pointer::Move, Pointer::DoubleClick}) {
        send(rig, &rig.program.menu.Command1[2], kind);
        // A stage exists once a practice has been chosen, so a null stage shows that the button
        // did not react.
        EXPECT_FALSE(rig.program.stage) << static_cast<int>(kind);
    }
    send(rig, &rig.program.menu.Label1, Pointer::Click);
    EXPECT_FALSE(rig.program.stage);
    send(rig, &rig.program.menu.Command1[2], Pointer::Click);
    ASSERT_TRUE(rig.program.stage);
    EXPECT_EQ(rig.program.module1.Practice_No, kDragDropPractice);
}

TEST(PointerRoutes, ToolbarButtonsTakeClicks) {
    Rig rig;
    Stage& s = rig.open(kClickPractice);
    // A press on its own leaves the game idle; the click starts level 1. The same button gets
    // both, so the kind of event alone makes the difference.
    send(rig, &s.Command_Level[1], Pointer::Press);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    send(rig, &s.Command_Level[1], Pointer::Click);
    EXPECT_EQ(rig.rec().Stage_State, kReady);
    EXPECT_EQ(rig.rec().Level_No, 1);
    // The first end button stops the running game and leaves the window open; the second asks for
    // the window to be closed.
    send(rig, &s.Command_End[0], Pointer::Click);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    send(rig, &s.Command_End[1], Pointer::Click);
    EXPECT_TRUE(s.unload_requested);
}

TEST(PointerRoutes, TheHaniwaTakesClicksNotPressesOrDoubleClicks) {
    Rig rig;
    Stage& s = rig.open(kClickPractice);
    rig.start_play(0);
    rig.timer.step();  // the figure comes up
    // These come while the figure is out and could be hit, so a count of 0 means the events were
    // turned away and not merely early.
    for (const Pointer kind : {Pointer::Press, Pointer::Release, Pointer::DoubleClick}) send(rig, &s.Image_P1[0], kind);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    send(rig, &s.Image_P1[0], Pointer::Click);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaHit);
}

TEST(PointerRoutes, AFishTakesDoubleClicksWithItsOwnIndex) {
    Rig rig;
    Stage& s = rig.open(kDoubleClickPractice);
    // With eleven fish, 0.95 * 11 = 10.45 picks index 10. The last index shows that the control's
    // own number reaches the handler, since a fixed 0 would miss.
    rig.random.push({0.95});  // fish 10
    rig.start_play(0);
    rig.timer.step();
    ASSERT_EQ(rig.rec().Item_No, 10);
    send(rig, &s.Image_P2[10], Pointer::Click);
    send(rig, &s.Image_P2[10], Pointer::Press);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    send(rig, &s.Image_P2[10], Pointer::DoubleClick);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_FALSE(s.Image_P2[10].visible);
}

TEST(PointerRoutes, ThePrizeTakesPressMoveAndRelease) {
    Rig rig;
    Stage& s = rig.open(kDragDropPractice);
    rig.start_play(0);
    rig.timer.step();  // the first prize
    Control& prize = s.Image_P3[0];
    send(rig, &prize, Pointer::Press, kRightButton, 7, 9);
    EXPECT_EQ(rig.rec().Mode_No, kDragging);
    // Saved after the press and before the move, because the prize itself is what moves.
    const double left = prize.left, top = prize.top;
    send(rig, &prize, Pointer::Move, 0, 17, 4);
    // The grip point stays under the pointer: pressed at 7, 9 and moved to 17, 4 inside the prize,
    // it shifts by 10 and -5.
    EXPECT_EQ(prize.left, left + 10);
    EXPECT_EQ(prize.top, top - 5);
    send(rig, &prize, Pointer::Release, kRightButton, 17, 4);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
}

// The right-click practice's three ways in, and places whose presses go nowhere.
struct PressCase {
    const char* where;
    // Takes the stage as an argument because the control does not exist until the test has opened
    // its window.
    std::function<const Control*(const Stage&)> control;
    bool reaches_the_boy;
};

void PrintTo(const PressCase& k, std::ostream* os) { *os << k.where; }

class FlagPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(FlagPress, ReachesTheBoyFromItsPlacesOnly) {
    Rig rig;
    Stage& s = rig.open(kRightClickPractice);
    rig.start_play(0);
    rig.timer.step();  // the pause
    rig.timer.step();  // the first command; the draw 0.5 makes it "赤上げて"
    // Both are needed for the result below: the game must be waiting for an answer, and the
    // command must be one that the right button meets.
    ASSERT_EQ(rig.rec().Stage_State, kFlagWaiting);
    ASSERT_EQ(rig.rec().Mode_No, kFlipRed);
    const Control* c = GetParam().control(s);
    // Click and double click go first, while an answer is still possible; after a counted press
    // the state would have changed already.
    send(rig, c, Pointer::Click, kRightButton);
    send(rig, c, Pointer::DoubleClick, kRightButton);
    EXPECT_EQ(rig.rec().Stage_State, kFlagWaiting) << "only a press answers";
    send(rig, c, Pointer::Press, kRightButton);
    if (GetParam().reaches_the_boy) {
        EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
        // From pose 0 the right button leads to pose 2, which is what this command asks for, hence
        // the one hit.
        EXPECT_EQ(rig.rec().Item_No, 2);
        EXPECT_EQ(rig.rec().Hit_Count, 1);
    } else {
        EXPECT_EQ(rig.rec().Stage_State, kFlagWaiting);
        EXPECT_EQ(rig.rec().Hit_Count, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, FlagPress,
    ::testing::Values(PressCase{"the boy", [](const Stage& s) { return &s.Image_P4[0]; }, true},
                      PressCase{"the command", [](const Stage& s) { return &s.Label_P4; }, true},
                      PressCase{"the bare field", [](const Stage&) -> const Control* { return nullptr; }, true},
                      PressCase{"the title", [](const Stage& s) { return &s.Label_Title1; }, false},
                      PressCase{"the toolbar", [](const Stage& s) { return &s.Base_Command; }, false},
                      PressCase{"a level button", [](const Stage& s) { return &s.Command_Level[0]; }, false},
                      PressCase{"the status bar", [](const Stage& s) { return &s.Base_Status; }, false}),
    [](const ::testing::TestParamInfo<PressCase>& info) {
        // Test names can't contain spaces, so "the bare field" becomes "the_bare_field".
        std::string name = info.param.where;
        for (char& ch : name) ch = ch == ' ' ? '_' : ch;
        return name;
    });

TEST(PointerRoutes, TheBareFieldBelongsToTheRightClickPracticeAlone) {
    Rig rig;
    Stage& s = rig.open(kClickPractice);
    rig.start_play(0);
    rig.timer.step();
    // Null is the target that answers in the flag practice. Here it must leave the haniwa's state
    // alone and bring up no flag pose.
    send(rig, nullptr, Pointer::Press);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    EXPECT_FALSE(s.Image_P4[0].visible);
}

TEST(PointerRoutes, AClosedWindowAndAnEndedProgramTakeNothing) {
    Rig rig;
    rig.open(kRightClickPractice);
    rig.close_stage();
    // With no stage left, a null target must be dropped without reaching for the closed window.
    send(rig, nullptr, Pointer::Press);
    EXPECT_FALSE(rig.program.stage);

    // The fifth menu button ends the program; after that even a button that would open a practice
    // does nothing.
    send(rig, &rig.program.menu.Command1[4], Pointer::Click);
    ASSERT_TRUE(rig.program.ended);
    send(rig, &rig.program.menu.Command1[0], Pointer::Click);
    EXPECT_FALSE(rig.program.stage);
}

}  // namespace
}  // namespace porukami
