// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The flag-raising game: command texts, the kinds schedule, the timeline, scoring and the end.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>

#include "practices/flag_commands.h"
#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// Plays the flag game on a virtual timer with chosen random draws, so kinds of command, times and
// scores are exact. A draw picks the kind, the kind and the current pose pick the text, and a
// press changes the pose and may score. The fixture runs a game up to a given command, and the
// parameterised tests then press, or leave the command alone, and read the record, the labels and
// the pictures. Draws must be queued before the tick that shows their command, in command order.
// Later sections follow a game to its end and into the next one.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// ---- Text table ----------------------------------------------------------------------------

struct TextCase {
    // Bit 1 of the pose is set when the white flag is up and bit 2 when the red one is, so 3 means
    // both are up.
    int pose;
    int kind;
    const char* text;
};

void PrintTo(const TextCase& k, std::ostream* os) { *os << "pose " << k.pose << " kind " << k.kind; }

class FlagCommandText : public ::testing::TestWithParam<TextCase> {};

// Compares as std::string, since comparing two character pointers would test addresses and not the
// text.
TEST_P(FlagCommandText, NamesEachFlagWithItsVerbForThePose) {
    const TextCase& k = GetParam();
    EXPECT_EQ(std::string(flag_command_text(k.pose, k.kind)), k.text);
}

// The pose decides the verb: kind 0 tells the white flag to go up in poses 0 and 2, and down in
// poses 1 and 3, where it is up already.
INSTANTIATE_TEST_SUITE_P(
    AllPosesAndKinds, FlagCommandText,
    ::testing::Values(TextCase{0, 0, "白上げて"}, TextCase{0, 1, "赤上げて"}, TextCase{0, 2, "白上げないで赤上げる"},
                      TextCase{0, 3, "赤上げないで白上げる"}, TextCase{0, 4, "白上げないで赤上げない"},
                      TextCase{0, 5, "赤上げないで白上げない"},
                      TextCase{1, 0, "白下げて"}, TextCase{1, 1, "赤上げて"}, TextCase{1, 2, "白下げないで赤上げる"},
                      TextCase{1, 3, "赤上げないで白下げる"}, TextCase{1, 4, "白下げないで赤上げない"},
                      TextCase{1, 5, "赤上げないで白下げない"},
                      TextCase{2, 0, "白上げて"}, TextCase{2, 1, "赤下げて"}, TextCase{2, 2, "白上げないで赤下げる"},
                      TextCase{2, 3, "赤下げないで白上げる"},
                      // The same text as pose 0's, although the red flag is up in pose 2.
                      TextCase{2, 4, "白上げないで赤上げない"},
                      TextCase{2, 5, "赤下げないで白上げない"},
                      TextCase{3, 0, "白下げて"}, TextCase{3, 1, "赤下げて"}, TextCase{3, 2, "白下げないで赤下げる"},
                      TextCase{3, 3, "赤下げないで白下げる"}, TextCase{3, 4, "白下げないで赤下げない"},
                      TextCase{3, 5, "赤下げないで白下げない"}));

// ---- Game fixture ----------------------------------------------------------------------------

class FlagGame : public ::testing::Test {
protected:
    // Opens the practice and runs the lead-in; `go` is the moment "Go!!" goes.
    Stage& begin(int level) {
        Stage& s = rig.open(3);
        // The buttons of levels 3 and 4 are hidden when the window opens, so they are shown before
        // the game is started with one.
        if (level >= 3) s.Command_Level[level].visible = true;
        rig.start_play(level);
        // Read after the lead-in, so times in the tests count from here and don't depend on how
        // long the lead-in takes.
        go = rig.timer.now();
        return s;
    }
    // Steps ticks until command `number` is on show.
    void show_command(int number) {
        // The number alone is not enough, because it stays the same after a press and through the
        // blank. If command 2 is already answered, asking for 2 runs on to 3 and the check after
        // the loop fails.
        while (rig.rec().Round_No < number || rig.rec().Stage_State != kFlagWaiting) {
            // A failed assertion leaves this helper but not the test that called it. It also stops
            // the loop when the game has ended and the timer has no tick left.
            ASSERT_TRUE(rig.timer.step());
        }
        ASSERT_EQ(rig.rec().Round_No, number);
    }
    // Calls the handler directly, without the pointer routing, and passes index 0 whichever pose
    // is on show.
    void press(int button) { rig.stage().Image_P4_MouseDown(0, button, 0, 99, 61); }
    // Counting the visible poses catches an old pose left showing under the new one, which a look
    // at the expected picture alone would miss.
    int visible_poses() {
        int n = 0;
        for (const Control& p : rig.stage().Image_P4) n += p.visible ? 1 : 0;
        return n;
    }
    // Counts over the whole status bar, so a trophy put in a wrong slot or given twice is noticed.
    int trophies() {
        int n = 0;
        for (const Control& c : rig.stage().Image_Status) n += c.visible ? 1 : 0;
        return n;
    }

    Rig rig;
    std::int64_t go = 0;
};

// ---- Kinds schedule ----------------------------------------------------------------------------

struct ScheduleCase {
    // Counted from 1, like the round number in the record.
    int command;
    int lowest;   // kind at a draw of 0
    int highest;  // kind at a draw just below 1
};

void PrintTo(const ScheduleCase& k, std::ostream* os) { *os << "command " << k.command; }

class FlagKindsSchedule : public ::testing::TestWithParam<ScheduleCase> {};

// Tries both ends of the draw's range, each in a fresh game. Reaching both the lowest and the
// highest kind fixes the range the command draws from.
TEST_P(FlagKindsSchedule, EachCommandDrawsFromItsRange) {
    const ScheduleCase& k = GetParam();
    for (const double draw : {0.0, kJustBelowOne}) {
        Rig rig;
        rig.open(3);
        rig.start_play(2);  // 20 commands
        // Earlier commands use up one draw each, so the draw under test must come after exactly
        // that many others. One draw too few or too many would give it to the wrong command.
        for (int i = 1; i < k.command; ++i) rig.random.push({0.5});
        rig.random.push({draw});
        rig.random.fallback = 0.5;
        // One step for the pause and one per command: four steps reach command 3. This holds
        // because nothing is pressed, so no blank comes between commands.
        for (int i = 0; i <= k.command; ++i) ASSERT_TRUE(rig.timer.step());
        ASSERT_EQ(rig.rec().Round_No, k.command);
        ASSERT_EQ(rig.rec().Stage_State, kFlagWaiting);
        const int kind = draw == 0.0 ? k.lowest : k.highest;
        EXPECT_EQ(rig.rec().Mode_No, kind) << "draw " << draw;
        // No press came, so the boy is still in pose 0.
        EXPECT_EQ(rig.stage().Label_P4.text, flag_command_text(0, kind));
        // Guards the queues in the other tests: a second draw per command would shift every value
        // after it.
        EXPECT_EQ(rig.random.draws, k.command);  // one draw per command
    }
}

// The kind is the lowest plus the whole part of draw times the number of kinds: with two kinds,
// 0.5 gives 0 + 1 = 1.
constexpr ScheduleCase kOneFlag(int c) { return {c, 0, 1}; }
// Four kinds from 2: draws of 0, 0.25, 0.5 and 0.75 give 2, 3, 4 and 5.
constexpr ScheduleCase kTwoClause(int c) { return {c, 2, 5}; }
// All six kinds, so a draw of 0.5 gives 3 here, not the 1 or 4 it gives in the other two ranges.
constexpr ScheduleCase kAnyKind(int c) { return {c, 0, 5}; }

INSTANTIATE_TEST_SUITE_P(
    Commands1To20, FlagKindsSchedule,
    ::testing::Values(kOneFlag(1), kOneFlag(2), kTwoClause(3), kOneFlag(4), kOneFlag(5), kTwoClause(6), kAnyKind(7),
                      kAnyKind(8), kAnyKind(9), kTwoClause(10), kOneFlag(11), kAnyKind(12), kTwoClause(13),
                      kAnyKind(14), kTwoClause(15), kOneFlag(16), kAnyKind(17), kTwoClause(18), kAnyKind(19),
                      kTwoClause(20)),
    [](const ::testing::TestParamInfo<ScheduleCase>& info) { return "Command" + std::to_string(info.param.command); });

// ---- FlagTimeline ----------------------------------------------------------------------------

struct TimelineCase {
    int level;
    int period;  // L
    int commands;
    // Holds command numbers and not a count, because a press on the last command does not lengthen
    // the game.
    std::set<int> pressed;  // commands that get a press
    std::int64_t length;    // from "Go!!" going to the end of the game
};

void PrintTo(const TimelineCase& k, std::ostream* os) {
    *os << "level " << k.level << ", " << k.pressed.size() << " commands pressed";
}

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FlagTimeline : public FlagGame, public ::testing::WithParamInterface<TimelineCase> {};

// Carries the expected moment of the next command along and compares the clock with it at each
// step, so a drift is reported at the command where it starts and not just in the total.
TEST_P(FlagTimeline, CommandsPausesAndGameLengthToTheMillisecond) {
    const TimelineCase& k = GetParam();
    Stage& s = begin(k.level);
    rig.random.fallback = 0.0;  // kinds 0 and 2 only: nothing scores without a press
    // The game begins in the answered state, which is why a press before the first command has no
    // effect.
    ASSERT_EQ(rig.rec().Stage_State, kFlagAnswered);

    // One half period after "Go!!" the text is blanked for 100, then the first command.
    ASSERT_EQ(*rig.timer.due(), go + k.period / 2);
    rig.timer.step();
    EXPECT_EQ(rig.rec().Stage_State, kFlagPause);
    EXPECT_EQ(s.Label_P4.text, "");
    EXPECT_EQ(rig.rec().Round_No, 0);
    ASSERT_EQ(*rig.timer.due(), go + k.period / 2 + 100);

    std::int64_t shown_at = go + k.period / 2 + 100;
    for (int c = 1; c <= k.commands; ++c) {
        rig.timer.step();
        ASSERT_EQ(rig.timer.now(), shown_at) << "command " << c;
        ASSERT_EQ(rig.rec().Round_No, c);
        ASSERT_EQ(rig.rec().Stage_State, kFlagWaiting);
        EXPECT_NE(s.Label_P4.text, "");
        EXPECT_TRUE(s.Label_P4.visible);
        // A command lasts the period less 200: 3800 at level 0, and 200 at level 4, where the
        // period is 400.
        const std::int64_t ends_at = shown_at + k.period - 200;
        ASSERT_EQ(*rig.timer.due(), ends_at) << "command " << c;
        if (k.pressed.count(c)) {
            // A quarter of the period falls inside the command at every level in the table: at
            // level 4 that is 100 of its 200.
            rig.timer.advance(k.period / 4);
            const std::string text = s.Label_P4.text;
            press(kLeftButton);
            EXPECT_EQ(*rig.timer.due(), ends_at) << "a press never moves the command's end";
            EXPECT_EQ(s.Label_P4.text, text);
        }
        // The last command has no successor, so no blank follows it even when it was pressed; the
        // next tick ends the game.
        if (c == k.commands) break;
        if (k.pressed.count(c)) {
            rig.timer.step();
            EXPECT_EQ(rig.timer.now(), ends_at);
            EXPECT_EQ(rig.rec().Stage_State, kFlagPause);
            EXPECT_EQ(s.Label_P4.text, "");
            EXPECT_TRUE(s.Label_P4.visible);
            EXPECT_EQ(rig.rec().Round_No, c);
            // A pressed command costs 100 more, the time its text stays blank.
            shown_at = ends_at + 100;
        } else {
            shown_at = ends_at;  // the next command replaces it at once
        }
    }
    ASSERT_TRUE(rig.timer.step());
    EXPECT_EQ(rig.timer.now() - go, k.length);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    // An empty due time means the timer is stopped, so nothing can tick after the game.
    EXPECT_FALSE(rig.timer.due());
}

// In the level 2 row, commands 1, 5 and 20 are pressed but only the first two add a blank: 500 +
// 100 + 16000 + 200 = 16800.
INSTANTIATE_TEST_SUITE_P(
    Levels, FlagTimeline,
    ::testing::Values(
        // L/2 + 100 + Round_Max × (L − 200) + 100 × (pressed commands before the last)
        TimelineCase{0, 4000, 10, {}, 2000 + 100 + 10 * 3800},
        TimelineCase{0, 4000, 10, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 2000 + 100 + 10 * 3800 + 900},
        TimelineCase{1, 2500, 15, {15}, 1250 + 100 + 15 * 2300},
        TimelineCase{2, 1000, 20, {1, 5, 20}, 500 + 100 + 20 * 800 + 200},
        TimelineCase{3, 700, 20, {2, 19, 20}, 350 + 100 + 20 * 500 + 200},
        TimelineCase{4, 400, 20, {3, 4}, 200 + 100 + 20 * 200 + 200}),
    [](const ::testing::TestParamInfo<TimelineCase>& info) { return "Case" + std::to_string(info.index); });

// The first command comes 200 + 100 = 300 after the start and must last to 500. Advancing 199 and
// then 1 shows that the change falls on that very millisecond.
TEST_F(FlagGame, LevelFourCommandsLastTwoHundredMilliseconds) {
    begin(4);
    rig.random.fallback = 0.0;
    show_command(1);
    EXPECT_EQ(rig.timer.now() - go, 300);
    rig.timer.advance(199);
    EXPECT_EQ(rig.rec().Round_No, 1);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Round_No, 2);
    EXPECT_EQ(rig.timer.now() - go, 500);
}

// ---- Presses ----------------------------------------------------------------------------

struct MeetCase {
    int command;
    double draw;
    int kind;
    int button;
    // The pose reached from pose 0: the left button turns the white flag, giving 1, and the right
    // button the red one, giving 2.
    int pose_after;
};

void PrintTo(const MeetCase& k, std::ostream* os) { *os << "command " << k.command << " kind " << k.kind; }

class FlagMeetingPress : public FlagGame, public ::testing::WithParamInterface<MeetCase> {};

// Checks everything a right answer changes, and also the text and the due time, which it must
// leave alone. The presses that follow must change nothing at all.
TEST_P(FlagMeetingPress, ScoresOnceWithTheNewPoseAndASecondPressIsIgnored) {
    const MeetCase& k = GetParam();
    Stage& s = begin(0);
    for (int i = 1; i < k.command; ++i) rig.random.push({0.0});  // earlier commands: kinds 0 or 2, left alone
    rig.random.push({k.draw});
    show_command(k.command);
    ASSERT_EQ(rig.rec().Mode_No, k.kind);
    ASSERT_EQ(rig.rec().Hit_Count, 0);
    const std::string text = s.Label_P4.text;
    // Kept from before the press, to show that answering does not restart or shorten the command's
    // time.
    const auto due = rig.timer.due();

    press(k.button);
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    EXPECT_EQ(rig.rec().Item_No, k.pose_after);
    EXPECT_TRUE(s.Image_P4[k.pose_after].visible);
    EXPECT_EQ(visible_poses(), 1);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    // The first hit fills the first slot, whatever the number of the command that earned it.
    const Control& trophy = s.Image_Status[0];
    EXPECT_TRUE(trophy.visible);
    EXPECT_EQ(trophy.picture, pose_picture(k.pose_after));
    EXPECT_EQ(trophy.left, 108);
    EXPECT_EQ(trophy.top, 6.5);
    EXPECT_EQ(trophy.width, 24);
    EXPECT_EQ(trophy.height, 15);
    // Hits, command number and total, two digits each. The fixed 0 before the command works
    // because the cases stay below 10.
    EXPECT_EQ(s.Label_Score.text, "01/0" + std::to_string(k.command) + "/10");
    EXPECT_EQ(s.Label_P4.text, text);  // chosen once, when shown
    EXPECT_EQ(rig.timer.due(), due);

    // Includes the other button on purpose: if it were taken, the other flag would move and the
    // pose would change.
    for (const int again : {k.button, kLeftButton, kRightButton}) {
        press(again);
        EXPECT_EQ(rig.rec().Item_No, k.pose_after);
        EXPECT_EQ(visible_poses(), 1);
        EXPECT_EQ(rig.rec().Hit_Count, 1);
    }
    EXPECT_EQ(trophies(), 1);
}

// Commands 1 and 3 are used because they draw from different ranges: 0.0 means kind 0 in the first
// and kind 2 in the third.
INSTANTIATE_TEST_SUITE_P(Kinds0To3, FlagMeetingPress,
                         ::testing::Values(MeetCase{1, 0.0, 0, kLeftButton, 1}, MeetCase{1, 0.5, 1, kRightButton, 2},
                                           MeetCase{3, 0.0, 2, kRightButton, 2}, MeetCase{3, 0.25, 3, kLeftButton, 1}));

struct WrongCase {
    int command;
    double draw;
    int kind;
    int button;
    int pose_after;
    // Applies to the command after the tested one, 2 or 4, and both of those are one-flag
    // commands, so 0.5 gives kind 1.
    double next_draw;
    const char* next_text;  // the next command, spoken for the new pose
};

void PrintTo(const WrongCase& k, std::ostream* os) { *os << "command " << k.command << " kind " << k.kind; }

class FlagWrongPress : public FlagGame, public ::testing::WithParamInterface<WrongCase> {};

// A wrong press still moves the boy's flag, and the game goes on from that pose. The hits are read
// after the next command has appeared, so a point given late, at the end of the time, would show
// up too.
TEST_P(FlagWrongPress, FlipsItsFlagScoresNothingAndTheNextTextFitsTheNewPose) {
    const WrongCase& k = GetParam();
    Stage& s = begin(0);
    for (int i = 1; i < k.command; ++i) rig.random.push({0.0});
    // The second value must be queued now, since the next command draws it on its own tick.
    rig.random.push({k.draw, k.next_draw});
    show_command(k.command);
    ASSERT_EQ(rig.rec().Mode_No, k.kind);

    press(k.button);
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    EXPECT_EQ(rig.rec().Item_No, k.pose_after);
    EXPECT_TRUE(s.Image_P4[k.pose_after].visible);
    EXPECT_EQ(visible_poses(), 1);

    rig.timer.step();  // end of its time: kinds 4 and 5 lost their point too
    EXPECT_EQ(rig.rec().Stage_State, kFlagPause);
    EXPECT_EQ(s.Label_P4.text, "");
    // The first step went to the blank and this one shows the next command, whose text is chosen
    // for the pose the wrong press left.
    rig.timer.step();
    EXPECT_EQ(rig.rec().Round_No, k.command + 1);
    EXPECT_EQ(s.Label_P4.text, k.next_text);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(trophies(), 0);
    EXPECT_EQ(s.Label_Score.text, "00/0" + std::to_string(k.command + 1) + "/10");
}

// In the first row the white flag was asked for but the right button raised the red one, pose 2.
// The next draw picks the red flag, and as it is up the text now says to lower it.
INSTANTIATE_TEST_SUITE_P(AllKinds, FlagWrongPress,
                         ::testing::Values(WrongCase{1, 0.0, 0, kRightButton, 2, 0.5, "赤下げて"},
                                           WrongCase{1, 0.5, 1, kLeftButton, 1, 0.0, "白下げて"},
                                           WrongCase{3, 0.0, 2, kLeftButton, 1, 0.0, "白下げて"},
                                           WrongCase{3, 0.25, 3, kRightButton, 2, 0.5, "赤下げて"},
                                           WrongCase{3, 0.5, 4, kLeftButton, 1, 0.0, "白下げて"},
                                           WrongCase{3, 0.75, 5, kRightButton, 2, 0.5, "赤下げて"}));

struct MiddleCase {
    int command;
    double draw;
    int kind;
};

void PrintTo(const MiddleCase& k, std::ostream* os) { *os << "command " << k.command << " kind " << k.kind; }

class FlagMiddlePress : public FlagGame, public ::testing::WithParamInterface<MiddleCase> {};

// The middle button counts as an answer but belongs to neither flag. For kinds 4 and 5 this means
// the point for leaving both flags alone is lost, although the pose did not change.
TEST_P(FlagMiddlePress, UsesTheCommandUpWithoutFlippingOrScoring) {
    const MiddleCase& k = GetParam();
    Stage& s = begin(0);
    for (int i = 1; i < k.command; ++i) rig.random.push({0.0});
    rig.random.push({k.draw});
    show_command(k.command);
    ASSERT_EQ(rig.rec().Mode_No, k.kind);

    press(kMiddleButton);
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    // Between them these two would meet any of kinds 0 to 3, so a command still open to answers
    // would score or change the pose.
    press(kLeftButton);  // used up: no flip
    press(kRightButton);
    EXPECT_EQ(rig.rec().Item_No, 0);
    EXPECT_TRUE(s.Image_P4[0].visible);
    EXPECT_EQ(visible_poses(), 1);

    rig.timer.step();
    EXPECT_EQ(rig.rec().Stage_State, kFlagPause);  // a pressed command is followed by the blank
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(trophies(), 0);
}

// All six kinds, each drawn at a command whose range contains it: 0 and 1 at command 1, and 2 to 5
// at command 3.
INSTANTIATE_TEST_SUITE_P(AllKinds, FlagMiddlePress,
                         ::testing::Values(MiddleCase{1, 0.0, 0}, MiddleCase{1, 0.5, 1}, MiddleCase{3, 0.0, 2},
                                           MiddleCase{3, 0.25, 3}, MiddleCase{3, 0.5, 4}, MiddleCase{3, 0.75, 5}));

TEST_F(FlagGame, PressesOutsideACommandAreIgnored) {
    Stage& s = begin(0);
    press(kLeftButton);  // game just begun, no command yet
    EXPECT_EQ(rig.rec().Stage_State, kFlagAnswered);
    EXPECT_EQ(rig.rec().Item_No, 0);
    rig.timer.step();
    ASSERT_EQ(rig.rec().Stage_State, kFlagPause);
    press(kRightButton);  // during the blank
    EXPECT_EQ(rig.rec().Stage_State, kFlagPause);
    EXPECT_EQ(rig.rec().Item_No, 0);
    EXPECT_TRUE(s.Image_P4[0].visible);
    EXPECT_EQ(visible_poses(), 1);
    // Half of 4000 plus the blank's 100. The press during the blank neither brought the first
    // command forward nor put it off.
    EXPECT_EQ(*rig.timer.due(), go + 2100);
}

TEST_F(FlagGame, CommandTextAndBareFieldPressesActAsPressesOnTheBoy) {
    Stage& s = begin(0);
    // Both commands are of the one-flag range, where 0.5 gives kind 1 and 0.0 gives kind 0.
    rig.random.push({0.5, 0.0});  // kind 1, then kind 0
    show_command(1);
    s.Label_P4_MouseDown(kRightButton, 0, 3, 4);
    EXPECT_EQ(rig.rec().Item_No, 2);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    show_command(2);
    s.Form_MouseDown(kLeftButton, 0, 5, 300);
    // The red flag is still up from the first command, so raising the white one gives 2 + 1 = 3.
    EXPECT_EQ(rig.rec().Item_No, 3);
    EXPECT_EQ(rig.rec().Hit_Count, 2);
    EXPECT_EQ(s.Image_Status[1].picture, Picture::Pose3);
}

// ---- No-click commands ----------------------------------------------------------------------------

TEST_F(FlagGame, KindFourInPoseTwoIsMetByNotClickingAndScoresAtTheEndOfItsTime) {
    Stage& s = begin(0);
    // Command 3 draws from kinds 2 to 5, so its 0.5 means 2 + 2 = 4.
    rig.random.push({0.5, 0.0, 0.5});  // kind 1, kind 0, kind 4
    show_command(1);
    press(kRightButton);  // pose 2, scored
    // Passes over command 2 without a press. It is kind 0 and asks for a flip, so leaving it alone
    // brings no point.
    show_command(3);
    EXPECT_EQ(s.Label_P4.text, "白上げないで赤上げない");
    ASSERT_EQ(rig.rec().Mode_No, kKeepBothWhiteFirst);
    const std::int64_t ends_at = *rig.timer.due();
    // Stops one millisecond short: the point for doing nothing must wait until the time for a
    // wrong press has run out.
    rig.timer.advance_to(ends_at - 1);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Hit_Count, 2);
    EXPECT_EQ(s.Image_Status[1].picture, Picture::Pose2);
    // The second slot, 108 + 26 = 134. It follows from the number of hits, not from the command,
    // which was the third.
    EXPECT_EQ(s.Image_Status[1].left, 134);
    EXPECT_EQ(s.Image_Status[1].top, 6.5);
    // Next command at once, without the blank.
    EXPECT_EQ(rig.rec().Stage_State, kFlagWaiting);
    EXPECT_EQ(rig.rec().Round_No, 4);
    EXPECT_EQ(s.Label_Score.text, "02/04/10");
}

class FlagLastCommandNoClick : public FlagGame, public ::testing::WithParamInterface<int> {};

// After the last command no further one appears to refresh the score, so the point given on the
// final tick has to reach the label by itself, and the trophy has to show the pose from command 1.
TEST_P(FlagLastCommandNoClick, ScoresWithThePoseOnShowAndTheScoreShowsItsNumber) {
    const int kind = GetParam();
    Stage& s = begin(0);
    rig.random.push({0.5});  // command 1: kind 1
    // Commands 2 to 9 get kinds 0 or 2. Left alone these score nothing, which keeps the count at 1
    // until the last command.
    for (int i = 2; i < 10; ++i) rig.random.push({0.0});
    // Command 10 draws from kinds 2 to 5: 0.5 gives 4 and 0.75 gives 5.
    rig.random.push({kind == 4 ? 0.5 : 0.75});
    show_command(1);
    press(kRightButton);  // pose 2
    show_command(10);
    ASSERT_EQ(rig.rec().Mode_No, kind);
    ASSERT_EQ(rig.rec().Hit_Count, 1);
    rig.timer.step();
    EXPECT_EQ(rig.rec().Hit_Count, 2);
    const Control& trophy = s.Image_Status[1];
    EXPECT_TRUE(trophy.visible);
    EXPECT_EQ(trophy.picture, Picture::Pose2);
    EXPECT_EQ(trophy.width, 24);
    EXPECT_EQ(trophy.height, 15);
    EXPECT_EQ(trophy.top, 6.5);
    // Two hits, tenth command, ten in all: the number stays at the last command and does not run
    // on to 11.
    EXPECT_EQ(s.Label_Score.text, "02/10/10");
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
}

INSTANTIATE_TEST_SUITE_P(Kinds4And5, FlagLastCommandNoClick, ::testing::Values(4, 5));

// ---- End of the game ----------------------------------------------------------------------------

struct PerfectCase {
    double draws;  // every command's draw
    int last_pose;
    int last_kind;
};

void PrintTo(const PerfectCase& k, std::ostream* os) { *os << "every draw " << k.draws; }

class FlagPerfectGame : public FlagGame, public ::testing::WithParamInterface<PerfectCase> {};

// Plays like a flawless player, answering by the kind in the record. The two cases end
// differently: in one the last point comes from a press, in the other from the tick that also ends
// the game.
TEST_P(FlagPerfectGame, EndsWithTheBoysLastPoseAndHidesBoyAndText) {
    const PerfectCase& k = GetParam();
    Stage& s = begin(0);
    rig.random.fallback = k.draws;
    // Remembered outside the record, because the end of the game resets the mode before it can be
    // checked.
    int last_kind = -1;
    while (rig.rec().Stage_State != kIdle) {
        ASSERT_TRUE(rig.timer.step());
        // Skips the blanks and the final idle state, where the mode is not a command to answer.
        if (rig.rec().Stage_State != kFlagWaiting) continue;
        last_kind = rig.rec().Mode_No;
        switch (rig.rec().Mode_No) {
            case kFlipWhite: case kKeepRedFlipWhite: press(kLeftButton); break;
            case kFlipRed: case kKeepWhiteFlipRed: press(kRightButton); break;
            default: break;  // met by leaving both flags
        }
    }
    ASSERT_EQ(rig.rec().Mode_No, kNotDragging);  // reset by the end of the game
    EXPECT_EQ(rig.rec().Hit_Count, 10);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    // The ending shows the last pose. With draws of 0 there are seven left and three right
    // presses, both odd, so both flags end up: pose 3. With 0.5 there are four right and three
    // left, which leaves the white flag alone: pose 1.
    EXPECT_EQ(s.Image_Ending.picture, pose_picture(k.last_pose));
    EXPECT_TRUE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Status[9].picture, pose_picture(k.last_pose));
    EXPECT_EQ(visible_poses(), 0);
    EXPECT_FALSE(s.Label_P4.visible);
    EXPECT_EQ(s.Label_Score.text, "10/10/10");
    EXPECT_EQ(last_kind, k.last_kind);
}

// Draw 0: kinds 0,0,2,0,0,2,0,0,0,2, the last one pressed. Draw 0.5: kinds 1,1,4,1,1,4,3,3,3,4, the last one not.
INSTANTIATE_TEST_SUITE_P(LastCommandPressedOrNot, FlagPerfectGame,
                         ::testing::Values(PerfectCase{0.0, 3, 2}, PerfectCase{0.5, 1, 4}));

// Ends the first game with both flags up, the pose furthest from the start, so a pose carried over
// into the next game would show in the picture and in the first text.
TEST_F(FlagGame, NextGameStartsInPoseZeroWithAOneFlagRaise) {
    Stage& s = begin(0);
    rig.random.fallback = 0.0;
    show_command(1);
    press(kLeftButton);  // pose 1
    show_command(2);
    rig.stage().Label_P4_MouseDown(kRightButton, 0, 0, 0);  // pose 3
    // Runs the rest of the game without presses until the timer has nothing left to do.
    while (rig.timer.step()) {
    }
    ASSERT_EQ(rig.rec().Stage_State, kIdle);

    // The first round starts after a finished game and the second after one that was broken off,
    // so both ways out must leave a clean start.
    for (const double draw : {0.0, kJustBelowOne}) {
        rig.random.push({draw});
        s.Command_Level_Click(0);
        rig.timer.step();
        rig.timer.step();
        // Read before the first command appears: the pose has to be back at 0 by then, since the
        // command's text depends on it.
        EXPECT_EQ(rig.rec().Item_No, 0);
        EXPECT_TRUE(s.Image_P4[0].visible);
        EXPECT_EQ(visible_poses(), 1);
        show_command(1);
        EXPECT_EQ(s.Label_P4.text, draw == 0.0 ? "白上げて" : "赤上げて");
        s.Command_End_Click(0);  // abort hides boy and text
        EXPECT_EQ(visible_poses(), 0);
        EXPECT_FALSE(s.Label_P4.visible);
    }
}

}  // namespace
}  // namespace porukami
