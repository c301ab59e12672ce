// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Event storms on the core: seeded random sequences of every user event and of timer progress, with the
// game's rules checked after each one. A failure prints its seed and a shrunk replay that can be pasted
// into a test.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "support/rig.h"
#include "support/storm.h"

namespace porukami {
namespace {

using testing::EventClass;
using testing::Rig;
using testing::StormChecker;
using testing::StormCoverage;
using testing::strprintf;
using testing::Violation;

// Plays the game with random events and stops at the first broken rule. StormDriver picks a
// StormEvent from the state it reads in CoreStorm; apply refuses it or carries it out, and check
// then asks StormChecker and compares the points gained with a prediction. run_storm repeats this,
// taking a new CoreStorm when a program ends, and on a violation shrinks the logged events and
// prints them as code. apply has to come right before check, since it stores the prediction and
// the old count. The driver and the game draw from separate generators, so a log can be replayed
// without the driver.
enum class Kind : std::uint8_t {
    Menu, MenuClose, Level, End, CloseBox, Resize, Step, Advance,
    P1Click, P2DblClick, P3Down, P3Move, P3Up, P4Down, LabelP4Down, FormDown
};

// One plain record serves all kinds, so that events can be logged, dropped and replayed freely;
// fields that a kind does not use stay at their defaults.
struct StormEvent {
    Kind kind = Kind::Step;
    int index = 0;  // button or element index; milliseconds for Advance
    // A single bit, 1, 2, 4 or 8, for a press or release; a move carries the whole mask of buttons
    // held.
    int button = 0;
    int shift = 0;
    double x = 0, y = 0;  // pointer position; the client size for Resize
};

// Tells check which event class to report to the checker.
bool is_timer(const StormEvent& e) { return e.kind == Kind::Step || e.kind == Kind::Advance; }

// A pointer event as the front-ends send it, through the one way in.
std::string pointer_code(const std::string& target, const char* kind, const StormEvent& e) {
    // Seventeen significant digits bring a double back exactly, so a pasted replay uses the very
    // same coordinates.
    return strprintf("rig.program.pointer(%s, {Pointer::%s, %d, %d, %.17g, %.17g});", target.c_str(), kind, e.button, e.shift,
                     e.x, e.y);
}

// Writes the statement that does what apply does for the same event. The two switches have to stay
// in step, or a pasted replay would run something other than what failed.
std::string code_for(const StormEvent& e) {
    const int i = e.index;
    const auto at = [](const char* family, int index) { return strprintf("&rig.stage().%s[%d]", family, index); };
    switch (e.kind) {
        case Kind::Menu: return pointer_code(strprintf("&rig.program.menu.Command1[%d]", i), "Click", e);
        case Kind::MenuClose: return "rig.program.Menu_Close();";
        case Kind::Level: return pointer_code(at("Command_Level", i), "Click", e);
        // Button 1 is followed by settle() here because apply calls it there too.
        case Kind::End: return pointer_code(at("Command_End", i), "Click", e) + (i == 1 ? " rig.program.settle();" : "");
        case Kind::CloseBox: return "rig.program.Stage_QueryUnload();";
        case Kind::Resize: return strprintf("rig.stage().Form_Resize(%.17g, %.17g);", e.x, e.y);
        case Kind::Step: return "rig.timer.step();";
        // For this kind the index holds milliseconds.
        case Kind::Advance: return strprintf("rig.timer.advance(%d);", i);
        case Kind::P1Click: return pointer_code(at("Image_P1", i), "Click", e);
        case Kind::P2DblClick: return pointer_code(at("Image_P2", i), "DoubleClick", e);
        case Kind::P3Down: return pointer_code(at("Image_P3", i), "Press", e);
        case Kind::P3Move: return pointer_code(at("Image_P3", i), "Move", e);
        case Kind::P3Up: return pointer_code(at("Image_P3", i), "Release", e);
        case Kind::P4Down: return pointer_code(at("Image_P4", i), "Press", e);
        case Kind::LabelP4Down: return pointer_code("&rig.stage().Label_P4", "Press", e);
        case Kind::FormDown: return pointer_code("nullptr", "Press", e);
    }
    return "?";
}

// One program's life under a storm: it refuses what a user could not do at the moment, carries out
// the rest on the core API and feeds the game random draws from its own seed.
class CoreStorm {
public:
    // Members are built in the order of their declaration, so rig_ exists before checker_ is given
    // its program and timer. The coverage belongs to the caller and adds up over several programs.
    CoreStorm(std::uint64_t game_seed, StormCoverage& coverage)
        : game_(game_seed), checker_(rig_.program, rig_.timer, coverage) {}

    const Program& program() const { return rig_.program; }
    // Null while no stage is open, so callers have to test it or know that there is one.
    const Stage* stage() const { return rig_.program.stage ? &*rig_.program.stage : nullptr; }
    const VirtualTimer& timer() const { return rig_.timer; }
    // A mask of the buttons down on the prize: 3 means that buttons 1 and 2 are both held.
    // held_index is meaningful only while this is not 0.
    int held() const { return held_; }
    int held_index() const { return held_index_; }
    bool ended() const { return rig_.program.ended; }

    // Decides from the current state alone and changes nothing. The index is checked before it is
    // used on an array, as shrinking may bring an event to a point where its target is gone. While
    // a button is held, pointer events on the other figures and the play field are refused.
    bool can(const StormEvent& e) const {
        const Program& pg = rig_.program;
        if (pg.ended) return false;
        const Stage* s = stage();
        const int i = e.index;
        const bool held = held_ != 0;
        switch (e.kind) {
            // The menu has five buttons: 0 to 3 open a practice and 4 is the remaining one.
            case Kind::Menu: return pg.menu.window.visible && i >= 0 && i <= 4;
            case Kind::MenuClose: return pg.menu.window.visible;
            case Kind::Level:
                return s && i >= 0 && i <= 4 && s->Command_Level[static_cast<std::size_t>(i)].visible &&
                       s->Command_Level[static_cast<std::size_t>(i)].enabled;
            case Kind::End:
                return s && i >= 0 && i <= 1 && s->Command_End[static_cast<std::size_t>(i)].visible &&
                       s->Command_End[static_cast<std::size_t>(i)].enabled;
            case Kind::CloseBox:
            case Kind::Resize: return s != nullptr;
            case Kind::Step:
            // A negative number of milliseconds is refused, so time cannot run backwards.
            case Kind::Advance: return i >= 0;
            case Kind::P1Click: return s && !held && i >= 0 && i < 4 && s->Image_P1[static_cast<std::size_t>(i)].visible;
            case Kind::P2DblClick: return s && !held && i >= 0 && i < 11 && s->Image_P2[static_cast<std::size_t>(i)].visible;
            // While a button is down on a prize, every pointer event goes to it, shown or not.
            case Kind::P3Down:
                if (!s || i < 0 || i >= 25) return false;
                // A further press must be on the same prize with a button that is still up: with
                // held_ at 1, button 2 passes (1 & 2 is 0) and a second press of button 1 does
                // not.
                return held ? i == held_index_ && !(held_ & e.button) : s->Image_P3[static_cast<std::size_t>(i)].visible;
            case Kind::P3Move:
                if (!s || i < 0 || i >= 25) return false;
                return held ? i == held_index_ : s->Image_P3[static_cast<std::size_t>(i)].visible;
            // Only a button that is down can be released, which keeps held_ in step with what was
            // sent.
            case Kind::P3Up: return s && held && i == held_index_ && (held_ & e.button);
            case Kind::P4Down: return s && !held && i >= 0 && i < 4 && s->Image_P4[static_cast<std::size_t>(i)].visible;
            case Kind::LabelP4Down: return s && !held && s->Label_P4.visible;
            case Kind::FormDown: return s && !held;
        }
        return false;
    }

    // Carries out the event if a user could do it now; `draws` receives the random draws it took.
    bool apply(const StormEvent& e, std::vector<double>* draws = nullptr) {
        // Returns before any state or random draw is touched, so a skipped event leaves no trace
        // in a replay.
        if (!can(e)) return false;
        while (rig_.random.script.size() < 256) rig_.random.script.push_back(draw());
        std::vector<double> script;
        // Copied before the event runs, because the game takes its draws out of the script.
        if (draws) script.assign(rig_.random.script.begin(), rig_.random.script.end());
        const int before = rig_.random.draws;
        Program& pg = rig_.program;
        Stage* s = pg.stage ? &*pg.stage : nullptr;
        // The prediction has to be made from the state before the event, which the event itself
        // may change.
        expected_gain_ = s ? success_of(e, *s) : -1;
        hits_before_ = pg.stage_record.Hit_Count;
        const auto i = static_cast<std::size_t>(e.index);
        // Pointer events go in as the front-ends send them, through the core's one table.
        const auto send = [&](const Control* c, Pointer kind) { pg.pointer(c, {kind, e.button, e.shift, e.x, e.y}); };
        switch (e.kind) {
            case Kind::Menu: send(&pg.menu.Command1[i], Pointer::Click); break;
            case Kind::MenuClose: pg.Menu_Close(); break;
            case Kind::Level: send(&s->Command_Level[i], Pointer::Click); break;
            case Kind::End:
                send(&s->Command_End[i], Pointer::Click);
                // Sent together with the click, as one event, so that the checks see the state
                // after settling.
                if (i == 1) pg.settle();
                break;
            case Kind::CloseBox: pg.Stage_QueryUnload(); break;
            case Kind::Resize: s->Form_Resize(e.x, e.y); break;
            case Kind::Step: rig_.timer.step(); break;
            case Kind::Advance: rig_.timer.advance(e.index); break;
            case Kind::P1Click: send(&s->Image_P1[i], Pointer::Click); break;
            case Kind::P2DblClick: send(&s->Image_P2[i], Pointer::DoubleClick); break;
            case Kind::P3Down:
                send(&s->Image_P3[i], Pointer::Press);
                // Adds the bit, so that several buttons can be down at once; the release below
                // clears just its own.
                held_ |= e.button;
                held_index_ = e.index;
                break;
            case Kind::P3Move: send(&s->Image_P3[i], Pointer::Move); break;
            case Kind::P3Up:
                send(&s->Image_P3[i], Pointer::Release);
                held_ &= ~e.button;
                break;
            case Kind::P4Down: send(&s->Image_P4[i], Pointer::Press); break;
            case Kind::LabelP4Down: send(&s->Label_P4, Pointer::Press); break;
            case Kind::FormDown: send(nullptr, Pointer::Press); break;
        }
        if (!pg.stage) held_ = 0;  // the grab goes with the window
        if (draws) {
            const auto taken = static_cast<std::size_t>(rig_.random.draws - before);
            // The caller reuses one vector for event after event, so the draws of the previous one
            // are thrown out first.
            draws->clear();
            // Draws beyond the prepared script were answered with the fallback value, and that is
            // what gets recorded: of 258 draws the last two would be the fallback.
            for (std::size_t k = 0; k < taken; ++k) draws->push_back(k < script.size() ? script[k] : rig_.random.fallback);
        }
        return true;
    }

    // Valid once for the event just applied, since it reads expected_gain_ and hits_before_ as
    // apply left them. What the checker finds takes precedence, and a prediction of −1 turns the
    // comparison of points off.
    Violation check(const StormEvent& e) {
        Violation v = checker_.after(is_timer(e) ? EventClass::Timer : EventClass::User);
        const int gained = rig_.program.stage_record.Hit_Count - hits_before_;
        if (!v && expected_gain_ >= 0 && gained != expected_gain_) {
            // The tag is what shrink compares, so it stays fixed while the detail may vary.
            v = {"hit-rule", strprintf("%s scored %d, a user expects %d", code_for(e).c_str(), gained, expected_gain_)};
        }
        return v;
    }

private:
    // True when the two rectangles share some area. The comparisons are strict, so touching edges
    // do not count: with the tube ending at x = 150, a prize whose left edge is at 150 is still
    // outside.
    static bool over_hole(const Stage& s) {
        const Control& p = s.Image_P3[0];
        const Control& h = s.Image_P3_Hole;
        return h.left + h.width > p.left && p.left + p.width > h.left && h.top + h.height > p.top && p.top + p.height > h.top;
    }
    static bool exact(const Control& c) {
        // The bound is 8388608. resize() goes up to client sizes of 16777215, so positions beyond
        // it can occur, and success_of then gives no prediction.
        return std::fabs(c.left) + c.width < 0x1p23 && std::fabs(c.top) + c.height < 0x1p23;
    }

    // What a success looks like to the player: the catch, hit or flag the event must score, if it is
    // one whose outcome can be told beforehand; -1 otherwise.
    int success_of(const StormEvent& e, const Stage& s) const {
        const StageRecord& r = s.rec;
        const int st = r.Stage_State;
        // A press on the boy, the text or the play field counts as an answer to a flag command
        // only in this practice; in the others it must score nothing.
        const bool flags_press = s.practice() == kRightClickPractice && (e.kind == Kind::P4Down || e.kind == Kind::LabelP4Down || e.kind == Kind::FormDown);
        switch (e.kind) {
            case Kind::P1Click: return st == 3 ? 1 : 0;
            case Kind::P2DblClick: return st == 3 ? 1 : 0;
            case Kind::P3Up:
                if (!exact(s.Image_P3[0]) || !exact(s.Image_P3_Hole)) return -1;
                // The prize has to be showing as well: one already caught may still be held over
                // the tube, and letting it go must not score again.
                return r.Mode_No == 1 && s.Image_P3[0].visible && over_hole(s) ? 1 : 0;
            case Kind::Step:
                // A step is predicted only when a tick is due in a running round before the last.
                // With no game running it must score nothing; otherwise the outcome is left open.
                if (!rig_.timer.due() || st < 3 || r.Round_No == r.Round_Max) return st == 0 ? 0 : -1;
                if (s.practice() == kDragDropPractice) {
                    if (!exact(s.Image_P3[0]) || !exact(s.Image_P3_Hole)) return -1;
                    // A prize over the tube when the tick comes counts as caught, even though no
                    // button was released.
                    return r.Mode_No == 1 && over_hole(s) ? 1 : 0;
                }
                // From kKeepBothWhiteFirst on, the command is met by pressing nothing, so the
                // point comes with the tick while the stage is still waiting.
                if (s.practice() == kRightClickPractice) return st == kFlagWaiting && r.Mode_No >= kKeepBothWhiteFirst ? 1 : 0;
                return 0;
            case Kind::Level:
            // A level click sets the count back, and an advance may run through more than one
            // tick, so neither has a gain that could be told beforehand.
            case Kind::Advance: return -1;
            default:
                if (flags_press) {
                    // The left button answers modes 0 and 3, the right one modes 1 and 2; other
                    // buttons and later modes score nothing.
                    const bool met = (e.button == kLeftButton && (r.Mode_No == 0 || r.Mode_No == 3)) ||
                                     (e.button == kRightButton && (r.Mode_No == 1 || r.Mode_No == 2));
                    return st == 4 && met ? 1 : 0;
                }
                return 0;
        }
    }

    // Uniform in [0, 1), now and then exactly 0 or the largest draw below 1.
    double draw() {
        const std::uint64_t bits = game_();
        // The low six bits give each of the two extremes one chance in 64. They are among the
        // eleven bits shifted out below, so this choice does not skew the ordinary values.
        switch (bits & 63) {
            case 0: return 0.0;
            case 1: return std::nextafter(1.0, 0.0);
            // The 53 bits left fill a double exactly, and the largest result is the same value as
            // nextafter gives above.
            default: return static_cast<double>(bits >> 11) * 0x1.0p-53;
        }
    }

    // Has to stay ahead of checker_, which is constructed from its program and timer.
    Rig rig_;
    std::mt19937_64 game_;
    StormChecker checker_;
    int held_ = 0;  // buttons down on the prize
    int held_index_ = 0;
    // −1 stands for "no prediction".
    int expected_gain_ = -1;
    int hits_before_ = 0;
};

// Chooses the next event from what is on screen. Some games are played to win: every figure hit,
// every fish caught, every prize dropped in the tube, every flag command met, so that perfect games
// happen and unlock "特級" and "超特級".
class StormDriver {
public:
    explicit StormDriver(std::uint64_t seed) : rng_(seed) {}

    // Returns one event and keeps little state of its own: sequences such as press, drag and
    // release come about because each call reads the stage and the held buttons afresh. Each event
    // returned must pass CoreStorm::can, or run_storm reports a failure.
    StormEvent next(const CoreStorm& storm) {
        const Program& pg = storm.program();
        if (pg.menu.window.visible) {
            aim_ = false;
            const double r = uniform(0, 1);
            // Of the events at the menu, 2% close it, 3% press button 4, 5% go to the timer and
            // 90% open one of the four practices.
            if (r < 0.02) return {Kind::MenuClose};
            if (r < 0.05) return {Kind::Menu, 4};
            if (r < 0.10) return timer_event(storm);
            return {Kind::Menu, below(4)};
        }
        // With the menu hidden and the program not ended, a stage is taken to be open; it is used
        // here without a test.
        const Stage& s = *storm.stage();
        const StageRecord& rec = s.rec;
        // Closing is eight times rarer in a game played to win, which needs many events in a row
        // to be finished.
        if (chance(aim_ ? 0.0005 : 0.004)) return {Kind::CloseBox};
        if (chance(aim_ ? 0.01 : 0.02)) return resize();
        if (rec.Stage_State == 0) {
            aim_ = false;
            const double r = uniform(0, 1);
            // With no game running and no button held: 35% start a level, 5% press button 1, 15%
            // go to the timer and the rest are pointer events. While a button is held, the first
            // two shares fall to the timer.
            if (r < 0.35 && storm.held() == 0) return level(s);
            if (r < 0.40 && storm.held() == 0) return {Kind::End, 1};
            if (r < 0.55) return timer_event(storm);
            return pointer(storm);
        }
        // Button 0 aborts the game, which is left out of games played to win.
        if (!aim_ && chance(0.003)) return {Kind::End, 0};
        if (aim_) return chance(0.15) ? harmless(storm) : aimed(storm);
        if (chance(0.4)) return timer_event(storm);
        return chance(0.5) ? sensible(storm) : pointer(storm);
    }

private:
    bool chance(double p) { return uniform(0, 1) < p; }
    // Gives 0 to n − 1; n must be at least 1, as the remainder by zero is undefined.
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    // 53 random bits give a fraction in [0, 1), which is then stretched to the range from a to b.
    double uniform(double a, double b) { return a + (b - a) * (static_cast<double>(rng_() >> 11) * 0x1.0p-53); }
    // Pointer positions: whole pixels mostly, fractions as high-resolution pointers give them.
    double coordinate(double a, double b) {
        const double v = uniform(a, b);
        return chance(0.7) ? std::floor(v) : v;
    }
    int any_button() {
        // Single bits, so that they can be combined in the mask of held buttons.
        static constexpr int kButtons[] = {1, 2, 4, 8};
        return kButtons[below(4)];
    }

    // Picks among the level buttons that are showing and decides whether the new game is played to
    // win.
    StormEvent level(const Stage& s) {
        int shown[5], n = 0, top = 0;
        for (int i = 0; i < 5; ++i) {
            if (!s.Command_Level[static_cast<std::size_t>(i)].visible) continue;
            shown[n++] = i;
            // Ends up as the highest level showing, since i only grows.
            top = i;
        }
        aim_ = chance(0.6);
        // Half of the games played to win take the highest level, so that a level just unlocked is
        // soon played and won in its turn. There has to be at least one button showing, or
        // below(0) would be called.
        return {Kind::Level, aim_ && chance(0.5) ? top : shown[below(n)]};
    }

    // Mixes ordinary windows (60%) with sizes that strain the layout: 5% zero, 20% under 120 px,
    // 5% up to 16777215 and 10% with fractions.
    StormEvent resize() {
        const double r = uniform(0, 1);
        StormEvent e{Kind::Resize};
        if (r < 0.05) {
            e.x = e.y = 0;
        } else if (r < 0.25) {
            e.x = below(120);
            e.y = below(120);
        } else if (r < 0.30) {
            e.x = 1 + below(16777215);
            e.y = 1 + below(16777215);
        } else if (r < 0.40) {
            e.x = uniform(0, 2000);
            e.y = uniform(0, 1500);
        } else {
            e.x = 300 + below(1700);
            e.y = 200 + below(1300);
        }
        return e;
    }

    StormEvent timer_event(const CoreStorm& storm) {
        const double r = uniform(0, 1);
        if (r < 0.6) return {Kind::Step};
        const VirtualTimer& t = storm.timer();
        // 1000 stands in when no tick is due, so that an advance can still be chosen.
        const int to_due = t.due() ? static_cast<int>(*t.due() - t.now()) : 1000;
        int ms;
        if (r < 0.7) {
            // 0 to 2 ms: an advance of nothing at all is tried as well.
            ms = below(3);
        } else if (r < 0.8) {
            ms = std::max(0, to_due - below(2));  // to the tick, or one millisecond short of it
        } else if (r < 0.9) {
            ms = below(1000);
        } else {
            // Up to almost six seconds, which can run through several ticks at once.
            ms = below(6000);
        }
        return {Kind::Advance, ms};
    }

    // An event that leaves the game as it is: a winning game goes on undisturbed.
    StormEvent harmless(const CoreStorm& storm) {
        const Stage& s = *storm.stage();
        const VirtualTimer& t = storm.timer();
        switch (below(4)) {
            case 0: return resize();
            case 1:
                // Stays short of the tick: with 40 ms to go it picks 0 to 39. A gap of 1 or less
                // is passed over.
                if (t.due() && *t.due() - t.now() > 1) return {Kind::Advance, below(static_cast<int>(*t.due() - t.now()))};
                break;
            case 2:
                // Left out in practice 3, where a press on the play field works the flags and
                // would be a wrong answer.
                if (s.practice() != 3 && storm.held() == 0) return {Kind::FormDown, 0, any_button(), below(8), coordinate(0, 800), coordinate(0, 600)};
                break;
            default:
                if (s.practice() == kClickPractice && s.rec.Stage_State == kHaniwaHit) return {Kind::P1Click, 0};  // the smashed figure
                break;
        }
        // Where the chosen kind is not possible now, the game simply goes on with a winning move.
        return aimed(storm);
    }

    // Gives the one event that brings a win closer, or a timer step when there is nothing to do
    // yet. For the prize the moves follow from the state: press it, drag it over the tube, let it
    // go.
    StormEvent aimed(const CoreStorm& storm) {
        const Stage& s = *storm.stage();
        const StageRecord& rec = s.rec;
        switch (s.practice()) {
            case 0:
                // A click in another state would score nothing, so the timer is stepped until the
                // figure can be hit.
                if (rec.Stage_State == 3 && s.Image_P1[0].visible) return {Kind::P1Click, 0};
                break;
            case 1:
                if (rec.Stage_State == 3 && s.Image_P2[static_cast<std::size_t>(rec.Item_No)].visible) {
                    return {Kind::P2DblClick, rec.Item_No};
                }
                break;
            case 2: {
                const Control& prize = s.Image_P3[0];
                if (storm.held() == 0) {
                    if (prize.visible) return press_prize(prize);
                    break;
                }
                // 30 px inside the tube's top-left corner, far enough for a real overlap. A prize
                // already over the tube, or hidden by its catch, goes on to the release below.
                if (prize.visible && !over_hole(s)) return drag_to(s, s.Image_P3_Hole.left + 30, s.Image_P3_Hole.top + 30);
                return release(storm);
            }
            case 3:
                // Modes from 4 on are met by pressing nothing, so they fall through to the timer
                // step.
                if (rec.Stage_State == 4 && rec.Mode_No < 4) {
                    // The same pairing of modes and buttons as in success_of; if they differed,
                    // games meant to be perfect would lose points.
                    const int button = rec.Mode_No == 0 || rec.Mode_No == 3 ? kLeftButton : kRightButton;
                    return flag_press(s, button);
                }
                break;
        }
        return {Kind::Step};
    }

    // What the practice on screen asks for, at random moments, with the mistakes a learner makes.
    StormEvent sensible(const CoreStorm& storm) {
        const Stage& s = *storm.stage();
        switch (s.practice()) {
            case 0:
                // Clicks whatever the state is, so a figure already hit gets clicked again as
                // well.
                if (s.Image_P1[0].visible && storm.held() == 0) return {Kind::P1Click, 0};
                break;
            case 1:
                for (int i = 0; i < 11; ++i) {
                    if (s.Image_P2[static_cast<std::size_t>(i)].visible && storm.held() == 0) return {Kind::P2DblClick, i};
                }
                break;
            case 2: {
                const Control& prize = s.Image_P3[0];
                if (storm.held() == 0) {
                    if (prize.visible) return press_prize(prize);
                    break;
                }
                const double r = uniform(0, 1);
                // Offsets from −80 to 160 around the tube's corner make some drops land inside and
                // others miss.
                if (r < 0.4) return drag_to(s, s.Image_P3_Hole.left + coordinate(-80, 160), s.Image_P3_Hole.top + coordinate(-80, 160));
                if (r < 0.5) {
                    // Onto the tube's edge: touching it is not enough.
                    return drag_to(s, s.Image_P3_Hole.left + s.Image_P3_Hole.width, s.Image_P3_Hole.top + coordinate(0, 100));
                }
                return release(storm);
            }
            case 3:
                // Three presses in ten also come when no command is waiting; 80% use button 1 or
                // 2, the others any of the four.
                if (s.rec.Stage_State == 4 || chance(0.3)) return flag_press(s, chance(0.8) ? 1 + below(2) : any_button());
                break;
        }
        return pointer(storm);
    }

    // Any pointer event on whatever a user can reach now.
    StormEvent pointer(const CoreStorm& storm) {
        const Stage& s = *storm.stage();
        const int held = storm.held();
        // The pointer is captured while a button is down, so the prize that is held is the one
        // target here.
        if (held != 0) {
            const double r = uniform(0, 1);
            const int i = storm.held_index();
            if (r < 0.45) return {Kind::P3Move, i, held, below(8), coordinate(-400, 1200), coordinate(-400, 900)};
            if (r < 0.55) {
                const int b = any_button();
                // If the button drawn is already down, no press is possible and a release is made
                // instead.
                if (!(held & b)) return {Kind::P3Down, i, b, below(8), coordinate(-400, 1200), coordinate(-400, 900)};
            }
            return release(storm);
        }
        // Room for 24: the play field, two for each of four places and eleven fish make at most
        // 20. The prize loop adds pairs while n is below 22 and so ends at 23 at the latest,
        // leaving one place for the text.
        StormEvent targets[24];
        int n = 0;
        targets[n++] = {Kind::FormDown, 0, any_button(), below(8), coordinate(-10, 2000), coordinate(-10, 1500)};
        for (int i = 0; i < 4; ++i) {
            if (s.Image_P1[static_cast<std::size_t>(i)].visible) targets[n++] = {Kind::P1Click, i};
            if (s.Image_P4[static_cast<std::size_t>(i)].visible) {
                targets[n++] = {Kind::P4Down, i, any_button(), below(8), coordinate(0, 198), coordinate(0, 122)};
            }
        }
        for (int i = 0; i < 11; ++i) {
            if (s.Image_P2[static_cast<std::size_t>(i)].visible) targets[n++] = {Kind::P2DblClick, i};
        }
        for (int i = 0; i < 25 && n < 22; ++i) {
            const Control& c = s.Image_P3[static_cast<std::size_t>(i)];
            if (!c.visible) continue;
            targets[n++] = {Kind::P3Down, i, any_button(), below(8), coordinate(0, c.width), coordinate(0, c.height)};
            // A move with no button down: the pointer just passes over the prize.
            targets[n++] = {Kind::P3Move, i, 0, 0, coordinate(0, c.width), coordinate(0, c.height)};
        }
        if (s.Label_P4.visible) targets[n++] = {Kind::LabelP4Down, 0, any_button(), below(8), coordinate(0, 200), coordinate(0, 60)};
        // The play field is in the list in any case, so n is at least 1.
        return targets[below(n)];
    }

    StormEvent press_prize(const Control& prize) {
        return {Kind::P3Down, 0, any_button(), below(8), coordinate(0, prize.width), coordinate(0, prize.height)};
    }
    // A move that brings the prize's top-left corner to (left, top): positions are relative to the prize.
    StormEvent drag_to(const Stage& s, double left, double top) {
        const Control& prize = s.Image_P3[0];
        // A move shifts the prize by the pointer position less Pos_X and Pos_Y: with Pos_X at 7
        // and the prize at 100, reaching 40 takes x = 7 − 60 = −53.
        return {Kind::P3Move, 0, kLeftButton, 0, s.rec.Pos_X + std::floor(left - prize.left), s.rec.Pos_Y + std::floor(top - prize.top)};
    }
    StormEvent release(const CoreStorm& storm) {
        // Finds the lowest button that is down: a mask of 6 gives button 2. At least one has to be
        // held, or the loop would not end properly.
        int b = 1;
        while (!(storm.held() & b)) b <<= 1;
        return {Kind::P3Up, storm.held_index(), b, below(8), coordinate(-400, 1200), coordinate(-400, 900)};
    }
    // The same strict test as in CoreStorm; if the two parted, aimed would let go of the prize
    // where success_of expects no catch.
    static bool over_hole(const Stage& s) {
        const Control& p = s.Image_P3[0];
        const Control& h = s.Image_P3_Hole;
        return h.left + h.width > p.left && p.left + p.width > h.left && h.top + h.height > p.top && p.top + p.height > h.top;
    }
    // A press on the boy, his command text or the bare play field: all work the flags alike.
    StormEvent flag_press(const Stage& s, int button) {
        // 0 stands for the boy, 1 for his text and 2 for the play field. A hidden text falls back
        // to the boy, and if no pose is showing the press goes to the play field.
        const int where = below(3);
        if (where == 1 && s.Label_P4.visible) return {Kind::LabelP4Down, 0, button, below(8), coordinate(0, 200), coordinate(0, 60)};
        if (where == 2) return {Kind::FormDown, 0, button, below(8), coordinate(0, 800), coordinate(0, 600)};
        for (int i = 0; i < 4; ++i) {
            if (s.Image_P4[static_cast<std::size_t>(i)].visible) return {Kind::P4Down, i, button, below(8), coordinate(0, 198), coordinate(0, 122)};
        }
        return {Kind::FormDown, 0, button, below(8), coordinate(0, 800), coordinate(0, 600)};
    }

    std::mt19937_64 rng_;
    bool aim_ = false;
};

// Each program's life gets its own game draws, so that a replay can start from a fresh program.
std::uint64_t life_seed(std::uint64_t seed, int life) { return seed * 0x9E3779B97F4A7C15ULL + static_cast<std::uint64_t>(life); }

// What a replay did: the events that were possible, up to the violation if there was one. When
// recording is on, draws[k] belongs to ran[k].
struct Replay {
    Violation violation;
    std::vector<StormEvent> ran;
    std::vector<std::vector<double>> draws;
};

// Runs the events on a fresh program with the same game seed, so the same random values come in
// the same order; with events dropped they may fall to different events.
Replay replay(std::uint64_t game_seed, const std::vector<StormEvent>& events, bool record = false) {
    // Counts into a throwaway, so that replays do not inflate the coverage of the storm itself.
    StormCoverage scratch;
    CoreStorm storm(game_seed, scratch);
    Replay out;
    std::vector<double> draws;
    for (const StormEvent& e : events) {
        if (!storm.apply(e, record ? &draws : nullptr)) continue;  // no longer possible at this point
        out.ran.push_back(e);
        if (record) out.draws.push_back(draws);
        // The assignment is meant: it keeps the violation for the caller and stops at the first
        // one.
        if ((out.violation = storm.check(e))) break;
        if (storm.ended()) break;
    }
    return out;
}

// Drops events in halving chunks for as long as the same rule still breaks.
std::vector<StormEvent> shrink(std::uint64_t game_seed, std::vector<StormEvent> events, const std::string& tag) {
    // Counts replays, not passes, and so bounds the time spent on a long log.
    int budget = 3000;
    // Ten events are tried with chunks of 5, then 2, then 1.
    for (std::size_t chunk = std::max<std::size_t>(1, events.size() / 2); budget > 0;) {
        bool removed = false;
        for (std::size_t start = 0; start < events.size() && budget > 0; --budget) {
            std::vector<StormEvent> candidate(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(start));
            // The last chunk may reach past the end, hence the min.
            candidate.insert(candidate.end(), events.begin() + static_cast<std::ptrdiff_t>(std::min(events.size(), start + chunk)), events.end());
            Replay r = replay(game_seed, candidate);
            // Only the tag has to match; the detail may name other numbers or another event.
            if (r.violation.tag == tag) {
                // Takes the events that really ran, which also sheds those refused and those after
                // the violation. `start` stays put, because new events have moved up to that
                // place.
                events = std::move(r.ran);
                removed = true;
            } else {
                start += chunk;
            }
        }
        // Single events are tried again until a whole pass removes none, since one removal may
        // make another possible.
        if (chunk == 1 && !removed) break;
        chunk = std::max<std::size_t>(1, chunk / 2);
    }
    return events;
}

// An empty failure text means that the storm went through; the coverage then adds up all its
// programs.
struct StormRun {
    long events = 0;
    StormCoverage coverage;
    std::string failure;
};

StormRun run_storm(std::uint64_t seed, long events) {
    StormRun run;
    StormDriver driver(seed);
    int life = 0;
    // The coverage lives in `run`, declared earlier, so it outlasts each of the programs that
    // count into it.
    auto storm = std::make_unique<CoreStorm>(life_seed(seed, life), run.coverage);
    std::vector<StormEvent> log;
    for (; run.events < events; ++run.events) {
        const StormEvent e = driver.next(*storm);
        // Treated as a failure because it means that the driver and can() disagree; skipping such
        // events quietly would thin out the storm.
        if (!storm->apply(e)) {
            run.failure = "the storm chose an event no user could make: " + code_for(e);
            return run;
        }
        // Logged before the check, so the log includes the event that breaks the rule.
        log.push_back(e);
        if (const Violation v = storm->check(e)) {
            const std::uint64_t game_seed = life_seed(seed, life);
            const std::vector<StormEvent> shrunk = shrink(game_seed, log, v.tag);
            // Once more with recording on: the draws are needed for printing but not while
            // shrinking.
            const Replay r = replay(game_seed, shrunk, true);
            run.failure = strprintf("[%s] %s\nseed %llu, program %d, event %zu of it (%ld in the storm)\n",
                                    v.tag.c_str(), v.detail.c_str(), static_cast<unsigned long long>(seed), life,
                                    log.size(), run.events + 1);
            run.failure += strprintf("shrunk to %zu events, breaking [%s] %s:\n  Rig rig;\n", r.ran.size(),
                                     r.violation.tag.c_str(), r.violation.detail.c_str());
            for (std::size_t k = 0; k < r.ran.size(); ++k) {
                std::string push;
                for (const double d : r.draws[k]) push += strprintf("%s%.17g", push.empty() ? "" : ", ", d);
                // The draws are pushed ahead of the event that uses them, so the pasted code gives
                // the game the same values without the seed.
                run.failure += "  " + (push.empty() ? "" : "rig.random.push({" + push + "}); ") + code_for(r.ran[k]) + "\n";
            }
            return run;
        }
        if (storm->ended()) {
            // The next program gets a seed of its own and an empty log, so a later failure can be
            // replayed without the programs before it.
            storm = std::make_unique<CoreStorm>(life_seed(seed, ++life), run.coverage);
            log.clear();
        }
    }
    return run;
}

constexpr std::uint64_t kBaseSeed = 20240611;
constexpr int kStorms = 8;

class EventStorm : public ::testing::TestWithParam<int> {};

TEST_P(EventStorm, NoSequenceOfUserEventsBreaksTheGame) {
    const std::uint64_t seed = testing::storm_seed(kBaseSeed, GetParam());
    const long events = testing::storm_events(250'000, 50'000);
    SCOPED_TRACE(strprintf("storm seed %llu; replay with PORUKAMI_STORM_SEED=%llu --gtest_filter='*EventStorm*/0'",
                           static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed)));
    const StormRun run = run_storm(seed, events);
    ASSERT_TRUE(run.failure.empty()) << run.failure;
    const StormCoverage& c = run.coverage;
    // Sums the perfect games over the practices for the printed line; the checks below look at
    // each practice by itself.
    long perfect[5] = {};
    for (const auto& by_level : c.perfect) {
        for (int level = 0; level < 5; ++level) perfect[level] += by_level[static_cast<std::size_t>(level)];
    }
    std::printf("storm seed %llu: %ld events, %ld programs, %ld aborts, %ld windows closed mid-game, "
                "perfect games by level %ld/%ld/%ld/%ld/%ld\n",
                static_cast<unsigned long long>(seed), run.events, c.program_ends, c.aborts, c.closed_mid_game,
                perfect[0], perfect[1], perfect[2], perfect[3], perfect[4]);

    // A long storm must reach every practice, every level and both unlocks, or it proves little.
    if (events < 100'000) return;
    EXPECT_GT(c.aborts, 0);
    EXPECT_GT(c.closed_mid_game, 0);
    EXPECT_GT(c.program_ends, 0);
    for (int p = 0; p < 4; ++p) {
        EXPECT_GT(c.hits[static_cast<std::size_t>(p)], 0) << "practice " << p;
        for (int level = 0; level < 5; ++level) {
            EXPECT_GT(c.games[static_cast<std::size_t>(p)][static_cast<std::size_t>(level)], 0) << "practice " << p << " level " << level;
        }
        // Index 2 is 上級 and index 3 is 特級: perfect games at these levels are what open the next
        // one.
        EXPECT_GT(c.perfect[static_cast<std::size_t>(p)][2], 0) << "no perfect 上級 game in practice " << p;
        EXPECT_GT(c.perfect[static_cast<std::size_t>(p)][3], 0) << "no perfect 特級 game in practice " << p;
    }
}

// Parameters 0 to 7, from which storm_seed makes the seed of each storm.
INSTANTIATE_TEST_SUITE_P(Seeds, EventStorm, ::testing::Range(0, kStorms));

// Found by the storm: a button pressed while another is still down on the prize goes to the prize, as
// the pointer stays captured, even once the prize has been caught and hidden. In an 800 × 600 client
// area the tube spans x 0…150, y 418…568.
TEST(StormRegression, FurtherButtonOnACaughtHeldPrizeCatchesNothingMoreInTheRound) {
    Rig rig;
    Stage& s = rig.open(2);
    rig.start_play(0);
    rig.timer.step();
    const Control& prize = s.Image_P3[0];
    s.Image_P3_MouseDown(0, kLeftButton, 0, 7, 9);
    // Moves the prize's corner to (40, 460), well inside the tube; 7 and 9 are where the press
    // took hold of it.
    s.Image_P3_MouseMove(0, kLeftButton, 0, 7 + (40 - prize.left), 9 + (460 - prize.top));
    // The second button goes down before the catch, so the prize is still held after the left one
    // is released.
    s.Image_P3_MouseDown(0, kRightButton, 0, 7, 9);
    s.Image_P3_MouseUp(0, kLeftButton, 0, 7, 9);
    // Asserted, because the rest of the test makes sense only with the prize caught and hidden.
    ASSERT_EQ(rig.rec().Hit_Count, 1);
    ASSERT_FALSE(prize.visible);

    // The right button is still down; the left one goes down and up again on the hidden prize.
    s.Image_P3_MouseDown(0, kLeftButton, 0, 7, 9);
    s.Image_P3_MouseUp(0, kLeftButton, 0, 7, 9);
    s.Image_P3_MouseUp(0, kRightButton, 0, 7, 9);
    EXPECT_EQ(rig.rec().Hit_Count, 1);
    // Mode 1 is the one in which a release over the tube scores, so this shows that the later
    // press did not bring it back.
    EXPECT_EQ(rig.rec().Mode_No, 0);
    // The second slot would hold a trophy if the round had been scored twice.
    EXPECT_FALSE(s.Image_Status[1].visible);
    EXPECT_EQ(s.Label_Score.text, "01/01/10");
}

}  // namespace
}  // namespace porukami
