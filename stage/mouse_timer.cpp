// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/mouse_timer.h"

namespace porukami {

// Keeps the due moment of a periodic timer and runs its handler. Starting or a new interval goes
// through arm, where an interval of 0 or less leaves nothing due. VirtualTimer fires the ticks its
// clock passes.
void ScheduledTimer::set_enabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    if (on) {
        arm();
    } else {
        due_.reset();
        due_changed();
    }
}

void ScheduledTimer::set_interval(int ms) {
    interval_ = ms;
    if (enabled_) arm();  // a new period starts the countdown afresh
}

void ScheduledTimer::arm() {
    if (interval_ <= 0) {
        due_.reset();
    } else {
        // A tick due at 1000 but handled at 1030 rearms for 1100 at interval 100.
        due_ = (in_tick_ ? tick_due_ : now_ms()) + interval_;
    }
    due_changed();
}

void ScheduledTimer::fire() {
    if (!due_) return;
    tick_due_ = *due_;
    // Set before the handler, so its restart or stop wins.
    due_ = tick_due_ + interval_;  // periodic unless the handler changes it
    in_tick_ = true;
    if (on_tick) on_tick();
    in_tick_ = false;
    due_changed();
}

void VirtualTimer::advance_to(std::int64_t t) {
    while (due() && *due() <= t) {
        now_ = *due();
        ++ticks_;
        fire();
    }
    if (t > now_) now_ = t;
}

bool VirtualTimer::step() {
    if (!due()) return false;
    advance_to(*due());
    return true;
}

}  // namespace porukami
