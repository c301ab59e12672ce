// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every control of the practice window PORUKAMI_STAGE, in its design state.
#pragma once

#include <array>
#include <vector>

#include "stage/control.h"

namespace porukami {

struct StageControls {
    StageControls();
    StageControls(const StageControls&) = delete;  // children point at their panels
    StageControls& operator=(const StageControls&) = delete;

    WindowModel window;

    Control Base_Command;
    std::array<Control, 2> Image_Title;
    Control Label_Title1;
    Control Label_Title2;
    std::array<Control, 5> Command_Level;
    std::array<Control, 2> Command_End;
    std::array<Control, 4> Line_Base;

    Control Base_Status;
    Control Base_Label;
    Control Label_Level;
    Control Label_Score;
    std::array<Control, 20> Image_Status;

    Control Image_P3_Hole;
    std::array<Control, 4> Image_P1;
    std::array<Control, 11> Image_P2;
    std::array<Control, 25> Image_P3;
    std::array<Control, 4> Image_P4;
    Control Label_P4;
    Control Image_Ending;
    Control Label_Stage;

    // Every control, parents before children and the play field bottom to top.
    std::vector<Control*> all;
};

}  // namespace porukami
