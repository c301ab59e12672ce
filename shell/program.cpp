// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/program.h"

namespace porukami {

Program::Program(ScheduledTimer& timer, RandomSource& random) : timer_(timer), random_(random) {
    menu.window.visible = true;
    timer_.on_tick = [this] {
        if (stage) stage->MouseTimer_Timer();
        if (after_tick) after_tick();
    };
}

void Program::Command1_Click(int index) {
    // Once a practice was chosen, nothing the menu receives acts until the menu is shown again: a
    // second click that reaches the menu as it hides neither switches the practice nor ends the program.
    if (ended || !menu_takes_input()) return;
    if (index == 4) {
        ended = true;
        return;
    }
    if (index < 0 || index > 4) return;
    module1.Practice_No = index;
    show_stage();
    menu.window.visible = false;
}

void Program::show_stage() {
    if (!stage) {
        stage.emplace(stage_record, module1, timer_, random_);
        stage->Form_Load();
    }
    stage->window.visible = true;
}

void Program::Stage_QueryUnload() {
    menu.window.visible = true;
    stage.reset();
}

void Program::Menu_Close() {
    if (!menu_takes_input()) return;
    ended = true;
}

bool Program::menu_takes_input() const { return menu.window.visible && !stage; }

void Program::settle() {
    if (stage && stage->unload_requested) Stage_QueryUnload();
}

}  // namespace porukami
