// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/control.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace porukami {

// Reads colours and turns the fractional places of controls into whole pixels. pixel_box rounds a
// control within its parent, and client_box builds on it, adding up the panels to reach window
// coordinates. The rounding helpers serve sizes and positions computed elsewhere. Here the lowest
// byte is red: "&H0000FF" gives r = 255.
Rgb colour_from_bgr_hex(const std::string& text) {
    // Read by hand: std::stoul's error paths would bring printf into the WebAssembly core.
    std::string_view digits = text;
    if (digits.starts_with("&H")) digits.remove_prefix(2);
    std::uint32_t value = 0;
    for (const char ch : digits) {
        int digit = -1;
        if (ch >= '0' && ch <= '9') digit = ch - '0';
        else if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
        else if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
        // The first character that is no hex digit ends the number; what was read so far counts,
        // and no digits give black.
        if (digit < 0) break;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return Rgb{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
               static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

double round_half_even(double x) {
    const double r = std::round(x);
    // std::round takes ties away from zero; halving first finds the even neighbour: 2.5 gives 2 *
    // round(1.25) = 2, 3.5 gives 4.
    if (std::fabs(x - std::trunc(x)) == 0.5) return 2.0 * std::round(x / 2.0);
    return r;
}

std::int32_t to_whole(double x) { return static_cast<std::int32_t>(round_half_even(x)); }

PixelBox pixel_box(const Control& c) {
    return {static_cast<int>(std::floor(c.left)), static_cast<int>(std::floor(c.top)),
            std::max(0, static_cast<int>(std::lround(c.width))), std::max(0, static_cast<int>(std::lround(c.height)))};
}

PixelBox client_box(const Control& c) {
    PixelBox box = pixel_box(c);
    if (c.kind == ControlKind::Line) {
        // Both end points count, so a vertical line is still 1 pixel wide.
        box = {static_cast<int>(std::floor(std::min(c.x1, c.x2))), static_cast<int>(std::floor(std::min(c.y1, c.y2))),
               static_cast<int>(std::lround(std::fabs(c.x2 - c.x1))) + 1, static_cast<int>(std::lround(std::fabs(c.y2 - c.y1))) + 1};
    }
    // Recursion adds each enclosing panel's place and border, so the parent chain must end in
    // nullptr.
    if (c.parent) {
        const PixelBox parent = client_box(*c.parent);
        box.left += parent.left + kPanelBorder;
        box.top += parent.top + kPanelBorder;
    }
    return box;
}

int auto_size_left(const Control& c, int text_width) {
    // Left 10, width 100 and text 41 give 39.5, hence 39.
    return static_cast<int>(std::floor(c.left + c.width / 2 - text_width / 2.0));
}

}  // namespace porukami
