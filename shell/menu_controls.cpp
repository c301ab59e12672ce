// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/menu_controls.h"

#include <string>

#include "stage/fonts.h"

namespace porukami {

// Fills the model of the menu window: a red heading between two mouse pictures, and a column of
// five bold buttons. A button's index is what Program::Command1_Click receives, so the order of
// the captions fixes what each one starts, with index 4 ending the program. The list `all` is
// built last and points into this object.
MenuControls::MenuControls() {
    window.caption = "ポルカミ";
    window.back = Rgb{255, 255, 192};

    Label1.name = "Label1";
    Label1.kind = ControlKind::Label;
    Label1.move(40, 12, 280, 24);
    Label1.text = "練習内容を選んでください";
    Label1.font = {kFontPGothic, 17.25, true};
    Label1.fore = Rgb{255, 0, 0};
    Label1.align = Align::Center;

    for (std::size_t i = 0; i < Image1.size(); ++i) {
        Image1[i].name = "Image1(" + std::to_string(i) + ")";
        Image1[i].kind = ControlKind::Picture;
        Image1[i].move(i == 0 ? 8 : 320, 8, 32, 32);
        // Stretch is off, so a picture with a size of its own replaces the 32 by 32 set above.
        Image1[i].set_picture(i == 0 ? Picture::TitleMouse : Picture::TitleMouseMirror);
    }

    const char* captions[5] = {
        "練習１　　　クリック　　　",
        "練習２　　ダブルクリック　",
        "練習３　ドラッグ＆ドロップ",
        "練習４　　 右クリック 　　",
        "終　　　了",
    };
    for (std::size_t i = 0; i < Command1.size(); ++i) {
        Control& b = Command1[i];
        b.name = "Command1(" + std::to_string(i) + ")";
        b.kind = ControlKind::Button;
        // Tops run from 48 to 240; the last button ends at 272, inside kClientHeight.
        b.move(16, 48 + 48.0 * i, 328, 32);
        b.text = captions[i];
        b.font = {kFontGothic, 15.75, true};
    }

    all = {&Label1, &Image1[0], &Image1[1]};
    for (auto& b : Command1) all.push_back(&b);
}

}  // namespace porukami
