// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drag-and-drop practice: the crane game, dropping each prize into the exit tube.
#include <algorithm>
#include <cmath>

#include "stage/stage.h"

namespace porukami {
namespace {

bool overlaps(const Control& prize, const Control& hole) {
    // Single precision is exact for whole pixels; touching edges do not count.
    const auto l = static_cast<float>(prize.left), t = static_cast<float>(prize.top);
    const auto w = static_cast<float>(prize.width), h = static_cast<float>(prize.height);
    const auto hl = static_cast<float>(hole.left), ht = static_cast<float>(hole.top);
    const auto hw = static_cast<float>(hole.width), hh = static_cast<float>(hole.height);
    return hl + hw > l && l + w > hl && ht + hh > t && t + h > ht;
}

}  // namespace

void Stage::Image_P3_MouseDown(int /*index*/, int /*button*/, int /*shift*/, double x, double y) {
    // A caught or ended prize is hidden and the desktop sends it no more presses (a second button goes to the
    // window); the check is defence, so that a press that did arrive could not grab an invisible prize.
    if (!Image_P3[0].visible) return;
    rec.Mode_No = kDragging;
    rec.Pos_X = static_cast<std::int32_t>(std::floor(x));
    rec.Pos_Y = static_cast<std::int32_t>(std::floor(y));
    Image_P3[0].set_picture(Image_P3[static_cast<std::size_t>(std::clamp(rec.Item_No, 1, 12) + 12)].picture);
}

void Stage::Image_P3_MouseMove(int /*index*/, int /*button*/, int /*shift*/, double x, double y) {
    if (rec.Mode_No != kDragging) return;
    Control& prize = Image_P3[0];
    prize.move(prize.left + (std::floor(x) - rec.Pos_X), prize.top + (std::floor(y) - rec.Pos_Y));
}

void Stage::Image_P3_MouseUp(int /*index*/, int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {
    if (rec.Mode_No != kDragging) return;
    Control& prize = Image_P3[0];
    const Control& normal = Image_P3[static_cast<std::size_t>(std::clamp(rec.Item_No, 1, 12))];
    if (overlaps(prize, Image_P3_Hole)) {
        prize.visible = false;
        ++rec.Hit_Count;
        Add_Trophy(Trophy_P3(normal));
        Show_Score(rec.Round_No);
    } else {
        prize.set_picture(normal.picture);
    }
    rec.Mode_No = kNotDragging;
}

void Stage::Tick_P3() {
    if (rec.Round_No == rec.Round_Max) {
        Image_P3[0].visible = false;
        End_Game(Ending_Source());
        return;
    }
    Image_P3_MouseUp(0, 0, 0, 0, 0);
    rec.Stage_State = kCranePlay;
    rec.Mode_No = kNotDragging;
    ++rec.Round_No;
    rec.Item_No = static_cast<std::int32_t>(std::trunc(random_.next() * 12)) + 1;
    const Control& item = Image_P3[static_cast<std::size_t>(rec.Item_No)];
    const double w = item.width, h = item.height;
    const double hw = Image_P3_Hole.width, hh = Image_P3_Hole.height;
    rec.Pos_X = static_cast<std::int32_t>(std::trunc(random_.next() * (rec.Area_Width - 5 - w - hw)));
    rec.Pos_Y = to_whole(field_top() + std::trunc(random_.next() * (rec.Area_Height - h - hh)));
    Show_Score(rec.Round_No);
    Image_P3[0].set_picture(item.picture);
    Image_P3[0].move(hw + rec.Pos_X, rec.Pos_Y, w, h);
    Image_P3[0].visible = true;
    restart_timer(base_period() + 500);
}

Stage::Trophy Stage::Trophy_P3(const Control& prize) { return {prize.picture, prize.width, prize.height, Fit_Long_Side}; }

// The live prize takes each prize's and grabbed look's own size.
void Stage::Pictures_P3(std::vector<Shown_Picture>& out) const {
    Add_Shown(out, Image_P3_Hole, Image_P3_Hole.picture);
    for (std::size_t k = 1; k <= 12; ++k) {
        Add_Shown(out, Image_P3[0], Image_P3[k].picture);
        Add_Shown(out, Image_P3[0], Image_P3[k + 12].picture);
        Add_Shown_Trophy(out, Trophy_P3(Image_P3[k]));
    }
}

}  // namespace porukami
