// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/menu_view.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPushButton>

#include "desktop/picture_cache.h"
#include "desktop/window_placement.h"

namespace porukami {

MenuView::MenuView(MenuControls& model, std::function<void(const Control&, const PointerEvent&)> on_pointer,
                   std::function<void()> on_close)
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
    connect_pointer(bindings_, [this, on_pointer](std::size_t i, const PointerEvent& e) { on_pointer(bindings_[i].model(), e); });
    QWidget* previous = nullptr;
    for (const Control& c : model.Command1) {
        QWidget* button = widget(c);
        if (previous) setTabOrder(previous, button);
        previous = button;
    }
    (new FrameCentring(*this))->centre();
    // Input already queued for the menu when it hides (a second click in a burst, a bouncing switch)
    // must not reach its buttons: the menu and each of its controls drop it at the door.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    mirror();
    widget(model.first_focus())->setFocus();
}

// The focused button shows its mark from the first opening on, as the page's does, until a click moves the
// focus by the mouse. Activating the window clears the mark's flag, so it is set once the window is active.
void MenuView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || focus_marked_) return;
    focus_marked_ = true;
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (QWidget* focus = focusWidget()) focus->update();
}

bool MenuView::takes_input() const { return model_.window.visible && isVisible(); }

bool MenuView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::ContextMenu:
            if (!takes_input()) return true;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

void MenuView::hideEvent(QHideEvent* event) {
    // A press whose release was dropped must not leave a button held down for the menu's return.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->isDown()) button->setDown(false);
    }
    QWidget::hideEvent(event);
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
    // A close request that reaches the hidden menu ends nothing (the core refuses it as well).
    if (takes_input()) on_close_();
}

}  // namespace porukami
