// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures/picture_set.h"

namespace porukami {
namespace {

// Holds a constant table with one row per picture (its view, its drawing, its size) and looks rows
// up by enum value. Two helpers build most rows: this one for pictures with a drawing of their
// own, the other for negatives of another picture. The mirrored title mouse is written out in
// full, as neither helper makes a Mirror row. Nothing is rendered here: a derived row has no
// resource and names its base picture instead.
constexpr PictureInfo drawn(const char* holder, const char* resource, int w, int h) {
    return {holder, resource, w, h, Derivation::Drawn, Picture::None};
}
// The null resource means there is no drawing to load: the look has to come from `base`. The size
// is given again by hand, so it must be kept equal to the base row's.
constexpr PictureInfo grabbed(const char* holder, int w, int h, Picture base) {
    return {holder, nullptr, w, h, Derivation::Negative, base};
}

// Rows must stand in the order of the Picture enum, because the row number is the only link
// between them. Fish5 has the value 12, so row 12 must be the seahorse, 50 by 62. One row too many
// does not compile, but a missing row does: later pictures then shift and the last row is left
// zeroed.
constexpr std::array<PictureInfo, kPictureCount> kPictures{{
    {"", nullptr, 0, 0, Derivation::Drawn, Picture::None},
    drawn("window icon", ":/pictures/icon_mouse_face.svg", 32, 32),
    drawn("Image_Title(0)", ":/pictures/title_mouse_back.svg", 32, 32),
    {"Image_Title(1)", nullptr, 32, 32, Derivation::Mirror, Picture::TitleMouse},
    drawn("Image_P1(1)", ":/pictures/haniwa_half.svg", 91, 81),
    drawn("Image_P1(2)", ":/pictures/haniwa_up.svg", 91, 81),
    drawn("Image_P1(3)", ":/pictures/haniwa_smashed.svg", 91, 81),
    drawn("Image_P2(0)", ":/pictures/fish_00_sea_bream.svg", 65, 65),
    drawn("Image_P2(1)", ":/pictures/fish_01_anglerfish.svg", 86, 60),
    drawn("Image_P2(2)", ":/pictures/fish_02_bonito.svg", 85, 46),
    drawn("Image_P2(3)", ":/pictures/fish_03_slender_blue.svg", 75, 38),
    drawn("Image_P2(4)", ":/pictures/fish_04_big_lips.svg", 64, 64),
    drawn("Image_P2(5)", ":/pictures/fish_05_seahorse.svg", 50, 62),
    drawn("Image_P2(6)", ":/pictures/fish_06_flying_fish.svg", 88, 53),
    drawn("Image_P2(7)", ":/pictures/fish_07_small_slender.svg", 64, 32),
    drawn("Image_P2(8)", ":/pictures/fish_08_butterflyfish.svg", 71, 58),
    drawn("Image_P2(9)", ":/pictures/fish_09_lionfish.svg", 57, 44),
    drawn("Image_P2(10)", ":/pictures/fish_10_pufferfish.svg", 62, 50),
    drawn("Image_P3(1)", ":/pictures/prize_01_reindeer.svg", 44, 70),
    drawn("Image_P3(2)", ":/pictures/prize_02_rabbit.svg", 34, 68),
    drawn("Image_P3(3)", ":/pictures/prize_03_monkey.svg", 56, 68),
    drawn("Image_P3(4)", ":/pictures/prize_04_mouse.svg", 44, 68),
    drawn("Image_P3(5)", ":/pictures/prize_05_snake.svg", 66, 66),
    drawn("Image_P3(6)", ":/pictures/prize_06_dog.svg", 44, 68),
    drawn("Image_P3(7)", ":/pictures/prize_07_cow.svg", 70, 48),
    drawn("Image_P3(8)", ":/pictures/prize_08_bear.svg", 50, 70),
    drawn("Image_P3(9)", ":/pictures/prize_09_fox.svg", 42, 68),
    drawn("Image_P3(10)", ":/pictures/prize_10_koala.svg", 46, 68),
    drawn("Image_P3(11)", ":/pictures/prize_11_panda.svg", 44, 70),
    drawn("Image_P3(12)", ":/pictures/prize_12_cat.svg", 58, 68),
    grabbed("Image_P3(13)", 44, 70, Picture::Prize1),
    grabbed("Image_P3(14)", 34, 68, Picture::Prize2),
    grabbed("Image_P3(15)", 56, 68, Picture::Prize3),
    grabbed("Image_P3(16)", 44, 68, Picture::Prize4),
    grabbed("Image_P3(17)", 66, 66, Picture::Prize5),
    grabbed("Image_P3(18)", 44, 68, Picture::Prize6),
    grabbed("Image_P3(19)", 70, 48, Picture::Prize7),
    grabbed("Image_P3(20)", 50, 70, Picture::Prize8),
    grabbed("Image_P3(21)", 42, 68, Picture::Prize9),
    grabbed("Image_P3(22)", 46, 68, Picture::Prize10),
    grabbed("Image_P3(23)", 44, 70, Picture::Prize11),
    grabbed("Image_P3(24)", 58, 68, Picture::Prize12),
    drawn("Image_P3_Hole", ":/pictures/exit_tube.svg", 150, 150),
    drawn("Image_P4(0)", ":/pictures/flags_0_white_down_red_down.svg", 198, 122),
    drawn("Image_P4(1)", ":/pictures/flags_1_white_up_red_down.svg", 198, 122),
    drawn("Image_P4(2)", ":/pictures/flags_2_white_down_red_up.svg", 198, 122),
    drawn("Image_P4(3)", ":/pictures/flags_3_white_up_red_up.svg", 198, 122),
}};

}  // namespace

// There is no range check, so Picture::Count must not be passed; Picture::None is valid and yields
// the row of size 0 by 0. The reference stays good for the whole run.
const PictureInfo& picture_info(Picture p) { return kPictures[static_cast<std::size_t>(p)]; }

}  // namespace porukami
