/*
 * Waits for a due time with a single-shot Qt timer and fires once that moment has really come.
 */
#include "stage/qt_mouse_timer.h"

#include <algorithm>

namespace porukami {

QtMouseTimer::QtMouseTimer(QObject* parent) : QObject(parent) {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &QtMouseTimer::timeout);
}

void QtMouseTimer::due_changed() {
    if (!due()) {
        timer_.stop();
        return;
    }
    // A due time already past gives a wait of 0, so the tick still comes through the event loop.
    timer_.start(static_cast<int>(std::max<std::int64_t>(0, *due() - now_ms())));
}

void QtMouseTimer::timeout() {
    if (!due()) return;
    if (now_ms() < *due()) {
        due_changed();  // woke a little early
        return;
    }
    fire();
}

}  // namespace porukami
