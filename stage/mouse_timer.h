// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one game timer as the core sees it, and the timing rule every driver of it shares.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace porukami {

class MouseTimer {
public:
    virtual ~MouseTimer() = default;
    virtual void set_enabled(bool on) = 0;
    virtual bool enabled() const = 0;
    virtual void set_interval(int ms) = 0;
    virtual int interval() const = 0;
};

// A periodic timer driven by a clock. A restart made while a tick is handled counts from that
// tick's due time, not from when the handler runs, so lateness never adds up from tick to tick;
// a restart from any other event counts from the moment it is made.
class ScheduledTimer : public MouseTimer {
public:
    std::function<void()> on_tick;

    void set_enabled(bool on) override;
    bool enabled() const override { return enabled_; }
    void set_interval(int ms) override;
    int interval() const override { return interval_; }

    // The moment the next tick is due, in the driver's milliseconds; empty while stopped.
    std::optional<std::int64_t> due() const { return due_; }

protected:
    virtual std::int64_t now_ms() const = 0;
    virtual void due_changed() {}
    // Runs one tick; the driver calls it once the due time has come.
    void fire();

private:
    void arm();

    bool enabled_ = false;
    int interval_ = 0;
    std::optional<std::int64_t> due_;
    bool in_tick_ = false;
    std::int64_t tick_due_ = 0;
};

// A clock that moves only when told to: ticks fire at their exact due milliseconds.
class VirtualTimer : public ScheduledTimer {
public:
    std::int64_t now() const { return now_; }
    void advance(std::int64_t ms) { advance_to(now_ + ms); }
    void advance_to(std::int64_t t);
    // Fires the next due tick at once, moving the clock to it. False when the timer is stopped.
    bool step();
    int ticks() const { return ticks_; }

protected:
    std::int64_t now_ms() const override { return now_; }

private:
    std::int64_t now_ = 0;
    int ticks_ = 0;
};

}  // namespace porukami
