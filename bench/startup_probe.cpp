// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Porukami's start-up taken apart: the bare window plus the steps named on the command line, so that
// bench_map_launcher can time what each step adds before the window is mapped.
//   bench_startup_probe [fonts] [icon] [icon32] [menu] [font-db]
//     fonts    register_font_substitutes(), as main() does
//     font-db  only load the font database (QFontDatabase::families())
//     icon     the window icon at its five sizes, as both windows set it
//     icon32   the icon at 32 px only
//     menu     the real Shell and menu window instead of the bare window (icon included)
#include <QApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QWidget>
#include <cstring>
#include <memory>

#include "desktop/fonts.h"
#include "bare_window.h"
#include "desktop/picture_cache.h"
#include "desktop/shell.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const auto has = [&](const char* step) {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], step) == 0) return true;
        }
        return false;
    };
    if (has("fonts")) porukami::register_font_substitutes();
    if (has("font-db")) (void)QFontDatabase::families();

    std::unique_ptr<porukami::Shell> shell;
    QWidget bare;
    if (has("menu")) {
        shell = std::make_unique<porukami::Shell>();
        shell->menu_view().show();
    } else {
        porukami::bench::make_bare_window(bare);
        if (has("icon")) bare.setWindowIcon(porukami::PictureCache::instance().window_icon());
        if (has("icon32")) {
            bare.setWindowIcon(QIcon(QPixmap::fromImage(
                porukami::PictureCache::instance().render(porukami::Picture::IconMouseFace, QSize(32, 32)))));
        }
        bare.show();
    }
    return app.exec();
}
