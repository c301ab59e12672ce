// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/shell.h"

#include <QEvent>
#include <QScreen>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

#include "desktop/picture_cache.h"
#include "stage/mouse_timer.h"
#include "stage/looks.h"

namespace porukami {
namespace {

constexpr int kWarmAfterPaintMs = 50;

}  // namespace

Shell::Shell(std::unique_ptr<ScheduledTimer> timer, QObject* parent)
    : QObject(parent),
      timer_(timer ? std::move(timer) : std::make_unique<QtMouseTimer>()),
      program_(*timer_, random_) {
    program_.after_tick = [this] { sync(); };
    // Qt's raster engine shares large fills out to the global thread pool, one task per 64 rows, and starts a
    // thread for each task no idle one takes: over the games more and more of them, up to one per core, each
    // with its own stack and malloc arena. Four draw an ending picture as fast as fifteen, and the first
    // ending starts them all.
    QThreadPool::globalInstance()->setMaxThreadCount(std::min(QThreadPool::globalInstance()->maxThreadCount(), 4));
    // Drawn once the frame of the event that settled it is on screen.
    ending_timer_.setSingleShot(true);
    ending_timer_.setInterval(30);
    connect(&ending_timer_, &QTimer::timeout, this, [this] {
        const Stage* s = program_.stage ? &*program_.stage : nullptr;
        const Control* source = s ? s->Ending_Candidate() : nullptr;
        if (!source || !stage_view()) return;
        const auto [w, h] = s->Fit_Ending(*source);
        PictureCache::instance().pixmap(source->picture, QSize(static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))),
                                        stage_view()->devicePixelRatioF());
        // The caption too: its large letters take longer to draw than the picture.
        stage_view()->prepare_caption(s->Label_Stage, Stage::kPerfectText);
    });
    menu_view_ = std::make_unique<MenuView>(
        program_.menu,
        [this](const Control& c, const PointerEvent& e) { pointer(&c, e); },
        [this] {
            program_.Menu_Close();
            sync();
        });
    menu_view_->installEventFilter(this);
}

// The practice window's first opening draws its fonts, pictures and styles for the first time. While the menu
// waits for a click, once its own first paint is done, each practice's window in its design state is drawn
// once off screen, one practice a pass of the event loop, from a model of its own: the window itself is still
// made, loaded and laid out only when it opens.
bool Shell::eventFilter(QObject* watched, QEvent* event) {
    if (watched == menu_view_.get() && event->type() == QEvent::Paint && !warm_started_) {
        warm_started_ = true;
        QTimer::singleShot(kWarmAfterPaintMs, this, [this] { warm_practice(0); });
    }
    return QObject::eventFilter(watched, event);
}

void Shell::warm_practice(int practice) {
    if (practice >= kPracticeCount || program_.stage || program_.ended) return;  // opened already: it drew its own
    StageRecord record;
    Module1 module1{practice};
    VirtualTimer timer;
    StdRandom random;
    Stage model(record, module1, timer, random);
    model.Form_Load();
    const QScreen* screen = menu_view_->screen();
    const QSize size = screen ? screen->availableGeometry().size() : QSize(1024, 768);
    model.Form_Resize(size.width(), size.height());
    StageView::draw_ahead(model, menu_view_->devicePixelRatioF());
    QTimer::singleShot(0, this, [this, practice] { warm_practice(practice + 1); });
}

Shell::~Shell() {
    if (stage_view_) stage_view_->detach();
    program_.stage.reset();
}

void Shell::pointer(const Control* control, const PointerEvent& e) {
    program_.pointer(control, e);
    sync();
}

void Shell::close_stage() {
    // The close request: the menu comes back and the practice window unloads. The window itself stays,
    // hidden by its close: making a native window and its backing store is most of an opening.
    if (stage_view_) stage_view_->detach();
    program_.Stage_QueryUnload();
    sync();
}

void Shell::sync() {
    if (syncing_) return;
    syncing_ = true;
    if (program_.ended) {
        if (stage_view_) {
            stage_view_->detach();
            stage_view_->hide();
        }
        menu_view_->hide();
        syncing_ = false;
        emit ended();
        return;
    }
    if (program_.stage && program_.stage->unload_requested) {
        syncing_ = false;
        stage_view_->close();  // raises the close request, which syncs again
        return;
    }
    bool opened = false;
    if (program_.stage && !stage_view()) {
        if (stage_view_) {
            stage_view_->attach(*program_.stage);
        } else {
            stage_view_ = std::make_unique<StageView>(
                *program_.stage, [this]() -> Stage* { return program_.stage ? &*program_.stage : nullptr; },
                [this](const Control* c, const PointerEvent& e) { pointer(c, e); },
                [this] { sync(); },
                [this] { close_stage(); });
        }
        opened = true;
    }
    // Opened first: a window that takes its size at once (no window manager) is laid out inside this sync,
    // and the mirror below must see that layout.
    if (opened) {
        stage_view_->open();
        // Changes made while a kept window was hidden are not drawn by themselves: paint it all afresh.
        stage_view_->update();
    }
    if (stage_view_) stage_view_->mirror();
    menu_view_->mirror();
    if (program_.menu.window.visible != menu_view_->isVisible()) menu_view_->setVisible(program_.menu.window.visible);
    prepare_ending();
    syncing_ = false;
}

// The enlarged ending picture takes up to about 20 milliseconds to draw. Drawn when the last round is over,
// "Perfect!!" would come that much late; so it is drawn as soon as it is settled, during the last round.
void Shell::prepare_ending() {
    const Stage* s = program_.stage ? &*program_.stage : nullptr;
    const Control* source = s && stage_view() ? s->Ending_Candidate() : nullptr;
    if (!source) {
        prepared_ = Picture::None;
        return;
    }
    if (source->picture == prepared_) return;
    prepared_ = source->picture;
    ending_timer_.start();
}

}  // namespace porukami
