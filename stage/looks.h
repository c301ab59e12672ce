// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What every front-end shows alike: fonts as drawn, fitted lines, auto-sized boxes, bold where a face has
// none, the derived looks of pictures, the cache and window sizes. The core cannot measure text: a front-end
// reports a line's advance, the core decides, the front-end draws.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "stage/control.h"

namespace porukami {

// The toolkit's default user-interface font, as every edition draws it.
FontSpec shown_font(const FontSpec& font);
// A font's em in whole pixels at 96 dots per inch: the size every edition draws it at (toolkits round a
// fractional size, so all of them are given the whole one), and the height of its one line.
int font_pixels(const FontSpec& font);
// Faces drawn in their own bold; the others get bold drawn for them.
bool face_has_bold(const std::string& family);
// Bold in a face without a bold: the regular outline stroked with a pen this wide in logical pixels, a 24th of
// the em in whole pixels (synthetic emboldening's weight). 0 where nothing is stroked.
double bold_stroke(const FontSpec& font);

// A line's advance in pixels, pair kerning off, in the control's face at `points`, as a front-end measures it.
using LineAdvance = std::function<double(double points)>;
// The smallest size a too-long line may shrink to.
inline constexpr double kMinFittedPoints = 6;
// The size a fixed-size label's line is drawn at: its font's, or the largest half point below it at which
// the line fits the box, kMinFittedPoints at the least.
double fitted_points(const Control& c, const LineAdvance& advance);
// An auto-sized label's box for a line of `advance` pixels: that wide, its font's pixel size high, its border
// around both, keeping its top edge and its horizontal centre. Empty without text.
PixelBox auto_size_box(const Control& c, double advance);

// Mirror and colour negative, in place, over straight (not premultiplied) RGBA rows of `stride` bytes.
// A negative inverts the colour of every visible pixel and keeps its alpha.
void derive_look(Derivation derivation, std::uint8_t* rgba, int width, int height, int stride);

// Pictures larger than this many logical pixels (the enlarged ending) are kept one at a time.
inline constexpr int kLargePictureArea = 256 * 256;
inline bool is_large_picture(double width, double height) { return width * height > kLargePictureArea; }

// The practice window's restored client area; the page never lays it out smaller either, it scrolls.
inline constexpr int kStageFloorWidth = 640;
inline constexpr int kStageFloorHeight = 456;

}  // namespace porukami
