// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Trophy icons on real widgets: where the slots land in the status bar and what they hold.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <cmath>

#include "gui_rig.h"
#include "desktop/picture_cache.h"

namespace porukami {
namespace {

using testing::GuiRig;

PictureWidget* slot_widget(GuiRig& rig, std::size_t i) {
    return qobject_cast<PictureWidget*>(rig.widget(rig.stage().Image_Status[i]));
}

QImage on_panel_grey(Picture p, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(224, 224, 224));
    QPainter(&image).drawImage(0, 0, PictureCache::instance().render(p, size));
    return image;
}

TEST(TrophyWidgets, HitHaniwaLandsOnWholePixelsInsideTheStatusPanel) {
    GuiRig rig;
    rig.open(0);
    rig.start_play(0);
    Stage& s = rig.stage();
    for (int round = 0; round < 2; ++round) {
        rig.timer->step();  // rising
        rig.timer->step();  // up
        ASSERT_EQ(rig.rec().Stage_State, 3);
        rig.click(s.Image_P1[0]);
        ASSERT_EQ(rig.rec().Hit_Count, round + 1);
        rig.timer->step();  // round over
        ASSERT_EQ(rig.rec().Round_No, round + 1);
    }
    QWidget* panel = rig.widget(s.Base_Status);
    const double lefts[2] = {106.5, 132.5};
    for (std::size_t i = 0; i < 2; ++i) {
        PictureWidget* slot = slot_widget(rig, i);
        ASSERT_NE(slot, nullptr);
        ASSERT_DOUBLE_EQ(s.Image_Status[i].left, lefts[i]);
        EXPECT_EQ(slot->parentWidget(), panel);
        // Half pixels go left; the panel's inner area starts 2 px in from its border.
        EXPECT_EQ(slot->geometry(), QRect(static_cast<int>(std::floor(lefts[i])) + 2, 4, 27, 24)) << i;
        EXPECT_TRUE(slot->isVisible()) << i;
        EXPECT_EQ(slot->picture(), Picture::HaniwaSmashed) << i;
        // It paints the smashed haniwa, scaled into its own box, over the panel's grey.
        EXPECT_EQ(slot->grab().toImage().convertToFormat(QImage::Format_RGB32),
                  on_panel_grey(Picture::HaniwaSmashed, QSize(27, 24)))
            << i;
    }
    EXPECT_EQ(slot_widget(rig, 0)->geometry().x(), 108);
    EXPECT_FALSE(slot_widget(rig, 2)->isVisible());
    EXPECT_EQ(slot_widget(rig, 2)->picture(), Picture::None);
    EXPECT_EQ(qobject_cast<QLabel*>(rig.widget(s.Label_Score))->text(), QString("02/02/10"));
}

TEST(TrophyWidgets, HalfPixelTopGoesUpAndAbortHidesTheIcon) {
    GuiRig rig;
    rig.open(1);
    rig.start_play(1);
    Stage& s = rig.stage();
    rig.rec().Hit_Count = 20;
    s.Add_Trophy(s.Image_P2[1].picture, s.Image_P2[1].width, s.Image_P2[1].height, Fit_Long_Side);
    rig.shell.sync();
    PictureWidget* slot = slot_widget(rig, 19);
    ASSERT_DOUBLE_EQ(s.Image_Status[19].top, 5.5);
    EXPECT_EQ(slot->geometry(), QRect(602 + 2, 5 + 2, 24, 17));
    EXPECT_TRUE(slot->isVisible());
    EXPECT_EQ(slot->picture(), Picture::Fish1);

    rig.click(s.Command_End[0]);  // "中断"
    EXPECT_FALSE(slot->isVisible());
    EXPECT_EQ(slot->picture(), Picture::None);
    EXPECT_FALSE(rig.widget(s.Base_Label)->isVisible());
}

}  // namespace
}  // namespace porukami
