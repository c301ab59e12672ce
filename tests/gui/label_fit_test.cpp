// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A fixed-size label whose line is too long for its box takes a smaller size of its font, in half points;
// a line that fits keeps the size it was given.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QWidget>
#include <string>
#include <vector>

#include "desktop/control_widgets.h"
#include "stage/fonts.h"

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
    const double got = label->font().pointSizeF();
    const auto advance = [&](double points) {
        QFont f = label->font();
        f.setPointSizeF(points);
        return QFontMetricsF(f).horizontalAdvance(text);
    };
    EXPECT_LE(got, c.points);
    if (got > 6) {
        EXPECT_LE(advance(got), c.width);
    } else {
        EXPECT_DOUBLE_EQ(got, 6.0);  // the smallest size, even where the line still does not fit
    }
    if (got < c.points) {
        EXPECT_GT(advance(got + 0.5), c.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, LabelFit, ::testing::ValuesIn(fit_cases()), case_name);

}  // namespace
}  // namespace porukami
