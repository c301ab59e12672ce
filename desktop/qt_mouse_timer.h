// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the game timer; ticks keep their due times however late one runs.
#pragma once

#include <QObject>
#include <QTimer>

#include "stage/mouse_timer.h"

class QSocketNotifier;

namespace porukami {

class QtMouseTimer : public QObject, public ScheduledTimer {
    Q_OBJECT
public:
    explicit QtMouseTimer(QObject* parent = nullptr);
    ~QtMouseTimer() override;
    std::int64_t now() const { return now_ms(); }
    // Whether the ticks come from a kernel timer set to the due time itself (one wake-up a tick).
    bool exact() const { return fd_ >= 0; }

protected:
    std::int64_t now_ms() const override;
    void due_changed() override;

private:
    void expired();
    void timeout();
    std::int64_t remaining_us() const;
    std::int64_t now_ns() const;

    std::int64_t start_ns_ = 0;  // the monotonic clock when the timer was made: its millisecond 0
    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    QTimer timer_;  // where no kernel timer could be had
};

}  // namespace porukami
