#include "desktop/menu_view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include "desktop/picture_cache.h"

namespace porukami {

MenuView::MenuView(MenuControls& model, std::function<void(int)> on_click, std::function<void()> on_close)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint),
      model_(model),
      on_close_(std::move(on_close)) {
    setObjectName("PORUKAMI_MENU");
    setWindowTitle(QString::fromStdString(model.window.caption));
    // The 32-px icon alone: the desktop's larger sizes cost more memory and time than the rest of the menu.
    setWindowIcon(PictureCache::instance().small_window_icon());
    setFixedSize(MenuControls::kClientWidth, MenuControls::kClientHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, colour_for(model.window.back));
    setPalette(pal);
    setAutoFillBackground(true);

    bindings_ = build_widgets(model.all, this);
    QWidget* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
        auto* button = static_cast<QPushButton*>(widget(model.Command1[i]));
        connect(button, &QPushButton::clicked, this, [on_click, i] { on_click(i); });
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    mirror();
    widget(model.Command1[0])->setFocus();
}

QWidget* MenuView::widget(const Control& c) const {
    for (const Binding& b : bindings_) {
        if (&b.model() == &c) return b.widget();
    }
    return nullptr;
}

void MenuView::mirror() {
    for (Binding& b : bindings_) b.apply();
}

void MenuView::closeEvent(QCloseEvent* event) {
    event->accept();
    on_close_();
}

}  // namespace porukami
