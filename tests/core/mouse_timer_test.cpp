// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The timing rule every timer driver shares, with a driver that wakes late as real ones do.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>

#include "stage/mouse_timer.h"

namespace porukami {
namespace {

// A driver whose clock is set by hand and whose ticks run whenever it is told, late or not.
class LateTimer : public ScheduledTimer {
public:
    std::int64_t now = 0;
    void fire_at(std::int64_t t) {
        now = t;
        fire();
    }

protected:
    std::int64_t now_ms() const override { return now; }
};

struct LateCase {
    const char* what;
    int late;                                      // how late the tick runs after its due time at 100
    std::function<void(MouseTimer&)> in_the_tick;  // what the tick's handler does to the timer
    std::optional<std::int64_t> next_due;  // empty: stopped
};

void PrintTo(const LateCase& k, std::ostream* os) { *os << k.what << ", " << k.late << " ms late"; }

class LateTick : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateTick, CountsTheNextPeriodFromTheDueTimeNotFromTheLateRun) {
    const LateCase& k = GetParam();
    LateTimer timer;
    timer.set_interval(100);
    timer.set_enabled(true);
    ASSERT_EQ(timer.due(), 100);
    timer.on_tick = [&] { k.in_the_tick(timer); };
    timer.fire_at(100 + k.late);
    EXPECT_EQ(timer.due(), k.next_due);
}

const auto restart = [](int period) {
    return [period](MouseTimer& t) {
        t.set_enabled(false);
        t.set_interval(period);
        t.set_enabled(true);
    };
};

INSTANTIATE_TEST_SUITE_P(
    Handlers, LateTick,
    ::testing::Values(LateCase{"periodic", 0, [](MouseTimer&) {}, 200},
                      LateCase{"periodic", 37, [](MouseTimer&) {}, 200},
                      LateCase{"restarted", 0, restart(250), 350},
                      LateCase{"restarted", 37, restart(250), 350},
                      LateCase{"restarted", 400, restart(250), 350},
                      LateCase{"new period alone", 37, [](MouseTimer& t) { t.set_interval(50); }, 150},
                      LateCase{"stopped", 37, [](MouseTimer& t) { t.set_enabled(false); }, std::nullopt}));

TEST(ScheduledTimer, ARestartOutsideATickCountsFromItsOwnMoment) {
    LateTimer timer;
    timer.set_interval(100);
    timer.set_enabled(true);
    timer.fire_at(130);  // late; the next tick is due at 200
    timer.now = 170;     // a click, say, restarts the timer
    restart(250)(timer);
    EXPECT_EQ(timer.due(), 420);
}

}  // namespace
}  // namespace porukami
