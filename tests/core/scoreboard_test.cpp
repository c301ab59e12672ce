// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score text and the trophy row: every picture's icon, the score formats, filling and clearing.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// Opens a Stage through a Rig, starts a level, writes Hit_Count into the record by hand, calls
// Add_Trophy, Show_Score or Clear_Stage and reads the controls back. Add_Trophy takes its cell
// from Hit_Count, so the count is set before the call. To show that an operation touched nothing
// else, tests take looks and a copy of the record just before it, then hand both to
// expect_unchanged_except and same_record afterwards. Those copies come after the test's own
// writes, which would otherwise count as changes. A control name that find does not know ends the
// test with an exception.
const Control& find(Stage& s, const std::string& name) {
    for (const Control* c : s.all) {
        if (c->name == name) return *c;
    }
    throw std::runtime_error("no control " + name);
}

// What a control shows, to tell that an operation left it alone.
struct Look {
    std::string name;
    double left, top, width, height;
    bool visible, enabled;
    std::string text;
    Picture picture;
    // The defaulted comparison covers each member and compares the doubles exactly, so a shift of
    // a fraction of a pixel counts as a change.
    friend bool operator==(const Look&, const Look&) = default;
};

// Returns copies in the order of s.all, so later writes to the stage do not reach them.
// expect_unchanged_except pairs two such lists by index and relies on that order staying the same.
std::vector<Look> looks(const Stage& s) {
    std::vector<Look> out;
    for (const Control* c : s.all) {
        // The values are matched to Look's members by position, so this order has to follow the
        // declaration.
        out.push_back({c->name, c->left, c->top, c->width, c->height, c->visible, c->enabled, c->text, c->picture});
    }
    return out;
}

// Compares field by field: a field added to StageRecord goes unnoticed by these tests until it is
// listed here too.
bool same_record(const StageRecord& a, const StageRecord& b) {
    return a.Area_Width == b.Area_Width && a.Area_Height == b.Area_Height && a.Pos_X == b.Pos_X &&
           a.Pos_Y == b.Pos_Y && a.Level_No == b.Level_No && a.Stage_State == b.Stage_State &&
           a.Round_No == b.Round_No && a.Round_Max == b.Round_Max && a.Hit_Count == b.Hit_Count &&
           a.Level_Speed == b.Level_Speed && a.Item_No == b.Item_No && a.Mode_No == b.Mode_No;
}

// Every control but the listed ones looks as before.
void expect_unchanged_except(const std::vector<Look>& before, const std::vector<Look>& after,
                             const std::vector<std::string>& changed) {
    // Guards the indexing of `after` below. A failed ASSERT leaves this helper only; the calling
    // test carries on.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        bool exempt = false;
        // A name that matches no control exempts nothing, and an empty list means that not one
        // control may differ.
        for (const std::string& name : changed) exempt = exempt || before[i].name == name;
        if (!exempt) {
            // EXPECT rather than ASSERT, so one run names all the controls that changed.
            EXPECT_TRUE(before[i] == after[i]) << before[i].name << " changed";
        }
    }
}

// One row of the icon table. The scaled side is rounded to whole pixels and the icon is then
// centred in a 24 px square: 50 × 62 fitted by its long side gives 50 · 24 / 62 = 19.35, so 19
// wide, and (24 − 19) / 2 = 2.5 from the cell's left edge.
struct IconCase {
    const char* holder;  // the view whose picture and size the practice passes
    // Checked against the real control before use, because the expected icon sizes are worked out
    // from these numbers.
    int w, h;
    Fit fit;
    int cell;  // Hit_Count when the trophy is added
    double icon_width, icon_height;
    // Negative when the icon is wider than its cell and reaches over the edge.
    double left_from_cell;  // icon left minus the cell's left edge
    // Counted from the stage's origin, not from the cell: 2 + (24 − height) / 2, so an icon 17
    // high sits at 5.5.
    double top;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// IconCase. A failure then reads "Image_P2(1) in cell 3" and not a dump of bytes.
void PrintTo(const IconCase& k, std::ostream* os) { *os << k.holder << " in cell " << k.cell; }

class TrophyIcon : public ::testing::TestWithParam<IconCase> {};

TEST_P(TrophyIcon, FillsItsCellAsFittedAndLeavesTheRestAlone) {
    const IconCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(2);  // a 20-round game, so every cell can be reached
    const Control& holder = find(s, k.holder);
    ASSERT_EQ(holder.width, k.w);
    ASSERT_EQ(holder.height, k.h);
    ASSERT_NE(holder.picture, Picture::None);
    // Looks the picture up the other way round: its own entry must name the same holder as the
    // table row. STREQ compares the characters, not the pointers.
    ASSERT_STREQ(picture_info(holder.picture).holder, k.holder);

    // Set before the two snapshots, so that the test's own write is not taken for a change made by
    // Add_Trophy.
    rig.rec().Hit_Count = k.cell;
    const StageRecord rec_before = rig.rec();
    const std::vector<Look> before = looks(s);
    s.Add_Trophy(holder.picture, holder.width, holder.height, k.fit);

    // Cells count from 1 and the array from 0: cell 20 is Image_Status[19].
    const Control& slot = s.Image_Status[static_cast<std::size_t>(k.cell - 1)];
    // Left edge of the cell: 108 for cell 1 and 602 for cell 20. The pitch of 26 leaves 2 px
    // between icons 24 wide.
    const double X = 82 + 26.0 * k.cell;
    EXPECT_EQ(slot.picture, holder.picture);
    EXPECT_TRUE(slot.visible);
    EXPECT_DOUBLE_EQ(slot.width, k.icon_width);
    EXPECT_DOUBLE_EQ(slot.height, k.icon_height);
    EXPECT_DOUBLE_EQ(slot.left, X + k.left_from_cell);
    EXPECT_DOUBLE_EQ(slot.top, k.top);
    expect_unchanged_except(before, looks(s), {slot.name});
    EXPECT_TRUE(same_record(rec_before, rig.rec()));
}

INSTANTIATE_TEST_SUITE_P(
    EveryTrophyPicture, TrophyIcon,
    ::testing::Values(
        // The haniwa is wider than high: it fills the height and spills 1.5 px past each side.
        IconCase{"Image_P1(3)", 91, 81, Fit_Height, 1, 27, 24, -1.5, 2},
        IconCase{"Image_P2(0)", 65, 65, Fit_Long_Side, 2, 24, 24, 0, 2},
        IconCase{"Image_P2(1)", 86, 60, Fit_Long_Side, 3, 24, 17, 0, 5.5},
        IconCase{"Image_P2(2)", 85, 46, Fit_Long_Side, 4, 24, 13, 0, 7.5},
        IconCase{"Image_P2(3)", 75, 38, Fit_Long_Side, 5, 24, 12, 0, 8},
        IconCase{"Image_P2(4)", 64, 64, Fit_Long_Side, 6, 24, 24, 0, 2},
        IconCase{"Image_P2(5)", 50, 62, Fit_Long_Side, 7, 19, 24, 2.5, 2},
        IconCase{"Image_P2(6)", 88, 53, Fit_Long_Side, 8, 24, 14, 0, 7},
        IconCase{"Image_P2(7)", 64, 32, Fit_Long_Side, 9, 24, 12, 0, 8},
        IconCase{"Image_P2(8)", 71, 58, Fit_Long_Side, 10, 24, 20, 0, 4},
        IconCase{"Image_P2(9)", 57, 44, Fit_Long_Side, 11, 24, 19, 0, 4.5},
        IconCase{"Image_P2(10)", 62, 50, Fit_Long_Side, 12, 24, 19, 0, 4.5},
        IconCase{"Image_P3(1)", 44, 70, Fit_Long_Side, 13, 15, 24, 4.5, 2},
        IconCase{"Image_P3(2)", 34, 68, Fit_Long_Side, 14, 12, 24, 6, 2},
        IconCase{"Image_P3(3)", 56, 68, Fit_Long_Side, 15, 20, 24, 2, 2},
        IconCase{"Image_P3(4)", 44, 68, Fit_Long_Side, 16, 16, 24, 4, 2},
        IconCase{"Image_P3(5)", 66, 66, Fit_Long_Side, 17, 24, 24, 0, 2},
        IconCase{"Image_P3(6)", 44, 68, Fit_Long_Side, 18, 16, 24, 4, 2},
        IconCase{"Image_P3(7)", 70, 48, Fit_Long_Side, 19, 24, 16, 0, 6},
        IconCase{"Image_P3(8)", 50, 70, Fit_Long_Side, 20, 17, 24, 3.5, 2},
        IconCase{"Image_P3(9)", 42, 68, Fit_Long_Side, 1, 15, 24, 4.5, 2},
        IconCase{"Image_P3(10)", 46, 68, Fit_Long_Side, 2, 16, 24, 4, 2},
        IconCase{"Image_P3(11)", 44, 70, Fit_Long_Side, 3, 15, 24, 4.5, 2},
        IconCase{"Image_P3(12)", 58, 68, Fit_Long_Side, 4, 20, 24, 2, 2},
        IconCase{"Image_P4(0)", 198, 122, Fit_Width, 5, 24, 15, 0, 6.5},
        IconCase{"Image_P4(1)", 198, 122, Fit_Width, 6, 24, 15, 0, 6.5},
        IconCase{"Image_P4(2)", 198, 122, Fit_Width, 7, 24, 15, 0, 6.5},
        IconCase{"Image_P4(3)", 198, 122, Fit_Width, 20, 24, 15, 0, 6.5}));

TEST(Trophies, FirstAndTwentiethSuccessFillTheEndsOfTheRow) {
    Rig rig;
    Stage& s = rig.open(1);
    s.Command_Level_Click(2);
    rig.rec().Hit_Count = 1;
    s.Add_Trophy(Picture::Fish0, 65, 65, Fit_Long_Side);
    // Jumps from 1 straight to 20: one call fills one cell and does not catch up on those skipped.
    rig.rec().Hit_Count = 20;
    s.Add_Trophy(Picture::Fish4, 64, 64, Fit_Long_Side);
    EXPECT_DOUBLE_EQ(s.Image_Status[0].left, 108);
    EXPECT_DOUBLE_EQ(s.Image_Status[19].left, 602);
    EXPECT_DOUBLE_EQ(s.Image_Status[19].left + s.Image_Status[19].width, 626);
    EXPECT_EQ(s.Image_Status[0].picture, Picture::Fish0);
    EXPECT_EQ(s.Image_Status[19].picture, Picture::Fish4);
    // Indices 1 to 18 are the second to the nineteenth cell, which got no trophy.
    for (std::size_t i = 1; i < 19; ++i) {
        EXPECT_FALSE(s.Image_Status[i].visible) << i;
        EXPECT_EQ(s.Image_Status[i].picture, Picture::None) << i;
    }
}

TEST(Trophies, NeighbouringHaniwaIconsOverlapByOnePixel) {
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(0);
    for (int n = 1; n <= 2; ++n) {
        rig.rec().Hit_Count = n;
        // 91 · 24 / 81 = 26.96 rounds to 27, which is 3 px more than the cell and puts 1.5 px on
        // each side.
        s.Add_Trophy(Picture::HaniwaSmashed, 91, 81, Fit_Height);
    }
    const Control &a = s.Image_Status[0], &b = s.Image_Status[1];
    EXPECT_DOUBLE_EQ(a.left, 106.5);
    EXPECT_DOUBLE_EQ(b.left, 132.5);
    // 106.5 + 27 = 133.5, one pixel past the neighbour's left edge at 132.5.
    EXPECT_DOUBLE_EQ(a.left + a.width - b.left, 1);
}

// Icon sizes are rounded half to even; these ratios are exact in binary, so the ties are real.
TEST(Trophies, IconSizeTiesRoundToEven) {
    // Sizes unlike the picture's own are passed on purpose, as the icon is computed from the
    // arguments. Rounding half up would give 11, 14, 11 and 17 here, and cutting off would give 13
    // in the second case; half to even is the rule that meets all four.
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(2);
    rig.rec().Hit_Count = 1;
    s.Add_Trophy(Picture::Fish0, 7, 16, Fit_Height);  // 10.5 → 10
    EXPECT_DOUBLE_EQ(s.Image_Status[0].width, 10);
    // The width after rounding decides the centring: (24 − 10) / 2 = 7.
    EXPECT_DOUBLE_EQ(s.Image_Status[0].left, 108 + 7);
    rig.rec().Hit_Count = 2;
    s.Add_Trophy(Picture::Fish0, 9, 16, Fit_Long_Side);  // 13.5 → 14
    EXPECT_DOUBLE_EQ(s.Image_Status[1].width, 14);
    EXPECT_DOUBLE_EQ(s.Image_Status[1].left, 134 + 5);
    rig.rec().Hit_Count = 3;
    s.Add_Trophy(Picture::Fish0, 16, 7, Fit_Width);  // 10.5 → 10
    EXPECT_DOUBLE_EQ(s.Image_Status[2].height, 10);
    // 2 + (24 − 10) / 2 = 9.
    EXPECT_DOUBLE_EQ(s.Image_Status[2].top, 9);
    rig.rec().Hit_Count = 4;
    s.Add_Trophy(Picture::Fish0, 16, 11, Fit_Long_Side);  // 16.5 → 16
    EXPECT_DOUBLE_EQ(s.Image_Status[3].height, 16);
    EXPECT_DOUBLE_EQ(s.Image_Status[3].top, 6);
}

TEST(Trophies, NoCellBeforeTheFirstOrAfterTheTwentiethSuccess) {
    // These counts would lead to indices −1 and 20, just outside the twenty slots.
    for (int count : {0, 21}) {
        Rig rig;
        Stage& s = rig.open(2);
        s.Command_Level_Click(2);
        rig.rec().Hit_Count = count;
        const StageRecord rec_before = rig.rec();
        const std::vector<Look> before = looks(s);
        s.Add_Trophy(Picture::Prize1, 44, 70, Fit_Long_Side);
        expect_unchanged_except(before, looks(s), {});
        EXPECT_TRUE(same_record(rec_before, rig.rec())) << count;
    }
}

// `hits` and `rounds` go into the record, while `round` is handed to Show_Score.
struct ScoreCase {
    int hits, round, rounds;
    const char* text;
};

TEST(Score, ShowsCountAndRoundWithTwoDigitsAndTheRoundsPlain) {
    const ScoreCase cases[] = {
        {0, 0, 10, "00/00/10"}, {1, 1, 10, "01/01/10"}, {3, 5, 10, "03/05/10"},
        {12, 15, 15, "12/15/15"}, {20, 20, 20, "20/20/20"},
    };
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(0);
    for (const ScoreCase& k : cases) {
        rig.rec().Hit_Count = k.hits;
        // Overwrites what the level click set, so one game can serve for the three game lengths.
        rig.rec().Round_Max = k.rounds;
        s.Show_Score(k.round);
        EXPECT_EQ(s.Label_Score.text, k.text);
    }
}

// The text printf's "%02d/%02d/%d" writes, for every value a record can hold: padding, widths past two
// digits, signs and the extremes.
TEST(Score, TextIsWhatPrintfWrites) {
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // With "%02d" the sign counts towards the width, so −1 is printed as "-1" without a zero; −9
    // and −10 sit on either side of that limit.
    const std::int32_t values[] = {0, 1, 7, 9, 10, 19, 20, 99, 100, 12345, -1, -9, -10, -123, kMin, kMax};
    for (std::int32_t a : values) {
        for (std::int32_t b : values) {
            for (std::int32_t c : {0, 5, 20, -3, 100, kMin, kMax}) {
                // The longest text is three numbers of 11 characters and two slashes, 35 in total
                // plus the terminator.
                char expected[64];
                std::snprintf(expected, sizeof expected, "%02d/%02d/%d", a, b, c);
                EXPECT_EQ(score_text(a, b, c), expected) << a << " " << b << " " << c;
            }
        }
    }
    // Written out by hand, so these two hold without leaning on snprintf.
    EXPECT_EQ(score_text(3, -4, 10), "03/-4/10");
    // The magnitude 2147483648 does not fit into an int32, so the smallest value cannot be
    // formatted by simply negating it.
    EXPECT_EQ(score_text(kMin, 0, 1), "-2147483648/00/1");
}

TEST(Score, ChangesNothingButTheScoreText) {
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(1);
    rig.rec().Hit_Count = 1;
    s.Add_Trophy(Picture::HaniwaSmashed, 91, 81, Fit_Height);
    // Differs from the 4 passed below, so the text shows that the round comes from the argument
    // and not from the record.
    rig.rec().Round_No = 3;
    const StageRecord rec_before = rig.rec();
    const std::vector<Look> before = looks(s);
    s.Show_Score(4);
    EXPECT_EQ(s.Label_Score.text, "01/04/15");
    expect_unchanged_except(before, looks(s), {"Label_Score"});
    EXPECT_TRUE(same_record(rec_before, rig.rec()));
    // A second call has to replace the text, not add to it.
    s.Show_Score(4);
    EXPECT_EQ(s.Label_Score.text, "01/04/15");
}

TEST(Scoreboard, ClearingEmptiesAndHidesEverySlotAndTheBox) {
    Rig rig;
    Stage& s = rig.open(3);
    s.Command_Level_Click(2);
    // Makes sure that the box was showing, or finding it hidden at the end would prove nothing.
    ASSERT_TRUE(s.Base_Label.visible);
    for (int n = 1; n <= 20; ++n) {
        rig.rec().Hit_Count = n;
        // n % 4 goes round the four poses, so neighbouring slots hold different pictures.
        s.Add_Trophy(pose_picture(n % 4), 198, 122, Fit_Width);
        s.Show_Score(n);
    }
    s.Clear_Stage();
    for (const Control& slot : s.Image_Status) {
        EXPECT_EQ(slot.picture, Picture::None) << slot.name;
        EXPECT_FALSE(slot.visible) << slot.name;
    }
    EXPECT_EQ(s.Label_Level.text, "");
    EXPECT_EQ(s.Label_Score.text, "");
    EXPECT_FALSE(s.Base_Label.visible);
}

// Aborting clears the board; a new level shows an empty row and a fresh score.
TEST(Scoreboard, AbortAndNextLevelStartFromAnEmptyRow) {
    Rig rig;
    Stage& s = rig.open(0);
    s.Command_Level_Click(0);
    rig.rec().Hit_Count = 1;
    s.Add_Trophy(Picture::HaniwaSmashed, 91, 81, Fit_Height);
    s.Show_Score(1);
    s.Command_End_Click(0);
    EXPECT_FALSE(s.Image_Status[0].visible);
    EXPECT_EQ(s.Image_Status[0].picture, Picture::None);
    EXPECT_FALSE(s.Base_Label.visible);
    EXPECT_EQ(s.Label_Score.text, "");

    // Puts a trophy back after the abort, so that the empty row below has to come from the level
    // click itself.
    rig.rec().Hit_Count = 1;
    s.Add_Trophy(Picture::HaniwaSmashed, 91, 81, Fit_Height);
    s.Command_Level_Click(1);
    EXPECT_FALSE(s.Image_Status[0].visible);
    EXPECT_EQ(s.Image_Status[0].picture, Picture::None);
    EXPECT_TRUE(s.Base_Label.visible);
    EXPECT_EQ(s.Label_Level.text, "中級");
    // The record held a count of 1 before the click; the leading 00 shows that it is reset before
    // the score is written.
    EXPECT_EQ(s.Label_Score.text, "00/00/15");
}

}  // namespace
}  // namespace porukami
