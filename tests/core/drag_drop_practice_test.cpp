// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drag-and-drop practice: grabbing the prize, the drop test at the tube, rounds, timing and trophies.
#include <gtest/gtest.h>

#include <cmath>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// The random draw that picks prize k (1 … 12).
double draw_for(int k) { return (k - 0.5) / 12; }

// The largest draw below 1, used to reach the last prize and the far edges of the field.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// In an 800 × 600 client area the play field is 795 × 507 and the tube spans x 0…150, y 418…568.
class DragDrop : public ::testing::Test {
protected:
    // The two values differ, so a stage that mixed up x and y would put the prize in the wrong
    // place.
    static constexpr double kGrabX = 7, kGrabY = 9;

    Rig rig;
    // Opens the stage on rig while the fixture is built, so it has to stay below rig and is done
    // before SetUp looks at the tube.
    Stage& s = rig.open(2);

    // Slot 0 is the prize the player sees and drags. Slots 1 to 12 hold the size of each prize,
    // and the grabbed look of prize k is in slot 12 + k.
    Control& prize() { return s.Image_P3[0]; }

    // The drop coordinates in the tests are fixed numbers that hold only for this tube. A fatal
    // failure here keeps the test body from running against another layout.
    void SetUp() override {
        ASSERT_DOUBLE_EQ(s.Image_P3_Hole.left, 0);
        ASSERT_DOUBLE_EQ(s.Image_P3_Hole.top, 418);
        ASSERT_DOUBLE_EQ(s.Image_P3_Hole.width, 150);
        ASSERT_DOUBLE_EQ(s.Image_P3_Hole.height, 150);
    }

    // Starts a level and runs it to the tick that places the first prize, prize k.
    void first_prize(int level, int k, double rx = 0.5, double ry = 0.5) {
        // Queued before the game starts and used by the tick that places the prize, in the order
        // prize, x, y.
        rig.random.push({draw_for(k), rx, ry});
        rig.start_play(level);
        rig.timer.step();
    }
    // Scripts prize k for the round the next tick begins.
    void next_prize(int k, double rx = 0.5, double ry = 0.5) { rig.random.push({draw_for(k), rx, ry}); }

    // Presses at the grab point and moves the pointer so that the prize's top-left comes to (left, top).
    // Move positions are relative to the prize's top-left as it is at the move.
    void grab_to(double left, double top, int button = kLeftButton) {
        s.Image_P3_MouseDown(0, button, 0, kGrabX, kGrabY);
        // The stage shifts the prize by the pointer position less the grab point. To bring a prize
        // from (300, 200) to (40, 460), x is 7 − 260 = −253 and y is 9 + 260 = 269.
        s.Image_P3_MouseMove(0, button, 0, kGrabX + (left - prize().left), kGrabY + (top - prize().top));
    }
    // After a move the prize is back under the pointer, so the release comes at the grab point
    // again and the prize drops where the move left it.
    void release(int button = kLeftButton) { s.Image_P3_MouseUp(0, button, 0, kGrabX, kGrabY); }
    void drop_at(double left, double top) {
        grab_to(left, top);
        release();
    }
    // The biggest sides in kPrizes are 70, so a prize dropped here reaches at most x 110 and y 530
    // and lies wholly inside the tube.
    void drop_in_tube() { drop_at(40, 460); }
    // Catches the prize of every round from the current one to the game's end.
    void catch_every_round() {
        // Needs a prize on show when it is called. The tick after the last round leaves
        // kCranePlay, which ends the loop. Prizes after the current one are not scripted, as any
        // of them fits the tube.
        while (rig.rec().Stage_State == kCranePlay) {
            drop_in_tube();
            rig.timer.step();
        }
    }
};

// ---- The drop test's edges --------------------------------------------------------------------

struct DropCase {
    const char* name;
    double left, top;  // where prize 1 (44 × 70) is released
    bool caught;
};

// Taking the parameter through WithParamInterface lets the suite keep the DragDrop fixture and its
// helpers.
class DragDropEdges : public DragDrop, public ::testing::WithParamInterface<DropCase> {};

// A catch needs a real overlap on both axes; edges that only meet are a miss. Prize 1 is 44 × 70,
// so at left −43 its right edge is at 1 and it counts, while at −44 it is at 0 and does not. From
// above, 349 + 70 = 419 passes the tube's top at 418, but 348 + 70 only meets it.
TEST_P(DragDropEdges, OnePixelOfOverlapCatchesTouchingMisses) {
    const DropCase& k = GetParam();
    first_prize(0, 1);
    drop_at(k.left, k.top);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    if (k.caught) {
        EXPECT_FALSE(prize().visible);
        EXPECT_EQ(rig.rec().Hit_Count, 1);
        EXPECT_TRUE(s.Image_Status[0].visible);
        EXPECT_EQ(s.Image_Status[0].picture, Picture::Prize1);
        EXPECT_EQ(s.Label_Score.text, "01/01/10");
    } else {
        EXPECT_TRUE(prize().visible);
        EXPECT_EQ(prize().picture, Picture::Prize1);
        // A miss does not send the prize back to where it started or push it into the field, even
        // at a place far outside the window.
        EXPECT_DOUBLE_EQ(prize().left, k.left);
        EXPECT_DOUBLE_EQ(prize().top, k.top);
        EXPECT_DOUBLE_EQ(prize().width, 44);
        EXPECT_DOUBLE_EQ(prize().height, 70);
        EXPECT_EQ(rig.rec().Hit_Count, 0);
        EXPECT_FALSE(s.Image_Status[0].visible);
        EXPECT_EQ(s.Label_Score.text, "00/01/10");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tube, DragDropEdges,
    ::testing::Values(DropCase{"OnePixelOverTheRightEdge", 149, 450, true},
                      DropCase{"LeftEdgeOnTheRightEdge", 150, 450, false},
                      DropCase{"OnePixelOverTheTopEdge", 50, 349, true},
                      DropCase{"BottomEdgeOnTheTopEdge", 50, 348, false},
                      DropCase{"OnePixelAtTheTopRightCorner", 149, 349, true},
                      DropCase{"CornerOnTheTopRightCorner", 150, 348, false},
                      DropCase{"OnePixelOverTheLeftEdge", -43, 450, true},
                      DropCase{"RightEdgeOnTheLeftEdge", -44, 450, false},
                      DropCase{"OnePixelOverTheBottomEdge", 50, 567, true},
                      DropCase{"TopEdgeOnTheBottomEdge", 50, 568, false},
                      DropCase{"WhollyInside", 50, 450, true},
                      DropCase{"FarOffTheField", 2000, -500, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Grabbing, moving, dropping --------------------------------------------------------------

TEST_F(DragDrop, PressShowsTheGrabbedLookInPlaceAndTakesTheGrabPoint) {
    first_prize(0, 3);
    // Plain copies, since prize() refers to the live control and its place changes with the moves
    // below.
    const double left = prize().left, top = prize().top;
    s.Image_P3_MouseDown(0, kLeftButton, 0, 12, 30);
    EXPECT_EQ(rig.rec().Mode_No, kDragging);
    // During a drag Pos_X and Pos_Y hold the grab point inside the prize, not the place of the
    // prize on the stage.
    EXPECT_EQ(rig.rec().Pos_X, 12);
    EXPECT_EQ(rig.rec().Pos_Y, 30);
    EXPECT_EQ(prize().picture, s.Image_P3[15].picture);
    EXPECT_EQ(prize().picture, Picture::Grabbed3);
    EXPECT_TRUE(prize().visible);
    EXPECT_DOUBLE_EQ(prize().left, left);
    EXPECT_DOUBLE_EQ(prize().top, top);
    EXPECT_DOUBLE_EQ(prize().width, 56);
    EXPECT_DOUBLE_EQ(prize().height, 68);

    // The grab point stays under the pointer.
    s.Image_P3_MouseMove(0, kLeftButton, 0, 12 - 100, 30 + 25);
    EXPECT_DOUBLE_EQ(prize().left, left - 100);
    EXPECT_DOUBLE_EQ(prize().top, top + 25);
    // This move is measured from the prize where the first move left it, so the shifts add up:
    // −100 + 3 = −97 and 25 − 4 = 21.
    s.Image_P3_MouseMove(0, kLeftButton, 0, 12 + 3, 30 - 4);
    EXPECT_DOUBLE_EQ(prize().left, left - 97);
    EXPECT_DOUBLE_EQ(prize().top, top + 21);
}

TEST_F(DragDrop, MovesAndReleasesWithoutAPressDoNothing) {
    first_prize(0, 4);
    // A copy of the whole control, so it keeps the old place even if the stage were to move the
    // prize.
    const Control before = prize();
    s.Image_P3_MouseMove(0, kLeftButton, 0, -300, 400);
    s.Image_P3_MouseUp(0, kLeftButton, 0, -300, 400);
    EXPECT_DOUBLE_EQ(prize().left, before.left);
    EXPECT_DOUBLE_EQ(prize().top, before.top);
    EXPECT_EQ(prize().picture, Picture::Prize4);
    EXPECT_TRUE(prize().visible);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
}

TEST_F(DragDrop, AMissLeavesThePrizeWhereDroppedAndItCanBeGrabbedAgainAnyNumberOfTimes) {
    first_prize(0, 8);
    for (int i = 0; i < 6; ++i) {
        // The left edge is 160 or more in each pass, beyond the tube's right edge at 150, so all
        // six drops miss at whatever height.
        const double left = 160 + 45 * i, top = 80 + 30 * i;
        grab_to(left, top);
        EXPECT_EQ(prize().picture, Picture::Grabbed8) << i;
        release();
        EXPECT_EQ(prize().picture, Picture::Prize8) << i;
        EXPECT_DOUBLE_EQ(prize().left, left) << i;
        EXPECT_DOUBLE_EQ(prize().top, top) << i;
        EXPECT_TRUE(prize().visible) << i;
        EXPECT_EQ(rig.rec().Mode_No, kNotDragging) << i;
    }
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    drop_in_tube();
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(s.Label_Score.text, "01/01/10");
}

TEST_F(DragDrop, AtMostOneCatchPerRound) {
    first_prize(0, 2);
    // Caught with the left button while the right one stays down: the pointer stays captured, so the
    // caught prize still gets the round's further presses.
    grab_to(40, 460, kRightButton);
    // This press takes over the drag at the same grab point, so the prize stays over the tube, and
    // the release of either button is enough to drop it.
    s.Image_P3_MouseDown(0, kLeftButton, 0, kGrabX, kGrabY);
    release(kLeftButton);
    ASSERT_EQ(rig.rec().Hit_Count, 1);
    ASSERT_FALSE(prize().visible);
    // The round's prize is already caught and hidden. If this press began a new drag, the release
    // over the tube would count a second hit.
    grab_to(60, 480, kLeftButton);
    release(kLeftButton);
    release(kRightButton);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_FALSE(prize().visible);
    EXPECT_FALSE(s.Image_Status[1].visible);
    next_prize(5);
    rig.timer.step();
    // Checked again after the tick, because a drag still pending would be dropped there and could
    // add a hit late.
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(s.Label_Score.text, "01/02/10");
    EXPECT_FALSE(s.Image_Status[1].visible);
}

class DragDropButtons : public DragDrop, public ::testing::WithParamInterface<int> {};

// The button is passed through to press, move and release alike, and the result must not depend on
// it. The value 0 stands beside the three named buttons to show that no particular one is looked
// for.
TEST_P(DragDropButtons, DragsAndCatchesLikeTheLeftButton) {
    first_prize(1, 6);
    grab_to(30, 480, GetParam());
    EXPECT_EQ(prize().picture, Picture::Grabbed6);
    EXPECT_DOUBLE_EQ(prize().left, 30);
    EXPECT_DOUBLE_EQ(prize().top, 480);
    release(GetParam());
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_FALSE(prize().visible);
    EXPECT_EQ(s.Label_Score.text, "01/01/15");
}

INSTANTIATE_TEST_SUITE_P(Buttons, DragDropButtons, ::testing::Values(kLeftButton, kRightButton, kMiddleButton, 0));

TEST_F(DragDrop, ASecondPressDuringADragTakesANewGrabPoint) {
    first_prize(0, 10);
    const double left = prize().left, top = prize().top;
    s.Image_P3_MouseDown(0, kLeftButton, 0, 5, 5);
    s.Image_P3_MouseMove(0, kLeftButton, 0, 15, 25);  // prize now at +10, +20
    // The prize must not jump to the new pointer position; only the point that later moves are
    // measured from changes. The next move to (33, 38) is therefore +3 and −2 from here, giving
    // +13 and +18 in all.
    s.Image_P3_MouseDown(0, kRightButton, 0, 30, 40);
    EXPECT_EQ(rig.rec().Mode_No, kDragging);
    EXPECT_EQ(rig.rec().Pos_X, 30);
    EXPECT_EQ(rig.rec().Pos_Y, 40);
    EXPECT_DOUBLE_EQ(prize().left, left + 10);
    EXPECT_DOUBLE_EQ(prize().top, top + 20);
    EXPECT_EQ(prize().picture, Picture::Grabbed10);
    s.Image_P3_MouseMove(0, kRightButton, 0, 33, 38);
    EXPECT_DOUBLE_EQ(prize().left, left + 13);
    EXPECT_DOUBLE_EQ(prize().top, top + 18);
}

// ---- The end of a round while the prize is held -------------------------------------------------

struct HeldCase {
    const char* name;
    double left, top;
    bool caught;
};

class DragDropHeldAtRoundEnd : public DragDrop, public ::testing::WithParamInterface<HeldCase> {};

// The tick has to finish the old round before it begins the new one: drop the held prize, count
// it, clear the drag, and only then place the next prize. In another order the hit or its icon
// would go to the wrong prize.
TEST_P(DragDropHeldAtRoundEnd, ForcedDropCountsForTheEndingRoundAndTheNewPrizeIgnoresTheHeldButton) {
    const HeldCase& k = GetParam();
    first_prize(0, 2);
    grab_to(k.left, k.top);
    next_prize(7, 0, 0);
    // Read before the step, which sets a new due time for the following round.
    const std::int64_t due = *rig.timer.due();
    rig.timer.step();
    ASSERT_EQ(rig.timer.now(), due);
    EXPECT_EQ(rig.rec().Round_No, 2);
    EXPECT_EQ(rig.rec().Hit_Count, k.caught ? 1 : 0);
    EXPECT_EQ(s.Image_Status[0].visible, k.caught);
    if (k.caught) {
        // The icon is the ending round's prize, not the new one.
        EXPECT_EQ(s.Image_Status[0].picture, Picture::Prize2);
        // Prize 2 is 34 × 68, so its icon is 24 × 34 / 68 = 12 wide. Prize 7 is wider than high
        // and would fill all 24.
        EXPECT_DOUBLE_EQ(s.Image_Status[0].width, 12);
    }
    EXPECT_EQ(s.Label_Score.text, k.caught ? "01/02/10" : "00/02/10");

    // The new prize, in its normal look, at once.
    EXPECT_TRUE(prize().visible);
    EXPECT_EQ(prize().picture, Picture::Prize7);
    // With draws of 0 the prize starts right beside the tube, whose right edge is at 150, and at
    // the top of the field at 61.
    EXPECT_DOUBLE_EQ(prize().left, 150);
    EXPECT_DOUBLE_EQ(prize().top, 61);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    EXPECT_EQ(*rig.timer.due(), due + 4500);

    // The player's button is still down: moving and letting go do nothing to the new prize.
    s.Image_P3_MouseMove(0, kLeftButton, 0, -200, 300);
    // The drag ended with the old round, so the new prize does not follow the pointer until it is
    // pressed itself.
    EXPECT_DOUBLE_EQ(prize().left, 150);
    EXPECT_DOUBLE_EQ(prize().top, 61);
    s.Image_P3_MouseUp(0, kLeftButton, 0, -200, 300);
    EXPECT_EQ(prize().picture, Picture::Prize7);
    EXPECT_TRUE(prize().visible);
    EXPECT_EQ(rig.rec().Hit_Count, k.caught ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Places, DragDropHeldAtRoundEnd,
                         ::testing::Values(HeldCase{"OverTheTube", 100, 500, true},
                                           HeldCase{"TouchingTheTube", 150, 500, false},
                                           HeldCase{"OffTheTube", 400, 200, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DragDrop, InTheLastRoundAHeldPrizeIsHiddenWithoutADropTest) {
    first_prize(0, 1);
    // Catches rounds 1 to 9 and scripts the prize for the round after each, which leaves round 10
    // on show with 9 hits.
    for (int round = 1; round < 10; ++round) {
        drop_in_tube();
        next_prize(round % 12 + 1);
        rig.timer.step();
    }
    ASSERT_EQ(rig.rec().Round_No, 10);
    ASSERT_EQ(rig.rec().Hit_Count, 9);
    grab_to(40, 460);  // held over the tube when the game ends
    rig.timer.step();
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_FALSE(prize().visible);
    // Unlike the end of an earlier round, the end of the game does not test a held prize. A hit
    // here would have made ten of ten and a perfect game.
    EXPECT_EQ(rig.rec().Hit_Count, 9);
    EXPECT_FALSE(s.Image_Status[9].visible);
    EXPECT_EQ(s.Label_Score.text, "09/10/10");
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
}

TEST_F(DragDrop, EveryRoundCaughtIsPerfectWithTheLastPrizeEnlarged) {
    first_prize(0, 1);
    for (int round = 1; round <= 10; ++round) {
        drop_in_tube();
        // Prize 7 is scripted in round 9 and so comes in round 10 only, which ties the picture at
        // the end to the last round. Nothing is queued in round 10, as its tick ends the game
        // instead of placing a prize.
        if (round < 10) next_prize(round == 9 ? 7 : 3);
        rig.timer.step();
    }
    EXPECT_EQ(rig.rec().Hit_Count, 10);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    EXPECT_TRUE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Ending.picture, Picture::Prize7);
    EXPECT_FALSE(prize().visible);
}

// ---- DragDropTimeline ----------------------------------------------------------------------------------

struct TimelineCase {
    int level;
    int rounds;
    int first_after;  // from the tick that hides "Go!!"
    // Also the timer interval between two prizes; multiplied by rounds it gives game, for example
    // 20 × 1500 = 30000 at level 2.
    int on_show;
    int game;  // from the first prize to the end
};

class DragDropTimeline : public DragDrop, public ::testing::WithParamInterface<TimelineCase> {};

// Time is moved to one short of each due tick and then by 1, so a prize that comes or goes a
// single unit early or late fails the test.
TEST_P(DragDropTimeline, EveryPrizeStaysItsPeriodWhateverThePlayerDoes) {
    const TimelineCase& k = GetParam();
    rig.start_play(k.level);
    rig.timer.advance(k.first_after - 1);
    EXPECT_EQ(rig.rec().Round_No, 0);
    EXPECT_FALSE(prize().visible);
    rig.timer.advance(1);
    ASSERT_EQ(rig.rec().Round_No, 1);
    EXPECT_TRUE(prize().visible);
    const std::int64_t first = rig.timer.now();

    // A catch hides the prize early but does not bring the next one sooner.
    drop_in_tube();
    ASSERT_EQ(rig.rec().Hit_Count, 1);
    // The drop itself takes no time on the clock, so the full period still runs from the tick that
    // placed the first prize.
    rig.timer.advance(k.on_show - 1);
    EXPECT_EQ(rig.rec().Round_No, 1);
    EXPECT_FALSE(prize().visible);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Round_No, 2);
    EXPECT_TRUE(prize().visible);
    for (int round = 3; round <= k.rounds; ++round) {
        rig.timer.advance(k.on_show - 1);
        EXPECT_EQ(rig.rec().Round_No, round - 1);
        rig.timer.advance(1);
        EXPECT_EQ(rig.rec().Round_No, round);
        EXPECT_TRUE(prize().visible);
    }
    rig.timer.advance(k.on_show - 1);
    EXPECT_EQ(rig.rec().Stage_State, kCranePlay);
    EXPECT_TRUE(prize().visible);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_FALSE(prize().visible);
    // Includes the whole period of the last prize, which is left alone until the closing tick.
    EXPECT_EQ(rig.timer.now() - first, k.game);
}

// Level 1 lasts as long as level 0: 15 × 3000 against 10 × 4500.
INSTANTIATE_TEST_SUITE_P(AllLevels, DragDropTimeline,
                         ::testing::Values(TimelineCase{0, 10, 2000, 4500, 45000},
                                           TimelineCase{1, 15, 1250, 3000, 45000},
                                           TimelineCase{2, 20, 500, 1500, 30000},
                                           TimelineCase{3, 20, 350, 1200, 24000},
                                           TimelineCase{4, 20, 200, 900, 18000}));

// ---- New prizes ----------------------------------------------------------------------------------

struct ChoiceCase {
    double r;
    int prize;
};

class DragDropPrizeChoice : public DragDrop, public ::testing::WithParamInterface<ChoiceCase> {};

// The prize is the draw times 12, cut and raised by 1. Thus 0.0833 gives 0.9996 and prize 1,
// 0.0834 gives 1.0008 and prize 2, and the largest draw stays at 12.
TEST_P(DragDropPrizeChoice, FirstDrawPicksThePrize) {
    rig.random.push({GetParam().r, 0.5, 0.5});
    rig.start_play(0);
    rig.timer.step();
    const int k = GetParam().prize;
    EXPECT_EQ(rig.rec().Item_No, k);
    EXPECT_EQ(prize().picture, prize_picture(k));
    // The control on show has to take over the size of slot k along with the picture, because the
    // drop test and the starting place depend on it.
    EXPECT_DOUBLE_EQ(prize().width, s.Image_P3[static_cast<std::size_t>(k)].width);
    EXPECT_DOUBLE_EQ(prize().height, s.Image_P3[static_cast<std::size_t>(k)].height);
}

INSTANTIATE_TEST_SUITE_P(Draws, DragDropPrizeChoice,
                         ::testing::Values(ChoiceCase{0.0, 1}, ChoiceCase{0.0833, 1}, ChoiceCase{0.0834, 2},
                                           ChoiceCase{0.5, 7}, ChoiceCase{0.9166, 11}, ChoiceCase{0.9167, 12},
                                           ChoiceCase{kJustBelowOne, 12}));

// The icon size is the prize scaled so that its long side is 24, with the short side rounded to
// the nearest pixel: prize 3 gives 24 × 56 / 68 = 19.8, so 20.
struct PrizeRow {
    int prize;
    double width, height;
    double icon_width, icon_height;
};

const PrizeRow kPrizes[] = {
    {1, 44, 70, 15, 24},  {2, 34, 68, 12, 24},  {3, 56, 68, 20, 24},  {4, 44, 68, 16, 24},
    {5, 66, 66, 24, 24},  {6, 44, 68, 16, 24},  {7, 70, 48, 24, 16},  {8, 50, 70, 17, 24},
    {9, 42, 68, 15, 24},  {10, 46, 68, 16, 24}, {11, 44, 70, 15, 24}, {12, 58, 68, 20, 24},
};

class DragDropPrizeStart : public DragDrop, public ::testing::WithParamInterface<std::tuple<PrizeRow, bool>> {};

// The two extreme draws cover the corners of the starting area, which lies right of the tube and
// above it. For prize 1 the highest place is 795 − 6 − 44 = 745 across and 61 + 507 − 70 − 151 =
// 347 down, so its bottom is at 417, just above the tube's top at 418.
TEST_P(DragDropPrizeStart, NeverStartsOnTheTube) {
    const auto& [p, high] = GetParam();
    const double r = high ? kJustBelowOne : 0.0;
    first_prize(0, p.prize, r, r);
    EXPECT_EQ(prize().picture, prize_picture(p.prize));
    EXPECT_DOUBLE_EQ(prize().width, p.width);
    EXPECT_DOUBLE_EQ(prize().height, p.height);
    const double A = rig.rec().Area_Width, H = rig.rec().Area_Height;
    EXPECT_DOUBLE_EQ(prize().left, high ? A - 6 - p.width : 150);
    EXPECT_DOUBLE_EQ(prize().top, high ? 61 + H - p.height - 151 : 61);
    const Control& hole = s.Image_P3_Hole;
    // Equality is allowed here, since a prize that only touches the tube does not overlap it.
    EXPECT_GE(prize().left, hole.left + hole.width);
    EXPECT_LT(prize().top + prize().height, hole.top);
    EXPECT_EQ(s.Label_Score.text, "00/01/10");
}

INSTANTIATE_TEST_SUITE_P(Prizes, DragDropPrizeStart,
                         ::testing::Combine(::testing::ValuesIn(kPrizes), ::testing::Bool()), [](const auto& info) {
                             // Both parts of the parameter go into the name, because each prize
                             // runs twice and names within a suite have to differ.
                             return "Prize" + std::to_string(std::get<0>(info.param).prize) +
                                    (std::get<1>(info.param) ? "HighDraws" : "LowDraws");
                         });

class DragDropTrophy : public DragDrop, public ::testing::WithParamInterface<PrizeRow> {};

TEST_P(DragDropTrophy, CaughtPrizeJoinsTheTrophyRowFittedByItsLongSide) {
    const PrizeRow& p = GetParam();
    first_prize(0, p.prize);
    drop_in_tube();
    const Control& icon = s.Image_Status[0];
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.picture, prize_picture(p.prize));
    // Prize 1 gets an icon 15 wide, so it starts at 120 − 7.5 = 112.5 to stay centred in its cell.
    EXPECT_DOUBLE_EQ(icon.width, p.icon_width);
    EXPECT_DOUBLE_EQ(icon.height, p.icon_height);
    // Centred in the first cell, 108…132 × 2…26.
    EXPECT_DOUBLE_EQ(icon.left + icon.width / 2, 120);
    EXPECT_DOUBLE_EQ(icon.top + icon.height / 2, 14);
}

INSTANTIATE_TEST_SUITE_P(Prizes, DragDropTrophy, ::testing::ValuesIn(kPrizes),
                         [](const auto& info) { return "Prize" + std::to_string(info.param.prize); });

// ---- The drag flag never outlives its game ---------------------------------------------------------

TEST_F(DragDrop, GameEndedWithThePrizeHeldThenAReleaseOrAFurtherPressCountsNothing) {
    first_prize(0, 1);
    // Nine ticks with no catch lead to round 10, the last one at level 0.
    for (int round = 1; round < 10; ++round) rig.timer.step();
    grab_to(40, 460);
    rig.timer.step();  // game over with the prize held over the tube
    ASSERT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    // The player lets go only after the game is over. The prize is still over the tube, so a drag
    // that had outlived the game would count a hit now.
    release();
    // A further button of the same capture presses the hidden prize: no drag, no catch either.
    grab_to(60, 480, kRightButton);
    release(kRightButton);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_FALSE(s.Image_Status[0].visible);
    EXPECT_EQ(s.Label_Score.text, "00/10/10");
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
}

TEST_F(DragDrop, NextGameAfterOneEndedWithThePrizeHeldCountsOnlyItsOwnCatches) {
    first_prize(0, 1);
    for (int round = 1; round < 10; ++round) rig.timer.step();
    grab_to(40, 460);
    rig.timer.step();  // game over, prize held over the tube, button never let go
    ASSERT_EQ(rig.rec().Stage_State, kIdle);

    // Starts over with no release in between, so clearing the drag cannot depend on the button
    // coming up.
    rig.start_play(0);
    rig.timer.step();
    // The first tick of a game is where a drag left from the game before would show up, as a hit
    // for a prize the player has not touched.
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_FALSE(s.Image_Status[0].visible);
    EXPECT_EQ(s.Label_Score.text, "00/01/10");
    catch_every_round();
    EXPECT_EQ(rig.rec().Hit_Count, 10);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
}

TEST_F(DragDrop, AbortWithThePrizeHeldEndsTheDrag) {
    first_prize(0, 1);
    grab_to(40, 460);
    // Stopping by the button has to end the drag just as the last tick does, as no further tick
    // will come to do it.
    s.Command_End_Click(0);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    EXPECT_FALSE(prize().visible);
    release();
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_FALSE(s.Image_Status[0].visible);
    // An aborted game leaves no score on show, whereas one that runs to its end keeps its last
    // score.
    EXPECT_EQ(s.Label_Score.text, "");

    rig.start_play(0);
    rig.timer.step();
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(s.Label_Score.text, "00/01/10");
    catch_every_round();
    EXPECT_EQ(rig.rec().Hit_Count, 10);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
}

// Mode_No is shared by the practices, and the flag game can leave in it the same value that means
// a drag here. The test builds its own Rig because the DragDrop fixture would open the
// drag-and-drop stage first.
TEST(DragDropAfterFlags, AFlagLeftAtOneByTheFlagGameIsNoDrag) {
    Rig rig;
    rig.open(3);
    rig.random.push({0.75});  // first command of kind 1
    rig.start_play(0);
    rig.timer.step();  // pause
    rig.timer.step();  // first command
    ASSERT_EQ(rig.rec().Mode_No, kDragging);
    rig.program.Stage_QueryUnload();  // the close box, mid-game: the record keeps Mode_No
    ASSERT_EQ(rig.rec().Mode_No, kDragging);

    // The same rig is used again, so the record with its old Mode_No carries over into this stage.
    Stage& s = rig.open(2);
    // Clicks the level button directly instead of using start_play, so that Mode_No can be checked
    // before a tick has run.
    s.Command_Level_Click(0);
    EXPECT_EQ(rig.rec().Mode_No, kNotDragging);
    // Two ticks pass before the one that places the first prize, whose draws are queued just ahead
    // of it.
    rig.timer.step();
    rig.timer.step();
    rig.random.push({draw_for(4), 0.5, 0.5});
    rig.timer.step();
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(s.Label_Score.text, "00/01/10");
    for (int round = 1; round <= 10; ++round) {
        s.Image_P3_MouseDown(0, kRightButton, 0, 0, 0);
        // The grab point is (0, 0), so the pointer position is simply the distance from the prize
        // to (40, 460), inside the tube.
        s.Image_P3_MouseMove(0, kRightButton, 0, 40 - s.Image_P3[0].left, 460 - s.Image_P3[0].top);
        s.Image_P3_MouseUp(0, kRightButton, 0, 0, 0);
        rig.timer.step();
    }
    EXPECT_EQ(rig.rec().Hit_Count, 10);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
}

}  // namespace
}  // namespace porukami
