// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bold texts look bold at every size they are drawn, also in faces that have no bold style of their own.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>

#include "desktop/control_widgets.h"
#include "gui_rig.h"
#include "stage/fonts.h"
#include "stage/looks.h"

namespace porukami {
namespace {

using testing::GuiRig;

// Ink of a label's rendering: how much of each pixel the text colour covers, summed, and the box it lies in.
struct Ink {
    double amount = 0;
    QRect box;
};

Ink ink_of(QWidget& w, QColor back) {
    const QImage image = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Red text: the green channel falls from the background's towards 0.
            const double cover = (back.green() - c.green()) / double(back.green());
            if (cover <= 0.05) continue;
            ink.amount += cover;
            ink.box |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

Ink rendering(const FontSpec& face, const QString& text, QColor back) {
    LabelWidget label(nullptr);
    label.setFont(font_for(face));
    label.set_stroke(bold_stroke(face));
    label.setText(text);
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    pal.setColor(QPalette::Window, back);
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.resize(label.sizeHint() + QSize(16, 4));
    return ink_of(label, back);
}

struct BoldCase {
    const char* family;
    double points;
    const char* text;
};

void PrintTo(const BoldCase& k, std::ostream* os) { *os << k.points << " pt " << k.text; }

class BoldText : public ::testing::TestWithParam<BoldCase> {};

TEST_P(BoldText, HasClearlyMoreInkThanTheRegularWeightInTheSameShapes) {
    const BoldCase& k = GetParam();
    const QString text = QString::fromUtf8(k.text);
    const Ink regular = rendering({k.family, k.points, false}, text, Qt::white);
    const Ink bold = rendering({k.family, k.points, true}, text, Qt::white);
    ASSERT_GT(regular.amount, 0);
    EXPECT_GT(bold.amount, regular.amount * 1.25) << "bold " << bold.amount << ", regular " << regular.amount;
    // The same face: bolder strokes, hardly a wider line.
    const int em = QFontInfo(font_for({k.family, k.points, false})).pixelSize();
    EXPECT_NEAR(bold.box.width(), regular.box.width(), em / 6.0 + 2);
    EXPECT_NEAR(bold.box.height(), regular.box.height(), em / 12.0 + 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryBoldText, BoldText,
    ::testing::Values(BoldCase{kFontPGothic, 72, "Go!!"}, BoldCase{kFontPGothic, 72, "Perfect!!"},
                      BoldCase{kFontPGothic, 39.75, "白上げないで赤上げない"},
                      BoldCase{kFontPGothic, 17.25, "練習内容を選んでください"}, BoldCase{kFontPGothic, 9, "超特級"},
                      BoldCase{kFontArial, 9, "00/00/10"}));

TEST(BoldText, TheWindowsBigCaptionIsDrawnBold) {
    GuiRig rig;
    rig.open(0);
    rig.click(rig.stage().Command_Level[0]);
    rig.timer->step();
    auto* caption = qobject_cast<QLabel*>(rig.widget(rig.stage().Label_Stage));
    ASSERT_EQ(caption->text(), QString("Go!!"));
    const QColor back = caption->palette().color(QPalette::Window);
    const Ink shown = ink_of(*caption, back);
    const Ink regular = rendering({kFontPGothic, 72, false}, "Go!!", back);
    EXPECT_GT(shown.amount, regular.amount * 1.25) << "shown " << shown.amount << ", regular " << regular.amount;
    // The text fits its auto-sized box.
    EXPECT_GT(shown.box.left(), 0);
    EXPECT_LT(shown.box.right(), caption->width() - 1);
}

// A large caption can be drawn ahead of its showing; what it then shows is what it shows drawn at once, also when
// the look drawn ahead was for another line.
struct AheadCase {
    const char* prepared;  // nullptr: nothing drawn ahead
    const char* shown;
    bool recoloured;  // the background changes between the drawing ahead and the showing
};

void PrintTo(const AheadCase& k, std::ostream* os) {
    *os << (k.prepared ? k.prepared : "(none)") << " -> " << k.shown << (k.recoloured ? ", recoloured" : "");
}

class CaptionDrawnAhead : public ::testing::TestWithParam<AheadCase> {};

QImage caption_look(const char* prepared, const char* shown, bool recoloured) {
    LabelWidget label(nullptr);
    label.setFont(font_for({kFontPGothic, 72, true}));
    label.set_stroke(bold_stroke({kFontPGothic, 72, true}));
    QPalette pal = label.palette();
    pal.setColor(QPalette::WindowText, Qt::red);
    pal.setColor(QPalette::Window, QColor(255, 238, 238));
    label.setPalette(pal);
    label.setAutoFillBackground(true);
    label.setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label.setText(QStringLiteral("Go!!"));
    label.resize(label.sizeHint());
    label.grab();  // its look for the line before
    if (prepared) {
        QLabel probe;
        probe.setFont(label.font());
        probe.setText(QString::fromUtf8(prepared));
        label.prepare(QString::fromUtf8(prepared), probe.sizeHint());
    }
    if (recoloured) {
        pal.setColor(QPalette::Window, Qt::black);
        label.setPalette(pal);
    }
    label.setText(QString::fromUtf8(shown));
    label.resize(label.sizeHint());
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST_P(CaptionDrawnAhead, ShowsWhatItShowsDrawnAtOnce) {
    const AheadCase& k = GetParam();
    const QImage at_once = caption_look(nullptr, k.shown, k.recoloured);
    const QImage ahead = caption_look(k.prepared, k.shown, k.recoloured);
    ASSERT_EQ(ahead.size(), at_once.size());
    EXPECT_TRUE(ahead == at_once);
}

INSTANTIATE_TEST_SUITE_P(Captions, CaptionDrawnAhead,
                         ::testing::Values(AheadCase{"Perfect!!", "Perfect!!", false},
                                           AheadCase{"Perfect!!", "Game Over", false},
                                           AheadCase{"Game Over", "Perfect!!", false},
                                           AheadCase{"Perfect!!", "Perfect!!", true}));

}  // namespace
}  // namespace porukami
