// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/qt_mouse_timer.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <unistd.h>

#ifdef __linux__
#include <sys/timerfd.h>
#endif

namespace porukami {
namespace {

// Without a kernel timer of our own, the toolkit's timers sleep in poll(), which the kernel lets overrun
// by about 0.1 % of the wait, on a clock read in whole milliseconds; so a wait wakes 0.2 % + 1 ms early
// and sleeps out the rest. A tick within a millisecond of its due time runs at once.
constexpr std::int64_t kLongWaitUs = 2000;
constexpr std::int64_t kCloseEnoughUs = 1000;

std::int64_t monotonic_ns() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

QtMouseTimer::QtMouseTimer(QObject* parent) : QObject(parent), start_ns_(monotonic_ns()) {
#ifdef __linux__
    // A timerfd armed at the due time wakes the event loop once, a few tens of microseconds after it, with
    // no early wake and no second wait: the poll timeout's slack does not apply to it.
    fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &QtMouseTimer::expired);
        return;
    }
#endif
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMouseTimer::timeout);
}

QtMouseTimer::~QtMouseTimer() {
    if (fd_ < 0) return;
    delete notifier_;
    ::close(fd_);
}

std::int64_t QtMouseTimer::now_ns() const { return monotonic_ns() - start_ns_; }
std::int64_t QtMouseTimer::now_ms() const { return now_ns() / 1'000'000; }
std::int64_t QtMouseTimer::remaining_us() const { return *due() * 1000 - now_ns() / 1000; }

void QtMouseTimer::due_changed() {
#ifdef __linux__
    if (fd_ >= 0) {
        itimerspec when{};  // all zero: disarmed
        if (due()) {
            // A due time already past still arms it: it expires at once.
            const std::int64_t at = start_ns_ + *due() * 1'000'000;
            when.it_value.tv_sec = static_cast<time_t>(at / 1'000'000'000);
            when.it_value.tv_nsec = static_cast<long>(at % 1'000'000'000);
        }
        timerfd_settime(fd_, TFD_TIMER_ABSTIME, &when, nullptr);
        return;
    }
#endif
    if (!due()) {
        timer_.stop();
        return;
    }
    std::int64_t wait = remaining_us();
    if (wait > kLongWaitUs) wait -= wait / 500 + 1000;
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, wait / 1000)));
}

void QtMouseTimer::expired() {
    std::uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations) return;  // re-armed since it woke us
    if (!due()) return;
    // Expired for a due time that has moved later since: it is armed for the new one already.
    if (remaining_us() > 0) return;
    fire();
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
