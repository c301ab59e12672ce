// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Porukami: practise the four mouse operations.
#include <QApplication>
#include <cstdio>

#include "desktop/fonts.h"
#include "desktop/shell.h"
#include "desktop/startup.h"

// The program takes no command line: main reads no argument, and Qt is given none.
int main() {
    if (const auto problem = porukami::display_problem()) {
        std::fputs(porukami::no_display_line(*problem).c_str(), stderr);
        return 1;
    }
    // Only once a display is there: what fontconfig's reading thread allocates stays behind on a run
    // that ends at the check above.
    std::jthread font_configuration = porukami::read_font_configuration_ahead();
    const auto app = porukami::start_application();
    font_configuration.join();
    QApplication::setApplicationName("porukami");
    QApplication::setApplicationDisplayName("ポルカミ");
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.porukami.Porukami"));
    QApplication::setQuitOnLastWindowClosed(false);
    porukami::register_font_substitutes();
    if (!porukami::japanese_font_available()) {
        std::fputs("porukami: no installed font can draw Japanese, so every text shows as empty boxes: "
                   "install the package fonts-ipafont-gothic\n",
                   stderr);
    }

    porukami::Shell shell;
    QObject::connect(&shell, &porukami::Shell::ended, app.get(), [] { QCoreApplication::exit(0); });
    shell.menu_view().show();
    return app->exec();
}
