// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The end of every game: "Perfect!!" with the enlarged picture and the unlocks, or "Game Over".
#include <algorithm>

#include "stage/stage.h"

namespace porukami {

void Stage::End_Game(const Control& source) {
    timer_.set_enabled(false);
    rec.Stage_State = kIdle;
    rec.Mode_No = kNotDragging;  // no drag outlives its game
    Set_Idle_Buttons();
    if (rec.Hit_Count == rec.Round_Max) {
        Label_Stage.text = kPerfectText;
        const auto [FW, FH] = Fit_Ending(source);
        rec.Pos_X = to_whole(FW);
        rec.Pos_Y = to_whole(FH);
        Image_Ending.set_picture(source.picture);
        Image_Ending.move((rec.Area_Width - 5 - FW) / 2, (rec.Area_Height - FH) / 2 + Base_Command.height, FW, FH);
        Image_Ending.visible = true;
        if (rec.Level_No == 2) {
            Command_Level[3].visible = true;
        } else if (rec.Level_No == 3) {
            Command_Level[3].visible = false;
            Command_Level[4].visible = true;
        }
    } else {
        Label_Stage.text = kGameOverText;
    }
    Label_Stage.visible = true;
}

Stage::Ending_Fit Stage::Fit_Ending(const Control& source) const {
    const double BW = rec.Area_Width - 69;
    const double BH = rec.Area_Height - 64;
    const double W = source.width;
    const double H = source.height;
    double FW = BW, FH = BH;
    if ((W / H) * BH < BW) {
        FW = round_half_even((W / H) * BH);
    } else {
        FH = round_half_even((H / W) * BW);
    }
    return {FW, FH};
}

const Control& Stage::Ending_Source() const {
    switch (practice()) {
        case kDoubleClickPractice: return Image_P2[static_cast<std::size_t>(std::clamp(rec.Item_No, 0, 10))];
        case kDragDropPractice: return Image_P3[static_cast<std::size_t>(std::clamp(rec.Item_No, 0, 24))];
        case kRightClickPractice: return Image_P4[static_cast<std::size_t>(rec.Item_No & 3)];
        default: return Image_P1[3];
    }
}

const Control* Stage::Ending_Candidate() const {
    if (rec.Stage_State < kPlay || rec.Round_No != rec.Round_Max || rec.Hit_Count < rec.Round_Max - 1) return nullptr;
    // The boy's pose still changes with the answer to a command that asks for a press.
    if (practice() == kRightClickPractice && rec.Stage_State == kFlagWaiting && rec.Mode_No < kKeepBothWhiteFirst) {
        return nullptr;
    }
    return &Ending_Source();
}

}  // namespace porukami
