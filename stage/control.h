// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Model of one control of a window: what the toolkit layer mirrors onto a widget.
#pragma once

#include <cstdint>
#include <string>

#include "pictures/picture_set.h"

namespace porukami {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Colours written as "&HBBGGRR" (blue-green-red byte order).
Rgb colour_from_bgr_hex(const std::string& text);

struct FontSpec {
    std::string family;  // empty: the toolkit's default user-interface font
    double points = 0;
    bool bold = false;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class ControlKind { Button, Label, Picture, Panel, Line };
enum class Align { Left, Center, Right };

struct Control {
    std::string name;  // e.g. "Command_Level(3)"
    ControlKind kind = ControlKind::Label;
    const Control* parent = nullptr;  // a panel, or nullptr for the window's client area

    // Places are in the parent's inner area and may end in half a pixel.
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    bool enabled = true;
    std::string text;
    Picture picture = Picture::None;
    bool stretch = false;    // picture views: scale the picture to the view
    bool auto_size = false;  // labels: one line, keeps top edge and horizontal centre

    FontSpec font;
    Rgb fore{0, 0, 0};
    Rgb back{224, 224, 224};
    bool opaque = false;  // labels: paint the background
    Align align = Align::Left;
    bool border = false;

    // Lines only: end points in the parent's inner area.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;

    friend bool operator==(const Control&, const Control&) = default;

    void move(double new_left, double new_top) {
        left = new_left;
        top = new_top;
    }
    void move(double new_left, double new_top, double new_width, double new_height) {
        move(new_left, new_top);
        width = new_width;
        height = new_height;
    }
    // A view that does not stretch takes the size of the picture it receives.
    void set_picture(Picture p) {
        picture = p;
        if (!stretch && p != Picture::None) {
            width = picture_info(p).width;
            height = picture_info(p).height;
        }
    }
};

struct WindowModel {
    std::string caption;
    Rgb back{255, 255, 255};
    Picture icon = Picture::IconMouseFace;
    bool visible = false;
};

// Whole-pixel box of a control in its parent's inner area: half pixels go up and left, sizes never below
// zero. Every front-end places its controls with this one rule.
struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};
PixelBox pixel_box(const Control& c);
// A panel's inner area begins inside its sunken border.
inline constexpr int kPanelBorder = 2;
// The whole-pixel box of a control in its window's client area, through the panels it lies on. A line's box
// is the pixels from one end point to the other.
PixelBox client_box(const Control& c);
// Left edge of an auto-sized label whose one line of text is `text_width` pixels wide: it keeps its centre.
int auto_size_left(const Control& c, int text_width);

// Rounds to the nearest whole number, ties to even.
double round_half_even(double x);
std::int32_t to_whole(double x);

}  // namespace porukami
