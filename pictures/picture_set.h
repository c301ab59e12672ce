// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The game's pictures: which drawing each is, its size, and how derived looks are made from it.
#pragma once

#include <array>
#include <cstdint>

namespace porukami {

enum class Picture : std::uint8_t {
    None,
    IconMouseFace,
    TitleMouse,
    TitleMouseMirror,
    HaniwaHalf,
    HaniwaUp,
    HaniwaSmashed,
    Fish0, Fish1, Fish2, Fish3, Fish4, Fish5, Fish6, Fish7, Fish8, Fish9, Fish10,
    Prize1, Prize2, Prize3, Prize4, Prize5, Prize6, Prize7, Prize8, Prize9, Prize10, Prize11, Prize12,
    Grabbed1, Grabbed2, Grabbed3, Grabbed4, Grabbed5, Grabbed6, Grabbed7, Grabbed8, Grabbed9, Grabbed10,
    Grabbed11, Grabbed12,
    ExitTube,
    Pose0, Pose1, Pose2, Pose3,
    Count
};

enum class Derivation { Drawn, Mirror, Negative };

struct PictureInfo {
    const char* holder;    // the view that holds it when created, e.g. "Image_P2(5)"
    const char* resource;  // the drawing, e.g. ":/pictures/fish_05_seahorse.svg"
    int width;
    int height;
    Derivation derivation;
    Picture base;  // the drawn picture a derived look is made from
};

constexpr int kPictureCount = static_cast<int>(Picture::Count);

const PictureInfo& picture_info(Picture p);

constexpr Picture fish_picture(int i) { return static_cast<Picture>(static_cast<int>(Picture::Fish0) + i); }
// k = 1 … 12 for the prizes, 13 … 24 for their grabbed looks, as the views Image_P3(k) hold them.
constexpr Picture prize_picture(int k) { return static_cast<Picture>(static_cast<int>(Picture::Prize1) + k - 1); }
constexpr Picture pose_picture(int i) { return static_cast<Picture>(static_cast<int>(Picture::Pose0) + i); }

}  // namespace porukami
