// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fixed-size label whose line is too long for its box takes a smaller size of its font, in half points drawn
// at whole pixels; a line that fits keeps the size it was given.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QWidget>
#include <string>
#include <vector>

#include "desktop/control_widgets.h"
#include "stage/fonts.h"
#include "stage/looks.h"

namespace porukami {
namespace {

struct FitCase {
    const char* name;
    const char* family;
    double points;
    const char* text;
    double width;
};

std::vector<FitCase> fit_cases() {
    return {
        {"HeadingInItsOwnBox", kFontPGothic, 17.25, "練習内容を選んでください", 280},
        {"HeadingJustWideEnough", kFontPGothic, 17.25, "練習内容を選んでください", 258},
        {"HeadingTooNarrow", kFontPGothic, 17.25, "練習内容を選んでください", 200},
        {"FixedPitchLineTooLong", kFontGothic, 15.75, "練習１　　　クリック　　　", 240},
        {"LatinLine", kFontArial, 12, "Perfect!! Game Over", 90},
        {"CharacterFromAnotherFace", kFontPGothic, 12, "ポルカミ\u2603\u2603", 400},
        {"NarrowerThanSixPoints", kFontPGothic, 12, "練習内容を選んでください", 20},
    };
}

std::string case_name(const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; }

class LabelFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(LabelFit, TakesTheLargestHalfPointSizeThatFits) {
    const FitCase& c = GetParam();
    Control model;
    model.kind = ControlKind::Label;
    model.text = c.text;
    model.font = {c.family, c.points, true};
    model.move(0, 0, c.width, 40);
    QWidget parent;
    auto* label = new LabelWidget(&parent);
    Binding binding(model, label, QPoint(0, 0));
    binding.apply();

    const QString text = QString::fromUtf8(c.text);
    const int got = label->font().pixelSize();
    const auto advance = [&](int pixels) {
        QFont f = label->font();
        f.setPixelSize(pixels);
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    const int own = font_pixels({c.family, c.points, true});
    const int smallest = font_pixels({c.family, kMinFittedPoints, true});
    EXPECT_LE(got, own);
    EXPECT_GE(got, smallest);
    if (got > smallest) {
        EXPECT_LE(advance(got), c.width);
    }
    // The next larger size a half point can give does not fit.
    double larger = c.points;
    while (larger - 0.5 >= kMinFittedPoints && font_pixels({c.family, larger - 0.5, true}) > got) larger -= 0.5;
    if (got < own) {
        EXPECT_GT(advance(font_pixels({c.family, larger, true})), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LabelFit, ::testing::ValuesIn(fit_cases()), case_name);

}  // namespace
}  // namespace porukami
