// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Double-click practice: catch each fish while it is on show.
#include <algorithm>
#include <cmath>

#include "stage/stage.h"

namespace porukami {

// Shows one random fish per tick until the rounds are used up. Item_No remembers which fish is
// out, so that the next tick can hide it, and Stage_State lets a fish be caught only once. A catch
// leaves the timer alone, so the next fish still comes at its usual time.
void Stage::Tick_P2() {
    const auto shown = static_cast<std::size_t>(std::clamp(rec.Item_No, 0, 10));
    // Hidden before the end check, so the last fish does not stay on show when the game ends.
    Image_P2[shown].visible = false;
    if (rec.Round_No == rec.Round_Max) {
        End_Game(Ending_Source());
        return;
    }
    rec.Stage_State = kFishOnShow;
    ++rec.Round_No;
    // A draw of 0.5 gives trunc(5.5), fish 5.
    rec.Item_No = static_cast<std::int32_t>(std::trunc(random_.next() * 11));
    Control& fish = Image_P2[static_cast<std::size_t>(rec.Item_No)];
    rec.Pos_X = static_cast<std::int32_t>(std::trunc(random_.next() * (rec.Area_Width - 5 - fish.width)));
    rec.Pos_Y = to_whole(field_top() + std::trunc(random_.next() * (rec.Area_Height - fish.height)));
    Show_Score(rec.Round_No);
    fish.move(rec.Pos_X, rec.Pos_Y);
    fish.visible = true;
    restart_timer(base_period());
}

void Stage::Image_P2_DblClick(int index) {
    if (rec.Stage_State != kFishOnShow || index < 0 || index > 10) return;
    // Set first, so a further double-click scores nothing until the next tick.
    rec.Stage_State = kFishCaught;
    Control& fish = Image_P2[static_cast<std::size_t>(index)];
    fish.visible = false;
    ++rec.Hit_Count;
    Add_Trophy(Trophy_P2(fish));
    Show_Score(rec.Round_No);
}

Stage::Trophy Stage::Trophy_P2(const Control& fish) { return {fish.picture, fish.width, fish.height, Fit_Long_Side}; }

void Stage::Pictures_P2(std::vector<Shown_Picture>& out) const {
    for (const Control& fish : Image_P2) {
        Add_Shown(out, fish, fish.picture);
        Add_Shown_Trophy(out, Trophy_P2(fish));
    }
}

}  // namespace porukami
