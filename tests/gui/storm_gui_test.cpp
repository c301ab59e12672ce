// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Event storms on the real widgets: pointer events through the platform (so Qt picks the receiver, keeps
// the press's capture and makes double clicks), button clicks, closes mid-drag and resizes, with the
// game's rules and the widgets' mirror of the model checked after every event.
//
// The game seeds its own draws from the clock here, so a storm seed replays the storm's choices but not
// the game's placements; the core storm replays exactly. PORUKAMI_STORM_TRACE=1 prints every event.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QWindow>
#include <deque>
#include <memory>
#include <optional>
#include <random>

#include "gui_rig.h"
#include "desktop/control_widgets.h"
#include "support/storm.h"

namespace porukami {
namespace {

using testing::EventClass;
using testing::GuiRig;
using testing::StormChecker;
using testing::StormCoverage;
using testing::strprintf;
using testing::Violation;

// GuiStorm plays a seeded user: run() repeats next(), which picks and delivers one event, and
// check(), which asks StormChecker and then compares the widgets with the model. The choice
// depends on what is up: the menu, a practice at rest, or a running game, played to score when
// aim_ is set and loosely otherwise. Buttons may stay down from one event to the next, so a drag
// spans several events, tied together by held(), grab_ and last_pos_. A program that ends is
// replaced by a new rig while the event count and coverage run on. Two fixed sequences follow, for
// buttons held over a sprite that hides.
constexpr Qt::MouseButton kButtons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton, Qt::XButton1};

const char* button_name(Qt::MouseButton b) {
    switch (b) {
        case Qt::LeftButton: return "Left";
        case Qt::RightButton: return "Right";
        case Qt::MiddleButton: return "Middle";
        default: return "XButton1";
    }
}

// Random choices all draw from rng_, so a draw added, removed or moved shifts every later choice
// of the same seed.
class GuiStorm {
public:
    explicit GuiStorm(std::uint64_t seed) : rng_(seed) { restart(); }
    ~GuiStorm() {
        // Buttons come up while there is still a window to release them over. The checker goes
        // before the rig because it was built on the rig's program and timer.
        release_all();
        checker_.reset();
        rig_.reset();
        QApplication::processEvents();
    }

    StormCoverage coverage;
    long events = 0;

    // Runs `count` events; returns what broke, or "" when nothing did.
    std::string run(long count) {
        // `count` is the total for the storm, not an addition: a second run(100) after 100 events
        // does nothing. `events` rises only after a clean check, so the failing event is number
        // events + 1, the same number note() printed for it.
        for (; events < count; ++events) {
            const EventClass cls = next();
            const Violation v = check(cls);
            if (v) return strprintf("[%s] %s\nat event %ld; the last events:\n", v.tag.c_str(), v.detail.c_str(), events + 1) + history();
            // Replaced only after the check, so the event that ended the program is checked too.
            if (rig_->program().ended) restart();
        }
        return "";
    }

private:
    // ---- the rig ---------------------------------------------------------------------------------

    void restart() {
        // QTest's record of held buttons outlives a rig, so it is emptied before the next one;
        // otherwise the new program would start with a button already down. On the first call
        // there is no rig yet and leftovers are simply cleared.
        release_all();
        checker_.reset();
        rig_.reset();
        QApplication::processEvents();
        rig_ = std::make_unique<GuiRig>();
        checker_ = std::make_unique<StormChecker>(rig_->program(), *rig_->timer, coverage);
        grab_ = nullptr;
        note("new program");
    }

    Program& program() { return rig_->program(); }
    // Null while no practice is loaded. An event can unload the stage, so loops that send several
    // clicks ask again before each one.
    Stage* stage() { return program().stage ? &*program().stage : nullptr; }
    StageView* view() { return rig_->shell.stage_view(); }
    QWindow* window() { return view()->windowHandle(); }
    // QTest's own record of the buttons pressed through a window; reading it avoids a second copy
    // that could drift.
    Qt::MouseButtons held() const { return QTestPrivate::qtestMouseButtons; }

    // The user lets go of every button, over whatever is there now.
    void release_all() {
        // Works through kButtons, so a button that the storm presses must be listed there or it
        // would stay down here.
        for (Qt::MouseButton b : kButtons) {
            if (!(held() & b)) continue;
            if (rig_ && view() && view()->isVisible()) {
                QTest::mouseRelease(window(), b, {}, inside_window(last_pos_));
            } else {
                // With no window on screen no release can be delivered, so only the record is
                // cleared.
                QTestPrivate::qtestMouseButtons.setFlag(b, false);
            }
        }
        grab_ = nullptr;
    }

    // ---- choices ---------------------------------------------------------------------------------

    bool chance(double p) { return uniform(0, 1) < p; }
    // Gives 0 to n - 1; n must be above 0, as it is the divisor of the remainder.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    // The shift keeps the top 53 bits, as many as a double holds exactly; times 2^-53 that is a
    // value from 0 up to but not including 1, so chance(0) never holds and chance(1) does.
    double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(rng_() >> 11) * 0x1.0p-53); }
    Qt::MouseButton any_button() { return kButtons[below(4)]; }

    void note(std::string what) {
        history_.push_back(strprintf("%6ld  ", events + 1) + what);
        if (std::getenv("PORUKAMI_STORM_TRACE")) std::printf("%s\n", history_.back().c_str());
        // Only the last 40 lines are kept for the failure message; one event may write several
        // lines, so this can cover fewer than 40 events.
        if (history_.size() > 40) history_.pop_front();
    }
    std::string history() const {
        std::string out;
        for (const std::string& line : history_) out += "  " + line + "\n";
        return out;
    }

    // The client area as the platform has it: it may keep the window smaller than asked (the screen's size).
    QRect window_rect() { return QRect(QPoint(0, 0), view()->size()).intersected(QRect(QPoint(0, 0), window()->geometry().size())); }
    // An empty rectangle counts as one pixel wide and high, which keeps below() from getting 0.
    QPoint random_point(QRect r) { return QPoint(r.left() + below(std::max(1, r.width())), r.top() + below(std::max(1, r.height()))); }
    // A point of the widget that the platform would hand to it (nothing on top), if there is one.
    std::optional<QPoint> point_on(QWidget* w) {
        // Cut to the visible client area first: a control pushed outside a shrunken window gives
        // an empty box and no point.
        const QRect box = QRect(w->mapTo(view(), QPoint(0, 0)), w->size()).intersected(window_rect());
        if (box.isEmpty()) return std::nullopt;
        const QPoint centre = box.center();
        if (view()->childAt(centre) == w) return centre;
        // The centre may be covered by another control, so eight random points are tried as well.
        // Missing a small uncovered strip is acceptable; callers then do something else.
        for (int tries = 0; tries < 8; ++tries) {
            const QPoint p = random_point(box);
            if (view()->childAt(p) == w) return p;
        }
        return std::nullopt;
    }

    EventClass next() {
        // The menu is handled first and returns on every path, since there need be no stage behind
        // it; the code below dereferences stage() without a test.
        if (program().menu.window.visible) {
            aim_ = false;
            const double r = uniform(0, 1);
            if (r < 0.03) {
                note("menu close box");
                rig_->shell.menu_view().close();
                QApplication::processEvents();
                return EventClass::User;
            }
            if (r < 0.10) return timer_event();
            const int i = r < 0.06 ? 4 : below(4);
            note(strprintf("menu button %d", i));
            QTest::mouseClick(rig_->menu_widget(program().menu.Command1[static_cast<std::size_t>(i)]), Qt::LeftButton);
            QApplication::processEvents();
            return EventClass::User;
        }
        Stage& s = *stage();
        // An aimed game is closed and resized less often than a loose one, 0.001 against 0.006
        // here, so that more of them last long enough to score.
        if (chance(aim_ ? 0.001 : 0.006)) {
            note(held() ? "close box mid-press" : "close box");
            view()->close();
            QApplication::processEvents();
            release_all();  // the button comes up over the menu or the desktop
            return EventClass::User;
        }
        if (chance(aim_ ? 0.01 : 0.02)) return resize();
        const int state = s.rec.Stage_State;
        // One draw is compared with rising limits, so the shares are the differences: 30% level
        // button, 6% 終了, 14% timer, 50% pointer. aim_ is dropped first, and level_button() decides
        // it anew for the game it may start.
        if (state == 0) {
            aim_ = false;
            const double r = uniform(0, 1);
            if (r < 0.30) return level_button(s);
            if (r < 0.36) return toolbar_click(s.Command_End[1], "終了");
            if (r < 0.50) return timer_event();
            return pointer(s);
        }
        if (!aim_ && chance(0.004)) return toolbar_click(s.Command_End[0], "中断");
        // An aimed game never reaches the abort button or the loose play below; it gets only aimed
        // events, with one in ten handed to harmless().
        if (aim_) return chance(0.1) ? harmless(s) : aimed(s);
        if (chance(0.4)) return timer_event();
        // After the timer's 40%, the remaining 60% splits into 24% sensible play and 36% arbitrary
        // pointer events.
        return chance(0.4) ? sensible(s) : pointer(s);
    }

    EventClass timer_event() {
        const double r = uniform(0, 1);
        VirtualTimer& t = *rig_->timer;
        if (r < 0.6) {
            note("timer step");
            t.step();
        } else {
            const int to_due = t.due() ? static_cast<int>(*t.due() - t.now()) : 1000;
            // Three kinds of advance: 0 to 2 ms, exactly to the due time or 1 ms short of it, and
            // 0 to 2999 ms, which may pass several due times. With a tick due in 20 ms the middle
            // kind gives 20 or 19.
            const int ms = r < 0.7 ? below(3) : r < 0.8 ? std::max(0, to_due - below(2)) : below(3000);
            note(strprintf("timer advance %d", ms));
            t.advance(ms);
        }
        // Queued Qt events are delivered before check() compares widgets and model; the other
        // event methods end the same way.
        QApplication::processEvents();
        return EventClass::Timer;
    }

    EventClass resize() {
        const int r = below(10);
        if (r == 0) {
            note("minimise and restore");
            view()->showMinimized();
            QApplication::processEvents();
            view()->showMaximized();
        } else if (r == 1) {
            note("restore");
            view()->showNormal();
        } else if (r == 2) {
            note("maximise");
            view()->showMaximized();
        } else {
            // Three in ten resizes ask for a tiny window, 0 to 119 px a side, where controls are
            // cut off; four in ten ask for 200 to 1599 by 150 to 1149.
            const QSize size = r < 6 ? QSize(below(120), below(120)) : QSize(200 + below(1400), 150 + below(1000));
            note(strprintf("resize %dx%d", size.width(), size.height()));
            view()->resize(size);
        }
        QApplication::processEvents();
        return EventClass::User;
    }

    // A toolbar button: clicked with the pointer, or with the space bar while a press holds the pointer.
    EventClass toolbar_click(const Control& c, const char* name, int times = 1) {
        QWidget* w = rig_->widget(c);
        // A click may unload the practice, and `c` with it, so stage and view are tested before
        // each repeat.
        for (int k = 0; k < times && stage() && view(); ++k) {
            if (held()) {
                note(strprintf("space on %s", name));
                QTest::keyClick(w, Qt::Key_Space);
            } else if (const auto p = point_on(w)) {
                note(strprintf("click %s", name));
                QTest::mouseClick(window(), Qt::LeftButton, {}, *p);
                last_pos_ = *p;
            } else {
                note(strprintf("click %s (not reachable)", name));
            }
            QApplication::processEvents();
            // Looked up again after each click; null goes with a condition that ends the loop, so
            // it is never used.
            w = stage() && view() ? rig_->widget(c) : nullptr;
        }
        return EventClass::User;
    }

    EventClass level_button(const Stage& s) {
        // Collects the indexes of the visible level buttons, with `top` the highest. At least one
        // must be visible, because the draw below takes a remainder by n.
        int shown[5], n = 0, top = 0;
        for (int i = 0; i < 5; ++i) {
            if (!s.Command_Level[static_cast<std::size_t>(i)].visible) continue;
            shown[n++] = i;
            top = i;
        }
        aim_ = chance(0.6);
        // The top level gets extra weight: it is taken outright in 0.6 * 0.6 = 36% of calls, and
        // otherwise has an equal share with the rest.
        const int i = aim_ && chance(0.6) ? top : shown[below(n)];
        return toolbar_click(s.Command_Level[static_cast<std::size_t>(i)], s.Command_Level[static_cast<std::size_t>(i)].text.c_str(),
                             chance(0.3) ? 2 + below(3) : 1);  // rapid repeated clicks
    }

    // ---- pointer events through the platform -----------------------------------------------------

    QPoint inside_window(QPoint p) {
        // The lower limit on the upper bounds keeps std::clamp valid when the window has no area.
        // In a window 100 px wide, x = 140 becomes 99.
        const QRect r = window_rect();
        return QPoint(std::clamp(p.x(), 0, std::max(0, r.width() - 1)), std::clamp(p.y(), 0, std::max(0, r.height() - 1)));
    }
    void press(QPoint p, Qt::MouseButton b, const char* what) {
        p = inside_window(p);
        // Noted before the press is sent, because the press itself may hide the widget. Further
        // buttons leave it alone: they join the press that already holds the pointer.
        if (!held()) grab_ = view()->childAt(p);
        note(strprintf("press %s at %d,%d on %s", button_name(b), p.x(), p.y(), what));
        QTest::mousePress(window(), b, {}, p);
        last_pos_ = p;
    }
    void release(Qt::MouseButton b) {
        // The window may have shrunk since the pointer last moved, so the old position is brought
        // back inside.
        last_pos_ = inside_window(last_pos_);
        note(strprintf("release %s at %d,%d", button_name(b), last_pos_.x(), last_pos_.y()));
        QTest::mouseRelease(window(), b, {}, last_pos_);
        if (!held()) grab_ = nullptr;
    }
    void move(QPoint p) {
        p = inside_window(p);
        note(strprintf("move to %d,%d", p.x(), p.y()));
        QTest::mouseMove(window(), p);
        last_pos_ = p;
    }
    void click(QPoint p, Qt::MouseButton b, const char* what) {
        // Points are not clamped here as in press(): callers pass ones already picked inside the
        // window and clear of covering controls.
        note(strprintf("click %s at %d,%d on %s", button_name(b), p.x(), p.y(), what));
        QTest::mouseClick(window(), b, {}, p);
        last_pos_ = p;
    }
    void double_click(QPoint p, Qt::MouseButton b, const char* what) {
        note(strprintf("double click %s at %d,%d on %s", button_name(b), p.x(), p.y(), what));
        QTest::mouseDClick(window(), b, {}, p);
        last_pos_ = p;
    }
    const Control* model_of(QWidget* w) {
        // Null when no control owns the widget. Lines are left out here, in pointer() and in
        // check(), so no widget is asked for them.
        for (Control* c : stage()->all) {
            if (c->kind != ControlKind::Line && rig_->widget(*c) == w) return c;
        }
        return nullptr;
    }

    // Anything a user can do with the pointer now, on any widget that shows, or on the bare window.
    EventClass pointer(Stage& s) {
        if (held()) {
            const double r = uniform(0, 1);
            if (r < 0.5) {
                // Half the moves jump anywhere in the window, half nudge the pointer by -20 to 20
                // px each way, which keeps short drags in play.
                move(chance(0.5) ? random_point(window_rect()) : last_pos_ + QPoint(below(41) - 20, below(41) - 20));
            } else if (r < 0.6) {
                const Qt::MouseButton b = any_button();
                if (!(held() & b)) {
                    press(last_pos_, b, "the press's widget");
                } else {
                    // The drawn button is already down and cannot go down twice, so one comes up
                    // instead.
                    release(first_held());
                }
            } else {
                release(first_held());
            }
            QApplication::processEvents();
            return EventClass::User;
        }
        std::vector<QWidget*> shown;
        for (Control* c : s.all) {
            if (c->kind == ControlKind::Line) continue;
            QWidget* w = rig_->widget(*c);
            if (w->isVisible()) shown.push_back(w);
        }
        if (!shown.empty() && chance(0.15)) {
            // Straight to the widget, as QTest's widget events go: a click, or a double-click event alone.
            QWidget* w = shown[static_cast<std::size_t>(below(static_cast<int>(shown.size())))];
            const Control* c = model_of(w);
            const Qt::MouseButton b = chance(0.6) ? Qt::LeftButton : any_button();
            const bool twice = chance(0.4);
            note(strprintf("%s %s straight to %s", twice ? "double click event" : "click", button_name(b), c ? c->name.c_str() : "?"));
            if (twice) {
                QTest::mouseDClick(w, b);
            } else {
                QTest::mouseClick(w, b);
            }
            QApplication::processEvents();
            return EventClass::User;
        }
        QWidget* target = nullptr;
        QPoint p;
        if (chance(0.25) || shown.empty()) {
            // The bare window: a place no control covers.
            for (int tries = 0; tries < 8 && !target; ++tries) {
                p = random_point(window_rect());
                // The view itself stands for the bare window; childAt() gives null where no
                // control lies.
                if (!view()->childAt(p)) target = view();
            }
        } else {
            QWidget* w = shown[static_cast<std::size_t>(below(static_cast<int>(shown.size())))];
            if (const auto q = point_on(w)) {
                target = w;
                p = *q;
            }
        }
        // No reachable point was found, so time passes instead and the event is not wasted.
        if (!target) return timer_event();
        const Control* c = target == view() ? nullptr : model_of(target);
        // A copy of the name, since a click may unload the stage that owns the control while the
        // text is still needed for the repeats.
        const std::string what = c ? c->name : "the window";
        const Qt::MouseButton b = chance(0.6) ? Qt::LeftButton : any_button();
        const double r = uniform(0, 1);
        if (r < 0.4) {
            click(p, b, what.c_str());
        } else if (r < 0.6) {
            double_click(p, b, what.c_str());
        } else if (r < 0.9) {
            // Nothing releases this button here: later events find it in held() and move, add
            // buttons or let go.
            press(p, b, what.c_str());
        } else {
            const int times = 2 + below(4);
            note(strprintf("%d rapid clicks:", times));
            for (int k = 0; k < times && stage(); ++k) click(p, b, what.c_str());
        }
        QApplication::processEvents();
        return EventClass::User;
    }

    Qt::MouseButton first_held() {
        // Goes by the order of kButtons, not by which was pressed first. Callers make sure that
        // something is held, so the final Left is not reached from them.
        for (Qt::MouseButton b : kButtons) {
            if (held() & b) return b;
        }
        return Qt::LeftButton;
    }

    EventClass on(const Control& c, Qt::MouseButton b, bool twice = false) {
        // Falls back to a timer event when the control is hidden or covered, so callers need not
        // test for reachability.
        if (const auto p = point_on(rig_->widget(c))) {
            if (twice) {
                double_click(*p, b, c.name.c_str());
            } else {
                click(*p, b, c.name.c_str());
            }
            QApplication::processEvents();
            return EventClass::User;
        }
        return timer_event();
    }

    // What the practice on screen asks for, at random moments and with a learner's mistakes.
    EventClass sensible(Stage& s) {
        // With a button down a fresh click would not be a plain click, so the press is carried on:
        // as a drag in the crane practice, as free pointer events elsewhere.
        if (held()) return s.practice() == kDragDropPractice ? drag(s, chance(0.5)) : pointer(s);
        switch (s.practice()) {
            case 0:
                if (s.Image_P1[0].visible) {
                    // Seven in ten are plain clicks. The others press and keep holding, so the
                    // haniwa may sink under a held button, the case HeldOverAHiddenSprite spells
                    // out.
                    if (chance(0.7)) return on(s.Image_P1[0], Qt::LeftButton);
                    if (const auto p = point_on(rig_->widget(s.Image_P1[0]))) {
                        press(*p, Qt::LeftButton, "Image_P1(0), to hold");
                        QApplication::processEvents();
                        return EventClass::User;
                    }
                }
                break;
            case 1:
                for (const Control& fish : s.Image_P2) {
                    // Mistakes are mixed in separately: 20% draw from all the buttons, and 20% are
                    // single clicks where aimed() uses a double click.
                    if (fish.visible) return on(fish, chance(0.8) ? Qt::LeftButton : any_button(), chance(0.8));
                }
                break;
            case 2:
                return drag(s, chance(0.5));
            case 3:
                return flag_press(s, chance(0.8) ? (chance(0.5) ? Qt::LeftButton : Qt::RightButton) : any_button());
        }
        return pointer(s);
    }

    EventClass harmless(Stage& s) {
        VirtualTimer& t = *rig_->timer;
        if (chance(0.5) && t.due() && *t.due() - t.now() > 1) {
            // Stops short of the due time, so nothing ticks: with 20 ms to go the advance is 0 to
            // 19 ms.
            const int ms = below(static_cast<int>(*t.due() - t.now()));
            note(strprintf("timer advance %d", ms));
            t.advance(ms);
            QApplication::processEvents();
            return EventClass::Timer;
        }
        if (chance(0.5)) return resize();
        return aimed(s);
    }

    EventClass aimed(Stage& s) {
        // Acts only when the record says the game is waiting for the player, and otherwise lets
        // the timer run on. This is what makes hits likely enough for the test to demand some.
        const StageRecord& rec = s.rec;
        // The crane practice is exempt because its drag needs the button to stay down between
        // calls.
        if (held() && s.practice() != 2) {
            // Buttons still down from before: the pointer reaches nothing else until they come up.
            release(first_held());
            QApplication::processEvents();
            return EventClass::User;
        }
        switch (s.practice()) {
            case 0:
                if (rec.Stage_State == 3 && s.Image_P1[0].visible) return on(s.Image_P1[0], Qt::LeftButton);
                break;
            case 1:
                if (rec.Stage_State == 3 && s.Image_P2[static_cast<std::size_t>(rec.Item_No)].visible) {
                    return on(s.Image_P2[static_cast<std::size_t>(rec.Item_No)], Qt::LeftButton, true);
                }
                break;
            case 2:
                // A held button goes to drag() even when the prize has hidden, so that it is let
                // go.
                if (s.Image_P3[0].visible || held()) return drag(s, true);
                break;
            case 3:
                if (rec.Stage_State == 4 && rec.Mode_No < 4) {
                    // Modes 0 and 3 are answered with the left button, 1 and 2 with the right.
                    return flag_press(s, rec.Mode_No == 0 || rec.Mode_No == 3 ? Qt::LeftButton : Qt::RightButton);
                }
                break;
        }
        return timer_event();
    }

    // The crane: press on the prize, carry it (to the tube when `to_tube`), let go.
    EventClass drag(Stage& s, bool to_tube) {
        // One step per call, so check() runs in the middle of a drag: the first call presses, a
        // later one carries, another lets go. What comes next is read from held(), grab_ and the
        // positions on screen, not from a stored step.
        QWidget* prize = rig_->widget(s.Image_P3[0]);
        if (!held()) {
            if (!prize->isVisible()) return timer_event();
            if (const auto p = point_on(prize)) {
                press(*p, any_button(), "Image_P3(0)");
                QApplication::processEvents();
                return EventClass::User;
            }
            return timer_event();
        }
        QWidget* tube = rig_->widget(s.Image_P3_Hole);
        const QRect tube_box(tube->mapTo(view(), QPoint(0, 0)), tube->size());
        const QRect prize_box(prize->mapTo(view(), QPoint(0, 0)), prize->size());
        // Carries only a prize that the press really took and that is still clear of the tube;
        // once they overlap, a drag bound for the tube falls through to the release. With the
        // prize at 100,200 and the tube at 400,300 the pointer moves by 330,130, putting the
        // prize's corner at 430,330.
        if (grab_ == prize && prize->isVisible() && !prize_box.intersects(tube_box) && (to_tube || chance(0.5))) {
            // The grab point stays under the pointer: carry the prize's corner into the tube.
            move(last_pos_ + (tube_box.topLeft() + QPoint(30, 30) - prize_box.topLeft()));
        } else if (!to_tube && chance(0.5)) {
            move(random_point(window_rect()));
        } else {
            release(first_held());
        }
        QApplication::processEvents();
        return EventClass::User;
    }

    // A press on the boy, his command text or the bare play field: all work the flags alike.
    EventClass flag_press(Stage& s, Qt::MouseButton b) {
        // Text and bare field are tried when drawn; if the text is hidden or no bare point turns
        // up, the press goes to the visible pose instead.
        const int where = below(3);
        if (where == 1 && s.Label_P4.visible) return on(s.Label_P4, b);
        if (where == 2) {
            for (int tries = 0; tries < 8; ++tries) {
                const QPoint p = random_point(window_rect());
                if (view()->childAt(p)) continue;
                click(p, b, "the window");
                QApplication::processEvents();
                return EventClass::User;
            }
        }
        for (const Control& pose : s.Image_P4) {
            if (pose.visible) return on(pose, b);
        }
        return timer_event();
    }

    // ---- checks ----------------------------------------------------------------------------------

    Violation check(EventClass cls) {
        // The game's rules come first, so a broken rule is reported ahead of any widget that
        // merely shows it. After the program has ended there is nothing on screen to compare.
        Violation v = checker_->after(cls);
        if (v || program().ended) return v;
        MenuView& menu = rig_->shell.menu_view();
        if (menu.isVisible() != program().menu.window.visible) {
            return {"mirror-window", strprintf("menu on screen %d, in the model %d", menu.isVisible(), program().menu.window.visible)};
        }
        const Stage* s = stage();
        if (!s) {
            if (view()) return {"mirror-window", "a practice window is left after its model unloaded"};
            return {};
        }
        if (!view() || !view()->isVisible()) return {"mirror-window", "the loaded practice window is not on screen"};
        for (const Control* c : s->all) {
            if (c->kind == ControlKind::Line) continue;
            QWidget* w = rig_->widget(*c);
            // Asked relative to the parent, so a hidden ancestor does not make a control that is
            // itself shown count as hidden.
            if (w->isVisibleTo(w->parentWidget()) != c->visible) {
                return {"mirror-visible", strprintf("%s: widget visible %d, model %d", c->name.c_str(), w->isVisibleTo(w->parentWidget()), c->visible)};
            }
            if (w->isEnabled() != c->enabled) {
                return {"mirror-enabled", strprintf("%s: widget enabled %d, model %d", c->name.c_str(), w->isEnabled(), c->enabled)};
            }
            if (c->kind == ControlKind::Picture && static_cast<PictureWidget*>(w)->picture() != c->picture) {
                return {"mirror-picture", strprintf("%s: widget picture %d, model %d", c->name.c_str(),
                                                    static_cast<int>(static_cast<PictureWidget*>(w)->picture()), static_cast<int>(c->picture))};
            }
            if (c->kind == ControlKind::Label && qobject_cast<QLabel*>(w)->text() != QString::fromStdString(c->text)) {
                return {"mirror-text", strprintf("%s: widget text \"%s\", model \"%s\"", c->name.c_str(),
                                                 qobject_cast<QLabel*>(w)->text().toStdString().c_str(), c->text.c_str())};
            }
        }
        return {};
    }

    std::mt19937_64 rng_;
    std::unique_ptr<GuiRig> rig_;
    std::unique_ptr<StormChecker> checker_;
    std::deque<std::string> history_;
    // A QPointer turns null when its widget is destroyed, so comparing it after a window closes
    // never meets a stale address.
    QPointer<QWidget> grab_;  // the widget under the first press of the buttons held now
    // In window coordinates, and possibly outside after a resize; release() and release_all()
    // clamp it for that reason.
    QPoint last_pos_;
    // Set by level_button() for the game about to start; cleared at the menu and whenever the
    // practice is at rest.
    bool aim_ = false;
};

constexpr std::uint64_t kBaseSeed = 7301;
constexpr int kStorms = 4;

class GuiEventStorm : public ::testing::TestWithParam<int> {};

TEST_P(GuiEventStorm, NoSequenceOfUserEventsBreaksTheGameOrItsWidgets) {
    const std::uint64_t seed = testing::storm_seed(kBaseSeed, GetParam());
    const long events = testing::storm_events(3000, 2000);
    SCOPED_TRACE(strprintf("storm seed %llu; replay with PORUKAMI_STORM_SEED=%llu --gtest_filter='*GuiEventStorm*/0'",
                           static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed)));
    GuiStorm storm(seed);
    const std::string failure = storm.run(events);
    // Coverage is judged only after a storm that broke nothing, so a failure shows its event
    // history alone.
    ASSERT_TRUE(failure.empty()) << failure;
    const StormCoverage& c = storm.coverage;
    long games = 0, hits = 0;
    for (int p = 0; p < 4; ++p) {
        hits += c.hits[static_cast<std::size_t>(p)];
        for (long g : c.games[static_cast<std::size_t>(p)]) games += g;
    }
    std::printf("GUI storm seed %llu: %ld events, %ld games, %ld hits, %ld aborts, %ld windows closed mid-game\n",
                static_cast<unsigned long long>(seed), storm.events, games, hits, c.aborts, c.closed_mid_game);
    // A storm that never started a game or never hit anything would pass without testing much, so
    // both totals must be above zero.
    EXPECT_GT(games, 0);
    EXPECT_GT(hits, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, GuiEventStorm, ::testing::Range(0, kStorms));

// A button held down on a sprite that then hides loses the press's capture: what the pointer does next
// goes to whatever is under it. The core counts on this (see StormRegression in the core storm).
class HeldOverAHiddenSprite : public ::testing::Test {
protected:
    GuiRig rig;
    QWindow* window() { return rig.view().windowHandle(); }
    QPoint in_window(QWidget* w, QPoint p) { return w->mapTo(&rig.view(), p); }
};

TEST_F(HeldOverAHiddenSprite, FurtherButtonOverACaughtPrizeCatchesNothingMore) {
    rig.open(2);
    rig.start_play(0);
    rig.timer->step();
    QWidget* prize = rig.widget(rig.stage().Image_P3[0]);
    // Taken before any press, as a fixed point in the window, so the later buttons land there
    // whatever the prize does.
    const QPoint over_tube = in_window(rig.widget(rig.stage().Image_P3_Hole), QPoint(75, 75));
    QTest::mousePress(window(), Qt::LeftButton, {}, in_window(prize, QPoint(5, 5)));
    QTest::mouseMove(window(), over_tube);
    // The right button joins the press while the left still holds the prize, so that one button
    // stays down after the left lets go and the prize is caught.
    QTest::mousePress(window(), Qt::RightButton, {}, over_tube);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, over_tube);
    ASSERT_EQ(rig.rec().Hit_Count, 1);
    ASSERT_FALSE(prize->isVisible());

    // The right button is still down; the left one goes down and up again over the tube.
    QTest::mousePress(window(), Qt::LeftButton, {}, over_tube);
    // Mode_No must stay 0: a left press over the hidden prize picks nothing up.
    EXPECT_EQ(rig.rec().Mode_No, 0);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, over_tube);
    QTest::mouseRelease(window(), Qt::RightButton, {}, over_tube);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    // The second trophy slot stays empty, and the score below shows one hit, so the catch was
    // counted once.
    EXPECT_FALSE(rig.widget(rig.stage().Image_Status[1])->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Score))->text(), QString("01/01/10"));
}

TEST_F(HeldOverAHiddenSprite, ButtonHeldWhileTheHaniwaSinksHitsNothingOnRelease) {
    rig.open(0);
    rig.start_play(0);
    rig.timer->step();  // half out
    QWidget* haniwa = rig.widget(rig.stage().Image_P1[0]);
    // Worked out while the haniwa shows; the release below uses the same point after it has
    // hidden.
    const QPoint p = in_window(haniwa, haniwa->rect().center());
    QTest::mousePress(window(), Qt::LeftButton, {}, p);
    rig.timer->step();  // up
    rig.timer->step();  // sinking
    rig.timer->step();  // round over: hidden, and the next round waits with Stage_State 3
    ASSERT_FALSE(haniwa->isVisible());
    // aimed() hits the haniwa in this same state, so the zero count after the release is not owed
    // to a game that has moved out of it.
    ASSERT_EQ(rig.rec().Stage_State, 3);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, p);
    EXPECT_EQ(rig.rec().Hit_Count, 0);
    EXPECT_EQ(rig.rec().Stage_State, 3);
    EXPECT_FALSE(haniwa->isVisible());
}

}  // namespace
}  // namespace porukami

