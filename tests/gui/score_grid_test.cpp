// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score's digits stay on one grid as it counts: no pair of digits is kerned, so changing one digit moves
// none of the others.
#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cmath>

#include "desktop/control_widgets.h"
#include "stage/fonts.h"

namespace porukami {
namespace {

QImage score_look(const char* text) {
    Control model;
    model.kind = ControlKind::Label;
    model.text = text;
    model.font = {kFontArial, 9, true};
    model.fore = Rgb{255, 0, 0};
    model.align = Align::Right;
    model.move(0, 0, 48, 20);
    QWidget parent;
    parent.resize(48, 20);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, Qt::white);
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    auto* label = new LabelWidget(&parent);
    Binding binding(model, label, QPoint(0, 0));
    binding.apply();
    return parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

struct GridCase {
    const char* before;
    const char* after;
    int changed;  // index of the one character that differs
};

class ScoreGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(ScoreGrid, EveryOtherDigitKeepsItsPixels) {
    const GridCase& k = GetParam();
    const QImage a = score_look(k.before);
    const QImage b = score_look(k.after);
    ASSERT_EQ(a.size(), b.size());
    // The changed character's cell, from the advances of what follows it (the line is right-aligned).
    const FontSpec font{kFontArial, 9, true};
    const QString after = QString::fromUtf8(k.after);
    const double right = a.width();
    const double cell_right = right - line_advance(font, after.mid(k.changed + 1));
    const double cell_left = right - line_advance(font, after.mid(k.changed));
    int compared = 0, differing = 0, inked = 0;
    for (int x = 0; x < a.width(); ++x) {
        if (x >= std::floor(cell_left) - 1 && x <= std::ceil(cell_right)) continue;
        for (int y = 0; y < a.height(); ++y) {
            const int ga = qGreen(a.pixel(x, y)), gb = qGreen(b.pixel(x, y));
            ++compared;
            if (ga < 200 || gb < 200) ++inked;
            if (std::abs(ga - gb) > 24) ++differing;
        }
    }
    EXPECT_GT(inked, 60) << "too little of the score compared";
    EXPECT_EQ(differing, 0) << differing << " of " << compared << " pixels outside the changed digit differ";
}

INSTANTIATE_TEST_SUITE_P(Counting, ScoreGrid,
                         ::testing::Values(GridCase{"10/10/20", "10/11/20", 4}, GridCase{"01/10/20", "01/11/20", 4},
                                           GridCase{"10/11/20", "11/11/20", 1}));

}  // namespace
}  // namespace porukami
