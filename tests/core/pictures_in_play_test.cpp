// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pictures a practice names for drawing ahead: every picture its games show, at the size shown, and no other.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "shell/program.h"

namespace porukami {
namespace {

// Random games that are the same every run.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    void seed_from_clock() override {}
    double next() override { return std::uniform_real_distribution<double>(0, 1)(engine_); }

private:
    std::mt19937_64 engine_;
};

bool shown(const Control& c) { return c.visible && (!c.parent || shown(*c.parent)); }

std::string describe(const Shown_Picture& p) {
    return std::string(picture_info(p.picture).holder) + " " + std::to_string(p.width) + "x" + std::to_string(p.height);
}

struct Case {
    int practice;
    std::size_t pictures;  // the two title pictures and the practice's own, trophies included
    friend void PrintTo(const Case& c, std::ostream* os) { *os << "practice " << c.practice; }
};

class PicturesInPlay : public ::testing::TestWithParam<Case> {};

// Games at every level by a player who mostly but not always succeeds: every picture any control shows
// after any event is on the list, and everything on the list is shown.
TEST_P(PicturesInPlay, ListIsExactlyWhatTheGamesShow) {
    const Case c = GetParam();
    VirtualTimer timer;
    SeededRandom random(1234 + static_cast<std::uint64_t>(c.practice));
    Program program(timer, random);
    program.Command1_Click(c.practice);
    Stage& s = *program.stage;
    s.Form_Resize(800, 600);
    const std::vector<Shown_Picture> list = s.Pictures_In_Play();
    EXPECT_EQ(list.size(), c.pictures);

    std::mt19937_64 player(99);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(player) < p; };
    std::vector<Shown_Picture> seen;
    const auto look = [&] {
        for (const Control* v : s.all) {
            if (v->kind != ControlKind::Picture || v == &s.Image_Ending || v->picture == Picture::None || !shown(*v)) continue;
            const PixelBox box = pixel_box(*v);
            const Shown_Picture p{v->picture, box.width, box.height};
            if (std::find(seen.begin(), seen.end(), p) != seen.end()) continue;
            seen.push_back(p);
            EXPECT_NE(std::find(list.begin(), list.end(), p), list.end()) << v->name << " shows " << describe(p);
        }
    };
    StageRecord& r = program.stage_record;
    for (int game = 0; game < 40; ++game) {
        s.Command_Level_Click(game % 5);
        look();
        while (timer.step()) {
            look();
            switch (c.practice) {
                case 0:
                    if (r.Stage_State == 3 && s.Image_P1[0].visible && chance(0.8)) s.Image_P1_Click(0);
                    break;
                case 1:
                    if (r.Stage_State == 3 && r.Round_No > 0 && chance(0.8)) s.Image_P2_DblClick(r.Item_No);
                    break;
                case 2:
                    if (s.Image_P3[0].visible && r.Mode_No == 0) {
                        const Control& prize = s.Image_P3[0];
                        s.Image_P3_MouseDown(0, kLeftButton, 0, 5, 5);
                        look();
                        const bool in = chance(0.8);
                        const double to_left = in ? s.Image_P3_Hole.left + 10 : prize.left + 3;
                        const double to_top = in ? s.Image_P3_Hole.top + 10 : prize.top;
                        s.Image_P3_MouseMove(0, kLeftButton, 0, 5 + to_left - prize.left, 5 + to_top - prize.top);
                        look();
                        s.Image_P3_MouseUp(0, kLeftButton, 0, 5, 5);
                    }
                    break;
                case 3:
                    if (r.Stage_State == 4) {
                        const bool left = r.Mode_No == 0 || r.Mode_No == 3;
                        const bool right = r.Mode_No == 1 || r.Mode_No == 2;
                        if (chance(0.8)) {
                            if (left || right) s.Image_P4_MouseDown(0, left ? kLeftButton : kRightButton, 0, 0, 0);
                        } else {
                            s.Image_P4_MouseDown(0, left ? kRightButton : kLeftButton, 0, 0, 0);
                        }
                    }
                    break;
            }
            look();
        }
    }
    for (const Shown_Picture& p : list) {
        EXPECT_NE(std::find(seen.begin(), seen.end(), p), seen.end()) << describe(p) << " is listed but never shown";
    }
    // The window draws the list when it opens: what the games did since must not change it.
    EXPECT_EQ(s.Pictures_In_Play(), list);
}

// Haniwa: three frames and the smashed trophy. Fish and flag poses: each with its trophy. Crane: the tube,
// each prize, its grabbed look and its trophy.
INSTANTIATE_TEST_SUITE_P(Practices, PicturesInPlay,
                         ::testing::Values(Case{0, 2 + 3 + 1}, Case{1, 2 + 11 * 2}, Case{2, 2 + 1 + 12 * 3},
                                           Case{3, 2 + 4 * 2}),
                         [](const ::testing::TestParamInfo<Case>& info) { return "Practice" + std::to_string(info.param.practice); });

}  // namespace
}  // namespace porukami
