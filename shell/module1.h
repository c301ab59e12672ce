// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one variable the two windows share.
#pragma once

#include <cstdint>

namespace porukami {

// The values of Practice_No: the index of the menu button that chose the practice.
enum Practice : std::int32_t {
    kClickPractice = 0,
    kDoubleClickPractice = 1,
    kDragDropPractice = 2,
    kRightClickPractice = 3,
};
inline constexpr int kPracticeCount = 4;

struct Module1 {
    std::int32_t Practice_No = kClickPractice;
};

}  // namespace porukami
