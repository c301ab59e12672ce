// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Event storms: what must hold after every user event or tick, whatever came before.
#pragma once

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/program.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC predefines this macro under AddressSanitizer. Clang is asked through __has_feature below,
// and that test sits in a nested #if because a compiler without __has_feature could not parse the
// call.
#define PORUKAMI_STORM_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PORUKAMI_STORM_SANITIZED 1
#endif
#endif
#ifndef PORUKAMI_STORM_SANITIZED
// Defining the macro as 0 here lets storm_events use it as an ordinary value in an expression.
#define PORUKAMI_STORM_SANITIZED 0
#endif

namespace porukami::testing {

// Storm sizes: `normal` events, a `sanitized` count under the sanitizers (several times slower),
// or PORUKAMI_STORM_EVENTS when it is set.
inline long storm_events(long normal, long sanitized) {
    // The environment wins over both defaults. atol gives 0 for text that is not a number, and the
    // lower bound of 1 still leaves one event to run.
    if (const char* env = std::getenv("PORUKAMI_STORM_EVENTS")) return std::max(1L, std::atol(env));
    return PORUKAMI_STORM_SANITIZED ? sanitized : normal;
}

// Storm i runs with seed base + i; PORUKAMI_STORM_SEED replaces the base to replay or explore.
inline std::uint64_t storm_seed(std::uint64_t default_base, int i) {
    std::uint64_t base = default_base;
    // Base 0 accepts decimal, 0x hexadecimal and leading-0 octal, so a seed can be pasted in
    // whichever form it was printed. Text with no number in it gives 0.
    if (const char* env = std::getenv("PORUKAMI_STORM_SEED")) base = std::strtoull(env, nullptr, 0);
    return base + static_cast<std::uint64_t>(i);
}

// Declared apart from its definition because GCC does not take the attribute after the declarator
// of a definition. With it the compiler checks the arguments against the format, where 1 is the
// format and 2 the first variadic argument.
inline std::string strprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string strprintf(const char* format, ...) {
    // vsnprintf cuts longer text at 511 characters and still terminates it, so an oversized
    // message loses its tail and nothing more.
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// A broken rule: a short tag that stays the same while a failing sequence is shrunk, and the detail.
struct Violation {
    std::string tag;
    std::string detail;
    // An empty tag means that no rule was broken. Checks therefore return {} to pass, and a
    // failure needs a non-empty tag to be noticed.
    explicit operator bool() const { return !tag.empty(); }
};

// The class of the event decides which transitions are legal: a game starts on a User event, and a
// return to idle is a finished game on Timer but an abort on User.
enum class EventClass { User, Timer };

// What a storm reached, so that a storm that stopped reaching the hard cases shows up.
struct StormCoverage {
    // The level index is range-checked in transitions before either table is written.
    std::array<std::array<long, 5>, 4> games{};    // by practice and level
    std::array<std::array<long, 5>, 4> perfect{};  // perfect games by practice and level
    std::array<long, 4> hits{};
    long aborts = 0;
    // Counts windows that went away while a game was under way. Closing after a finished or
    // aborted game does not count.
    long closed_mid_game = 0;
    long program_ends = 0;
};

// Follows one program through a storm and checks the game's rules after every event.
// The record outlives the practice window, so fields from an earlier game are only trusted
// from the level start that began the game on screen.
class StormChecker {
public:
    // Ticks are counted from the timer's present value, so those before the checker existed are
    // not charged to the first event. The program, timer and coverage are held by reference and
    // must outlive the checker.
    StormChecker(const Program& program, const VirtualTimer& timer, StormCoverage& coverage)
        : program_(program), timer_(timer), coverage_(coverage), last_ticks_(timer.ticks()) {}

    // Call this once after each event, since every check compares the program with what the
    // previous call saw. The first broken rule is returned and the checks after it are skipped.
    Violation after(EventClass cls) {
        // One timer event may cover several ticks, and this number limits how many hits it may
        // add.
        const int ticks = timer_.ticks() - last_ticks_;
        last_ticks_ = timer_.ticks();
        // Once the program has ended no rule applies. ended_ keeps later events from counting the
        // same ending again.
        if (program_.ended) {
            if (!ended_) ++coverage_.program_ends;
            ended_ = true;
            return {};
        }
        // Exactly one of the two windows is up. Equal values mean either both or neither, and both
        // cases fail.
        if (program_.menu.window.visible == program_.stage.has_value()) {
            return fail("windows", strprintf("menu visible %d while the practice window is %s",
                                             program_.menu.window.visible, program_.stage ? "loaded" : "closed"));
        }
        if (!program_.stage) {
            // The state from the previous event is used here, because it tells whether a game was
            // running just before the window went away.
            if (had_stage_ && on_screen_ && prev_state_ != 0) ++coverage_.closed_mid_game;
            had_stage_ = false;
            if (timer_.enabled()) return fail("timer-closed", "the timer runs with the practice window closed");
            return {};
        }
        const Stage& s = *program_.stage;
        const StageRecord& r = program_.stage_record;
        // Must come before the checks: the record still holds the last window's values, and
        // opened() takes them as the new starting point.
        if (!had_stage_) opened();

        // transitions runs first because it updates on_screen_, ended_game_, perfect_, level_,
        // unlocked_ and slots_, which the later checks read.
        Violation v = transitions(s, r, cls, ticks);
        if (!v) v = buttons_and_timer(s, r);
        if (!v) v = scoreboard(s, r);
        if (!v) v = sprites(s, r);
        if (!v) v = ending_candidate(s, r, cls);
        // Stored after the last check, since ending_candidate still needs the state from before
        // this event.
        prev_state_ = r.Stage_State;
        prev_hits_ = r.Hit_Count;
        return v;
    }

private:
    static Violation fail(const char* tag, std::string detail) { return {tag, std::move(detail)}; }

    // Forgets what belonged to the previous practice window, including the unlocked levels.
    void opened() {
        had_stage_ = true;
        on_screen_ = false;
        ended_game_ = false;
        unlocked_[0] = unlocked_[1] = false;
        prev_state_ = 0;
        // A new window can open with an old Hit_Count in the record. Starting from that value
        // keeps it from looking like a gain.
        prev_hits_ = program_.stage_record.Hit_Count;
        slots_ = {};
    }

    Violation transitions(const Stage& s, const StageRecord& r, EventClass cls, int ticks) {
        const int p = s.practice();
        if (p < 0 || p > 3) return fail("practice", strprintf("Practice_No %d", p));
        // The highest state a practice may reach depends on the practice; the click and
        // double-click practices share the last bound.
        const int max_state = p == kRightClickPractice ? kFlagPause : p == kDragDropPractice ? kCranePlay : kHaniwaHit;
        if (r.Stage_State < 0 || r.Stage_State > max_state) {
            return fail("state-range", strprintf("Stage_State %d in practice %d", r.Stage_State, p));
        }
        bool new_game = false;
        if (prev_state_ == kIdle && r.Stage_State != kIdle) {
            // Idle can be left in one way: a user event that leads to kReady. A tick that starts a
            // game, or a start that skips the lead-in, fails here.
            if (cls != EventClass::User || r.Stage_State != kReady) {
                return fail("state-jump", strprintf("idle went to Stage_State %d", r.Stage_State));
            }
            // Hit_Count drops back to 0 when a game starts, so the step check below has to be
            // skipped for this event.
            new_game = true;
            on_screen_ = true;
            ended_game_ = false;
            level_ = r.Level_No;
            slots_ = {};
            if (level_ < 0 || level_ > 4) return fail("level", strprintf("Level_No %d", level_));
            ++coverage_.games[p][level_];
            // Rounds grow with the level up to a cap: levels 0, 1 and 2 give 10, 15 and 20, and
            // levels 3 and 4 stay at 20.
            if (r.Hit_Count != 0 || r.Round_Max != std::min(10 + 5 * level_, 20)) {
                return fail("level-start", strprintf("level %d starts with Hit_Count %d, Round_Max %d", level_,
                                                     r.Hit_Count, r.Round_Max));
            }
        } else if (prev_state_ != kIdle && r.Stage_State == kIdle) {
            if (cls == EventClass::Timer) {
                // End_Game: its results stay on screen until the next clear.
                ended_game_ = true;
                perfect_ = r.Hit_Count == r.Round_Max;
                if (perfect_) {
                    ++coverage_.perfect[p][level_];
                    // unlocked_[0] stands for Command_Level[3] and unlocked_[1] for
                    // Command_Level[4]. A perfect level 2 shows the first; a perfect level 3 hides
                    // it again and shows the second.
                    if (level_ == 2) unlocked_[0] = true;
                    if (level_ == 3) {
                        unlocked_[0] = false;
                        unlocked_[1] = true;
                    }
                }
            } else {
                // An abort clears the board, so the score box and all trophies must be gone after
                // this same event.
                on_screen_ = false;  // "中断"
                slots_ = {};
                ++coverage_.aborts;
            }
        }

        if (r.Hit_Count < 0 || r.Hit_Count > r.Round_Max || r.Round_Max > 20) {
            return fail("hits-range", strprintf("Hit_Count %d, Round_Max %d", r.Hit_Count, r.Round_Max));
        }
        const int gained = r.Hit_Count - prev_hits_;
        if (!new_game) {
            // A user event can add one hit, a timer event one per tick, and an event that begins
            // and ends idle none. Going from 7 to 9 in a timer event of one tick fails; with two
            // ticks it passes. A falling count fails in each case.
            const int may_gain = prev_state_ == kIdle && r.Stage_State == kIdle ? 0 : cls == EventClass::User ? 1 : ticks;
            if (gained < 0 || gained > may_gain) {
                return fail("hits-step", strprintf("Hit_Count %d -> %d in one %s event (%d ticks), Stage_State %d -> %d",
                                                   prev_hits_, r.Hit_Count, cls == EventClass::User ? "user" : "timer",
                                                   ticks, prev_state_, r.Stage_State));
            }
            if (gained > 0) coverage_.hits[p] += gained;
        }
        if (on_screen_) {
            // Rounds begun: the click practice counts a round once its figure has come up.
            const int begun = r.Round_No + (p == kClickPractice && r.Stage_State >= kPlay && (r.Item_No != 0 || r.Stage_State == kHaniwaHit));
            // The last round may equal Round_Max. The lead-in and the idle state are left out, so
            // Round_No is not held to the limit there.
            if (r.Stage_State >= kPlay && r.Round_No > r.Round_Max) {
                return fail("rounds-range", strprintf("Round_No %d of %d", r.Round_No, r.Round_Max));
            }
            // No hit can come before its round. In the click practice with Round_No 0 and Item_No
            // 2 during play, begun is 0 + 1 = 1, so one hit passes; with Item_No 0 begun stays 0
            // and the same hit fails.
            if (r.Stage_State != kReady && r.Stage_State != kGo && r.Hit_Count > begun) {
                return fail("hits-rounds", strprintf("Hit_Count %d with %d rounds begun (Round_No %d, Item_No %d, "
                                                     "Stage_State %d)", r.Hit_Count, begun, r.Round_No, r.Item_No,
                                                     r.Stage_State));
            }
        }
        return {};
    }

    Violation buttons_and_timer(const Stage& s, const StageRecord& r) const {
        const bool idle = r.Stage_State == kIdle;
        for (int i = 0; i < 5; ++i) {
            const Control& b = s.Command_Level[static_cast<std::size_t>(i)];
            if (b.enabled != idle) return fail("buttons", strprintf("Command_Level(%d) enabled %d in Stage_State %d", i, b.enabled, r.Stage_State));
            // The first three levels are on show from the start; the buttons at 3 and 4 follow the
            // unlock flags at 0 and 1.
            const bool shown = i < 3 || unlocked_[static_cast<std::size_t>(i - 3)];
            if (b.visible != shown) return fail("unlock", strprintf("Command_Level(%d) visible %d", i, b.visible));
        }
        // The two end buttons are enabled in turn: index 0 during a game, index 1 when idle. Both
        // stay visible throughout.
        if (s.Command_End[0].enabled == idle || s.Command_End[1].enabled != idle || !s.Command_End[0].visible ||
            !s.Command_End[1].visible) {
            return fail("buttons", strprintf("中断 enabled %d, 終了 enabled %d in Stage_State %d", s.Command_End[0].enabled,
                                             s.Command_End[1].enabled, r.Stage_State));
        }
        if (idle && timer_.enabled()) return fail("timer-idle", "the timer runs in Stage_State 0");
        // A running game depends on its next tick, which must lie strictly in the future. The
        // tests are ordered so that due() is known to hold a value before it is dereferenced.
        if (!idle && (!timer_.enabled() || !timer_.due() || *timer_.due() <= timer_.now())) {
            return fail("timer-stopped", strprintf("Stage_State %d with the timer %s", r.Stage_State,
                                                   timer_.enabled() ? "enabled but not due" : "stopped"));
        }
        if (!idle) {
            // No tick is ever further away than the longest period the game uses.
            const int L = r.Level_Speed[static_cast<std::size_t>(std::clamp(r.Level_No, 0, 4))];
            // One entry per practice, in the order of their numbers: click, double click, drag and
            // drop, right click.
            const int longest[4] = {L - 200, L, L + 500, L - 200};
            // With L at 1000 in the drag and drop practice the bound is max(500, 100, 1500) = 1500
            // during play. In the lead-in the practice's own period counts as 0, which leaves 500.
            const int bound = std::max({L / 2, 100, r.Stage_State <= kGo ? 0 : longest[s.practice()]});
            const auto wait = *timer_.due() - timer_.now();
            if (wait > bound) return fail("timer-period", strprintf("next tick in %lld ms in Stage_State %d at level %d", static_cast<long long>(wait), r.Stage_State, r.Level_No));
        }
        // Leaving a practice removes the stage from the program, so a stage that is present but
        // hidden is an error.
        if (!s.window.visible) return fail("windows", "the loaded practice window is hidden");
        return {};
    }

    Violation scoreboard(const Stage& s, const StageRecord& r) {
        if (s.Base_Label.visible != on_screen_) return fail("score-box", strprintf("Base_Label visible %d", s.Base_Label.visible));
        if (on_screen_) {
            const std::string& text = s.Label_Score.text;
            const std::string hits = strprintf("%02d/", r.Hit_Count);
            const std::string rounds = strprintf("/%d", r.Round_Max);
            // For 3 hits of 15 the text must begin with "03/" and end with "/15", as "03/05/15"
            // does. The length test rejects "03/15", where the two would share a slash, and it
            // must precede the last compare, whose start position would wrap around on a shorter
            // text.
            if (text.compare(0, hits.size(), hits) != 0 || text.size() < hits.size() + rounds.size() ||
                text.compare(text.size() - rounds.size(), rounds.size(), rounds) != 0) {
                return fail("score-text", strprintf("score \"%s\" with Hit_Count %d of %d", text.c_str(), r.Hit_Count, r.Round_Max));
            }
            // The round shown: the click practice shows the round under way, the others the rounds begun.
            const int st = r.Stage_State;
            // Reading starts just after the hits and stops at the next slash, so "03/05/15" gives
            // 5.
            const int round = std::atoi(text.c_str() + hits.size());
            const bool round_ok = st == kReady || st == kGo ? round == 0
                                  : s.practice() == kClickPractice ? round == r.Round_No || round == r.Round_No + 1
                                                      : round == r.Round_No;
            if (!round_ok && (st != kIdle || ended_game_)) {
                return fail("score-round", strprintf("score \"%s\" with Round_No %d in Stage_State %d", text.c_str(), r.Round_No, st));
            }
            // Compared through the level noted at the start of the game, not through the record's
            // present Level_No.
            if (s.Label_Level.text != s.Command_Level[static_cast<std::size_t>(level_)].text) {
                return fail("score-level", strprintf("Label_Level \"%s\" at level %d", s.Label_Level.text.c_str(), level_));
            }
        }
        // Trophies: the k-th success of the game fills slot k - 1, each slot once.
        const int expected = on_screen_ ? r.Hit_Count : 0;
        int shown = 0;
        for (std::size_t i = 0; i < s.Image_Status.size(); ++i) {
            const Control& slot = s.Image_Status[i];
            Slot& seen = slots_[i];
            if (slot.visible) {
                // Visible slots must be filled from 0 without a gap. With slots 0 and 2 visible,
                // slot 2 is met when shown is 1, and the check fails.
                if (static_cast<int>(i) != shown) return fail("trophy-order", strprintf("slot %zu visible after %d visible slots", i, shown));
                ++shown;
                const Slot now{true, slot.picture, slot.left, slot.top, slot.width, slot.height};
                // The first sight of a trophy is remembered with its picture and place. Any later
                // difference within the same game means that the slot was written again.
                if (!seen.written) {
                    seen = now;
                } else if (!(seen == now)) {
                    return fail("trophy-twice", strprintf("slot %zu written twice in one game", i));
                }
            } else if (seen.written) {
                return fail("trophy-lost", strprintf("slot %zu hidden within the game", i));
            }
        }
        if (shown != expected) {
            return fail("trophy-count", strprintf("%d trophies on show with Hit_Count %d (game on screen %d)", shown,
                                                  r.Hit_Count, on_screen_));
        }

        const int st = r.Stage_State;
        // The caption belongs to the lead-in and to a game that ran to its end. It is hidden
        // during play and after an abort.
        const bool caption = st == kReady || st == kGo || (st == kIdle && on_screen_ && ended_game_);
        if (s.Label_Stage.visible != caption) return fail("caption", strprintf("Label_Stage visible %d in Stage_State %d", s.Label_Stage.visible, st));
        const char* want = st == kReady ? "Ready..." : st == kGo ? "Go!!" : perfect_ ? "Perfect!!" : "Game Over";
        if (caption && s.Label_Stage.text != want) {
            return fail("caption", strprintf("Label_Stage \"%s\" in Stage_State %d", s.Label_Stage.text.c_str(), st));
        }
        const bool ending = st == kIdle && on_screen_ && ended_game_ && perfect_;
        if (s.Image_Ending.visible != ending) {
            return fail("ending", strprintf("Image_Ending visible %d (Stage_State %d, Hit_Count %d of %d)",
                                            s.Image_Ending.visible, st, r.Hit_Count, r.Round_Max));
        }
        return {};
    }

    Violation sprites(const Stage& s, const StageRecord& r) const {
        const int p = s.practice();
        const int st = r.Stage_State;
        // Index 0 is the sprite that takes part in play; the others must stay hidden in every
        // practice and state.
        for (std::size_t i = 1; i < s.Image_P1.size(); ++i) {
            if (s.Image_P1[i].visible) return fail("holder", strprintf("Image_P1(%zu) visible", i));
        }
        for (std::size_t i = 1; i < s.Image_P3.size(); ++i) {
            if (s.Image_P3[i].visible) return fail("holder", strprintf("Image_P3(%zu) visible", i));
        }
        // Unlike the sprites below, the hole depends on the practice alone, so it is visible when
        // idle as well.
        if (s.Image_P3_Hole.visible != (p == kDragDropPractice)) return fail("hole", strprintf("Image_P3_Hole visible %d in practice %d", s.Image_P3_Hole.visible, p));
        int fish = 0, poses = 0;
        for (const Control& f : s.Image_P2) fish += f.visible;
        for (const Control& pose : s.Image_P4) poses += pose.visible;
        if (fish > 1) return fail("fish", strprintf("%d fish on show", fish));

        // Relies on the numbering of the states: everything from kPlay upwards counts as play,
        // while idle and the lead-in lie below it.
        const bool play = st >= kPlay;
        const bool live_p1 = s.Image_P1[0].visible, live_p3 = s.Image_P3[0].visible, label_p4 = s.Label_P4.visible;
        if (!play || p != kClickPractice) {
            if (live_p1) return fail("sprite-state", strprintf("Image_P1(0) visible in Stage_State %d, practice %d", st, p));
        }
        if (!play || p != kDoubleClickPractice) {
            if (fish) return fail("sprite-state", strprintf("a fish visible in Stage_State %d, practice %d", st, p));
        }
        if (!play || p != kDragDropPractice) {
            if (live_p3) return fail("sprite-state", strprintf("Image_P3(0) visible in Stage_State %d, practice %d", st, p));
        }
        if (!play || p != kRightClickPractice) {
            if (poses || label_p4) return fail("sprite-state", strprintf("a flag pose or command visible in Stage_State %d, practice %d", st, p));
        }
        if (!play) return {};

        switch (p) {
            case kClickPractice:
                if (r.Item_No < 0 || r.Item_No > 3 || (st == kHaniwaHit && r.Item_No != 3)) {
                    return fail("item-range", strprintf("click Item_No %d in Stage_State %d", r.Item_No, st));
                }
                // The figure is up exactly when its step is not 0 or it has just been hit. Step 0
                // is the gap between figures.
                if (live_p1 != (st == kHaniwaHit || r.Item_No != 0)) {
                    return fail("haniwa", strprintf("Image_P1(0) visible %d at step %d, Stage_State %d", live_p1, r.Item_No, st));
                }
                break;
            case kDoubleClickPractice: {
                // This range check also guards the use of Item_No as an index into Image_P2 below.
                if (r.Item_No < 0 || r.Item_No > 10) return fail("item-range", strprintf("fish Item_No %d", r.Item_No));
                // The state alone is not enough: before round 1 begins there must be no fish, even
                // in kFishOnShow.
                const bool want = st == kFishOnShow && r.Round_No >= 1;
                if (fish != (want ? 1 : 0) || (want && !s.Image_P2[static_cast<std::size_t>(r.Item_No)].visible)) {
                    return fail("fish", strprintf("%d fish on show, Item_No %d, Round_No %d, Stage_State %d", fish, r.Item_No, r.Round_No, st));
                }
                break;
            }
            case kDragDropPractice:
                if (r.Item_No < 0 || r.Item_No > 12 || r.Mode_No < kNotDragging || r.Mode_No > kDragging) {
                    return fail("item-range", strprintf("crane Item_No %d, Mode_No %d", r.Item_No, r.Mode_No));
                }
                if (live_p3 && (r.Round_No < 1 || r.Item_No < 1)) {
                    return fail("prize", strprintf("prize on show in round %d with Item_No %d", r.Round_No, r.Item_No));
                }
                if (r.Mode_No == kDragging && !live_p3) return fail("prize", "a drag flagged on a hidden prize");
                if (live_p3) {
                    // Prizes 1 to 12 have a second picture 12 places further on for the time they
                    // are dragged: prize 5 shows picture number 5 at rest and 17 during a drag.
                    const Picture look = prize_picture(r.Item_No + (r.Mode_No == kDragging ? 12 : 0));
                    if (s.Image_P3[0].picture != look) {
                        return fail("prize", strprintf("prize %d shows picture %d with Mode_No %d", r.Item_No,
                                                       static_cast<int>(s.Image_P3[0].picture), r.Mode_No));
                    }
                }
                break;
            case kRightClickPractice:
                if (r.Item_No < 0 || r.Item_No > 3 || r.Mode_No < kFlipWhite || r.Mode_No > kKeepBothRedFirst) {
                    return fail("item-range", strprintf("flag Item_No %d, Mode_No %d", r.Item_No, r.Mode_No));
                }
                // One pose is on show throughout play, and it must be the one Item_No names.
                // Counting them as well catches a previous pose that was left visible.
                if (poses != 1 || !s.Image_P4[static_cast<std::size_t>(r.Item_No)].visible) {
                    return fail("pose", strprintf("%d poses on show with Item_No %d", poses, r.Item_No));
                }
                if (label_p4 != (r.Round_No >= 1)) {
                    return fail("command", strprintf("Label_P4 visible %d in round %d", label_p4, r.Round_No));
                }
                // During the pause the label itself stays visible from round 1 on, as checked
                // above; its text is what must be empty.
                if (st == kFlagPause && !s.Label_P4.text.empty()) return fail("command", "command text shown during the pause");
                break;
        }
        return {};
    }

    // Ending_Candidate names a perfect ending's picture ahead of the end (the desktop draws it in the meantime):
    // whatever it named since it last named nothing is what a perfect ending shows.
    Violation ending_candidate(const Stage& s, const StageRecord& r, EventClass cls) {
        if (prev_state_ == kIdle && r.Stage_State != kIdle) candidates_.clear();
        // A user event that returns to idle is an abort and shows no ending, so only a timer event
        // is compared. perfect_ was set by transitions for this same event.
        const bool ended_now = prev_state_ != kIdle && r.Stage_State == kIdle && cls == EventClass::Timer;
        if (ended_now && perfect_) {
            // Compared before the list is updated below, so it holds the names given up to the
            // previous event.
            for (const Picture named : candidates_) {
                if (named != s.Image_Ending.picture) {
                    return fail("ending-candidate", strprintf("Ending_Candidate named picture %d, the perfect ending shows %d "
                                                              "(practice %d)", static_cast<int>(named),
                                                              static_cast<int>(s.Image_Ending.picture), s.practice()));
                }
            }
        }
        const Control* candidate = s.Ending_Candidate();
        if (!candidate) {
            // Naming nothing withdraws the earlier names, and they no longer bind the ending.
            candidates_.clear();
        } else if (candidates_.empty() || candidates_.back() != candidate->picture) {
            // A name is added when it differs from the last one, so a candidate that stays the
            // same over many events takes one entry.
            candidates_.push_back(candidate->picture);
        }
        return {};
    }

    struct Slot {
        bool written = false;
        Picture picture = Picture::None;
        double left = 0, top = 0, width = 0, height = 0;
        // Compares every field, with exact equality for the positions and sizes: a trophy must not
        // move at all within a game.
        friend bool operator==(const Slot&, const Slot&) = default;
    };

    const Program& program_;
    const VirtualTimer& timer_;
    StormCoverage& coverage_;
    int last_ticks_;
    bool ended_ = false;
    bool had_stage_ = false;
    bool on_screen_ = false;  // a game's score box is up: from its level start to the next clear
    bool ended_game_ = false;
    bool perfect_ = false;
    // Noted at the level start and used until the next one, also for the results that stay on
    // screen.
    int level_ = 0;
    std::array<bool, 2> unlocked_{};  // "特級", "超特級"
    int prev_state_ = 0;
    int prev_hits_ = 0;
    // Twenty slots match the highest Round_Max. scoreboard indexes this array by position in
    // Image_Status, so the two sizes must change together.
    std::array<Slot, 20> slots_{};
    std::vector<Picture> candidates_;  // what Ending_Candidate named, in order, since it last named nothing
};

}  // namespace porukami::testing
