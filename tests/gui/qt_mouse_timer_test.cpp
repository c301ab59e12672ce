// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real game timer on the real event loop: never early, on its due times, silent once stopped or moved.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <vector>

#include "desktop/qt_mouse_timer.h"

namespace porukami {
namespace {

// Generous: the test machines are shared; what must never happen is a tick before its time.
constexpr std::int64_t kLateAllowedMs = 40;

struct Ran {
    std::int64_t at;   // the timer's clock when the tick ran
    std::int64_t due;  // when it was due
};

TEST(QtMouseTimerTest, TicksRunAtOrAfterTheirDueTimesWhichStepByThePeriod) {
    QtMouseTimer timer;
#ifdef __linux__
    EXPECT_TRUE(timer.exact());
#endif
    std::vector<Ran> ran;
    std::int64_t due = 0;
    QEventLoop loop;
    timer.on_tick = [&] {
        ran.push_back({timer.now(), due});
        due = *timer.due();
        if (ran.size() == 6) loop.quit();
    };
    timer.set_interval(15);
    timer.set_enabled(true);
    due = *timer.due();
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_EQ(ran.size(), 6u);
    for (std::size_t i = 0; i < ran.size(); ++i) {
        EXPECT_GE(ran[i].at, ran[i].due) << "tick " << i;
        EXPECT_LE(ran[i].at, ran[i].due + kLateAllowedMs) << "tick " << i;
        if (i > 0) {
            EXPECT_EQ(ran[i].due, ran[i - 1].due + 15) << "tick " << i;
        }
    }
}

// Each case changes the timer 5 ms after it was started for 20 ms; the tick, if any, must come when the change says.
struct ChangeCase {
    const char* what;
    void (*change)(QtMouseTimer&);
    int expect_after_ms;  // from the change; -1: no tick at all
};

void PrintTo(const ChangeCase& k, std::ostream* os) { *os << k.what; }

class QtMouseTimerChange : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(QtMouseTimerChange, TheOldDueTimeNoLongerTicks) {
    const ChangeCase& k = GetParam();
    QtMouseTimer timer;
    std::vector<std::int64_t> ticks;
    timer.on_tick = [&] {
        ticks.push_back(timer.now());
        timer.set_enabled(false);
    };
    timer.set_interval(20);
    timer.set_enabled(true);
    std::int64_t changed = -1;
    QTimer::singleShot(5, [&] {
        changed = timer.now();
        k.change(timer);
    });
    QTest::qWait(k.expect_after_ms < 0 ? 120 : k.expect_after_ms + 80);
    ASSERT_GE(changed, 0);
    if (k.expect_after_ms < 0) {
        EXPECT_TRUE(ticks.empty()) << ticks.size() << " ticks";
        EXPECT_FALSE(timer.due().has_value());
        return;
    }
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], changed + k.expect_after_ms);
    EXPECT_LE(ticks[0], changed + k.expect_after_ms + kLateAllowedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, QtMouseTimerChange,
    ::testing::Values(ChangeCase{"stopped", [](QtMouseTimer& t) { t.set_enabled(false); }, -1},
                      ChangeCase{"a longer period from now", [](QtMouseTimer& t) { t.set_interval(60); }, 60},
                      ChangeCase{"a shorter period from now", [](QtMouseTimer& t) { t.set_interval(2); }, 2},
                      ChangeCase{"period 0 stops it", [](QtMouseTimer& t) { t.set_interval(0); }, -1},
                      ChangeCase{"stopped and started again", [](QtMouseTimer& t) {
                                     t.set_enabled(false);
                                     t.set_enabled(true);
                                 }, 20}));

}  // namespace
}  // namespace porukami
