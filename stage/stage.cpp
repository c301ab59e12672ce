// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Load step, layout, the start and abort of a game and the timer's lead-in for the practice window.
#include "stage/stage.h"

#include <algorithm>

namespace porukami {
namespace {

// What Form_Load puts into the window for one practice.
struct PracticeSetup {
    const char* title;
    const char* instruction;
    const char* colour;  // blue-green-red
};

// Indexed by the practice number, so the order of the rows is part of the data.
constexpr PracticeSetup kSetup[kPracticeCount] = {
    {"クリック　～はにわたたき～", "はにわをポイントして、クリックして叩きましょう！", "&HEEEEFF"},
    {"ダブルクリック　～魚つり～", "魚をポイントして、素早くダブルクリックして捕まえましょう！", "&HFFFFEE"},
    {"ドラッグ＆ドロップ　～クレーン～",
     "ボタンを押したまま出口までマウスを移動させ、ボタンを離してゲットだぜ！", "&HEEFFEE"},
    {"右クリック　～旗揚げ～", "左クリックで白旗を、右クリックで赤旗を操作します。間違えないでね！", "&HFFEEEE"},
};

// Base period in milliseconds for levels 0 to 4; Form_Load copies it into the record, where the
// timer code reads it.
constexpr std::int32_t kLevelSpeed[5] = {4000, 2500, 1000, 700, 400};

}  // namespace

// The record is left as it is found, but the timer is put into a known stopped state, so no tick
// comes before a level button starts a game.
Stage::Stage(StageRecord& record, const Module1& module1, MouseTimer& timer, RandomSource& random)
    : rec(record), module1_(module1), timer_(timer), random_(random) {
    timer_.set_enabled(false);
    timer_.set_interval(0);
}

// The timer stops with the window.
Stage::~Stage() { timer_.set_enabled(false); }

// Must run before a level button is used, since it fills Level_Speed and sets the idle state. A
// practice number out of range keeps the design captions and colour.
void Stage::Form_Load() {
    random_.seed_from_clock();
    if (practice() >= 0 && practice() < kPracticeCount) {
        const PracticeSetup& setup = kSetup[practice()];
        Label_Title1.text = setup.title;
        Label_Title2.text = setup.instruction;
        window.back = colour_from_bgr_hex(setup.colour);
        if (practice() == kDragDropPractice) Image_P3_Hole.visible = true;
    }
    // Copied after the practice's colour is set, so the caption's background matches the window.
    Label_Stage.back = window.back;
    std::copy(std::begin(kLevelSpeed), std::end(kLevelSpeed), rec.Level_Speed.begin());
    rec.Stage_State = kIdle;
}

// Area_Width and Area_Height end up as the play field, not the client area: 800 x 600 gives 795 x
// 507, that is 800 - 5 and 600 - 61 - 32.
void Stage::Form_Resize(double client_width, double client_height) {
    rec.Area_Width = to_whole(client_width);
    rec.Area_Height = to_whole(client_height);

    Base_Command.height = 61;
    Base_Status.height = 32;
    Base_Command.move(0, 0, client_width, Base_Command.height);
    Base_Status.move(0, client_height - Base_Status.height, client_width, Base_Status.height);

    rec.Area_Width -= 5;
    rec.Area_Height = to_whole(rec.Area_Height - Base_Command.height - Base_Status.height);
    const double A = rec.Area_Width;

    const double column[3] = {A - 206, A - 142, A - 78};
    for (int i = 0; i < 3; ++i) Command_Level[i].move(column[i], 28, 64, 24);
    // Levels 3 and 4 share one place, so at most one of the two buttons should be shown at a time.
    Command_Level[3].move(column[0], 4, 64, 24);
    Command_Level[4].move(column[0], 4, 64, 24);
    Command_End[0].move(column[1], 4, 64, 24);
    Command_End[1].move(column[2], 4, 64, 24);

    Line_Base[1].x2 = A;
    Line_Base[2].x2 = A;
    Line_Base[3].x1 = A;
    Line_Base[3].x2 = A;

    // Centres the title group in what the buttons leave free. With A = 795, T is 105.5 and the
    // instruction ends at 505.5, left of the first button column at 589.
    const double T = (A - 584) / 2;
    Image_Title[0].move(T, 0, 32, 32);
    Image_Title[1].move(T + 368, 0, 32, 32);
    Label_Title1.move(T + 32, 8, 336, 24);
    Label_Title2.move(T, 36, 400, 16);

    Label_Stage.move((A + 2) / 2, (rec.Area_Height - 96) / 2.0 + 61, 2, 96);

    Image_P3_Hole.move(0, rec.Area_Height - Image_P3_Hole.height + Base_Command.height);

    // The poses sit 48 above the field's centre to leave room for the command text, which starts
    // 39 below the pose.
    for (Control& pose : Image_P4) {
        pose.move((A - pose.width) / 2, (rec.Area_Height - pose.height) / 2 + Base_Command.height - 48);
    }
    Label_P4.move((A + 2) / 2, Image_P4[0].top + Image_P4[0].height + 39, 2, 57);
}

// Accepted in the idle state alone, so a running game can't be restarted from here. The game then
// advances by timer ticks.
void Stage::Command_Level_Click(int index) {
    if (rec.Stage_State != kIdle || index < 0 || index > 4) return;
    rec.Stage_State = kReady;
    rec.Level_No = index;
    // Gives 10, 15 and 20 rounds for levels 0 to 2, and 20 for the levels above.
    rec.Round_Max = std::min(10 + 5 * index, 20);
    rec.Hit_Count = 0;
    // A drag left over from an earlier game must not count in this one.
    rec.Mode_No = kNotDragging;
    Set_Play_Buttons();
    // Clearing comes first because it empties the same labels that are filled next.
    Clear_Stage();
    Label_Stage.text = kReadyText;
    Label_Stage.visible = true;
    Label_Level.text = Command_Level[index].text;
    Label_Score.text = score_text(rec.Hit_Count, 0, rec.Round_Max);
    Base_Label.visible = true;
    // Half the base period for each lead-in step: level 0 waits 2000 ms, level 4 waits 200 ms.
    timer_.set_interval(to_whole(rec.Level_Speed[rec.Level_No] / 2.0));
    timer_.set_enabled(true);
}

void Stage::Command_End_Click(int index) {
    if (index == 0) {
        // The timer goes off before the stage is cleared, so no later tick can draw into an idle
        // window.
        timer_.set_enabled(false);
        Set_Idle_Buttons();
        Clear_Stage();
        rec.Stage_State = kIdle;
        rec.Mode_No = kNotDragging;  // an aborted drag ends with its game
    } else if (index == 1) {
        unload_requested = true;
    }
}

// The first two ticks run the lead-in, later ones go to the practice. The second tick leaves the
// interval alone, so the practice's first step follows one more lead-in period later.
void Stage::MouseTimer_Timer() {
    if (rec.Stage_State == kReady) {
        rec.Stage_State = kGo;
        Label_Stage.text = kGoText;
    } else if (rec.Stage_State == kGo) {
        rec.Stage_State = kPlay;
        Label_Stage.visible = false;
        if (practice() == kRightClickPractice) Image_P4[0].visible = true;
        rec.Item_No = 0;
        rec.Round_No = 0;
    } else {
        switch (practice()) {
            case kClickPractice: Tick_P1(); break;
            case kDoubleClickPractice: Tick_P2(); break;
            case kDragDropPractice: Tick_P3(); break;
            case kRightClickPractice: Tick_P4(); break;
            default: break;
        }
    }
}

// In the right-click practice a press on the bare window counts as a press on the pose.
void Stage::Form_MouseDown(int button, int shift, double x, double y) {
    if (practice() == kRightClickPractice) Image_P4_MouseDown(0, button, shift, x, y);
}

void Stage::Set_Idle_Buttons() {
    for (Control& b : Command_Level) b.enabled = true;
    Command_End[0].enabled = false;
    Command_End[1].enabled = true;
}

void Stage::Set_Play_Buttons() {
    for (Control& b : Command_Level) b.enabled = false;
    Command_End[0].enabled = true;
    Command_End[1].enabled = false;
}

// Touches controls alone: the record, the timer and the exit tube stay as they are.
void Stage::Clear_Stage() {
    Image_P1[0].visible = false;
    for (Control& fish : Image_P2) fish.visible = false;
    Image_P3[0].visible = false;
    for (Control& pose : Image_P4) pose.visible = false;
    for (Control& slot : Image_Status) {
        slot.set_picture(Picture::None);
        slot.visible = false;
    }
    Image_Ending.set_picture(Picture::None);
    Image_Ending.visible = false;
    Label_Stage.text.clear();
    Label_Stage.visible = false;
    Label_Level.text.clear();
    Label_Score.text.clear();
    Base_Label.visible = false;
    Label_P4.visible = false;
}

void Stage::restart_timer(int period) {
    timer_.set_enabled(false);
    timer_.set_interval(period);
    timer_.set_enabled(true);
}

// The clamp keeps the index inside the five speeds; a level of 7 would read the entry for level 4.
int Stage::base_period() const {
    const auto level = static_cast<std::size_t>(std::clamp(rec.Level_No, 0, 4));
    return rec.Level_Speed[level];
}

}  // namespace porukami
