// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The end of a game: "Perfect!!" with the fitted picture and the level unlocks, or "Game Over".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// Plays a whole click game, hitting the figure as it pops up in the rounds `hit` picks.
void play_click_game(Rig& rig, int level, const std::function<bool(int)>& hit) {
    rig.start_play(level);
    // Each step fires the one pending tick, so the loop ends when the game stops its timer. The
    // guard of 1000 steps keeps a game that never ends from hanging the test; the check after the
    // loop then reports it.
    for (int guard = 0; rig.timer.due() && guard < 1000; ++guard) {
        rig.timer.step();
        // The state is read after the step, so the click lands while the figure of the current
        // round is up. State 3 is play proper, reached once the lead-in is over.
        if (rig.rec().Stage_State == 3 && rig.rec().Item_No == 1 && hit(rig.rec().Round_No)) {
            rig.stage().Image_P1_Click(0);
        }
    }
    // A failed ASSERT returns only from this helper, so the calling test goes on with its own
    // checks.
    ASSERT_EQ(rig.rec().Stage_State, kIdle) << "the game did not end";
}

void play_perfect(Rig& rig, int level) {
    play_click_game(rig, level, [](int) { return true; });
}

// Shared by the tests that end a game. It checks that the timer is off with no tick pending, that
// the level buttons are enabled again (hidden ones too), and that leaving is possible while
// aborting is not.
void expect_idle(Rig& rig) {
    Stage& s = rig.stage();
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_FALSE(rig.timer.due());
    for (const Control& b : s.Command_Level) EXPECT_TRUE(b.enabled) << b.name;
    EXPECT_FALSE(s.Command_End[0].enabled);
    EXPECT_TRUE(s.Command_End[1].enabled);
    // The tick count is taken first, so that a minute of virtual time shows that nothing was left
    // scheduled.
    const int ticks = rig.timer.ticks();
    rig.timer.advance(60000);
    EXPECT_EQ(rig.timer.ticks(), ticks);
}

// The source is a function, not a reference, because the Stage exists only after the test has
// opened it. `fw` and `fh` are the rounded size; `left` and `top` are doubles because centring can
// leave a half.
struct FitCase {
    const char* name;
    int width, height;  // client area
    const Control& (*source)(Stage&);
    Picture picture;
    int fw, fh;
    double left, top;
};

const Control& smashed_haniwa(Stage& s) { return s.Image_P1[3]; }
const Control& slender_fish(Stage& s) { return s.Image_P2[3]; }

class EndingPicture : public ::testing::TestWithParam<FitCase> {};

TEST_P(EndingPicture, FitsTheSourceIntoThePlayFieldKeepingItsAspect) {
    const FitCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0, k.width, k.height);
    rig.start_play(0);
    // Equal counts make the game a perfect one without playing it. End_Game is thus called in the
    // middle of a running game and has to stop the timer itself.
    rig.rec().Hit_Count = rig.rec().Round_Max;
    s.End_Game(k.source(s));
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    EXPECT_TRUE(s.Label_Stage.visible);
    EXPECT_TRUE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Ending.picture, k.picture);
    // The record's position fields take the fitted width and height here, not a place.
    EXPECT_EQ(rig.rec().Pos_X, k.fw);
    EXPECT_EQ(rig.rec().Pos_Y, k.fh);
    EXPECT_DOUBLE_EQ(s.Image_Ending.width, k.fw);
    EXPECT_DOUBLE_EQ(s.Image_Ending.height, k.fh);
    // The picture is centred in a box that starts at 32, 93. At 800 x 600 the haniwa gets 32 +
    // (726 - 498) / 2 = 146, and the fish, 367.84 rounded to 368 high, gets 93 + (443 - 368) / 2 =
    // 130.5.
    EXPECT_DOUBLE_EQ(s.Image_Ending.left, k.left);
    EXPECT_DOUBLE_EQ(s.Image_Ending.top, k.top);
    expect_idle(rig);
}

// 800 x 600: box 726 x 443; 91/81 × 443 = 497.69 lets the height decide, 75/38 × 443 = 874.34 the width.
// 801 x 571: box 727 x 414; 91/81 × 414 = 465.11, and 38/75 × 727 = 368.35.
INSTANTIATE_TEST_SUITE_P(
    Examples, EndingPicture,
    ::testing::Values(FitCase{"Haniwa800x600", 800, 600, smashed_haniwa, Picture::HaniwaSmashed, 498, 443, 146, 93},
                      FitCase{"Fish800x600", 800, 600, slender_fish, Picture::Fish3, 726, 368, 32, 130.5},
                      FitCase{"Haniwa801x571", 801, 571, smashed_haniwa, Picture::HaniwaSmashed, 465, 414, 163, 93},
                      FitCase{"Fish801x571", 801, 571, slender_fish, Picture::Fish3, 727, 368, 32, 116}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The parameter is the round left unhit, counted from 0.
class OneMiss : public ::testing::TestWithParam<int> {};

TEST_P(OneMiss, IsGameOverWithNoPictureAndNoUnlock) {
    const int missed = GetParam();
    Rig rig;
    Stage& s = rig.open(0);
    // Taken before the game, to show that "Game Over" appears where the caption stood at opening.
    const double caption_left = s.Label_Stage.left, caption_top = s.Label_Stage.top;
    // With the draws fixed at 0.25 the figure's last place can be worked out below.
    rig.random.fallback = 0.25;
    play_click_game(rig, 2, [&](int round) { return round != missed; });
    EXPECT_EQ(rig.rec().Hit_Count, 19);
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
    EXPECT_TRUE(s.Label_Stage.visible);
    EXPECT_DOUBLE_EQ(s.Label_Stage.left, caption_left);
    EXPECT_DOUBLE_EQ(s.Label_Stage.top, caption_top);
    EXPECT_FALSE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Ending.picture, Picture::None);
    // The last round's place stays: only a perfect game writes the fitted size there.
    EXPECT_EQ(rig.rec().Pos_X, 174);       // trunc(0.25 × 699)
    EXPECT_EQ(rig.rec().Pos_Y, 61 + 106);  // trunc(0.25 × 426)
    // One miss in twenty is enough to withhold the unlock that a perfect game at level 2 gives.
    EXPECT_FALSE(s.Command_Level[3].visible);
    EXPECT_FALSE(s.Command_Level[4].visible);
    // The result stays on show.
    EXPECT_EQ(s.Label_Score.text, "19/20/20");
    EXPECT_TRUE(s.Base_Label.visible);
    // The marks fill by hits, not by round number: even when round 0 is the one missed, slots 0 to
    // 18 show and slot 19 stays hidden.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.Image_Status[static_cast<std::size_t>(i)].visible, i < 19) << i;
    expect_idle(rig);
}

INSTANTIATE_TEST_SUITE_P(FirstOrLastRound, OneMiss, ::testing::Values(0, 19));

class PerfectWithoutUnlock : public ::testing::TestWithParam<int> {};

TEST_P(PerfectWithoutUnlock, ShowsTheEnlargedSmashedFigureAndGoesIdle) {
    Rig rig;
    Stage& s = rig.open(0);
    // Unlike EndingPicture, this reaches the ending through the timer and real clicks. The numbers
    // below equal the 800 x 600 haniwa case.
    play_perfect(rig, GetParam());
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    EXPECT_TRUE(s.Label_Stage.visible);
    EXPECT_TRUE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Ending.picture, Picture::HaniwaSmashed);
    EXPECT_DOUBLE_EQ(s.Image_Ending.left, 146);
    EXPECT_DOUBLE_EQ(s.Image_Ending.top, 93);
    EXPECT_EQ(rig.rec().Pos_X, 498);
    EXPECT_EQ(rig.rec().Pos_Y, 443);
    EXPECT_FALSE(s.Image_P1[0].visible);
    EXPECT_FALSE(s.Command_Level[3].visible);
    EXPECT_FALSE(s.Command_Level[4].visible);
    expect_idle(rig);
}

INSTANTIATE_TEST_SUITE_P(BeginnerAndIntermediate, PerfectWithoutUnlock, ::testing::Values(0, 1));

TEST(EndGame, PerfectGamesUnlockAdvancedThenSpecialThenSuperSpecial) {
    Rig rig;
    Stage& s = rig.open(0);
    // Reads both buttons afresh at each call: first level 3, then level 4.
    auto shown = [&] { return std::pair{s.Command_Level[3].visible, s.Command_Level[4].visible}; };

    play_perfect(rig, 2);
    EXPECT_EQ(shown(), std::pair(true, false));

    // The unlock outlives an abort and a missed game.
    s.Command_Level_Click(0);
    // One step moves the game from "Ready..." to "Go!!", so the abort falls inside the lead-in.
    rig.timer.step();
    s.Command_End_Click(0);
    EXPECT_EQ(shown(), std::pair(true, false));
    // Misses round 0 only. Failing the level that gave the unlock does not take it back.
    play_click_game(rig, 2, [](int round) { return round > 0; });
    EXPECT_EQ(shown(), std::pair(true, false));

    play_perfect(rig, 3);
    // Level 4 replaces level 3 instead of joining it, which is why both are expected at the same
    // place.
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_DOUBLE_EQ(s.Command_Level[4].left, s.Command_Level[3].left);
    EXPECT_DOUBLE_EQ(s.Command_Level[4].top, s.Command_Level[3].top);

    play_perfect(rig, 4);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    // A perfect game at the top level changes no button.
    EXPECT_EQ(shown(), std::pair(false, true));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(s.Command_Level[static_cast<std::size_t>(i)].visible);

    // A further perfect advanced game brings back 特級 next to the 超特級 already there.
    play_perfect(rig, 2);
    EXPECT_EQ(shown(), std::pair(true, true));
    for (const Control& b : s.Command_Level) EXPECT_TRUE(b.enabled) << b.name;
}

TEST(EndGame, ReopeningTheWindowForgetsTheUnlocks) {
    Rig rig;
    Stage& s = rig.open(0);
    play_perfect(rig, 2);
    play_perfect(rig, 3);
    // The order matters: level 2 shows button 3, level 3 swaps it for button 4, and a second level
    // 2 brings button 3 back, so both are visible before the window closes.
    play_perfect(rig, 2);
    ASSERT_TRUE(s.Command_Level[3].visible);
    ASSERT_TRUE(s.Command_Level[4].visible);
    // Opens another practice first and then the same one, so the unlocks are shown to be lost
    // either way.
    for (int practice : {1, 0}) {
        rig.close_stage();
        // Work with the new reference from here on; `s` belongs to the window just closed.
        Stage& again = rig.open(practice);
        EXPECT_FALSE(again.Command_Level[3].visible) << practice;
        EXPECT_FALSE(again.Command_Level[4].visible) << practice;
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(again.Command_Level[static_cast<std::size_t>(i)].visible);
        EXPECT_FALSE(again.Image_Ending.visible);
        EXPECT_FALSE(again.Label_Stage.visible);
    }
    // Back at the start: a perfect advanced game unlocks only 特級 again.
    play_perfect(rig, 2);
    EXPECT_TRUE(rig.stage().Command_Level[3].visible);
    EXPECT_FALSE(rig.stage().Command_Level[4].visible);
}

}  // namespace
}  // namespace porukami
