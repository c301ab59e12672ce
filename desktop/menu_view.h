// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The menu window on screen.
#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "shell/menu_controls.h"
#include "desktop/control_widgets.h"

namespace porukami {

class MenuView : public QWidget {
    Q_OBJECT
public:
    // `on_pointer` takes every pointer event on the menu's controls.
    MenuView(MenuControls& model, std::function<void(const Control&, const PointerEvent&)> on_pointer,
             std::function<void()> on_close);
    void mirror();
    QWidget* widget(const Control& c) const;

    // Whether the menu hands on what it receives: only while the model shows it and it is on screen.
    bool takes_input() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MenuControls& model_;
    std::vector<Binding> bindings_;
    std::function<void()> on_close_;
    bool focus_marked_ = false;
};

}  // namespace porukami
