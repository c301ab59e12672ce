// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every control of the menu window PORUKAMI_MENU.
#pragma once

#include <array>
#include <vector>

#include "stage/control.h"

namespace porukami {

struct MenuControls {
    MenuControls();
    MenuControls(const MenuControls&) = delete;
    MenuControls& operator=(const MenuControls&) = delete;

    static constexpr int kClientWidth = 360;
    static constexpr int kClientHeight = 288;

    WindowModel window;
    Control Label1;
    std::array<Control, 2> Image1;
    std::array<Control, 5> Command1;

    std::vector<Control*> all;

    // The control that has the keyboard focus when the window opens.
    const Control& first_focus() const { return Command1[0]; }
};

}  // namespace porukami
