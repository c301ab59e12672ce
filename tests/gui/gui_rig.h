// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real windows and widgets on the offscreen platform, with the game timer on a virtual clock.
#pragma once

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "desktop/shell.h"

namespace porukami::testing {

struct GuiRig {
    VirtualTimer* timer = new VirtualTimer;
    Shell shell{std::unique_ptr<ScheduledTimer>(timer)};

    GuiRig() {
        shell.menu_view().show();
        QApplication::processEvents();
    }

    Program& program() { return shell.program(); }
    Stage& stage() { return *program().stage; }
    StageView& view() { return *shell.stage_view(); }
    StageRecord& rec() { return program().stage_record; }

    QWidget* widget(const Control& c) { return view().widget(c); }
    QWidget* menu_widget(const Control& c) { return shell.menu_view().widget(c); }

    // Clicks a practice button of the menu and waits for the practice window to be laid out.
    void open(int practice) {
        QTest::mouseClick(menu_widget(program().menu.Command1[practice]), Qt::LeftButton);
        QApplication::processEvents();
    }
    void click(const Control& c, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(widget(c), button);
        QApplication::processEvents();
    }
    // Runs the lead-in of a level to the tick that begins play.
    void start_play(int level) {
        click(stage().Command_Level[level]);
        timer->step();
        timer->step();
    }
    // Centre of a control's widget, in its own coordinates.
    QPoint centre(const Control& c) { return widget(c)->rect().center(); }
};

}  // namespace porukami::testing
