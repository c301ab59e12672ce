// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stage/looks.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "stage/fonts.h"

namespace porukami {

// Settles how text and derived pictures look from numbers alone, so that front-ends agree. The
// font functions build on one another: shown_font fills in a missing family, font_pixels converts
// its points, and bold_stroke and auto_size_box use that whole size. Text widths come from the
// caller, as a function for fitted_points and as a number for auto_size_box. derive_look stands
// apart and changes pixels in place.
FontSpec shown_font(const FontSpec& font) {
    if (!font.family.empty()) return font;
    return {kFontGothic, 9, font.bold};
}

// 9 points give 12 pixels, 17.25 give 23.
int font_pixels(const FontSpec& font) { return to_whole(shown_font(font).points * 96 / 72); }

bool face_has_bold(const std::string& family) { return family == kFontArial; }

double bold_stroke(const FontSpec& font) {
    const FontSpec shown = shown_font(font);
    if (!shown.bold || face_has_bold(shown.family)) return 0;
    return font_pixels(shown) / 24.0;
}

double fitted_points(const Control& c, const LineAdvance& advance) {
    double points = shown_font(c.font).points;
    if (c.text.empty()) return points;
    // The border takes a pixel on either side.
    const double room = pixel_box(c).width - (c.border ? 2 : 0);
    while (points > kMinFittedPoints && advance(points) > room) points -= 0.5;
    return points;
}

PixelBox auto_size_box(const Control& c, double advance) {
    const PixelBox fixed = pixel_box(c);
    // Without text the box shrinks to a point at the horizontal centre, border included.
    if (c.text.empty()) return {auto_size_left(c, 0), fixed.top, 0, 0};
    const int frame = c.border ? 2 : 0;
    // The small allowance keeps measuring noise from adding a pixel: 40.0000001 stays 40, while
    // 40.2 becomes 41.
    const int width = static_cast<int>(std::ceil(advance - 1e-6)) + frame;
    return {auto_size_left(c, width), fixed.top, width, font_pixels(c.font) + frame};
}

void derive_look(Derivation derivation, std::uint8_t* rgba, int width, int height, int stride) {
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * stride;
        switch (derivation) {
            case Derivation::Mirror:
                // Stops at half the width, since going on would swap the pixels back; an odd
                // middle column stays.
                for (int x = 0; x < width / 2; ++x) {
                    std::swap_ranges(row + 4 * x, row + 4 * x + 4, row + 4 * (width - 1 - x));
                }
                break;
            case Derivation::Negative:
                for (int x = 0; x < width; ++x) {
                    std::uint8_t* p = row + 4 * x;
                    // Fully transparent pixels keep their stored colour.
                    if (p[3] == 0) continue;
                    p[0] = static_cast<std::uint8_t>(255 - p[0]);
                    p[1] = static_cast<std::uint8_t>(255 - p[1]);
                    p[2] = static_cast<std::uint8_t>(255 - p[2]);
                }
                break;
            case Derivation::Drawn:
                return;
        }
    }
}

}  // namespace porukami
