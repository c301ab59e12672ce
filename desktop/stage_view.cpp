#include "desktop/stage_view.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "desktop/picture_cache.h"

namespace porukami {

StageView::StageView(Stage& model, std::function<Stage*()> stage, std::function<void()> after_event,
                     std::function<void()> close_request)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      stage_(std::move(stage)),
      after_event_(std::move(after_event)),
      close_request_(std::move(close_request)) {
    setObjectName("PORUKAMI_STAGE");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromStdString(model.window.caption));
    setWindowIcon(PictureCache::instance().window_icon());
    setAutoFillBackground(true);
    bindings_ = build_widgets(model.all, this);
    connect_handlers(model);

    place_restored();
    mirror();
}

void StageView::place_restored() {
    // Restored: a 640 × 456 client area in the middle of the screen.
    resize(640, 456);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r(QPoint(0, 0), QSize(640, 456));
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

// A window closed before is shown again for a freshly loaded model: the native window and its backing
// store stay, and everything the model owns returns to its design state.
void StageView::attach(Stage& model) {
    rebind_widgets(bindings_, model.all);
    for (QPushButton* b : findChildren<QPushButton*>()) b->setDown(false);
    for (PictureWidget* p : findChildren<PictureWidget*>()) p->forget_press();
    back_applied_ = false;
    attached_ = true;
    // Closed maximised, it opens maximised again as it is; a window the user had restored goes back to
    // the restored place of a new one before it is maximised.
    if (!isMaximized()) place_restored();
    // The fresh model is laid out for the size the window has; a later resize lays it out again.
    forward([this](Stage& s) { s.Form_Resize(width(), height()); });
    mirror();
}

template <typename F>
void StageView::forward(F&& handler) {
    if (!attached_) return;
    Stage* s = stage_();
    if (!s) return;
    handler(*s);
    after_event_();
}

void StageView::connect_handlers(Stage& model) {
    for (int i = 0; i < 5; ++i) {
        auto* b = static_cast<QPushButton*>(widget(model.Command_Level[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { forward([i](Stage& s) { s.Command_Level_Click(i); }); });
    }
    for (int i = 0; i < 2; ++i) {
        auto* b = static_cast<QPushButton*>(widget(model.Command_End[i]));
        connect(b, &QPushButton::clicked, this, [this, i] { forward([i](Stage& s) { s.Command_End_Click(i); }); });
    }
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<PictureWidget*>(widget(model.Image_P1[i]));
        p->on_click = [this, i] { forward([i](Stage& s) { s.Image_P1_Click(i); }); };
    }
    for (int i = 0; i < 11; ++i) {
        auto* p = static_cast<PictureWidget*>(widget(model.Image_P2[i]));
        p->on_double_click = [this, i] { forward([i](Stage& s) { s.Image_P2_DblClick(i); }); };
    }
    for (int i = 0; i < 25; ++i) {
        auto* p = static_cast<PictureWidget*>(widget(model.Image_P3[i]));
        p->on_press = [this, i](const PointerEvent& e) {
            forward([&](Stage& s) { s.Image_P3_MouseDown(i, e.button, e.shift, e.x, e.y); });
        };
        p->on_move = [this, i](const PointerEvent& e) {
            forward([&](Stage& s) { s.Image_P3_MouseMove(i, e.button, e.shift, e.x, e.y); });
        };
        p->on_release = [this, i](const PointerEvent& e) {
            forward([&](Stage& s) { s.Image_P3_MouseUp(i, e.button, e.shift, e.x, e.y); });
        };
    }
    for (int i = 0; i < 4; ++i) {
        auto* p = static_cast<PictureWidget*>(widget(model.Image_P4[i]));
        p->on_press = [this, i](const PointerEvent& e) {
            forward([&](Stage& s) { s.Image_P4_MouseDown(i, e.button, e.shift, e.x, e.y); });
        };
    }
    static_cast<LabelWidget*>(widget(model.Label_P4))->on_press = [this](const PointerEvent& e) {
        forward([&](Stage& s) { s.Label_P4_MouseDown(e.button, e.shift, e.x, e.y); });
    };
}

QWidget* StageView::widget(const Control& c) const {
    for (const Binding& b : bindings_) {
        if (&b.model() == &c) return b.widget();
    }
    return nullptr;
}

void StageView::mirror() {
    if (!attached_) return;
    Stage* s = stage_();
    if (!s) return;
    if (!back_applied_ || !(back_ == s->window.back)) {
        QPalette pal = palette();
        pal.setColor(QPalette::Window, colour_for(s->window.back));
        setPalette(pal);
        back_ = s->window.back;
        back_applied_ = true;
    }
    for (Binding& b : bindings_) b.apply();
}

void StageView::detach() {
    attached_ = false;
    // The next opening starts with the focus where a new window would put it.
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void StageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    forward([this](Stage& s) { s.Form_Resize(width(), height()); });
    // A kept window's backing store still holds its last opening; the toolkit only repaints what it thinks changed.
    update();
}

void StageView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const PointerEvent e = pointer_event(event);
    forward([&](Stage& s) { s.Form_MouseDown(e.button, e.shift, e.x, e.y); });
}

void StageView::closeEvent(QCloseEvent* event) {
    event->accept();
    if (attached_) close_request_();
}

}  // namespace porukami
