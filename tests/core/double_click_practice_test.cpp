// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The double-click practice: fish that come and go on the tick, and catching them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

constexpr int kFish = 1;
// The largest draw the source can give.
const double kTop = std::nextafter(1.0, 0.0);

// The first draw of a round that picks fish i.
double pick(int i) { return (i + 0.5) / 11; }

// Gives the text Label_Score should hold. Hits and round are padded to two digits and the round
// count is not, so score(1, 2, 10) is "01/02/10".
std::string score(int hits, int round, int rounds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", hits, round, rounds);
    return text;
}

// Counts over all the fish controls, so a result of 1 beside a check on one fish also proves that
// no earlier fish was left on show.
int visible_fish(const Stage& s) {
    int n = 0;
    for (const Control& fish : s.Image_P2) n += fish.visible ? 1 : 0;
    return n;
}

int visible_trophies(const Stage& s) {
    int n = 0;
    for (const Control& slot : s.Image_Status) n += slot.visible ? 1 : 0;
    return n;
}

struct LevelCase {
    int level;
    int period;
    int rounds;
};

class FishingGame : public ::testing::TestWithParam<LevelCase> {};

// Every third fish is caught; the others run out. The last fish is never caught.
TEST_P(FishingGame, RunsRoundMaxPeriodsFromFirstFishToEnd) {
    const LevelCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(kFish);
    rig.start_play(k.level);
    // The first fish comes half a period after play starts, not a whole one: 2000 at level 0, 200
    // at level 4. The tick times of the rounds are measured from here.
    const std::int64_t first = rig.timer.now() + k.period / 2;
    int hits = 0;
    int last_fish = -1;
    for (int round = 1; round <= k.rounds; ++round) {
        // Runs 1, 2 … 10, 0, 1 and so on. Two rounds in a row never get the same fish, so the
        // check that the last one is hidden cannot clash with the new one.
        const int fish = round % 11;
        // The tick takes three draws in this order: fish, x, y. They have to be queued before the
        // step that uses them.
        rig.random.push({pick(fish), 0.5, 0.25});
        ASSERT_TRUE(rig.timer.step());
        ASSERT_EQ(rig.timer.now(), first + (round - 1) * k.period) << "round " << round;
        EXPECT_EQ(rig.rec().Stage_State, kFishOnShow);
        EXPECT_EQ(rig.rec().Round_No, round);
        EXPECT_EQ(rig.rec().Item_No, fish);
        if (last_fish >= 0) {
            EXPECT_FALSE(s.Image_P2[last_fish].visible);
        }
        EXPECT_EQ(visible_fish(s), 1) << "round " << round;
        const Control& shown = s.Image_P2[fish];
        EXPECT_TRUE(shown.visible);
        // The place is the draw times the room left for this fish, cut to a whole pixel. For fish
        // 3 (75 wide) in a field 795 wide, 0.5 × 715 = 357.5 gives 357.
        const int px = static_cast<int>(std::trunc(0.5 * (rig.rec().Area_Width - 5 - shown.width)));
        const int py = 61 + static_cast<int>(std::trunc(0.25 * (rig.rec().Area_Height - shown.height)));
        EXPECT_EQ(rig.rec().Pos_X, px);
        EXPECT_EQ(rig.rec().Pos_Y, py);
        EXPECT_DOUBLE_EQ(shown.left, px);
        EXPECT_DOUBLE_EQ(shown.top, py);
        EXPECT_DOUBLE_EQ(shown.width, picture_info(fish_picture(fish)).width);
        EXPECT_DOUBLE_EQ(shown.height, picture_info(fish_picture(fish)).height);
        // An uncaught fish of the round before earned nothing.
        EXPECT_EQ(rig.rec().Hit_Count, hits);
        EXPECT_EQ(visible_trophies(s), hits);
        EXPECT_EQ(s.Label_Score.text, score(hits, round, k.rounds));
        EXPECT_EQ(rig.timer.interval(), k.period);
        EXPECT_EQ(*rig.timer.due(), rig.timer.now() + k.period);

        // Catches fall in rounds 1, 4, 7 and so on. Only level 0 needs the second condition, as
        // its last round is 10. It ends with 3 hits, level 1 with 5 and the levels of 20 rounds
        // with 7.
        if (round % 3 == 1 && round != k.rounds) {
            // A catch a quarter into the period must not move the next tick; the clock check at
            // the top of the loop would fail if it did.
            rig.timer.advance(k.period / 4);
            s.Image_P2_DblClick(fish);
            ++hits;
            EXPECT_EQ(rig.rec().Stage_State, kFishCaught);
            EXPECT_EQ(rig.rec().Hit_Count, hits);
            EXPECT_EQ(s.Label_Score.text, score(hits, round, k.rounds));
            EXPECT_EQ(visible_fish(s), 0);
        } else {
            // On show for the whole period.
            rig.timer.advance(k.period - 1);
            EXPECT_TRUE(shown.visible);
            EXPECT_EQ(rig.rec().Round_No, round);
        }
        last_fish = fish;
    }
    // The last fish gets its whole period too, so one more tick is needed to end the game, and
    // play lasts rounds × period: 40000 at level 0.
    ASSERT_TRUE(rig.timer.step());
    EXPECT_EQ(rig.timer.now() - first, static_cast<std::int64_t>(k.rounds) * k.period);
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_FALSE(rig.timer.enabled());
    EXPECT_EQ(visible_fish(s), 0);
    EXPECT_EQ(s.Label_Stage.text, "Game Over");
    EXPECT_TRUE(s.Label_Stage.visible);
    EXPECT_FALSE(s.Image_Ending.visible);
    EXPECT_EQ(rig.rec().Hit_Count, hits);
    EXPECT_EQ(s.Label_Score.text, score(hits, k.rounds, k.rounds));
    EXPECT_FALSE(rig.timer.step());
}

INSTANTIATE_TEST_SUITE_P(AllLevels, FishingGame,
                         ::testing::Values(LevelCase{0, 4000, 10}, LevelCase{1, 2500, 15}, LevelCase{2, 1000, 20},
                                           LevelCase{3, 700, 20}, LevelCase{4, 400, 20}),
                         [](const auto& info) { return "Level" + std::to_string(info.param.level); });

class FishingPractice : public ::testing::Test {
protected:
    void SetUp() override { rig.start_play(0); }
    Rig rig;
    // The initialiser opens the stage on rig, so rig has to be declared first. It runs while the
    // fixture is built, which puts it before SetUp starts play.
    Stage& s = rig.open(kFish);
};

TEST_F(FishingPractice, EarlyCatchLeavesTheFieldEmptyUntilTheDueTick) {
    rig.random.push({pick(6), 0.5, 0.5});
    rig.timer.step();
    const std::int64_t shown_at = rig.timer.now();
    rig.timer.advance(100);
    s.Image_P2_DblClick(6);
    EXPECT_EQ(rig.rec().Stage_State, kFishCaught);
    EXPECT_FALSE(s.Image_P2[6].visible);
    // The timer is left alone.
    EXPECT_TRUE(rig.timer.enabled());
    EXPECT_EQ(rig.timer.interval(), 4000);
    EXPECT_EQ(*rig.timer.due(), shown_at + 4000);
    // 100 + 3899 is one short of the period of 4000, so round 1 must still be running with nothing
    // on show.
    rig.timer.advance(3899);
    EXPECT_EQ(visible_fish(s), 0);
    EXPECT_EQ(rig.rec().Round_No, 1);
    rig.timer.advance(1);
    EXPECT_EQ(rig.rec().Round_No, 2);
    EXPECT_EQ(rig.rec().Stage_State, kFishOnShow);
    EXPECT_EQ(visible_fish(s), 1);
    EXPECT_EQ(s.Label_Score.text, "01/02/10");
}

TEST_F(FishingPractice, SameFishTwiceRunningMovesToItsNewPlace) {
    rig.random.push({pick(3), 0, 0, pick(3), kTop, kTop});
    rig.timer.step();
    EXPECT_DOUBLE_EQ(s.Image_P2[3].left, 0);
    EXPECT_DOUBLE_EQ(s.Image_P2[3].top, 61);
    rig.timer.step();
    EXPECT_EQ(rig.rec().Item_No, 3);
    EXPECT_EQ(rig.rec().Round_No, 2);
    EXPECT_TRUE(s.Image_P2[3].visible);
    // The largest draw is below 1, so the cut product is one less than the room: 795 − 5 − 75 =
    // 715 gives 714 across, and 507 − 38 = 469 gives 468 down, or 529 with the 61 above the field.
    EXPECT_DOUBLE_EQ(s.Image_P2[3].left, rig.rec().Area_Width - 6 - 75);
    EXPECT_DOUBLE_EQ(s.Image_P2[3].top, 61 + rig.rec().Area_Height - 38 - 1);
    EXPECT_DOUBLE_EQ(s.Image_P2[3].width, 75);
    EXPECT_DOUBLE_EQ(s.Image_P2[3].height, 38);
    // Caught, then drawn again: it comes back.
    s.Image_P2_DblClick(3);
    rig.random.push({pick(3), 0, 0});
    rig.timer.step();
    EXPECT_TRUE(s.Image_P2[3].visible);
    EXPECT_DOUBLE_EQ(s.Image_P2[3].left, 0);
    EXPECT_EQ(rig.rec().Stage_State, kFishOnShow);
}

TEST_F(FishingPractice, PerfectGameEndsWithTheLastFishEnlarged) {
    // 800 × 600: field 795 × 507; the seahorse (50 × 62) is fitted to 443 high.
    s.Command_End_Click(0);
    rig.start_play(2);
    for (int round = 1; round <= 20; ++round) {
        // Fish 5 comes in round 20 only, since round % 5 stays within 0 to 4. Its picture at the
        // end can therefore only stem from the last round.
        const int fish = round == 20 ? 5 : round % 5;
        rig.random.push({pick(fish), 0.5, 0.5});
        rig.timer.step();
        s.Image_P2_DblClick(fish);
    }
    EXPECT_EQ(rig.rec().Hit_Count, 20);
    EXPECT_EQ(visible_trophies(s), 20);
    rig.timer.step();
    EXPECT_EQ(rig.rec().Stage_State, kIdle);
    EXPECT_EQ(s.Label_Stage.text, "Perfect!!");
    EXPECT_TRUE(s.Image_Ending.visible);
    EXPECT_EQ(s.Image_Ending.picture, Picture::Fish5);
    // 443 × 50 / 62 is 357.3, hence 357. The picture is centred at (795 − 5) / 2 = 395 across, so
    // its left is 395 − 178.5 = 216.5, and its top is 61 + (507 − 443) / 2 = 93.
    EXPECT_DOUBLE_EQ(s.Image_Ending.width, 357);
    EXPECT_DOUBLE_EQ(s.Image_Ending.height, 443);
    EXPECT_DOUBLE_EQ(s.Image_Ending.left, 216.5);
    EXPECT_DOUBLE_EQ(s.Image_Ending.top, 93);
    EXPECT_EQ(visible_fish(s), 0);
    EXPECT_TRUE(s.Command_Level[3].visible);
    EXPECT_EQ(s.Label_Score.text, "20/20/20");
}

// Every field of the record, the timer and what is on show.
struct Snapshot {
    // Held by value, so a snapshot taken before a click does not change along with the stage.
    StageRecord rec;
    std::optional<std::int64_t> due;
    std::string score;
    int fish, trophies;

    static Snapshot of(Rig& rig) {
        return {rig.rec(), rig.timer.due(), rig.stage().Label_Score.text, visible_fish(rig.stage()),
                visible_trophies(rig.stage())};
    }
};

// The checks are not fatal, so one run reports each compared field that differs instead of
// stopping at the first.
void expect_same(const Snapshot& a, const Snapshot& b) {
    EXPECT_EQ(a.rec.Stage_State, b.rec.Stage_State);
    EXPECT_EQ(a.rec.Hit_Count, b.rec.Hit_Count);
    EXPECT_EQ(a.rec.Round_No, b.rec.Round_No);
    EXPECT_EQ(a.rec.Item_No, b.rec.Item_No);
    EXPECT_EQ(a.rec.Pos_X, b.rec.Pos_X);
    EXPECT_EQ(a.rec.Pos_Y, b.rec.Pos_Y);
    EXPECT_EQ(a.rec.Mode_No, b.rec.Mode_No);
    EXPECT_EQ(a.due, b.due);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.fish, b.fish);
    EXPECT_EQ(a.trophies, b.trophies);
}

// moment_name uses the value as an index, so a new moment needs its name at the same place in that
// list.
enum class Moment { Idle, Ready, Go, Caught, AfterEnd };

std::string moment_name(const ::testing::TestParamInfo<Moment>& info) {
    const char* names[] = {"Idle", "Ready", "Go", "Caught", "AfterEnd"};
    return names[static_cast<int>(info.param)];
}

class FishingIgnoredDoubleClick : public ::testing::TestWithParam<Moment> {};

TEST_P(FishingIgnoredDoubleClick, ChangesNothing) {
    Rig rig;
    Stage& s = rig.open(kFish);
    // A draw that is not scripted gives 2.5 / 11, which picks fish 2 in whatever round it falls.
    // The clicks below can then aim at a known fish.
    rig.random.fallback = pick(2);
    switch (GetParam()) {
        case Moment::Idle: break;
        case Moment::Ready: s.Command_Level_Click(4); break;
        case Moment::Go:
            s.Command_Level_Click(4);
            rig.timer.step();
            break;
        case Moment::Caught:
            rig.start_play(4);
            rig.timer.step();
            s.Image_P2_DblClick(2);
            break;
        case Moment::AfterEnd:
            rig.start_play(4);
            while (rig.timer.step()) {
            }
            break;
    }
    const Snapshot before = Snapshot::of(rig);
    s.Image_P2_DblClick(2);
    s.Image_P2_DblClick(0);
    expect_same(before, Snapshot::of(rig));
}

INSTANTIATE_TEST_SUITE_P(Moments, FishingIgnoredDoubleClick,
                         ::testing::Values(Moment::Idle, Moment::Ready, Moment::Go, Moment::Caught, Moment::AfterEnd),
                         moment_name);

// The icon expected in a 24 × 24 cell: the long side becomes 24, the short side is scaled to match
// and the icon is centred. Fish 5 (50 × 62) gives 24 × 50 / 62 = 19.4, so it is 19 wide and starts
// 2.5 into the cell.
struct IconCase {
    int fish;
    double width, height;
    double dx, top;  // left edge from the cell's left edge
};

class FishTrophy : public ::testing::TestWithParam<IconCase> {};

// Fish k is caught as the (k + 1)th catch, so the cell moves along the row with the case.
TEST_P(FishTrophy, FitsTheLongSideOfTheFish) {
    const IconCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(kFish);
    // Level 1 has 15 rounds, enough for the 11 catches that fish 10 needs; level 0 would end after
    // 10.
    rig.start_play(1);
    for (int round = 1; round <= k.fish; ++round) {
        rig.random.push({pick(7), 0.5, 0.5});
        rig.timer.step();
        s.Image_P2_DblClick(7);
    }
    rig.random.push({pick(k.fish), 0.5, 0.5});
    rig.timer.step();
    s.Image_P2_DblClick(k.fish);
    ASSERT_EQ(rig.rec().Hit_Count, k.fish + 1);
    const Control& slot = s.Image_Status[static_cast<std::size_t>(k.fish)];
    const double x = 82 + 26.0 * rig.rec().Hit_Count;
    EXPECT_TRUE(slot.visible);
    EXPECT_EQ(slot.picture, fish_picture(k.fish));
    EXPECT_DOUBLE_EQ(slot.width, k.width);
    EXPECT_DOUBLE_EQ(slot.height, k.height);
    EXPECT_DOUBLE_EQ(slot.left, x + k.dx);
    EXPECT_DOUBLE_EQ(slot.top, k.top);
    EXPECT_EQ(visible_trophies(s), k.fish + 1);
}

INSTANTIATE_TEST_SUITE_P(ElevenFish, FishTrophy,
                         ::testing::Values(IconCase{0, 24, 24, 0, 2}, IconCase{1, 24, 17, 0, 5.5},
                                           IconCase{2, 24, 13, 0, 7.5}, IconCase{3, 24, 12, 0, 8},
                                           IconCase{4, 24, 24, 0, 2}, IconCase{5, 19, 24, 2.5, 2},
                                           IconCase{6, 24, 14, 0, 7}, IconCase{7, 24, 12, 0, 8},
                                           IconCase{8, 24, 20, 0, 4}, IconCase{9, 24, 19, 0, 4.5},
                                           IconCase{10, 24, 19, 0, 4.5}),
                         [](const auto& info) { return "Fish" + std::to_string(info.param.fish); });

struct ChoiceCase {
    double r1;
    int fish;
};

class FishChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FishChoice, CutsTheFirstDrawTimesEleven) {
    Rig rig;
    Stage& s = rig.open(kFish);
    rig.start_play(0);
    rig.random.push({GetParam().r1, 0.5, 0.5});
    rig.timer.step();
    EXPECT_EQ(rig.rec().Item_No, GetParam().fish);
    EXPECT_TRUE(s.Image_P2[GetParam().fish].visible);
    EXPECT_EQ(visible_fish(s), 1);
    // Exactly three draws for a round. With any other number, the scripts of several rounds queued
    // at once would slip out of step.
    EXPECT_EQ(rig.random.draws, 3);
}

INSTANTIATE_TEST_SUITE_P(Draws, FishChoice,
                         ::testing::Values(ChoiceCase{0.0, 0}, ChoiceCase{0.09, 0}, ChoiceCase{0.091, 1},
                                           ChoiceCase{0.5, 5}, ChoiceCase{0.909, 9}, ChoiceCase{0.91, 10},
                                           ChoiceCase{kTop, 10}));

struct BoundsCase {
    int fish;
    int client_width, client_height;
};

class FishPlace : public ::testing::TestWithParam<BoundsCase> {};

// Lowest and highest draws put the fish at the field's edges, for its own size.
TEST_P(FishPlace, StaysInsideTheFieldForItsSize) {
    const BoundsCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(kFish, k.client_width, k.client_height);
    rig.start_play(0);
    const double r1 = k.fish == 10 ? kTop : pick(k.fish);
    // Round one gets the highest draws and round two the lowest, so the same control has to cross
    // the whole field.
    rig.random.push({r1, kTop, kTop, r1, 0, 0});
    const Control& fish = s.Image_P2[static_cast<std::size_t>(k.fish)];
    const int w = static_cast<int>(fish.width), h = static_cast<int>(fish.height);
    const int A = rig.rec().Area_Width, B = rig.rec().Area_Height;

    rig.timer.step();
    ASSERT_EQ(rig.rec().Item_No, k.fish);
    // For fish 5 (50 wide) at 800 × 600 this is 795 − 6 − 50 = 739.
    EXPECT_EQ(rig.rec().Pos_X, A - 6 - w);
    EXPECT_EQ(rig.rec().Pos_Y, 61 + B - h - 1);
    EXPECT_DOUBLE_EQ(fish.left, A - 6 - w);
    EXPECT_DOUBLE_EQ(fish.top, 61 + B - h - 1);

    rig.timer.step();
    EXPECT_EQ(rig.rec().Pos_X, 0);
    EXPECT_EQ(rig.rec().Pos_Y, 61);
    EXPECT_DOUBLE_EQ(fish.left, 0);
    EXPECT_DOUBLE_EQ(fish.top, 61);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FishPlace,
                         ::testing::Values(BoundsCase{0, 800, 600}, BoundsCase{5, 800, 600}, BoundsCase{6, 801, 571},
                                           BoundsCase{10, 800, 600}, BoundsCase{1, 640, 456},
                                           BoundsCase{10, 1367, 731}));

}  // namespace
}  // namespace porukami
