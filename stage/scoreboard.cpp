// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score text and the trophy row in the status bar.
#include <algorithm>

#include "stage/stage.h"

namespace porukami {
namespace {

// `value` in decimal, zeros after the sign up to `width` characters in all, as printf's "%0*d".
void append_decimal(std::string& out, std::int32_t value, int width) {
    // Through 64 bits so that the most negative value has a magnitude too.
    std::int64_t magnitude = value;
    const bool negative = magnitude < 0;
    if (negative) magnitude = -magnitude;
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) out += '-';
    for (int pad = width - n - (negative ? 1 : 0); pad > 0; --pad) out += '0';
    while (n > 0) out += digits[--n];
}

}  // namespace

std::string score_text(std::int32_t hits, std::int32_t round, std::int32_t rounds) {
    std::string text;
    append_decimal(text, hits, 2);
    text += '/';
    append_decimal(text, round, 2);
    text += '/';
    append_decimal(text, rounds, 1);
    return text;
}

void Stage::Show_Score(int round) { Label_Score.text = score_text(rec.Hit_Count, round, rec.Round_Max); }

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
