// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints where the core places every control of both windows for a practice window's client area of W × H,
// so that scripts driving the real program find the controls where the program puts them.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/program.h"

namespace porukami {
namespace {

void print(const char* window, const Control& c) {
    const PixelBox b = client_box(c);
    std::printf("%s\t%s\t%d\t%d\t%d\t%d\n", window, c.name.c_str(), b.left, b.top, b.width, b.height);
}

}  // namespace
}  // namespace porukami

int main(int argc, char** argv) {
    using namespace porukami;
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: porukami_layout W H\n"
                     "Every control's whole-pixel box in its window's client area, the practice window's being W × H:\n"
                     "one line each, WINDOW NAME LEFT TOP WIDTH HEIGHT, tab-separated; the first line of each\n"
                     "window is the window itself.\n");
        return 2;
    }
    const double width = std::strtod(argv[1], nullptr);
    const double height = std::strtod(argv[2], nullptr);
    VirtualTimer timer;
    StdRandom random;
    Program program(timer, random);
    std::printf("menu\tPORUKAMI_MENU\t0\t0\t%d\t%d\n", MenuControls::kClientWidth, MenuControls::kClientHeight);
    for (const Control* c : program.menu.all) print("menu", *c);
    program.Command1_Click(kClickPractice);
    Stage& stage = *program.stage;
    stage.Form_Resize(width, height);
    std::printf("stage\tPORUKAMI_STAGE\t0\t0\t%d\t%d\n", to_whole(width), to_whole(height));
    for (const Control* c : stage.all) print("stage", *c);
    return 0;
}
