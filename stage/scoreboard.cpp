// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score text and the trophy row in the status bar.
#include <cstdio>

#include "stage/stage.h"

namespace porukami {

void Stage::Show_Score(int round) {
    char text[48];
    std::snprintf(text, sizeof text, "%02d/%02d/%d", rec.Hit_Count, round, rec.Round_Max);
    Label_Score.text = text;
}

void Stage::Add_Trophy(Picture picture, double w, double h, Fit fit) {
    const int n = rec.Hit_Count;
    if (n < 1 || n > static_cast<int>(Image_Status.size())) return;  // no cell for it
    const double X = 82 + 26.0 * n;
    const bool fit_width = fit == Fit_Width || (fit == Fit_Long_Side && w > h);
    Control& slot = Image_Status[static_cast<std::size_t>(n - 1)];
    slot.set_picture(picture);
    if (fit_width) {
        const double s = round_half_even(h / w * 24);
        slot.move(X, 2 + (24 - s) / 2, 24, s);
    } else {
        const double s = round_half_even(w / h * 24);
        slot.move(X + (24 - s) / 2, 2, s, 24);
    }
    slot.visible = true;
}

}  // namespace porukami
