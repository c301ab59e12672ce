// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A pointer event as every front-end hands it to the core.
#pragma once

namespace porukami {

// What the toolkit saw. Click and double-click are the toolkit's own: a click is a left press and release
// inside one control, a double click follows the system's settings.
enum class Pointer { Press, Move, Release, Click, DoubleClick };

// Mouse buttons as the handlers receive them; a front-end turns its toolkit's buttons into these, and any
// other button into 0.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

struct PointerEvent {
    Pointer kind = Pointer::Press;
    int button = 0;
    int shift = 0;  // 1 shift, 2 control, 4 alt
    double x = 0;   // in the control, from its top-left corner
    double y = 0;
};

}  // namespace porukami
