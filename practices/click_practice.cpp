// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Click practice: whack the haniwa while it is out of its hole.
#include <cmath>

#include "stage/stage.h"

namespace porukami {

// Runs each round as four timer steps counted in Item_No: half out, fully out, half out again,
// hidden. Each tick plays one step and sets the timer for the next, so with a base period of 1000
// a missed round lasts 100 + 800 + 100 + 800. A click that hits breaks into this cycle and jumps
// to the hiding step, which alone counts the round.
void Stage::Tick_P1() {
    if (rec.Round_No == rec.Round_Max) {
        End_Game(Ending_Source());
        return;
    }
    rec.Stage_State = kHaniwaOut;
    const int step = rec.Item_No;
    // Advanced before the switch, so that the reset to 0 in the last step stands.
    ++rec.Item_No;
    const int L = base_period();
    switch (step) {
        case 0: {
            const double w = Image_P1[2].width, h = Image_P1[2].height;
            rec.Pos_X = static_cast<std::int32_t>(std::trunc(random_.next() * (rec.Area_Width - 5 - w)));
            rec.Pos_Y = to_whole(field_top() + std::trunc(random_.next() * (rec.Area_Height - h)));
            // Round_No still counts finished rounds here, hence the + 1.
            Show_Score(rec.Round_No + 1);
            Image_P1[0].set_picture(Image_P1[1].picture);
            Image_P1[0].move(rec.Pos_X, rec.Pos_Y, w, h);
            Image_P1[0].visible = true;
            restart_timer(100);
            break;
        }
        case 1:
            Image_P1[0].set_picture(Image_P1[2].picture);
            restart_timer(L - 200);
            break;
        case 2:
            Image_P1[0].set_picture(Image_P1[1].picture);
            restart_timer(100);
            break;
        case 3:
            ++rec.Round_No;
            Image_P1[0].visible = false;
            rec.Item_No = 0;
            restart_timer(L - 200);
            break;
        default:
            break;
    }
}

void Stage::Image_P1_Click(int /*index*/) {
    if (rec.Stage_State != kHaniwaOut) return;
    // Stops the pending step, which would otherwise replace the smashed frame too early.
    timer_.set_enabled(false);
    rec.Stage_State = kHaniwaHit;
    Image_P1[0].set_picture(Image_P1[3].picture);
    ++rec.Hit_Count;
    Add_Trophy(Trophy_P1());
    Show_Score(rec.Round_No + 1);
    // The next tick hides the haniwa and closes the round; with a base period of 1000 it comes
    // after 400.
    rec.Item_No = 3;
    timer_.set_interval(to_whole((base_period() - 200) / 2.0));
    timer_.set_enabled(true);
}

Stage::Trophy Stage::Trophy_P1() const { return {Image_P1[3].picture, Image_P1[2].width, Image_P1[3].height, Fit_Height}; }

// The haniwa's view takes each frame's own size.
void Stage::Pictures_P1(std::vector<Shown_Picture>& out) const {
    for (std::size_t i = 1; i < Image_P1.size(); ++i) Add_Shown(out, Image_P1[0], Image_P1[i].picture);
    Add_Shown_Trophy(out, Trophy_P1());
}

}  // namespace porukami
