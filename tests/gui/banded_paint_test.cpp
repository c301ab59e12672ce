// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Large areas are painted in bands of rows: whatever the shape of the region to repaint, every pixel in it
// must come out as one drawing of the whole would leave it, and nothing outside it may be touched.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <vector>

#include "desktop/control_widgets.h"
#include "desktop/picture_cache.h"
#include "gui_rig.h"

namespace porukami {
namespace {

const QColor kUntouched(255, 0, 255);

struct RegionCase {
    const char* name;
    QRegion region;  // in the parent's coordinates
};

std::vector<RegionCase> region_cases() {
    const QRect whole(0, 0, 760, 520);
    return {
        {"Whole", QRegion(whole)},
        {"OneRowAndTheLastRow", QRegion(0, 100, 760, 1) + QRegion(0, 519, 760, 1)},
        {"AroundAnOpaqueCaption", QRegion(whole) - QRegion(200, 180, 360, 96)},
        {"OverlappingRects", QRegion(10, 10, 500, 300) + QRegion(300, 200, 450, 310) + QRegion(0, 450, 760, 70)},
        {"Stripes", [] {
             QRegion r;
             for (int y = 3; y < 520; y += 7) r += QRect(0, y, 760, 3);
             return r;
         }()},
        {"Columns", QRegion(0, 0, 100, 520) + QRegion(300, 0, 40, 520) + QRegion(700, 0, 60, 520)},
    };
}

std::string case_name(const ::testing::TestParamInfo<RegionCase>& info) { return info.param.name; }

// Pixels inside `region` must equal the reference's, pixels outside must keep kUntouched.
void expect_painted_as(const QImage& got, const QImage& reference, const QRegion& region) {
    ASSERT_EQ(got.size(), reference.size());
    int wrong_inside = 0, touched_outside = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (region.contains(QPoint(x, y))) {
                if (got.pixel(x, y) != reference.pixel(x, y)) ++wrong_inside;
            } else if (got.pixel(x, y) != kUntouched.rgb()) {
                ++touched_outside;
            }
        }
    }
    EXPECT_EQ(wrong_inside, 0);
    EXPECT_EQ(touched_outside, 0);
}

class BandedPicture : public ::testing::TestWithParam<RegionCase> {};

// The ending picture's size class: far taller than one band, on the ground of a practice.
TEST_P(BandedPicture, PaintsTheRegionAsOneDrawingOfThePicture) {
    QWidget ground;
    ground.resize(760, 520);
    QPalette pal = ground.palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xFF, 0xC0));
    ground.setPalette(pal);
    ground.setAutoFillBackground(true);
    auto* view = new PictureWidget(&ground);
    view->setGeometry(37, 21, 681, 477);
    view->set_picture(Picture::Fish5);

    QImage got(ground.size(), QImage::Format_RGB32);
    got.fill(kUntouched);
    // render() places the region's bounding box at the offset given.
    ground.render(&got, GetParam().region.boundingRect().topLeft(), GetParam().region);

    QImage reference(ground.size(), QImage::Format_RGB32);
    reference.fill(QColor(0xC0, 0xFF, 0xC0));
    {
        QPainter painter(&reference);
        painter.drawPixmap(37, 21, PictureCache::instance().pixmap(Picture::Fish5, QSize(681, 477), 1.0));
    }
    expect_painted_as(got, reference, GetParam().region);
}

INSTANTIATE_TEST_SUITE_P(Regions, BandedPicture, ::testing::ValuesIn(region_cases()), case_name);

class BandedWindow : public ::testing::TestWithParam<RegionCase> {};

// The practice window fills its own ground: every pixel of any region is painted, as a repaint of all paints it.
TEST_P(BandedWindow, FillsEveryPixelOfTheRegion) {
    testing::GuiRig rig;
    rig.open(0);
    QWidget& window = rig.view();
    window.resize(760, 520);
    QApplication::processEvents();

    QImage whole(window.size(), QImage::Format_RGB32);
    whole.fill(kUntouched);
    window.render(&whole);
    QImage got(window.size(), QImage::Format_RGB32);
    got.fill(kUntouched);
    window.render(&got, GetParam().region.boundingRect().topLeft(), GetParam().region);

    const QRegion inside = GetParam().region & QRegion(window.rect());
    expect_painted_as(got, whole, inside);
    // Ground the children leave free shows the practice's colour, never the untouched colour.
    int unpainted = 0;
    for (int y = 0; y < whole.height(); ++y) {
        for (int x = 0; x < whole.width(); ++x) unpainted += whole.pixel(x, y) == kUntouched.rgb();
    }
    EXPECT_EQ(unpainted, 0);
    EXPECT_EQ(whole.pixelColor(window.width() - 3, window.height() / 2), window.palette().color(QPalette::Window));
}

INSTANTIATE_TEST_SUITE_P(Regions, BandedWindow, ::testing::ValuesIn(region_cases()), case_name);

}  // namespace
}  // namespace porukami
