// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starting the program whatever it is started with: no command line is taken, a display
// that cannot be opened is said in one line with exit status 1, a missing Japanese font is named.
#pragma once

#include <QApplication>
#include <memory>
#include <optional>
#include <string>

namespace porukami {

// Why no graphical display can be opened, where that can be told before Qt starts: when the X11
// platform (xcb) is the one Qt is going to start and its server cannot be reached. Empty otherwise.
// A connection that worked is held until start_application() has started Qt.
std::optional<std::string> display_problem();

// The line the program writes when it cannot open a display.
std::string no_display_line(const std::string& why);

// Creates the application with the program's name as its whole command line: whatever the program
// was started with is ignored, Qt's own options (-platform, -style, -qwindowtitle, ...) included.
// The platform is chosen by the environment alone (QT_QPA_PLATFORM, as the test suites do).
// Where Qt cannot start its window system after all, the one line is written and the process
// exits with status 1 instead of aborting; whatever Qt said while starting is passed on otherwise.
std::unique_ptr<QApplication> start_application();

}  // namespace porukami
