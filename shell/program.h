// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application shell: the menu, the shared practice index and the switching between the two windows.
#pragma once

#include <functional>
#include <optional>

#include "shell/menu_controls.h"
#include "shell/module1.h"
#include "stage/stage.h"

namespace porukami {

class Program {
public:
    Program(ScheduledTimer& timer, RandomSource& random);

    Module1 module1;
    MenuControls menu;
    StageRecord stage_record;     // lives as long as the program
    std::optional<Stage> stage;   // the practice window while it is loaded
    bool ended = false;

    // Run after every tick, for a view that mirrors the model.
    std::function<void()> after_tick;

    // Every pointer event of either window comes in here and goes to the handler, if any, that the control
    // and the kind of event have. `control` is a control of either window, or nullptr for the practice
    // window's own surface outside every control; the event's place is in the control (the window for its surface).
    void pointer(const Control* control, const PointerEvent& event);

    void Command1_Click(int index);
    // The practice window's close request, whatever closes it: the menu comes back, the window unloads.
    void Stage_QueryUnload();
    // The menu's close box.
    void Menu_Close();
    // The menu acts on what it receives only while it is shown: from a practice button's click until
    // the practice window has closed, its handlers do nothing.
    bool menu_takes_input() const;

    // Shows the practice window, loading it first when it is not loaded.
    void show_stage();
    // Carries out a close the practice window asked for during the event just handled.
    void settle();

private:
    ScheduledTimer& timer_;
    RandomSource& random_;
};

}  // namespace porukami
