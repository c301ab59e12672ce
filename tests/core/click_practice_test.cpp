// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The click practice: the haniwa's round timeline, hits, its random places and the end of its games.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// The expected timing of one level in milliseconds, written out as numbers so that the tests don't
// repeat the code's own arithmetic.
struct LevelTiming {
    int level;
    int base;      // L
    int rounds;
    int lead_in;   // the period the lead-in leaves behind
    int up;        // up frame, and the empty field after a round
    int round;     // a round without a hit
    int smashed;   // the smashed figure after a hit
};

// With L as the base, the lead-in is L / 2, up is L - 200, a round is 2 * up + 200 and smashed is
// up / 2. Level 4 gives 200, 200, 600 and 100.
const LevelTiming kLevels[] = {
    {0, 4000, 10, 2000, 3800, 7800, 1900},
    {1, 2500, 15, 1250, 2300, 4800, 1150},
    {2, 1000, 20, 500, 800, 1800, 400},
    {3, 700, 20, 350, 500, 1200, 250},
    {4, 400, 20, 200, 200, 600, 100},
};

// Formats through snprintf, independently of score_text, so a mistake in the hand-written digits
// can't hide in the expected value as well.
std::string score(int hits, int round, int rounds) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", hits, round, rounds);
    return text;
}

// What the play field and the timer show right after one tick.
struct Frame {
    // The rig's clock in milliseconds at the tick.
    std::int64_t at;
    bool shown;
    Picture picture;  // None while hidden
    int period;       // -1 once the timer is stopped
    int state;
    // Counts finished rounds, so it is one behind the round in the score while the figure is out.
    int round_no;
    std::string score;
    friend bool operator==(const Frame&, const Frame&) = default;
};

std::ostream& operator<<(std::ostream& os, const Frame& f) {
    return os << "{at " << f.at << (f.shown ? " shown " : " hidden ") << static_cast<int>(f.picture) << " period "
              << f.period << " state " << f.state << " round " << f.round_no << " " << f.score << "}";
}

// A hidden figure reads as None and a stopped timer as -1, so leftovers in a picture or an
// interval that has no effect can't fail a comparison.
Frame frame_now(Rig& rig) {
    const Control& figure = rig.stage().Image_P1[0];
    return {rig.timer.now(),
            figure.visible,
            figure.visible ? figure.picture : Picture::None,
            rig.timer.enabled() ? rig.timer.interval() : -1,
            rig.rec().Stage_State,
            rig.rec().Round_No,
            rig.stage().Label_Score.text};
}

// Runs once for each row of kLevels.
class ClickTimeline : public ::testing::TestWithParam<LevelTiming> {};

// Plays a whole game without a click and compares each tick with a computed timeline. On level 0 a
// round runs 100 + 3800 + 100 + 3800 = 7800 ms, and ten of them take 78000 ms.
TEST_P(ClickTimeline, NoHitGameRunsHalfUpHalfEmptyEveryRoundThenEnds) {
    const LevelTiming& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0);
    rig.start_play(k.level);
    // start_play returns with the lead-in done and its period still running, so the first pop-up
    // comes one such period from now.
    const std::int64_t first_popup = rig.timer.now() + k.lead_in;

    std::vector<Frame> seen;
    // The hook is set after the lead-in, so the list starts with the first pop-up.
    rig.program.after_tick = [&] { seen.push_back(frame_now(rig)); };
    // The guard ends the loop if the game never stops its timer. The longest game needs 20 * 4 + 1
    // = 81 ticks, far below 1000.
    for (int guard = 0; rig.timer.due() && guard < 1000; ++guard) rig.timer.step();

    std::vector<Frame> expected;
    std::int64_t t = first_popup;
    for (int r = 0; r < k.rounds; ++r) {
        const std::string text = score(0, r + 1, k.rounds);
        expected.push_back({t, true, Picture::HaniwaHalf, 100, 3, r, text});
        // The values in braces are evaluated from left to right, so t has already moved on when it
        // is stored as the frame's time.
        expected.push_back({t += 100, true, Picture::HaniwaUp, k.up, 3, r, text});
        expected.push_back({t += k.up, true, Picture::HaniwaHalf, 100, 3, r, text});
        // The score keeps the finished round's number until the next pop-up.
        expected.push_back({t += 100, false, Picture::None, k.up, 3, r + 1, text});
        // The empty field lasts as long as the up frame, and the next round starts at its end.
        t += k.up;
    }
    // The closing tick falls where another pop-up would have come. It stops the timer and returns
    // to the idle state, with the round count at its maximum.
    expected.push_back({t, false, Picture::None, -1, 0, k.rounds, score(0, k.rounds, k.rounds)});
    EXPECT_EQ(seen, expected);

    EXPECT_EQ(t - first_popup, static_cast<std::int64_t>(k.rounds) * k.round);
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
    EXPECT_EQ(rig.rec().Hit_Count, 0);
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ClickTimeline, ::testing::ValuesIn(kLevels));

// The values serve as indexes into the tables of names, lengths and looks, so their order must
// follow the order of the frames in a round.
enum class HitFrame { Rising, Up, Sinking };

struct HitCase {
    LevelTiming level;
    HitFrame frame;
};

// GoogleTest accepts letters, digits and underscores in these names; the result reads like
// Level0Rising.
std::string hit_case_name(const ::testing::TestParamInfo<HitCase>& info) {
    const char* frames[] = {"Rising", "Up", "Sinking"};
    return "Level" + std::to_string(info.param.level.level) + frames[static_cast<int>(info.param.frame)];
}

// Five levels with three frames each make 15 cases.
std::vector<HitCase> all_hit_cases() {
    std::vector<HitCase> cases;
    for (const LevelTiming& l : kLevels) {
        for (HitFrame f : {HitFrame::Rising, HitFrame::Up, HitFrame::Sinking}) cases.push_back({l, f});
    }
    return cases;
}

class ClickHit : public ::testing::TestWithParam<HitCase> {};

// Clicked in the last millisecond of its frame: the frame must still count, and what is left of the
// round must be skipped.
TEST_P(ClickHit, CountsInEveryOutFrameAndCutsTheRoundShort) {
    const LevelTiming& k = GetParam().level;
    const int frame = static_cast<int>(GetParam().frame);
    // The lengths and looks of the three frames in which the figure is out, indexed by HitFrame.
    const int lengths[] = {100, k.up, 100};
    const Picture looks[] = {Picture::HaniwaHalf, Picture::HaniwaUp, Picture::HaniwaHalf};

    Rig rig;
    Stage& s = rig.open(0);
    rig.start_play(k.level);
    // One step brings the pop-up, so frame 0 needs one step and frame 2 needs three.
    for (int i = 0; i <= frame; ++i) rig.timer.step();
    ASSERT_EQ(s.Image_P1[0].picture, looks[frame]);
    // Stops 1 ms before the tick that would end the frame, and the look is checked again to prove
    // that tick has not run.
    rig.timer.advance(lengths[frame] - 1);
    ASSERT_EQ(s.Image_P1[0].picture, looks[frame]);
    // Kept from before the click, because the smashed figure must appear where the figure was hit.
    const double left = s.Image_P1[0].left, top = s.Image_P1[0].top;

    const std::int64_t hit_at = rig.timer.now();
    s.Image_P1_Click(0);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaHit);
    // Item_No jumps to 3 from whichever frame was showing, so the next tick closes the round.
    EXPECT_EQ(rig.rec().Item_No, 3);
    EXPECT_TRUE(s.Image_P1[0].visible);
    EXPECT_EQ(s.Image_P1[0].picture, Picture::HaniwaSmashed);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].left, left);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].top, top);
    // The score counts the hit at once, while the round number stays at the round still under way.
    EXPECT_EQ(s.Label_Score.text, score(1, 1, k.rounds));
    const Control& trophy = s.Image_Status[0];
    EXPECT_TRUE(trophy.visible);
    EXPECT_EQ(trophy.picture, Picture::HaniwaSmashed);
    // The figure is 91 x 81, so at a height of 24 its width is 91 / 81 * 24, rounded to 27.
    // Centring it in the 24-wide cell at 108 gives 108 - 1.5 = 106.5.
    EXPECT_DOUBLE_EQ(trophy.left, 106.5);
    EXPECT_DOUBLE_EQ(trophy.top, 2);
    EXPECT_DOUBLE_EQ(trophy.width, 27);
    EXPECT_DOUBLE_EQ(trophy.height, 24);
    EXPECT_EQ(rig.timer.interval(), k.smashed);
    // The smashed period counts from the click, not from the tick that began the frame.
    EXPECT_EQ(rig.timer.due(), hit_at + k.smashed);

    // A second click on the smashed figure is ignored.
    rig.timer.advance(k.smashed / 2);
    s.Image_P1_Click(0);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaHit);
    EXPECT_FALSE(s.Image_Status[1].visible);
    // An ignored click must not restart the period either, or repeated clicks could hold the round
    // open.
    EXPECT_EQ(rig.timer.due(), hit_at + k.smashed);

    // The figure stays for the whole smashed period and goes exactly at its end.
    rig.timer.advance_to(hit_at + k.smashed - 1);
    EXPECT_EQ(s.Image_P1[0].picture, Picture::HaniwaSmashed);
    EXPECT_TRUE(s.Image_P1[0].visible);
    rig.timer.advance(1);
    EXPECT_FALSE(s.Image_P1[0].visible);
    // Back in the state for an open round, so the next figure can be hit.
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    EXPECT_EQ(rig.rec().Round_No, 1);
    EXPECT_EQ(rig.rec().Item_No, 0);
    EXPECT_EQ(rig.timer.interval(), k.up);
    EXPECT_EQ(s.Label_Score.text, score(1, 1, k.rounds));

    rig.timer.advance(k.up - 1);
    EXPECT_FALSE(s.Image_P1[0].visible);
    rig.timer.advance(1);
    EXPECT_TRUE(s.Image_P1[0].visible);
    EXPECT_EQ(s.Image_P1[0].picture, Picture::HaniwaHalf);
    EXPECT_EQ(s.Label_Score.text, score(1, 2, k.rounds));
    // Two ticks of lead-in, one for each frame reached, then the close of the round and the next
    // pop-up. Any frame left after the hit would raise the count.
    EXPECT_EQ(rig.timer.ticks(), 2 + frame + 1 + 2);
}

INSTANTIATE_TEST_SUITE_P(LevelsAndFrames, ClickHit, ::testing::ValuesIn(all_hit_cases()), hit_case_name);

class ClickPerfectGame : public ::testing::TestWithParam<LevelTiming> {};

// Hit 50 ms after every pop-up: the last round still closes one smashed period after its hit,
// and the end follows L - 200 later.
TEST_P(ClickPerfectGame, EveryRoundHitFillsTheRowAndEndsPerfect) {
    const LevelTiming& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0);
    rig.start_play(k.level);
    const std::int64_t first_popup = rig.timer.now() + k.lead_in;
    std::int64_t last_hit = 0;
    // Each round takes two ticks: the pop-up, and the close after the smashed period. The hit
    // falls between them, 50 ms after the pop-up.
    for (int r = 0; r < k.rounds; ++r) {
        rig.timer.step();
        ASSERT_EQ(rig.rec().Item_No, 1);
        rig.timer.advance(50);
        last_hit = rig.timer.now();
        s.Image_P1_Click(0);
        rig.timer.step();
        ASSERT_EQ(rig.timer.now(), last_hit + k.smashed);
        ASSERT_FALSE(s.Image_P1[0].visible);
        ASSERT_EQ(rig.rec().Round_No, r + 1);
    }
    // The last round is closed, but the game stays open through one more empty field before the
    // ending appears.
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    rig.timer.advance(k.up - 1);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    rig.timer.advance(1);
    // On level 4 this is 20 * (50 + 100 + 200) = 7000 ms after the first pop-up.
    EXPECT_EQ(rig.timer.now(), first_popup + static_cast<std::int64_t>(k.rounds) * (50 + k.smashed + k.up));
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.due());
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    EXPECT_EQ(s.Image_Ending.picture, Picture::HaniwaSmashed);
    EXPECT_EQ(rig.rec().Hit_Count, k.rounds);
    EXPECT_EQ(s.Label_Score.text, score(k.rounds, k.rounds, k.rounds));
    // Goes through all 20 cells, so a game of 10 rounds also proves that cells 11 to 20 stay
    // hidden.
    for (int n = 1; n <= 20; ++n) {
        const Control& slot = s.Image_Status[static_cast<std::size_t>(n - 1)];
        ASSERT_EQ(slot.visible, n <= k.rounds) << n;
        if (n > k.rounds) continue;
        EXPECT_EQ(slot.picture, Picture::HaniwaSmashed) << n;
        // The cell starts at 82 + 26 * n and the 27-wide picture hangs over by 1.5 on the left; n
        // = 1 gives 106.5.
        EXPECT_DOUBLE_EQ(slot.left, 80.5 + 26 * n) << n;
        EXPECT_DOUBLE_EQ(slot.top, 2) << n;
        EXPECT_DOUBLE_EQ(slot.width, 27) << n;
        EXPECT_DOUBLE_EQ(slot.height, 24) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, ClickPerfectGame, ::testing::ValuesIn(kLevels));

// A single hit in the final round must cut that round short like any other, yet the game is not
// perfect and ends with the ordinary caption.
TEST(ClickPractice, HitInTheLastRoundOnlyStillEndsTheGameOnTime) {
    const LevelTiming& k = kLevels[2];
    Rig rig;
    Stage& s = rig.open(0);
    rig.start_play(k.level);
    // Round_No reaches 19 when the nineteenth round closes, which leaves the game waiting for its
    // last pop-up.
    for (int guard = 0; rig.rec().Round_No < k.rounds - 1 && guard < 1000; ++guard) rig.timer.step();
    rig.timer.step();  // last pop-up
    rig.timer.step();  // up
    ASSERT_EQ(rig.rec().Item_No, 2);
    const std::int64_t hit_at = rig.timer.now();
    s.Image_P1_Click(0);
    EXPECT_EQ(s.Label_Score.text, score(1, 20, 20));
    rig.timer.step();
    EXPECT_EQ(rig.timer.now(), hit_at + k.smashed);
    EXPECT_EQ(rig.rec().Round_No, k.rounds);
    EXPECT_EQ(rig.rec().Stage_State, kHaniwaOut);
    // One more period of empty field, then the ending.
    rig.timer.step();
    EXPECT_EQ(rig.timer.now(), hit_at + k.smashed + k.up);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
    EXPECT_TRUE(s.Image_Status[0].visible);
    EXPECT_FALSE(s.Image_Status[1].visible);
}

// Covers the moments without a figure on the field outside of play: idle, both captions of the
// lead-in, and after the end.
TEST(ClickPractice, ClicksWithoutAFigureChangeNothing) {
    Rig rig;
    Stage& s = rig.open(0);
    // Takes a copy of the record and the due time first, then clicks and compares. The moment is
    // printed with a failure to tell the calls apart.
    auto expect_ignored = [&](const char* moment) {
        const StageRecord before = rig.rec();
        const auto due = rig.timer.due();
        const std::string text = s.Label_Score.text;
        s.Image_P1_Click(0);
        EXPECT_EQ(rig.rec().Stage_State, before.Stage_State) << moment;
        EXPECT_EQ(rig.rec().Hit_Count, before.Hit_Count) << moment;
        EXPECT_EQ(rig.rec().Item_No, before.Item_No) << moment;
        EXPECT_EQ(rig.timer.due(), due) << moment;
        EXPECT_EQ(s.Label_Score.text, text) << moment;
        EXPECT_FALSE(s.Image_P1[0].visible) << moment;
        EXPECT_FALSE(s.Image_Status[0].visible) << moment;
    };
    expect_ignored("idle before any game");
    s.Command_Level_Click(4);
    expect_ignored("Ready...");
    rig.timer.step();
    ASSERT_EQ(s.Label_Stage.text, "Go!!");
    expect_ignored("Go!!");
    // Plays the game out without a hit, so no trophy can be left when the last check looks at the
    // first cell.
    for (int guard = 0; rig.timer.due() && guard < 1000; ++guard) rig.timer.step();
    ASSERT_EQ(s.Label_Stage.text, "Game Over");
    expect_ignored("after the end");
    EXPECT_FALSE(rig.timer.enabled());
}

// Window size, the two draws handed to the game, and the place expected for them. The place is in
// window coordinates, so y includes the toolbar's 61.
struct PlaceCase {
    int width, height;
    double r1, r2;
    int x, y;
};

class ClickPlace : public ::testing::TestWithParam<PlaceCase> {};

// The product of draw and range is cut off, not rounded. On 801 x 571, 0.25 * 700 gives x = 175,
// and 0.5 * 397 = 198.5 gives y = 198 + 61 = 259.
TEST_P(ClickPlace, FigurePopsUpAtTheTruncatedDraws) {
    const PlaceCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0, k.width, k.height);
    rig.start_play(0);
    rig.random.push({k.r1, k.r2});
    // Taken just before the tick, so the check counts the draws of this one pop-up.
    const int draws = rig.random.draws;
    rig.timer.step();
    EXPECT_EQ(rig.random.draws, draws + 2);
    EXPECT_EQ(rig.rec().Pos_X, k.x);
    EXPECT_EQ(rig.rec().Pos_Y, k.y);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].left, k.x);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].top, k.y);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].width, 91);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].height, 81);
}

// The largest double below 1, which is also the highest value StdRandom::next can return, so it
// reaches the far edge of the range.
const double kJustBelowOne = std::nextafter(1.0, 0.0);

// 800 x 600: field 795 x 507, left 0 … 698, top 61 … 486. 801 x 571: field 796 x 478, left 0 … 699,
// top 61 … 457. 0.5 × 699 = 349.5 and 0.6 × 426 = 255.6 tell truncation from rounding.
INSTANTIATE_TEST_SUITE_P(DrawsAndFields, ClickPlace,
                         ::testing::Values(PlaceCase{800, 600, 0.0, 0.0, 0, 61},
                                           PlaceCase{800, 600, kJustBelowOne, kJustBelowOne, 698, 486},
                                           PlaceCase{800, 600, 0.5, 0.6, 349, 316},
                                           PlaceCase{801, 571, 0.0, 0.0, 0, 61},
                                           PlaceCase{801, 571, kJustBelowOne, kJustBelowOne, 699, 457},
                                           PlaceCase{801, 571, 0.25, 0.5, 175, 259}));

TEST(ClickPractice, EveryRoundDrawsItsOwnPlaceFirstXThenY) {
    Rig rig;
    Stage& s = rig.open(0);
    rig.start_play(4);
    // Two pairs, the second with its values swapped, so taking y before x would show in both
    // rounds.
    rig.random.push({0.1, 0.9, 0.9, 0.1});
    rig.timer.step();
    EXPECT_EQ(rig.rec().Pos_X, 69);        // trunc(0.1 × 699)
    EXPECT_EQ(rig.rec().Pos_Y, 61 + 383);  // trunc(0.9 × 426)
    // Up, sinking and the empty field, the three ticks between one pop-up and the next.
    for (int i = 0; i < 3; ++i) rig.timer.step();
    EXPECT_EQ(rig.random.draws, 2);  // none between pop-ups
    ASSERT_FALSE(s.Image_P1[0].visible);
    rig.timer.step();
    EXPECT_EQ(rig.random.draws, 4);
    // The swapped draws give trunc(0.9 * 699) = 629 and trunc(0.1 * 426) = 42.
    EXPECT_EQ(rig.rec().Pos_X, 629);
    EXPECT_EQ(rig.rec().Pos_Y, 61 + 42);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].left, 629);
    EXPECT_DOUBLE_EQ(s.Image_P1[0].top, 103);
}

}  // namespace
}  // namespace porukami
