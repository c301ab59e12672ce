// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one table between the front-ends' pointer events and the windows' handlers.
#include <span>
#include <type_traits>

#include "shell/program.h"

namespace porukami {
namespace {

// The controls of one family: an array of a window, or a single control.
template <typename Window, auto Member>
std::span<const Control> family(const Window& window) {
    const auto& m = window.*Member;
    if constexpr (std::is_same_v<std::remove_cvref_t<decltype(m)>, Control>) {
        return {&m, 1};
    } else {
        return m;
    }
}

template <auto Member>
std::span<const Control> menu(const Program& p) {
    return family<MenuControls, Member>(p.menu);
}

template <auto Member>
std::span<const Control> stage(const Program& p) {
    if (!p.stage) return {};
    return family<StageControls, Member>(*p.stage);
}

struct Route {
    Pointer kind;
    // nullptr: the practice window's own surface, outside every control.
    std::span<const Control> (*controls)(const Program&);
    // Receives the element's index within its family.
    void (*handler)(Program&, int index, const PointerEvent&);
};

constexpr Route kRoutes[] = {
    {Pointer::Click, menu<&MenuControls::Command1>, [](Program& p, int i, const PointerEvent&) { p.Command1_Click(i); }},
    {Pointer::Click, stage<&StageControls::Command_Level>,
     [](Program& p, int i, const PointerEvent&) { p.stage->Command_Level_Click(i); }},
    {Pointer::Click, stage<&StageControls::Command_End>,
     [](Program& p, int i, const PointerEvent&) { p.stage->Command_End_Click(i); }},
    {Pointer::Click, stage<&StageControls::Image_P1>,
     [](Program& p, int i, const PointerEvent&) { p.stage->Image_P1_Click(i); }},
    {Pointer::DoubleClick, stage<&StageControls::Image_P2>,
     [](Program& p, int i, const PointerEvent&) { p.stage->Image_P2_DblClick(i); }},
    {Pointer::Press, stage<&StageControls::Image_P3>,
     [](Program& p, int i, const PointerEvent& e) { p.stage->Image_P3_MouseDown(i, e.button, e.shift, e.x, e.y); }},
    {Pointer::Move, stage<&StageControls::Image_P3>,
     [](Program& p, int i, const PointerEvent& e) { p.stage->Image_P3_MouseMove(i, e.button, e.shift, e.x, e.y); }},
    {Pointer::Release, stage<&StageControls::Image_P3>,
     [](Program& p, int i, const PointerEvent& e) { p.stage->Image_P3_MouseUp(i, e.button, e.shift, e.x, e.y); }},
    {Pointer::Press, stage<&StageControls::Image_P4>,
     [](Program& p, int i, const PointerEvent& e) { p.stage->Image_P4_MouseDown(i, e.button, e.shift, e.x, e.y); }},
    {Pointer::Press, stage<&StageControls::Label_P4>,
     [](Program& p, int, const PointerEvent& e) { p.stage->Label_P4_MouseDown(e.button, e.shift, e.x, e.y); }},
    {Pointer::Press, nullptr,
     [](Program& p, int, const PointerEvent& e) { p.stage->Form_MouseDown(e.button, e.shift, e.x, e.y); }},
};

}  // namespace

void Program::pointer(const Control* control, const PointerEvent& e) {
    if (ended) return;
    for (const Route& route : kRoutes) {
        // The surface's route takes the events on the surface alone, the others those on controls.
        if (route.kind != e.kind || !route.controls != !control) continue;
        if (!control) {
            if (stage) route.handler(*this, 0, e);
            return;
        }
        const std::span<const Control> controls = route.controls(*this);
        for (std::size_t i = 0; i < controls.size(); ++i) {
            if (&controls[i] == control) {
                route.handler(*this, static_cast<int>(i), e);
                return;
            }
        }
    }
}

}  // namespace porukami
