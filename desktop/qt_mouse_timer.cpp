// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/qt_mouse_timer.h"

#include <algorithm>

namespace porukami {
namespace {

// The kernel lets a poll wait overrun by about 0.1 % of its length, and the clock is read in whole
// milliseconds; so a wait wakes 0.2 % + 1 ms early and sleeps out the rest. A tick within a millisecond
// of its due time runs at once: the timers below a millisecond would only spin the event loop, and the
// next due time counts from this one's, not from when it ran.
constexpr std::int64_t kLongWaitUs = 2000;
constexpr std::int64_t kCloseEnoughUs = 1000;

}  // namespace

QtMouseTimer::QtMouseTimer(QObject* parent) : QObject(parent) {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMouseTimer::timeout);
}

std::int64_t QtMouseTimer::remaining_us() const { return *due() * 1000 - clock_.nsecsElapsed() / 1000; }

void QtMouseTimer::due_changed() {
    if (!due()) {
        timer_.stop();
        return;
    }
    std::int64_t wait = remaining_us();
    if (wait > kLongWaitUs) wait -= wait / 500 + 1000;
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, wait / 1000)));
}

void QtMouseTimer::timeout() {
    if (!due()) return;
    if (remaining_us() > kCloseEnoughUs) {
        due_changed();
        return;
    }
    fire();
}

}  // namespace porukami
