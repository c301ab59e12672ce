// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/startup.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <xcb/xcb.h>

namespace porukami {
namespace {

// Qt keeps references to these for the application's lifetime.
int qt_argc = 1;
char qt_name[] = "porukami";
char* qt_argv[] = {qt_name, nullptr};

// Whether Qt is going to start the X11 platform and nothing else: QT_QPA_PLATFORM names xcb alone,
// or it is unset and no Wayland session is announced (then Qt on the Linux desktop starts xcb).
// A list with fallbacks ("wayland;xcb") is left to Qt, which may still start one of the others.
bool x11_only() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
    }
    return !platform.contains(';') && platform.split(':').first() == "xcb";
#else
    return false;
#endif
}

// What Qt says while it starts, held back until it is known whether it started.
struct HeldMessage {
    QtMsgType type;
    int line;
    std::optional<std::string> file, function, category;
    QString text;
};
std::vector<HeldMessage>* held_messages = nullptr;

// The connection that found the X server reachable, kept until Qt has its own: a server whose last
// client leaves resets, and refuses connections while it does (Xvfb with nothing else on it).
xcb_connection_t* probe = nullptr;

std::optional<std::string> copy(const char* s) { return s ? std::optional<std::string>(s) : std::nullopt; }
const char* c_str(const std::optional<std::string>& s) { return s ? s->c_str() : nullptr; }

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        // Qt found no platform it could start ("could not connect to display", "Reinstalling the
        // application may fix this problem"): it would abort now. Say it in one line and leave.
        const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
        const std::string why = platform.isEmpty()
                                    ? std::string("Qt's default window system did not start")
                                    : "the window system \"" + platform.toStdString() + "\" did not start";
        const std::string line = no_display_line(why);
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held_messages->push_back(
        {type, context.line, copy(context.file), copy(context.function), copy(context.category), text});
}

}  // namespace

std::string no_display_line(const std::string& why) {
    return "porukami: no graphical display could be opened: " + why + "\n";
}

std::optional<std::string> display_problem() {
    if (!x11_only()) return std::nullopt;
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) == 0) {
        if (probe) xcb_disconnect(probe);
        probe = connection;
        return std::nullopt;
    }
    xcb_disconnect(connection);
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) return "DISPLAY is not set";
    return "cannot connect to the X display \"" + display.toStdString() + "\"";
}

std::unique_ptr<QApplication> start_application() {
    std::vector<HeldMessage> held;
    held_messages = &held;
    const QtMessageHandler previous = qInstallMessageHandler(hold_message);
    auto app = std::make_unique<QApplication>(qt_argc, qt_argv);
    qInstallMessageHandler(previous);
    held_messages = nullptr;
    if (probe) {
        xcb_disconnect(probe);
        probe = nullptr;
    }
    for (const HeldMessage& m : held) {
        const QMessageLogContext context(c_str(m.file), m.line, c_str(m.function), c_str(m.category));
        qt_message_output(m.type, context, m.text);
    }
    return app;
}

}  // namespace porukami
