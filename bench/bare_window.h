// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reference every figure is measured beside: a bare Qt Widgets window of the menu's size and title.
#pragma once

#include <QString>
#include <QWidget>

namespace porukami::bench {

inline void make_bare_window(QWidget& window) {
    window.setWindowTitle(QString::fromUtf8("ポルカミ"));
    window.setFixedSize(360, 288);
}

}  // namespace porukami::bench
