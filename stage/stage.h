// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice window PORUKAMI_STAGE: its handlers, its procedures and the four practices' steps.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/module1.h"
#include "stage/mouse_timer.h"
#include "stage/pointer.h"
#include "stage/random_source.h"
#include "stage/stage_controls.h"
#include "stage/stage_record.h"

namespace porukami {

enum Fit { Fit_Height, Fit_Width, Fit_Long_Side };

// The score as the status bar shows it: successes and round in two digits at the least, then the rounds,
// as "%02d/%02d/%d" writes them. Made here rather than by printf, whose formatter would be most of the
// WebAssembly core.
std::string score_text(std::int32_t hits, std::int32_t round, std::int32_t rounds);

// A picture as a view shows it: the drawing and the whole pixels it is drawn into.
struct Shown_Picture {
    Picture picture = Picture::None;
    int width = 0;
    int height = 0;
    friend bool operator==(const Shown_Picture&, const Shown_Picture&) = default;
};

class Stage : public StageControls {
public:
    Stage(StageRecord& record, const Module1& module1, MouseTimer& timer, RandomSource& random);
    ~Stage();

    StageRecord& rec;

    // Set by "終了": the window asks to be closed once the current event is over.
    bool unload_requested = false;

    // Window and toolbar events.
    void Form_Load();
    void Form_Resize(double client_width, double client_height);
    void Command_Level_Click(int index);
    void Command_End_Click(int index);
    void MouseTimer_Timer();
    void Form_MouseDown(int button, int shift, double x, double y);

    // Shared procedures.
    void Set_Idle_Buttons();
    void Set_Play_Buttons();
    void Clear_Stage();
    void Show_Score(int round);
    void Add_Trophy(Picture picture, double w, double h, Fit fit);
    // What Add_Trophy is handed for a catch.
    struct Trophy {
        Picture picture;
        double w;
        double h;
        Fit fit;
    };
    void Add_Trophy(const Trophy& t) { Add_Trophy(t.picture, t.w, t.h, t.fit); }
    // Where trophy n (1 …) of that shape goes in the status bar.
    struct Box {
        double left, top, width, height;
    };
    static Box Trophy_Box(int n, double w, double h, Fit fit);
    // Every picture the window can show in a game of the loaded practice, each at each size it is shown at:
    // the title, the practice's pictures and looks, its trophies. Not the ending's picture, sized by the window.
    std::vector<Shown_Picture> Pictures_In_Play() const;
    void End_Game(const Control& source);
    // The picture the running practice hands End_Game when its last round is over, as things stand now.
    const Control& Ending_Source() const;
    // Width and height End_Game fits the picture of `source` to in the current play field.
    struct Ending_Fit {
        double width;
        double height;
    };
    Ending_Fit Fit_Ending(const Control& source) const;
    // The captions Label_Stage shows: the lead-in's two, and End_Game's after a perfect game and after any other.
    static constexpr const char* kReadyText = "Ready...";
    static constexpr const char* kGoText = "Go!!";
    static constexpr const char* kPerfectText = "Perfect!!";
    static constexpr const char* kGameOverText = "Game Over";
    static constexpr std::array<const char*, 4> kCaptions{kReadyText, kGoText, kPerfectText, kGameOverText};
    // The picture of a perfect ending once nothing the player may still do changes it: the last round is
    // under way and every round before it succeeded. nullptr otherwise.
    const Control* Ending_Candidate() const;

    // Click practice.
    void Tick_P1();
    void Image_P1_Click(int index);
    Trophy Trophy_P1() const;
    void Pictures_P1(std::vector<Shown_Picture>& out) const;

    // Double-click practice.
    void Tick_P2();
    void Image_P2_DblClick(int index);
    static Trophy Trophy_P2(const Control& fish);
    void Pictures_P2(std::vector<Shown_Picture>& out) const;

    // Drag-and-drop practice.
    void Tick_P3();
    void Image_P3_MouseDown(int index, int button, int shift, double x, double y);
    void Image_P3_MouseMove(int index, int button, int shift, double x, double y);
    void Image_P3_MouseUp(int index, int button, int shift, double x, double y);
    static Trophy Trophy_P3(const Control& prize);
    void Pictures_P3(std::vector<Shown_Picture>& out) const;

    // Right-click practice.
    void Tick_P4();
    void Image_P4_MouseDown(int index, int button, int shift, double x, double y);
    void Label_P4_MouseDown(int button, int shift, double x, double y);
    void Count_Flag_Hit();
    static Trophy Trophy_P4(const Control& pose);
    void Pictures_P4(std::vector<Shown_Picture>& out) const;

    int practice() const { return module1_.Practice_No; }
    MouseTimer& timer() { return timer_; }

    // Adds `picture` as `view` would show it, once.
    static void Add_Shown(std::vector<Shown_Picture>& out, const Control& view, Picture picture);
    void Add_Shown_Trophy(std::vector<Shown_Picture>& out, const Trophy& t) const;

private:
    void restart_timer(int period);
    int base_period() const;
    // Top edge of the play field: the toolbar's height as it is now.
    std::int32_t field_top() const { return to_whole(Base_Command.height); }

    const Module1& module1_;
    MouseTimer& timer_;
    RandomSource& random_;
};

}  // namespace porukami
