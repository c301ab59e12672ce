// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A bare Qt window, for start-up and idle cost beside the real program.
#include <QApplication>
#include <QWidget>

#include "bare_window.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    porukami::bench::make_bare_window(window);
    window.show();
    return app.exec();
}
