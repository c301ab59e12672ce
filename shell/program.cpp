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
    if (ended) return;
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

void Program::Menu_Close() { ended = true; }

void Program::settle() {
    if (stage && stage->unload_requested) Stage_QueryUnload();
}

}  // namespace porukami
