// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting, leading in, aborting and leaving a game; the menu and the window switching.
#include <gtest/gtest.h>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// `lead_in` is half the level's period in milliseconds, and `score` is the text shown before the
// first round, which ends in the number of rounds.
struct LevelCase {
    int level;
    const char* caption;
    int rounds;
    int lead_in;
    const char* score;
};

class LevelStart : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelStart, ShowsReadyScoreAndRunsTheLeadInAtHalfThePeriod) {
    const LevelCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0);
    // The buttons of levels 3 and 4 start hidden, so the test shows them directly instead of
    // playing perfect games to unlock them.
    if (k.level >= 3) s.Command_Level[k.level].visible = true;
    s.Command_Level_Click(k.level);
    EXPECT_EQ(rig.rec().Stage_State, kReady);
    EXPECT_EQ(rig.rec().Round_Max, k.rounds);
    EXPECT_EQ(s.Label_Stage.text, "Ready...");
    EXPECT_TRUE(s.Label_Stage.visible);
    EXPECT_EQ(s.Label_Level.text, k.caption);
    EXPECT_EQ(s.Label_Score.text, k.score);
    EXPECT_TRUE(s.Base_Label.visible);
    EXPECT_EQ(rig.timer.interval(), k.lead_in);
    EXPECT_TRUE(rig.timer.enabled());

    // "Ready..." lasts one half period, then "Go!!" another.
    rig.timer.advance(k.lead_in - 1);
    // One millisecond before the tick is due nothing may have changed; the next single millisecond
    // brings "Go!!". The same edge is checked again for the end of "Go!!".
    EXPECT_EQ(s.Label_Stage.text, "Ready...");
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Stage_State, kGo);
    EXPECT_EQ(s.Label_Stage.text, "Go!!");
    EXPECT_TRUE(s.Label_Stage.visible);
    rig.timer.advance(k.lead_in - 1);
    EXPECT_EQ(rig.rec().Stage_State, kGo);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Stage_State, 3);
    EXPECT_FALSE(s.Label_Stage.visible);
    // Round and item both start from 0, and the figure is not up yet when play begins.
    EXPECT_EQ(rig.rec().Round_No, 0);
    EXPECT_EQ(rig.rec().Item_No, 0);
    // The first practice step comes one more half period later.
    EXPECT_EQ(*rig.timer.due(), rig.timer.now() + k.lead_in);
}

// For level 2, "Ready..." lasts until 500 ms after the click and "Go!!" until 1000 ms, and the
// first practice step is due at 1500 ms.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelStart,
                         ::testing::Values(LevelCase{0, "初級", 10, 2000, "00/00/10"},
                                           LevelCase{1, "中級", 15, 1250, "00/00/15"},
                                           LevelCase{2, "上級", 20, 500, "00/00/20"},
                                           LevelCase{3, "特級", 20, 350, "00/00/20"},
                                           LevelCase{4, "超特級", 20, 200, "00/00/20"}));

// One rig serves all four rows, so the menu has to hide and return each time, and the seed count
// adds up over the openings.
TEST(GameControl, LoadStepSetsUpEachPractice) {
    struct Row {
        int practice;
        const char* title;
        Rgb colour;
    } rows[] = {{0, "クリック　～はにわたたき～", {255, 238, 238}},
                {1, "ダブルクリック　～魚つり～", {238, 255, 255}},
                {2, "ドラッグ＆ドロップ　～クレーン～", {238, 255, 238}},
                {3, "右クリック　～旗揚げ～", {238, 238, 255}}};
    Rig rig;
    for (const Row& row : rows) {
        Stage& s = rig.open(row.practice);
        EXPECT_EQ(s.Label_Title1.text, row.title);
        EXPECT_EQ(s.window.back, row.colour);
        EXPECT_EQ(s.Label_Stage.back, row.colour);
        // The hole belongs to practice 2 alone and must stay hidden in the others.
        EXPECT_EQ(s.Image_P3_Hole.visible, row.practice == 2);
        EXPECT_FALSE(rig.program.menu.window.visible);
        rig.close_stage();
        EXPECT_TRUE(rig.program.menu.window.visible);
    }
    EXPECT_EQ(rig.random.seeds, 4);  // seeded at every load
}

TEST(GameControl, InstructionLines) {
    Rig rig;
    EXPECT_EQ(rig.open(1).Label_Title2.text, "魚をポイントして、素早くダブルクリックして捕まえましょう！");
    rig.close_stage();
    EXPECT_EQ(rig.open(3).Label_Title2.text, "左クリックで白旗を、右クリックで赤旗を操作します。間違えないでね！");
}

TEST(GameControl, ColourTextsAreBlueGreenRed) {
    // The digits run blue, green, red: EE, EE, FF becomes red 255, green 238, blue 238.
    EXPECT_EQ(colour_from_bgr_hex("&HEEEEFF"), (Rgb{255, 238, 238}));
    EXPECT_EQ(colour_from_bgr_hex("&HFFEEEE"), (Rgb{238, 238, 255}));
    // With eight digits the leading pair is ignored: C0 is blue, and FF is both green and red.
    EXPECT_EQ(colour_from_bgr_hex("&H00C0FFFF"), (Rgb{255, 255, 192}));
    // Lower-case digits are accepted, and the next case shows that the &H prefix may be left out.
    EXPECT_EQ(colour_from_bgr_hex("&Hc08040"), (Rgb{0x40, 0x80, 0xC0}));
    EXPECT_EQ(colour_from_bgr_hex("102030"), (Rgb{0x30, 0x20, 0x10}));
}

TEST(GameControl, LevelClicksDuringAGameChangeNothing) {
    Rig rig;
    Stage& s = rig.open(1);
    s.Command_Level_Click(0);
    // The three passes click during "Ready...", during "Go!!" and at the start of play, since the
    // step comes at the end of each pass.
    for (int state_steps = 0; state_steps < 3; ++state_steps) {
        // A copy, not a reference, or the comparison would be with the live record itself.
        const StageRecord before = rig.rec();
        const auto due = rig.timer.due();
        s.Command_Level_Click(2);
        EXPECT_EQ(rig.rec().Level_No, before.Level_No);
        EXPECT_EQ(rig.rec().Round_Max, before.Round_Max);
        EXPECT_EQ(rig.rec().Stage_State, before.Stage_State);
        // The pending tick must keep its due time too; a restarted timer would lengthen the
        // lead-in.
        EXPECT_EQ(rig.timer.due(), due);
        rig.timer.step();
    }
}

TEST(GameControl, PlayButtonsDuringAGameIdleButtonsAfterAbort) {
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(1);
    // Level buttons and the abort button are enabled in opposite phases: during a game only abort
    // and not leave, afterwards the reverse.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(s.Command_Level[i].enabled);
    EXPECT_TRUE(s.Command_End[0].enabled);
    EXPECT_FALSE(s.Command_End[1].enabled);
    s.Command_End_Click(0);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(s.Command_Level[i].enabled);
    EXPECT_FALSE(s.Command_End[0].enabled);
    EXPECT_TRUE(s.Command_End[1].enabled);
    EXPECT_FALSE(s.Command_Level[3].visible);  // enabling never shows a hidden button
}

// The parameter is the number of ticks before the abort: 0 aborts during "Ready...", 1 during
// "Go!!".
class AbortDuringLeadIn : public ::testing::TestWithParam<int> {};

TEST_P(AbortDuringLeadIn, ClearsEverythingAndGoesIdle) {
    Rig rig;
    // Practice 2 is used because its hole is part of the scene and has to survive the clearing
    // that hides everything else.
    Stage& s = rig.open(2);
    s.Command_Level_Click(0);
    for (int i = 0; i < GetParam(); ++i) rig.timer.step();
    s.Command_End_Click(0);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_FALSE(rig.timer.due());
    EXPECT_FALSE(s.Label_Stage.visible);
    EXPECT_EQ(s.Label_Stage.text, "");
    EXPECT_FALSE(s.Base_Label.visible);
    EXPECT_EQ(s.Label_Score.text, "");
    EXPECT_EQ(s.Label_Level.text, "");
    EXPECT_TRUE(s.Image_P3_Hole.visible);
    for (const Control& slot : s.Image_Status) EXPECT_FALSE(slot.visible);
    rig.timer.advance(10000);
    // Only the steps made by hand may be counted; a tick still pending after the abort would raise
    // the number.
    EXPECT_EQ(rig.timer.ticks(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(ReadyAndGo, AbortDuringLeadIn, ::testing::Values(0, 1));

TEST(GameControl, AbortKeepsTheGamesCounts) {
    Rig rig;
    Stage& s = rig.open(1);
    rig.start_play(1);
    rig.timer.step();
    rig.timer.step();
    // Stage_State is left out of the comparison below because the abort sets it to idle, while the
    // level, round and hit counts stay as they were.
    const StageRecord before = rig.rec();
    s.Command_End_Click(0);
    EXPECT_EQ(rig.rec().Level_No, before.Level_No);
    EXPECT_EQ(rig.rec().Round_No, before.Round_No);
    EXPECT_EQ(rig.rec().Round_Max, before.Round_Max);
    EXPECT_EQ(rig.rec().Hit_Count, before.Hit_Count);
    for (const Control& fish : s.Image_P2) EXPECT_FALSE(fish.visible);
}

TEST(GameControl, ClosingMidGameBringsBackTheMenuAndNothingOfTheGame) {
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(2);
    rig.timer.step();
    rig.program.Stage_QueryUnload();  // the close box
    EXPECT_TRUE(rig.program.menu.window.visible);
    // The Stage is gone at this point, so `s` must not be used any more; the checks further down
    // go through `again`.
    EXPECT_FALSE(rig.program.stage.has_value());
    EXPECT_FALSE(rig.timer.enabled());
    rig.timer.advance(60000);
    // The one tick is the step made before closing; a minute later no other has fired.
    EXPECT_EQ(rig.timer.ticks(), 1);

    Stage& again = rig.open(0);
    EXPECT_FALSE(again.Label_Stage.visible);
    EXPECT_FALSE(again.Base_Label.visible);
    // The state is idle again although the level and round count of the closed game are still in
    // the record.
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_TRUE(again.Command_End[1].enabled);
    // The record keeps its values across the opening.
    EXPECT_EQ(rig.rec().Level_No, 2);
    EXPECT_EQ(rig.rec().Round_Max, 20);
}

TEST(GameControl, ReopeningStartsFromTheDesignState) {
    Rig rig;
    Stage& s = rig.open(0);
    // Set by hand, as only the effect of closing matters here. The new window must not take over
    // the visibility of the old one.
    s.Command_Level[3].visible = true;
    s.Command_Level[4].visible = true;
    rig.close_stage();
    Stage& again = rig.open(2);
    EXPECT_FALSE(again.Command_Level[3].visible);
    EXPECT_FALSE(again.Command_Level[4].visible);
}

TEST(Shell, EndButtonEndsTheProgramAtOnce) {
    Rig rig;
    rig.program.Command1_Click(4);
    EXPECT_TRUE(rig.program.ended);
    EXPECT_FALSE(rig.program.stage.has_value());
}

// A second click that reaches the menu as it hides (a burst, a bouncing switch) is not acted on:
// nothing the menu receives once a practice was chosen acts until the menu is shown again.
TEST(Shell, MenuTakesNothingWhileThePracticeWindowIsOpen) {
    Rig rig;
    Stage& s = rig.open(0);
    // The base for the check below: each load seeds once, so a count still at 1 proves that no
    // click loaded a practice again.
    ASSERT_EQ(rig.random.seeds, 1);
    EXPECT_FALSE(rig.program.menu_takes_input());
    // Includes 0, the practice already open. For that click Practice_No could not show a reload,
    // but the seed count does.
    for (int i : {3, 1, 2, 0}) rig.program.Command1_Click(i);
    EXPECT_EQ(rig.program.module1.Practice_No, 0);
    EXPECT_EQ(&rig.stage(), &s);
    EXPECT_EQ(rig.random.seeds, 1);  // not loaded again
    EXPECT_FALSE(rig.program.menu.window.visible);
    // The end button and closing the menu are refused as well while a practice is open, so `ended`
    // has to stay false after both.
    rig.program.Command1_Click(4);
    EXPECT_FALSE(rig.program.ended);
    rig.program.Menu_Close();
    EXPECT_FALSE(rig.program.ended);

    // The game played is the one whose window is open: the haniwa comes up, not the boy.
    rig.start_play(2);
    // The first step after the lead-in brings up the figure, whose kind tells which practice is
    // really being played.
    rig.timer.step();
    EXPECT_TRUE(s.Image_P1[0].visible);
    EXPECT_FALSE(s.Image_P4[0].visible);
    EXPECT_EQ(s.Label_Title1.text, "クリック　～はにわたたき～");

    // Shown again, the menu acts on its clicks once more.
    rig.program.Stage_QueryUnload();
    EXPECT_TRUE(rig.program.menu_takes_input());
    rig.program.Command1_Click(3);
    EXPECT_EQ(rig.program.module1.Practice_No, 3);
    EXPECT_EQ(rig.stage().Label_Title1.text, "右クリック　～旗揚げ～");
    // The lock returns with the newly opened practice; only after that window is closed does
    // Menu_Close end the program.
    rig.program.Command1_Click(4);
    EXPECT_FALSE(rig.program.ended);
    rig.close_stage();
    rig.program.Menu_Close();
    EXPECT_TRUE(rig.program.ended);
}

TEST(Shell, PracticeNoKeepsTheLastChoice) {
    Rig rig;
    EXPECT_EQ(rig.program.module1.Practice_No, 0);
    rig.open(2);
    rig.close_stage();
    // Closing the window does not set the choice back to 0.
    EXPECT_EQ(rig.program.module1.Practice_No, 2);
    EXPECT_TRUE(rig.program.menu.window.visible);
}

TEST(Shell, MenuCaptionsKeepTheirBlanks) {
    Rig rig;
    const auto& b = rig.program.menu.Command1;
    EXPECT_EQ(b[0].text, "練習１\u3000\u3000\u3000クリック\u3000\u3000\u3000");
    EXPECT_EQ(b[1].text, "練習２\u3000\u3000ダブルクリック\u3000");
    EXPECT_EQ(b[2].text, "練習３\u3000ドラッグ＆ドロップ");
    EXPECT_EQ(b[3].text, "練習４\u3000\u3000 右クリック \u3000\u3000");
    EXPECT_EQ(b[4].text, "終\u3000\u3000\u3000了");
    EXPECT_DOUBLE_EQ(b[4].top, 240);
}

TEST(Timer, RestartDuringATickCountsFromItsDueTime) {
    VirtualTimer timer;
    std::vector<std::int64_t> fired;
    timer.on_tick = [&] {
        // Inside a tick, now() is the tick's due time, not the end of the advance. The restart
        // therefore counts from 100 and gives 100 + 300 = 400, then 700 and 1000.
        fired.push_back(timer.now());
        timer.set_enabled(false);
        timer.set_interval(300);
        timer.set_enabled(true);
    };
    timer.set_interval(100);
    timer.set_enabled(true);
    timer.advance(1000);
    // A tick due exactly at the end of the advance still fires, hence the 1000.
    EXPECT_EQ(fired, (std::vector<std::int64_t>{100, 400, 700, 1000}));
}

TEST(Timer, RestartFromAnEventCountsFromTheEvent) {
    VirtualTimer timer;
    int ticks = 0;
    timer.on_tick = [&] { ++ticks; };
    timer.set_interval(100);
    timer.set_enabled(true);
    timer.advance(50);
    // Stopped at 50 and started anew, the timer is due at 150, not at 100. The 99 ms that follow
    // reach 149 without a tick, and one more fires it.
    timer.set_enabled(false);
    timer.set_interval(100);
    timer.set_enabled(true);
    timer.advance(99);
    EXPECT_EQ(ticks, 0);
    timer.advance(1);
    EXPECT_EQ(ticks, 1);
}

TEST(RoundHalfEven, TiesGoToEven) {
    // A tie goes to the even neighbour, so 0.5 falls to 0 while 1.5 rises to 2; other values round
    // to the nearest.
    EXPECT_EQ(round_half_even(0.5), 0);
    EXPECT_EQ(round_half_even(1.5), 2);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(-2.5), -2);
    // 367.84 is 38/75 × 726, the height of the fitted fish in an 800 x 600 window.
    EXPECT_EQ(round_half_even(367.84), 368);
    EXPECT_EQ(round_half_even(26.96), 27);
}

TEST(StdRandom, DrawsStayInTheHalfOpenUnitInterval) {
    StdRandom random;
    // A fixed seed makes every run check the same draws.
    random.seed(12345);
    for (int i = 0; i < 100000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        // The upper bound has to be strict: places are cut from draw × range, so a draw of 1.0
        // with a range of 699 would give 699 instead of at most 698.
        ASSERT_LT(r, 1.0);
    }
}

}  // namespace
}  // namespace porukami
