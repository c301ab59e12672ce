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

}  // namespace porukami
