// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The one variable the two windows share.
#pragma once

#include <cstdint>

namespace porukami {

struct Module1 {
    std::int32_t Practice_No = 0;  // 0 click, 1 double-click, 2 drag-and-drop, 3 right-click
};

}  // namespace porukami
