// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps the two windows on screen in step with the program: shows, hides, opens and closes them.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

#include "desktop/menu_view.h"
#include "shell/program.h"
#include "desktop/qt_mouse_timer.h"
#include "desktop/stage_view.h"

namespace porukami {

class Shell : public QObject {
    Q_OBJECT
public:
    // The game timer defaults to the real one; tests hand in a virtual clock.
    explicit Shell(std::unique_ptr<ScheduledTimer> timer = nullptr, QObject* parent = nullptr);
    ~Shell() override;

    // Mirrors the model onto the screen; run after every event the core handled.
    void sync();

    Program& program() { return program_; }
    ScheduledTimer& timer() { return *timer_; }
    MenuView& menu_view() { return *menu_view_; }
    // The practice window while it is loaded; a closed one is kept hidden for the next opening.
    StageView* stage_view() { return stage_view_ && stage_view_->attached() ? stage_view_.get() : nullptr; }

signals:
    void ended();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A pointer event on a control of either window, or on the practice window's surface (nullptr).
    void pointer(const Control* control, const PointerEvent& e);
    void close_stage();
    void prepare_ending();
    void warm_practice(int practice);

    std::unique_ptr<ScheduledTimer> timer_;
    StdRandom random_;
    Program program_;
    std::unique_ptr<MenuView> menu_view_;
    std::unique_ptr<StageView> stage_view_;
    bool syncing_ = false;
    QTimer ending_timer_;
    Picture prepared_ = Picture::None;  // the ending picture drawn ahead for the game under way
    bool warm_started_ = false;
};

}  // namespace porukami
