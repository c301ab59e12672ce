// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's side of the parity test: the real windows play the states the page plays (tests/parity/states.py
// says which), on a virtual game clock and with the wall clock frozen, and each state's window is written as a
// PNG beside the box of every control shown.
//
// usage: parity_desktop OUT_DIR   (run under an X server; writes OUT_DIR/STATE.png and OUT_DIR/desktop.json)
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>
#include <cstdio>
#include <functional>

#include "desktop/fonts.h"
#include "desktop/shell.h"

// The random source is seeded from the wall clock when a practice window loads. The page's test freezes
// its clock at the same moment, so both draw the same numbers.
constexpr time_t kFrozenSeconds = 1'700'000'000;

extern "C" int clock_gettime(clockid_t id, struct timespec* ts) {
    if (id == CLOCK_REALTIME) {
        ts->tv_sec = kFrozenSeconds;
        ts->tv_nsec = 0;
        return 0;
    }
    return static_cast<int>(syscall(SYS_clock_gettime, id, ts));
}

namespace porukami {
namespace {

class Harness {
public:
    explicit Harness(QString out) : out_(std::move(out)) {
        shell_.menu_view().show();
        // The menu is the active window, as a window manager makes it: its focused button shows its mark.
        shell_.menu_view().activateWindow();
        settle();
    }

    void run() {
        record("menu", shell_.menu_view(), program().menu.all);
        for (int p = 0; p < 4; ++p) {
            open(p);
            record("open-" + QString::number(p));
            click(stage().Command_Level[0]);
            step_until([&] { return playing(p); });
            record("play-" + QString::number(p));
            click(stage().Command_End[0]);
            click(stage().Command_End[1]);
        }
        // A perfect 上級 click game, then one whose first haniwa gets away.
        for (const bool perfect : {true, false}) {
            open(0);
            click(stage().Command_Level[2]);
            bool missed = perfect;
            step_until([&] {
                if (stage().Image_P1[0].visible && stage().Image_P1[0].picture == Picture::HaniwaUp &&
                    rec().Stage_State == 3) {
                    if (missed) {
                        click(stage().Image_P1[0]);
                    } else if (rec().Round_No == 0) {
                        return false;
                    }
                }
                if (rec().Stage_State == 3 && rec().Round_No > 0) missed = true;
                return stage().Label_Stage.visible && rec().Stage_State == 0;
            });
            record(perfect ? "perfect" : "game-over");
            click(stage().Command_End[1]);
        }
        QJsonDocument doc(states_);
        QFile f(out_ + "/desktop.json");
        f.open(QIODevice::WriteOnly);
        f.write(doc.toJson());
    }

private:
    Program& program() { return shell_.program(); }
    Stage& stage() { return *program().stage; }
    StageRecord& rec() { return program().stage_record; }

    bool playing(int p) {
        const Stage& s = stage();
        switch (p) {
            case 0:
                return s.Image_P1[0].visible && s.Image_P1[0].picture == Picture::HaniwaUp;
            case 1:
                for (const Control& c : s.Image_P2) {
                    if (c.visible) return true;
                }
                return false;
            case 2:
                return s.Image_P3[0].visible;
            default:
                return s.Label_P4.visible && !s.Label_P4.text.empty();
        }
    }

    void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(5);
        }
    }

    void step_until(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            if (!timer_->step()) break;
            QApplication::processEvents();
        }
        settle();
    }

    QWidget* widget(const Control& c) {
        if (shell_.stage_view()) {
            if (QWidget* w = shell_.stage_view()->widget(c)) return w;
        }
        return shell_.menu_view().widget(c);
    }

    void click(const Control& c) {
        QTest::mouseClick(widget(c), Qt::LeftButton);
        settle();
    }

    void open(int practice) {
        click(program().menu.Command1[practice]);
        settle();
    }

    void record(const QString& name) { record(name, *shell_.stage_view(), stage().all); }

    void record(const QString& name, QWidget& window, const std::vector<Control*>& all) {
        settle();
        const QPixmap shot = window.grab();
        shot.save(out_ + "/" + name + ".png");
        QJsonObject controls;
        for (const Control* c : all) {
            if (c->kind == ControlKind::Line) continue;
            QWidget* w = widget(*c);
            if (!w || !w->isVisibleTo(&window)) continue;
            const QPoint at = w->mapTo(&window, QPoint(0, 0));
            controls.insert(QString::fromStdString(c->name), QJsonArray{at.x(), at.y(), w->width(), w->height()});
        }
        QJsonObject state;
        state.insert("size", QJsonArray{window.width(), window.height()});
        state.insert("ratio", shot.devicePixelRatio());
        state.insert("controls", controls);
        states_.insert(name, state);
        std::printf("%s: %d controls\n", qPrintable(name), static_cast<int>(controls.size()));
    }

    QString out_;
    VirtualTimer* timer_ = new VirtualTimer;
    Shell shell_{std::unique_ptr<ScheduledTimer>(timer_)};
    QJsonObject states_;
};

}  // namespace
}  // namespace porukami

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: parity_desktop OUT_DIR\n");
        return 2;
    }
    auto fonts = porukami::read_font_configuration_ahead();
    porukami::register_font_substitutes();
    QApplication app(argc, argv);
    fonts.join();
    porukami::Harness(QString::fromLocal8Bit(argv[1])).run();
    return 0;
}
