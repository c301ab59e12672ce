// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/window_placement.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace porukami {
namespace {

// The frame around the client area, as the window manager reports it; empty until the window is framed.
QMargins frame_margins(const QWidget& w) {
    const QRect frame = w.frameGeometry(), client = w.geometry();
    return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
            frame.bottom() - client.bottom()};
}

// Frames differ little between the two windows: the last one seen is the best guess for a window not yet framed.
QMargins last_margins;
bool framed_once = false;

void remember(const QWidget& w) {
    if (!w.isVisible() || w.isMinimized() || w.isMaximized() || w.isFullScreen()) return;
    const QMargins m = frame_margins(w);
    if (m.isNull()) return;
    last_margins = m;
    framed_once = true;
}

}  // namespace

QRect centred_frame(QSize frame, QRect area) {
    QRect r(QPoint(0, 0), frame);
    r.moveCenter(area.center());
    // Where it cannot be whole, the title bar and the close box at its right end stay reachable.
    if (frame.width() > area.width()) r.moveRight(area.right());
    if (frame.height() > area.height()) r.moveTop(area.top());
    return r;
}

bool window_manager_seen() {
    if (framed_once) return true;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !frame_margins(*w).isNull()) framed_once = true;
    }
    return framed_once;
}

QRect available_area(const QWidget& window) {
    const QScreen* screen = window.isVisible() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// The window manager answers a move or a change of state with several events, and the frame it reports can
// change after them (a restored window loses its resize handle once its size is fixed). The window is placed
// again on each event and at a few checks after, until its frame has stayed where it belongs; later moves are the
// user's own.
constexpr int kMaxMoves = 8;
constexpr int kMaxChecks = 10;
constexpr int kCheckMs = 100;

FrameCentring::FrameCentring(QWidget& window) : QObject(&window), window_(window) {
    window_.installEventFilter(this);
    settle_.setSingleShot(true);
    settle_.setInterval(kCheckMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        steady_ = place() ? steady_ + 1 : 0;
        if (steady_ >= 2 || ++checks_ >= kMaxChecks) {
            pending_ = false;
        } else {
            settle_.start();
        }
    });
}

void FrameCentring::centre() {
    pending_ = true;
    moves_ = checks_ = steady_ = 0;
    place();
    settle_.start();
}

bool FrameCentring::place() {
    if (!pending_ || window_.isMinimized() || window_.isMaximized() || window_.isFullScreen()) return false;
    QMargins m = frame_margins(window_);
    const bool framed = !m.isNull();
    if (framed) {
        remember(window_);
    } else {
        m = last_margins;
    }
    const QPoint target = centred_frame(window_.size().grownBy(m), available_area(window_)).topLeft();
    if (window_.pos() == target) return framed;
    if (moves_ < kMaxMoves) {
        ++moves_;
        window_.move(target);
    }
    return false;
}

bool FrameCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
                remember(window_);
                if (pending_) place();
                break;
            default:
                break;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace porukami
