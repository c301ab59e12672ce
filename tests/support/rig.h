// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A whole program on a virtual clock with scripted random draws, for the core tests.
#pragma once

#include <deque>
#include <initializer_list>

#include "shell/program.h"

namespace porukami::testing {

// Hands out the scripted draws in order, then `fallback` forever.
class ScriptedRandom : public RandomSource {
public:
    void seed_from_clock() override { ++seeds; }
    double next() override {
        ++draws;
        if (script.empty()) return fallback;
        const double r = script.front();
        script.pop_front();
        return r;
    }
    void push(std::initializer_list<double> values) { script.insert(script.end(), values); }

    std::deque<double> script;
    double fallback = 0.5;
    int seeds = 0;
    int draws = 0;
};

struct Rig {
    VirtualTimer timer;
    ScriptedRandom random;
    Program program{timer, random};

    // Opens a practice from the menu in a client area of the given size.
    Stage& open(int practice, int width = 800, int height = 600) {
        program.Command1_Click(practice);
        program.stage->Form_Resize(width, height);
        return *program.stage;
    }
    Stage& stage() { return *program.stage; }
    StageRecord& rec() { return program.stage_record; }

    // Starts a level and runs the lead-in up to the tick that begins play.
    void start_play(int level) {
        stage().Command_Level_Click(level);
        timer.step();  // "Go!!"
        timer.step();  // play begins
    }
    void close_stage() {
        stage().Command_End_Click(1);
        program.settle();
    }
};

}  // namespace porukami::testing
