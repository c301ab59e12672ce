// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Right-click practice: raise and lower the boy's white and red flags as the command says.
#include <algorithm>
#include <cmath>

#include "practices/flag_commands.h"
#include "stage/stage.h"

namespace porukami {
namespace {

// Rows by pose, columns by kind. A flag that is down is raised ("上げ"), one that is up is lowered ("下げ").
constexpr const char* kFlagText[4][6] = {
    {"白上げて", "赤上げて", "白上げないで赤上げる", "赤上げないで白上げる", "白上げないで赤上げない",
     "赤上げないで白上げない"},
    {"白下げて", "赤上げて", "白下げないで赤上げる", "赤上げないで白下げる", "白下げないで赤上げない",
     "赤上げないで白下げない"},
    // Pose 2, kind 4 names the red flag as in pose 0 although it is up; met by not clicking all the same.
    {"白上げて", "赤下げて", "白上げないで赤下げる", "赤下げないで白上げる", "白上げないで赤上げない",
     "赤下げないで白上げない"},
    {"白下げて", "赤下げて", "白下げないで赤下げる", "赤下げないで白下げる", "白下げないで赤下げない",
     "赤下げないで白下げない"},
};

}  // namespace

const char* flag_command_text(int pose, int kind) {
    if (pose < 0 || pose > 3 || kind < 0 || kind > 5) return "";
    return kFlagText[pose][kind];
}

KindRange flag_kind_range(int n) {
    switch (n) {
        case 0: case 1: case 3: case 4: case 10: case 15:
            return {kFlipWhite, 2};
        case 2: case 5: case 9: case 12: case 14: case 17: case 19:
            return {kKeepWhiteFlipRed, 4};
        default:
            return {kFlipWhite, 6};
    }
}

void Stage::Image_P4_MouseDown(int /*index*/, int button, int /*shift*/, double /*x*/, double /*y*/) {
    if (rec.Stage_State != kFlagWaiting) return;
    rec.Stage_State = kFlagAnswered;
    const auto pose = [this]() -> Control& { return Image_P4[static_cast<std::size_t>(rec.Item_No & 3)]; };
    if (button == kLeftButton) {
        pose().visible = false;
        rec.Item_No ^= 1;
        pose().visible = true;
        if (rec.Mode_No == kFlipWhite || rec.Mode_No == kKeepRedFlipWhite) Count_Flag_Hit();
    } else if (button == kRightButton) {
        pose().visible = false;
        rec.Item_No ^= 2;
        pose().visible = true;
        if (rec.Mode_No == kFlipRed || rec.Mode_No == kKeepWhiteFlipRed) Count_Flag_Hit();
    }
}

void Stage::Label_P4_MouseDown(int button, int shift, double x, double y) { Image_P4_MouseDown(0, button, shift, x, y); }

void Stage::Count_Flag_Hit() {
    ++rec.Hit_Count;
    const Control& pose = Image_P4[static_cast<std::size_t>(rec.Item_No & 3)];
    Add_Trophy(Trophy_P4(pose));
    Show_Score(rec.Round_No);
}

Stage::Trophy Stage::Trophy_P4(const Control& pose) { return {pose.picture, pose.width, pose.height, Fit_Width}; }

void Stage::Pictures_P4(std::vector<Shown_Picture>& out) const {
    for (const Control& pose : Image_P4) {
        Add_Shown(out, pose, pose.picture);
        Add_Shown_Trophy(out, Trophy_P4(pose));
    }
}

void Stage::Tick_P4() {
    if (rec.Stage_State == kFlagWaiting && rec.Mode_No >= kKeepBothWhiteFirst) Count_Flag_Hit();
    Control& pose = Image_P4[static_cast<std::size_t>(rec.Item_No & 3)];
    if (rec.Round_No == rec.Round_Max) {
        pose.visible = false;
        Label_P4.visible = false;
        End_Game(Ending_Source());
        return;
    }
    if (rec.Stage_State == kFlagAnswered) {
        rec.Stage_State = kFlagPause;
        Label_P4.text.clear();
        restart_timer(100);
        return;
    }
    rec.Stage_State = kFlagWaiting;
    const int n = rec.Round_No;
    ++rec.Round_No;
    const KindRange range = flag_kind_range(std::clamp(n, 0, 19));
    rec.Mode_No = static_cast<std::int32_t>(std::trunc(random_.next() * range.count)) + range.first;
    Label_P4.text = flag_command_text(rec.Item_No & 3, rec.Mode_No);
    Label_P4.visible = true;
    Show_Score(rec.Round_No);
    restart_timer(base_period() - 200);
}

}  // namespace porukami
