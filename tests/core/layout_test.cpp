// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice window's layout: every control it places, for the sizes a window can have.
#include <gtest/gtest.h>

#include "support/rig.h"

namespace porukami {
namespace {

using testing::Rig;

// Opens the practice window at a chosen size and compares where its controls land with a table of
// expected places. The table test takes one size per case, finds controls by name and then checks
// the bars and lines whose ends depend on that size. The single tests after it cover what a list
// of places can't hold: edges that must meet, sizes in an empty window, a resize in the middle of
// a game, and the toolbar before a game starts. Each test builds its own rig, so no window state
// passes from one to the next.
struct Place {
    const char* control;
    double left;
    double top;
};

struct LayoutCase {
    int width, height;
    int area_width, area_height;
    std::vector<Place> places;
};

// Walks the stage's list of controls and compares names. A name that is not there throws, so a
// misspelt table row fails with that name instead of being passed over.
const Control& find(Stage& s, const std::string& name) {
    for (const Control* c : s.all) {
        if (c->name == name) return *c;
    }
    throw std::runtime_error("no control " + name);
}

class LayoutTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, PlacesEveryControlAsComputed) {
    const LayoutCase& k = GetParam();
    Rig rig;
    Stage& s = rig.open(3, k.width, k.height);
    EXPECT_EQ(rig.rec().Area_Width, k.area_width);
    EXPECT_EQ(rig.rec().Area_Height, k.area_height);
    for (const Place& p : k.places) {
        const Control& c = find(s, p.control);
        EXPECT_DOUBLE_EQ(c.left, p.left) << p.control;
        EXPECT_DOUBLE_EQ(c.top, p.top) << p.control;
    }
    EXPECT_DOUBLE_EQ(s.Line_Base[1].x2, k.area_width);
    EXPECT_DOUBLE_EQ(s.Line_Base[2].x2, k.area_width);
    EXPECT_DOUBLE_EQ(s.Line_Base[3].x1, k.area_width);
    EXPECT_DOUBLE_EQ(s.Line_Base[3].x2, k.area_width);
    EXPECT_DOUBLE_EQ(s.Line_Base[0].x2, 0);  // the left edge stays as created
    EXPECT_DOUBLE_EQ(s.Line_Base[2].y1, 56);
    EXPECT_DOUBLE_EQ(s.Base_Command.height, 61);
    EXPECT_DOUBLE_EQ(s.Base_Status.height, 32);
    // The status bar hangs from the bottom: 571 - 32 = 539. With the command bar's 61 it accounts
    // for the 93 between window height and field height, 571 - 93 = 478.
    EXPECT_DOUBLE_EQ(s.Base_Status.top, k.height - 32);
    EXPECT_DOUBLE_EQ(s.Base_Command.width, k.width);
}

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, LayoutTable,
    ::testing::Values(
        LayoutCase{801, 571, 796, 478,
                   {{"Command_Level(0)", 590, 28}, {"Command_Level(1)", 654, 28}, {"Command_Level(2)", 718, 28},
                    {"Command_Level(3)", 590, 4},  {"Command_Level(4)", 590, 4},  {"Command_End(0)", 654, 4},
                    {"Command_End(1)", 718, 4},    {"Image_Title(0)", 106, 0},    {"Image_Title(1)", 474, 0},
                    {"Label_Title1", 138, 8},      {"Label_Title2", 106, 36},     {"Label_Stage", 399, 252},
                    {"Image_P3_Hole", 0, 389},     {"Image_P4(0)", 299, 191},     {"Image_P4(1)", 299, 191},
                    {"Image_P4(2)", 299, 191},     {"Image_P4(3)", 299, 191},     {"Label_P4", 399, 352}}},
        LayoutCase{640, 456, 635, 363,
                   {{"Image_Title(0)", 25.5, 0},
                    {"Image_Title(1)", 393.5, 0},
                    {"Label_Title1", 57.5, 8},
                    {"Label_Title2", 25.5, 36},
                    {"Label_Stage", 318.5, 194.5},
                    {"Image_P4(0)", 218.5, 133.5},
                    {"Image_P4(3)", 218.5, 133.5},
                    {"Command_Level(0)", 429, 28},
                    {"Command_End(1)", 557, 4},
                    {"Image_P3_Hole", 0, 274}}},
        // Minimised: an empty client area still lays out, at negative places.
        LayoutCase{0, 0, -5, -93, {{"Command_Level(0)", -211, 28}, {"Image_P3_Hole", 0, -182}}}));

// At 571 high the hole starts at 389 and must end at 571 - 32 = 539, so a change to its height has
// to move its top as well.
TEST(Layout, HoleBottomLiesOnTheStatusBarsTop) {
    Rig rig;
    Stage& s = rig.open(2, 801, 571);
    EXPECT_DOUBLE_EQ(s.Image_P3_Hole.top + s.Image_P3_Hole.height, s.Base_Status.top);
}

TEST(Layout, SizesStayPositiveWhenMinimised) {
    Rig rig;
    Stage& s = rig.open(0, 0, 0);
    for (const Control* c : s.all) {
        EXPECT_GE(c->width, 0) << c->name;
        EXPECT_GE(c->height, 0) << c->name;
    }
    EXPECT_DOUBLE_EQ(s.Label_Stage.width, 2);
    EXPECT_DOUBLE_EQ(s.Label_P4.height, 57);
}

TEST(Layout, ResizeMidGameKeepsTheGameAndMovesOnlyPlaces) {
    Rig rig;
    Stage& s = rig.open(3);
    rig.start_play(0);
    rig.timer.step();  // pause
    rig.timer.step();  // first command
    // Copies by value, taken before the resizes. A reference would follow the record and make the
    // comparisons below compare it with itself.
    const StageRecord before = rig.rec();
    const std::string text = s.Label_P4.text;
    const auto due = rig.timer.due();
    // Going through an empty window first makes the second layout start from negative places.
    s.Form_Resize(0, 0);
    s.Form_Resize(800, 600);
    EXPECT_EQ(s.Label_P4.text, text);
    EXPECT_TRUE(s.Image_P4[0].visible);
    EXPECT_EQ(rig.rec().Stage_State, before.Stage_State);
    EXPECT_EQ(rig.rec().Round_No, before.Round_No);
    EXPECT_EQ(rig.rec().Mode_No, before.Mode_No);
    EXPECT_EQ(rig.rec().Item_No, before.Item_No);
    EXPECT_EQ(rig.timer.due(), due);
}

TEST(Layout, DesignStateOfTheToolbar) {
    Rig rig;
    Stage& s = rig.open(0);
    EXPECT_FALSE(s.Command_Level[3].visible);
    EXPECT_FALSE(s.Command_Level[4].visible);
    EXPECT_FALSE(s.Command_End[0].enabled);
    EXPECT_TRUE(s.Command_End[1].enabled);
    EXPECT_EQ(s.Command_End[0].text, "中断");
    EXPECT_EQ(s.Command_End[1].text, "終了");
    EXPECT_EQ(s.Label_Score.text, "88/88/88");
    EXPECT_EQ(s.Label_Level.text, "超特級");
    EXPECT_EQ(s.Image_Title[1].picture, Picture::TitleMouseMirror);
    // Status pictures stand 26 apart from 108, so the twentieth is at 108 + 494 = 602.
    EXPECT_DOUBLE_EQ(s.Image_Status[19].left, 108 + 26 * 19);
}

}  // namespace
}  // namespace porukami
