// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the two windows sit on screen: the whole frame, title bar included, centred in the screen's free area.
#pragma once

#include <QObject>
#include <QRect>
#include <QTimer>

class QWidget;

namespace porukami {

// The frame's place in `area`: centred; a frame larger than the area keeps its top edge and its right end,
// where the close box is, inside it.
QRect centred_frame(QSize frame, QRect area);

// Whether a window manager has framed any of the program's windows shown so far.
bool window_manager_seen();

// The free area of the screen a window is on (the primary screen before it is shown).
QRect available_area(const QWidget& window);

// Centres a top-level window's frame. The frame's size is only known once the window manager has framed the
// window, so a window placed before that is placed again as soon as its frame is known.
class FrameCentring : public QObject {
    Q_OBJECT
public:
    explicit FrameCentring(QWidget& window);
    // Centres now with the best frame known, and again once the real frame is known.
    void centre();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves the window where its frame belongs; true if it is there already, by a frame the window manager reported.
    bool place();
    QWidget& window_;
    bool pending_ = false;
    int moves_ = 0;
    int checks_ = 0;
    int steady_ = 0;
    QTimer settle_;
};

}  // namespace porukami
