// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The plainest Qt Widgets program that shows the same menu as Porukami: a 360 × 288 #FFFFC0 window, the
// red bold heading in IPA P Gothic, the two 32-px title mice, five buttons in IPA Gothic. A click on one
// of the first four buttons opens a plain maximised window in its place, made afresh each time; closing
// it brings the menu back. The reference for start-up, memory and opening a window.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSvgRenderer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString title = QString::fromUtf8("ポルカミ");

    QWidget menu;
    menu.setWindowTitle(title);
    menu.setFixedSize(360, 288);
    QPalette back = menu.palette();
    back.setColor(QPalette::Window, QColor(255, 255, 192));
    menu.setPalette(back);
    menu.setAutoFillBackground(true);

    auto* heading = new QLabel(QString::fromUtf8("練習内容を選んでください"), &menu);
    QFont heading_font(QStringLiteral("IPAPGothic"));
    heading_font.setPointSizeF(17.25);
    heading_font.setBold(true);
    heading->setFont(heading_font);
    QPalette red = heading->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    heading->setPalette(red);
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setGeometry(40, 12, 280, 24);

    QImage mouse(32, 32, QImage::Format_ARGB32_Premultiplied);
    mouse.fill(Qt::transparent);
    {
        QPainter painter(&mouse);
        painter.setRenderHint(QPainter::Antialiasing);
        QSvgRenderer(QStringLiteral(":/pictures/title_mouse_back.svg")).render(&painter, QRectF(0, 0, 32, 32));
    }
    auto* left = new QLabel(&menu);
    left->setPixmap(QPixmap::fromImage(mouse));
    left->setGeometry(8, 8, 32, 32);
    auto* right = new QLabel(&menu);
    right->setPixmap(QPixmap::fromImage(mouse.mirrored(true, false)));
    right->setGeometry(320, 8, 32, 32);

    const char* captions[5] = {"練習１　　　クリック　　　", "練習２　　ダブルクリック　", "練習３　ドラッグ＆ドロップ",
                               "練習４　　 右クリック 　　", "終　　　了"};
    QFont button_font(QStringLiteral("IPAGothic"));
    button_font.setPointSizeF(15.75);
    button_font.setBold(true);
    for (int i = 0; i < 5; ++i) {
        auto* button = new QPushButton(QString::fromUtf8(captions[i]), &menu);
        button->setFont(button_font);
        button->setGeometry(16, 48 + 48 * i, 328, 32);
        QObject::connect(button, &QPushButton::clicked, &menu, [&menu, &title, i] {
            if (i == 4) {
                QCoreApplication::quit();
                return;
            }
            auto* window = new QWidget;
            window->setAttribute(Qt::WA_DeleteOnClose);
            window->setWindowTitle(title);
            QObject::connect(window, &QObject::destroyed, &menu, [&menu] { menu.show(); });
            window->showMaximized();
            menu.hide();
        });
    }
    menu.show();
    return app.exec();
}
