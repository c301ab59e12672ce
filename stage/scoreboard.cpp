// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score text and the trophy row in the status bar.
#include <algorithm>
#include <cstdio>

#include "stage/stage.h"

namespace porukami {

void Stage::Show_Score(int round) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", rec.Hit_Count, round, rec.Round_Max);
    Label_Score.text = text;
}

Stage::Box Stage::Trophy_Box(int n, double w, double h, Fit fit) {
    const double X = 82 + 26.0 * n;
    const bool fit_width = fit == Fit_Width || (fit == Fit_Long_Side && w > h);
    if (fit_width) {
        const double s = round_half_even(h / w * 24);
        return {X, 2 + (24 - s) / 2, 24, s};
    }
    const double s = round_half_even(w / h * 24);
    return {X + (24 - s) / 2, 2, s, 24};
}

void Stage::Add_Trophy(Picture picture, double w, double h, Fit fit) {
    const int n = rec.Hit_Count;
    if (n < 1 || n > static_cast<int>(Image_Status.size())) return;  // no cell for it
    Control& slot = Image_Status[static_cast<std::size_t>(n - 1)];
    slot.set_picture(picture);
    const Box box = Trophy_Box(n, w, h, fit);
    slot.move(box.left, box.top, box.width, box.height);
    slot.visible = true;
}

void Stage::Add_Shown(std::vector<Shown_Picture>& out, const Control& view, Picture picture) {
    if (picture == Picture::None) return;
    Control shown = view;
    shown.set_picture(picture);
    const PixelBox box = pixel_box(shown);
    const Shown_Picture p{picture, box.width, box.height};
    if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
}

void Stage::Add_Shown_Trophy(std::vector<Shown_Picture>& out, const Trophy& t) const {
    // Every cell takes the same size for the same shape; the first stands for all.
    const Box box = Trophy_Box(1, t.w, t.h, t.fit);
    Control cell = Image_Status[0];
    cell.move(box.left, box.top, box.width, box.height);
    Add_Shown(out, cell, t.picture);
}

std::vector<Shown_Picture> Stage::Pictures_In_Play() const {
    std::vector<Shown_Picture> out;
    for (const Control& title : Image_Title) Add_Shown(out, title, title.picture);
    switch (practice()) {
        case kClickPractice: Pictures_P1(out); break;
        case kDoubleClickPractice: Pictures_P2(out); break;
        case kDragDropPractice: Pictures_P3(out); break;
        case kRightClickPractice: Pictures_P4(out); break;
        default: break;
    }
    return out;
}

}  // namespace porukami
