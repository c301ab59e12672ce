// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints every text the game can show, one "family<TAB>text" line each, for subsetting the web fonts.
// The texts come from the core itself: both windows of each practice, a game played to "Perfect!!" and one
// left to "Game Over" on a virtual clock, and the whole table of flag commands.
#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "practices/flag_commands.h"
#include "shell/program.h"

namespace porukami {
namespace {

class FixedRandom : public RandomSource {
public:
    void seed_from_clock() override {}
    double next() override { return 0.5; }
};

using Seen = std::set<std::pair<std::string, std::string>>;

void collect(const std::vector<Control*>& controls, Seen& seen) {
    for (const Control* c : controls) {
        if (!c->text.empty()) seen.insert({c->font.family, c->text});
    }
}

// Plays one game of `practice` at `level`, hitting every target when `perfect`.
void play(int practice, int level, bool perfect, Seen& seen) {
    VirtualTimer timer;
    FixedRandom random;
    Program program(timer, random);
    collect(program.menu.all, seen);
    program.Command1_Click(practice);
    Stage& s = *program.stage;
    s.Form_Resize(800, 600);
    collect(s.all, seen);
    s.Command_Level_Click(level);
    collect(s.all, seen);
    while (timer.step()) {
        if (perfect && practice == kClickPractice && s.Image_P1[0].visible) s.Image_P1_Click(0);
        collect(s.all, seen);
    }
    collect(s.all, seen);
}

}  // namespace
}  // namespace porukami

int main() {
    using namespace porukami;
    Seen seen;
    for (int practice = 0; practice < 4; ++practice) {
        for (int level = 0; level < 5; ++level) play(practice, level, false, seen);
    }
    for (int level = 0; level < 5; ++level) play(0, level, true, seen);
    FixedRandom random;
    VirtualTimer timer;
    Program program(timer, random);
    program.Command1_Click(kRightClickPractice);
    const std::string family = program.stage->Label_P4.font.family;
    for (int pose = 0; pose < 4; ++pose) {
        for (int kind = 0; kind < 6; ++kind) seen.insert({family, flag_command_text(pose, kind)});
    }
    for (const auto& [font, text] : seen) std::printf("%s\t%s\n", font.c_str(), text.c_str());
}
