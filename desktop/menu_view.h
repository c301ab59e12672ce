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
    MenuView(MenuControls& model, std::function<void(int)> on_click, std::function<void()> on_close);
    void mirror();
    QWidget* widget(const Control& c) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MenuControls& model_;
    std::vector<Binding> bindings_;
    std::function<void()> on_close_;
};

}  // namespace porukami
