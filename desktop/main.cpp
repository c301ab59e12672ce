// Porukami: practise the four mouse operations.
#include <QApplication>

#include "desktop/fonts.h"
#include "desktop/shell.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("porukami");
    QApplication::setApplicationDisplayName("ポルカミ");
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.porukami.Porukami"));
    QApplication::setQuitOnLastWindowClosed(false);
    porukami::register_font_substitutes();

    porukami::Shell shell;
    QObject::connect(&shell, &porukami::Shell::ended, &app, [] { QCoreApplication::exit(0); });
    shell.menu_view().show();
    return app.exec();
}
