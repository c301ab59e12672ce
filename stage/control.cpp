// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/control.h"

#include <algorithm>
#include <cmath>

namespace porukami {

Rgb colour_from_bgr_hex(const std::string& text) {
    std::string digits = text;
    if (digits.rfind("&H", 0) == 0) digits = digits.substr(2);
    const unsigned long value = std::stoul(digits, nullptr, 16);
    return Rgb{static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
               static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}

double round_half_even(double x) {
    const double r = std::round(x);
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
        box = {static_cast<int>(std::floor(std::min(c.x1, c.x2))), static_cast<int>(std::floor(std::min(c.y1, c.y2))),
               static_cast<int>(std::lround(std::fabs(c.x2 - c.x1))) + 1, static_cast<int>(std::lround(std::fabs(c.y2 - c.y1))) + 1};
    }
    if (c.parent) {
        const PixelBox parent = client_box(*c.parent);
        box.left += parent.left + kPanelBorder;
        box.top += parent.top + kPanelBorder;
    }
    return box;
}

int auto_size_left(const Control& c, int text_width) {
    return static_cast<int>(std::floor(c.left + c.width / 2 - text_width / 2.0));
}

}  // namespace porukami
