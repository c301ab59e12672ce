// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/stage_view.h"

#include <QCloseEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QTimer>

#include "desktop/picture_cache.h"
#include "desktop/window_placement.h"
#include "stage/looks.h"

namespace porukami {
namespace {

const QSize kRestoredSize(kStageFloorWidth, kStageFloorHeight);

// The box an auto-sized label takes for `line`.
QSize caption_box(const Control& label, const QString& line) {
    Control caption = label;
    caption.text = line.toStdString();
    const PixelBox box = auto_size_box(caption, line_advance(caption.font, line));
    return {box.width, box.height};
}

}  // namespace

StageView::StageView(Stage& model, std::function<Stage*()> stage, PointerForward pointer,
                     std::function<void()> after_event, std::function<void()> close_request)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      stage_(std::move(stage)),
      pointer_(std::move(pointer)),
      after_event_(std::move(after_event)),
      close_request_(std::move(close_request)) {
    setObjectName("PORUKAMI_STAGE");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QString::fromStdString(model.window.caption));
    setWindowIcon(PictureCache::instance().window_icon());
    // The window fills its own background, in bands (see for_each_band).
    setAttribute(Qt::WA_OpaquePaintEvent);
    bindings_ = build_widgets(model.all, this);
    connect_pointer(bindings_, [this](std::size_t i, const PointerEvent& e) { this->pointer(&bindings_[i].model(), e); });

    centring_ = new FrameCentring(*this);
    place_restored();
    mirror();
}

void StageView::draw_ahead(Stage& model, qreal device_pixel_ratio) {
    StageView window(model, [&model]() -> Stage* { return &model; }, [](const Control*, const PointerEvent&) {}, [] {}, [] {});
    // A window-sized image would add its megabytes to the program's peak memory.
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden() || child->size().isEmpty()) continue;
        QImage image(child->size() * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(device_pixel_ratio);
        child->render(&image);
    }
}

void StageView::place_restored() {
    // Restored: a 640 × 456 client area in the middle of the screen, frame and all.
    resize(kRestoredSize);
    centring_->centre();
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

void StageView::pointer(const Control* control, const PointerEvent& e) {
    if (!attached_ || !stage_()) return;
    pointer_(control, e);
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
    // Closed before its pictures were all drawn: the next opening of the practice goes on with them.
    warm_queue_.clear();
    warm_next_ = 0;
    warm_captions_.clear();
    warm_after_paint_ = false;
    // The next opening starts with the focus where a new window would put it.
    if (QWidget* focus = focusWidget()) focus->clearFocus();
}

void StageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QColor back = palette().color(QPalette::Window);
    for_each_band(event->region(), devicePixelRatioF(), [&](const QRect& band) { painter.fillRect(band, back); });
    // The children paint in this same pass; the step comes after it and the flush. (Not after a spell
    // without paints: while a game runs, every tick paints.)
    if (warm_after_paint_) {
        warm_after_paint_ = false;
        QTimer::singleShot(0, this, &StageView::warm_step);
    }
}

// The first drawing of a picture costs up to 2 ms (its parse, its paths, its pixels), a large bold caption's
// look some milliseconds. A practice's pictures are drawn once its window has first painted, then the looks of
// its captions, a parse, a picture or a look per pass of the event loop, so that no game draws one for the
// first time and an early click waits for one of them at most.
void StageView::warm_step() {
    if (!attached_ || !warming()) return;
    PictureCache& cache = PictureCache::instance();
    const qreal dpr = devicePixelRatioF();
    const auto size = [](const Shown_Picture& p) { return QSize(p.width, p.height); };
    const auto pictures_left = [this] { return warm_next_ < warm_queue_.size(); };
    while (pictures_left() && cache.contains(warm_queue_[warm_next_].picture, size(warm_queue_[warm_next_]), dpr)) ++warm_next_;
    if (pictures_left()) {
        // A drawing's parse and its first drawing take a pass each.
        const Shown_Picture& p = warm_queue_[warm_next_];
        if (!cache.load(p.picture)) {
            cache.pixmap(p.picture, size(p), dpr);
            ++warm_next_;
        }
    } else if (!warm_captions_.empty()) {
        const Stage* s = stage_();
        auto* label = s ? qobject_cast<LabelWidget*>(widget(s->Label_Stage)) : nullptr;
        // Measuring how the face draws its bold takes a pass of its own.
        if (!label || !label->measure_bold()) {
            if (s) prepare_caption(s->Label_Stage, warm_captions_.front());
            warm_captions_.erase(warm_captions_.begin());
        }
    }
    if (!pictures_left()) {
        if (const Stage* s = stage_()) warmed_[static_cast<std::size_t>(s->practice())] = true;
        warm_queue_ = {};
        warm_next_ = 0;
    }
    if (warming()) QTimer::singleShot(0, this, &StageView::warm_step);
}

void StageView::prepare_caption(const Control& label, const char* text) {
    auto* widget = qobject_cast<LabelWidget*>(this->widget(label));
    const QString line = QString::fromUtf8(text);
    if (widget) widget->prepare(line, caption_box(label, line));
}

void StageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    forward([this](Stage& s) { s.Form_Resize(width(), height()); });
    // A drag of the restored window's edge is undone once this event is over (the state may still change with it).
    if (size() != kRestoredSize) QTimer::singleShot(0, this, [this] { keep_restored_size(); });
    // A kept window's backing store still holds its last opening; the toolkit only repaints what it thinks changed.
    update();
}

void StageView::open() {
    const Stage* s = stage_();
    const int practice = s ? s->practice() : -1;
    if (attached_ && practice >= 0 && practice < kPracticeCount) {
        if (!warmed_[static_cast<std::size_t>(practice)]) warm_queue_ = s->Pictures_In_Play();
        warm_next_ = 0;
        // The looks are kept by the label, a few at a time: another practice's background may have replaced them.
        warm_captions_.clear();
        const auto* label = qobject_cast<const LabelWidget*>(widget(s->Label_Stage));
        for (const char* text : Stage::kCaptions) {
            const QString line = QString::fromUtf8(text);
            if (label && !label->keeps(line, caption_box(s->Label_Stage, line))) warm_captions_.push_back(text);
        }
        warm_after_paint_ = warming();
    }
    showMaximized();
    if (!window_manager_seen()) setGeometry(available_area(*this));
}

// A fixed border. Maximised, the window must be free to take the screen's size. Restored, it keeps 640 × 456:
// a window manager offers no maximise for a window whose size cannot change at all (openbox still draws the box,
// which would then do nothing and leave the window restored for good), so its size may change by one pixel, and
// any change is undone at once.
void StageView::fix_border() {
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized) return;
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        setMinimumSize(kRestoredSize);
        setMaximumSize(kRestoredSize + QSize(1, 1));
        keep_restored_size();
    }
}

// Only the pixel the hints allow is undone: a window manager that sets a size outside them would only be fought.
void StageView::keep_restored_size() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QSize slack = size() - kRestoredSize;
    if (slack != QSize(0, 0) && slack.width() >= 0 && slack.width() <= 1 && slack.height() >= 0 && slack.height() <= 1) {
        resize(kRestoredSize);
    }
}

void StageView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) return;
    fix_border();
    const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    const bool restored = !(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    // Restored from maximised, the window comes back to the middle of the screen, frame and all.
    if (restored && (old_state & (Qt::WindowMaximized | Qt::WindowFullScreen))) centring_->centre();
}


void StageView::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pointer(nullptr, pointer_event(event, Pointer::Press));
}

void StageView::closeEvent(QCloseEvent* event) {
    if (!attached_) {
        event->accept();
        return;
    }
    // Refused, and hidden here instead: Qt destroys the native window of an accepted close (the next
    // opening would make it again) and leaves the destroyed window's focus connection behind.
    event->ignore();
    close_request_();
    hide();
}

}  // namespace porukami
