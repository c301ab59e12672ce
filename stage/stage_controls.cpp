// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/stage_controls.h"

#include <string>

#include "stage/fonts.h"

namespace porukami {
namespace {

constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kNavy{0, 0, 192};
constexpr Rgb kPanelGrey{224, 224, 224};

// Names an array element with its index in brackets, such as Line_Base(2).
std::string indexed(const char* name, std::size_t i) { return std::string(name) + "(" + std::to_string(i) + ")"; }

// Sets identity and place and leaves the other properties at the Control's defaults. A null parent
// puts the control straight into the window; otherwise left and top count from the parent's
// corner.
void init(Control& c, std::string name, ControlKind kind, const Control* parent, double left, double top,
          double width, double height) {
    c.name = std::move(name);
    c.kind = kind;
    c.parent = parent;
    c.move(left, top, width, height);
}

// The size of 64 x 24 is the one Form_Resize gives the buttons too, so a resize moves them without
// changing their look.
void button(Control& c, std::string name, const Control* parent, double left, double top, const char* caption) {
    init(c, std::move(name), ControlKind::Button, parent, left, top, 64, 24);
    c.text = caption;
    c.font = {kFontPGothic, 12, false};
}

// A line is described by its two end points, so its box stays at zero; Form_Resize stretches it by
// changing x1 and x2.
void line(Control& c, std::size_t i, const Control* parent, double x1, double y1, double x2, double y2, Rgb colour) {
    init(c, indexed("Line_Base", i), ControlKind::Line, parent, 0, 0, 0, 0);
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.fore = colour;
}

// Starts from an empty box in the window itself. Callers that need a fixed size set width and
// height after this call.
void hidden_picture(Control& c, std::string name, double left, double top, Picture p) {
    init(c, std::move(name), ControlKind::Picture, nullptr, left, top, 0, 0);
    c.set_picture(p);
    c.visible = false;
}

}  // namespace

// Builds the design state for a client area of 640 x 456, the status bar taking the last 32 rows
// from 424. Form_Resize later fits most of it to the real window, and Form_Load fills in what
// depends on the practice.
StageControls::StageControls() {
    window.caption = "ポルカミ";
    window.back = Rgb{255, 255, 255};

    init(Base_Command, "Base_Command", ControlKind::Panel, nullptr, 0, 0, 640, 61);
    Base_Command.back = kPanelGrey;
    for (std::size_t i = 0; i < 2; ++i) {
        // The two pictures stand 368 apart, the distance Form_Resize keeps when it centres the
        // group.
        init(Image_Title[i], indexed("Image_Title", i), ControlKind::Picture, &Base_Command, i == 0 ? 0 : 368, 0, 32, 32);
        Image_Title[i].set_picture(i == 0 ? Picture::TitleMouse : Picture::TitleMouseMirror);
    }
    init(Label_Title1, "Label_Title1", ControlKind::Label, &Base_Command, 32, 8, 336, 23);
    Label_Title1.fore = kRed;
    Label_Title1.align = Align::Center;
    Label_Title1.font = {kFontPGothic, 17.25, true};
    init(Label_Title2, "Label_Title2", ControlKind::Label, &Base_Command, 0, 36, 400, 16);
    Label_Title2.fore = kNavy;
    Label_Title2.back = kPanelGrey;
    Label_Title2.opaque = true;
    Label_Title2.align = Align::Center;

    // The three arrays are read by level number, and Command_Level_Click copies the caption into
    // the status bar.
    const char* level_captions[5] = {"初級", "中級", "上級", "特級", "超特級"};
    const double level_left[5] = {439, 503, 567, 439, 439};
    const double level_top[5] = {28, 28, 28, 4, 4};
    for (std::size_t i = 0; i < 5; ++i) {
        button(Command_Level[i], indexed("Command_Level", i), &Base_Command, level_left[i], level_top[i],
               level_captions[i]);
    }
    // Both would cover the same place at 439, 4, so neither shows in the design state.
    Command_Level[3].visible = false;
    Command_Level[4].visible = false;
    button(Command_End[0], indexed("Command_End", 0), &Base_Command, 503, 4, "中断");
    // There is no game to abort yet; Set_Play_Buttons enables this button and disables the one
    // beside it.
    Command_End[0].enabled = false;
    button(Command_End[1], indexed("Command_End", 1), &Base_Command, 567, 4, "終了");

    const Rgb white{255, 255, 255}, black{0, 0, 0};
    line(Line_Base[0], 0, &Base_Command, 0, 0, 0, 56, white);
    line(Line_Base[1], 1, &Base_Command, 0, 0, 640, 0, white);
    line(Line_Base[2], 2, &Base_Command, 0, 56, 640, 56, black);
    // The right edge lies at 635 for a width of 640, the same 5 pixels that Form_Resize takes off.
    line(Line_Base[3], 3, &Base_Command, 635, 0, 635, 56, black);

    init(Base_Status, "Base_Status", ControlKind::Panel, nullptr, 0, 424, 640, 32);
    Base_Status.back = kPanelGrey;
    init(Base_Label, "Base_Label", ControlKind::Panel, &Base_Status, 4, 4, 100, 20);
    Base_Label.back = Rgb{255, 255, 255};
    // Hidden until a game starts, so the design texts of the two labels inside it stay out of
    // sight until real ones replace them.
    Base_Label.visible = false;
    init(Label_Level, "Label_Level", ControlKind::Label, &Base_Label, 2, 2, 44, 12);
    Label_Level.text = "超特級";
    Label_Level.fore = kNavy;
    Label_Level.align = Align::Center;
    Label_Level.font = {kFontPGothic, 9, true};
    init(Label_Score, "Label_Score", ControlKind::Label, &Base_Label, 46, 1, 48, 20);
    Label_Score.text = "88/88/88";
    Label_Score.fore = kRed;
    Label_Score.align = Align::Right;
    Label_Score.font = {kFontArial, 9, true};
    for (std::size_t i = 0; i < Image_Status.size(); ++i) {
        // The same cells as in Trophy_Box, which counts from 1: index 0 is trophy 1, and 82 + 26 *
        // 1 gives 108.
        init(Image_Status[i], indexed("Image_Status", i), ControlKind::Picture, &Base_Status, 108 + 26.0 * i, 2, 24, 24);
        // Add_Trophy resizes the cell to the trophy's shape, and the picture has to follow that
        // box.
        Image_Status[i].stretch = true;
        Image_Status[i].visible = false;
    }

    hidden_picture(Image_P3_Hole, "Image_P3_Hole", 184, 160, Picture::ExitTube);
    for (std::size_t i = 0; i < Image_P1.size(); ++i) {
        // Element 0 is the live figure that gets clicked and starts without a picture; the others
        // hold its looks.
        const Picture frames[4] = {Picture::None, Picture::HaniwaHalf, Picture::HaniwaUp, Picture::HaniwaSmashed};
        hidden_picture(Image_P1[i], indexed("Image_P1", i), 32, 64, frames[i]);
        // All four have the same size, so the figure keeps its box when its look changes. Trophies
        // derive their shape from it.
        Image_P1[i].width = 91;
        Image_P1[i].height = 81;
    }
    for (std::size_t i = 0; i < Image_P2.size(); ++i) {
        hidden_picture(Image_P2[i], indexed("Image_P2", i), 144, 72, fish_picture(static_cast<int>(i)));
    }
    // Element 0 is the live prize; it lies above the twelve prizes and their grabbed looks.
    for (std::size_t k = 1; k < Image_P3.size(); ++k) {
        hidden_picture(Image_P3[k], indexed("Image_P3", k), 256, 72, prize_picture(static_cast<int>(k)));
    }
    hidden_picture(Image_P3[0], indexed("Image_P3", 0), 256, 72, Picture::None);
    // The live prize has no picture yet to take a size from, so it gets a starting box here.
    Image_P3[0].width = 80;
    Image_P3[0].height = 80;
    for (std::size_t i = 0; i < Image_P4.size(); ++i) {
        // The four poses lie on one another at the same size, and Form_Resize centres them
        // together. A game starts with pose 0 visible.
        init(Image_P4[i], indexed("Image_P4", i), ControlKind::Picture, nullptr, 360, 72, 198, 122);
        Image_P4[i].stretch = true;
        Image_P4[i].set_picture(pose_picture(static_cast<int>(i)));
        Image_P4[i].visible = false;
    }
    init(Label_P4, "Label_P4", ControlKind::Label, nullptr, 445, 200, 22, 57);
    Label_P4.visible = false;
    Label_P4.fore = kRed;
    Label_P4.border = true;
    Label_P4.align = Align::Center;
    Label_P4.auto_size = true;
    Label_P4.font = {kFontPGothic, 39.75, true};
    init(Image_Ending, "Image_Ending", ControlKind::Picture, nullptr, 16, 288, 64, 64);
    Image_Ending.stretch = true;
    Image_Ending.visible = false;
    // Form_Load replaces the black background with the window's colour, and Form_Resize moves the
    // label to the middle of the play field.
    init(Label_Stage, "Label_Stage", ControlKind::Label, nullptr, 24, 168, 32, 97);
    Label_Stage.visible = false;
    Label_Stage.fore = kRed;
    Label_Stage.back = Rgb{0, 0, 0};
    Label_Stage.opaque = true;
    Label_Stage.align = Align::Center;
    Label_Stage.auto_size = true;
    Label_Stage.font = {kFontPGothic, 72, true};

    // The order is the stacking order, so a later entry lies above an earlier one. The entries
    // point at this object's own members and are valid as long as it lives.
    all = {&Base_Command, &Image_Title[0], &Image_Title[1], &Label_Title1, &Label_Title2};
    for (auto& c : Command_Level) all.push_back(&c);
    for (auto& c : Command_End) all.push_back(&c);
    for (auto& c : Line_Base) all.push_back(&c);
    all.insert(all.end(), {&Base_Status, &Base_Label, &Label_Level, &Label_Score});
    for (auto& c : Image_Status) all.push_back(&c);
    all.push_back(&Image_P3_Hole);
    // Element 0 is left out here and added after the haniwa and the fish, which puts the live
    // prize above its stored looks.
    for (std::size_t k = 1; k < Image_P3.size(); ++k) all.push_back(&Image_P3[k]);
    for (auto& c : Image_P1) all.push_back(&c);
    for (auto& c : Image_P2) all.push_back(&c);
    all.push_back(&Image_P3[0]);
    for (auto& c : Image_P4) all.push_back(&c);
    // The captions and the ending picture come last, so nothing in the play field can cover them.
    all.insert(all.end(), {&Label_P4, &Image_Ending, &Label_Stage});
}

}  // namespace porukami
