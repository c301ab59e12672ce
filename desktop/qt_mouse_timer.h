// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Drives the game timer with one precise QTimer; ticks keep their due times however late one runs.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include "stage/mouse_timer.h"

namespace porukami {

class QtMouseTimer : public QObject, public ScheduledTimer {
    Q_OBJECT
public:
    explicit QtMouseTimer(QObject* parent = nullptr);
    std::int64_t now() const { return now_ms(); }

protected:
    std::int64_t now_ms() const override { return clock_.elapsed(); }
    void due_changed() override;

private:
    void timeout();
    std::int64_t remaining_us() const;

    QElapsedTimer clock_;
    QTimer timer_;
};

}  // namespace porukami
