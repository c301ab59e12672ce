// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The practice window's state record: it outlives the window and carries its values into the next opening.
#pragma once

#include <array>
#include <cstdint>

namespace porukami {

struct StageRecord {
    std::int32_t Area_Width = 0;
    std::int32_t Area_Height = 0;
    std::int32_t Pos_X = 0;
    std::int32_t Pos_Y = 0;
    std::int32_t Level_No = 0;
    std::int32_t Stage_State = 0;
    std::int32_t Round_No = 0;
    std::int32_t Round_Max = 0;
    std::int32_t Hit_Count = 0;
    std::array<std::int32_t, 5> Level_Speed{};
    std::int32_t Item_No = 0;
    std::int32_t Mode_No = 0;
};

// Stage_State: the lead-in every practice shares, then the states of play, which each practice names.
inline constexpr std::int32_t kIdle = 0;   // no game; the timer is stopped
inline constexpr std::int32_t kReady = 1;  // "Ready..." waits for the first tick
inline constexpr std::int32_t kGo = 2;     // "Go!!" waits for the second tick
inline constexpr std::int32_t kPlay = 3;   // the lowest state of play; the lead-in ends in it
// Click practice.
inline constexpr std::int32_t kHaniwaOut = 3;  // a round is under way; the figure, when up, can be hit
inline constexpr std::int32_t kHaniwaHit = 4;  // hit in this round; further clicks wait for the round's end
// Double-click practice.
inline constexpr std::int32_t kFishOnShow = 3;  // the fish can be caught
inline constexpr std::int32_t kFishCaught = 4;  // the fish of this round is caught and gone
// Drag-and-drop practice: one state for the whole game.
inline constexpr std::int32_t kCranePlay = 3;
// Right-click practice.
inline constexpr std::int32_t kFlagAnswered = 3;  // the command on show has had its press (or the game just began)
inline constexpr std::int32_t kFlagWaiting = 4;   // a command is on show and waits for a press
inline constexpr std::int32_t kFlagPause = 5;     // the command text is blanked for a moment

// Mode_No in the drag-and-drop practice: the drag flag.
inline constexpr std::int32_t kNotDragging = 0;
inline constexpr std::int32_t kDragging = 1;
// Mode_No in the right-click practice: the kind of command on show.
inline constexpr std::int32_t kFlipWhite = 0;
inline constexpr std::int32_t kFlipRed = 1;
inline constexpr std::int32_t kKeepWhiteFlipRed = 2;
inline constexpr std::int32_t kKeepRedFlipWhite = 3;
inline constexpr std::int32_t kKeepBothWhiteFirst = 4;  // this and the next are met by not clicking
inline constexpr std::int32_t kKeepBothRedFirst = 5;

}  // namespace porukami
