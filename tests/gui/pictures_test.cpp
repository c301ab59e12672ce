// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The drawings and their renderings: sizes, see-through grounds, derived looks and the pixmap cache.
#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSvgRenderer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/picture_cache.h"
#include "pictures/picture_set.h"

namespace porukami {
namespace {

// A picture as a test parameter, printed by its holder.
struct Held {
    Picture picture;
};
void PrintTo(const Held& h, std::ostream* os) { *os << picture_info(h.picture).holder; }

std::vector<Held> every_picture() {
    std::vector<Held> out;
    for (int i = static_cast<int>(Picture::None) + 1; i < kPictureCount; ++i) out.push_back({static_cast<Picture>(i)});
    return out;
}

// "Image_P2(5)" → "Image_P2_5"
std::string test_name(const ::testing::TestParamInfo<Held>& info) {
    std::string name;
    for (const char* c = picture_info(info.param.picture).holder; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name;
}

QSize own_size(Picture p) { return QSize(picture_info(p).width, picture_info(p).height); }

// Unpremultiplied, so colours can be compared channel by channel.
QImage rendered(Picture p, QSize pixels) {
    return PictureCache::instance().render(p, pixels).convertToFormat(QImage::Format_ARGB32);
}

// The drawing behind a picture: its own, or the one a derived look is made from.
const char* drawing_of(Picture p) {
    const PictureInfo& info = picture_info(p);
    return info.derivation == Derivation::Drawn ? info.resource : picture_info(info.base).resource;
}

class EveryPicture : public ::testing::TestWithParam<Held> {};

TEST_P(EveryPicture, ComesFromADrawingOfItsOwnSize) {
    const Picture p = GetParam().picture;
    const PictureInfo& info = picture_info(p);
    if (info.derivation != Derivation::Drawn) {
        EXPECT_EQ(picture_info(info.base).derivation, Derivation::Drawn);
        EXPECT_EQ(own_size(info.base), own_size(p));
    }
    ASSERT_NE(drawing_of(p), nullptr);
    const QString path = QString::fromUtf8(drawing_of(p));
    ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    QSvgRenderer drawing(path);
    ASSERT_TRUE(drawing.isValid()) << path.toStdString();
    // Drawn for its size, so rendering it there neither stretches nor squeezes it.
    EXPECT_EQ(drawing.defaultSize(), own_size(p)) << path.toStdString();
}

TEST_P(EveryPicture, RendersOnASeeThroughGroundWithASolidFigure) {
    const Picture p = GetParam().picture;
    for (int scale : {1, 2}) {
        const QSize pixels = own_size(p) * scale;
        const QImage image = rendered(p, pixels);
        ASSERT_EQ(image.size(), pixels) << "scale " << scale;
        int border_marks = 0;
        bool solid = false;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                const bool border = x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
                if (border && alpha != 0) ++border_marks;
                solid = solid || alpha == 255;
            }
        }
        EXPECT_EQ(border_marks, 0) << "scale " << scale << ": border pixels not fully see-through";
        EXPECT_TRUE(solid) << "scale " << scale << ": no fully opaque pixel";
    }
}

INSTANTIATE_TEST_SUITE_P(PictureSet, EveryPicture, ::testing::ValuesIn(every_picture()), test_name);

class GrabbedLook : public ::testing::TestWithParam<int> {};

TEST_P(GrabbedLook, IsTheColourNegativeOfItsPrize) {
    const int k = GetParam();
    const Picture prize = prize_picture(k), grabbed = prize_picture(k + 12);
    ASSERT_EQ(picture_info(grabbed).base, prize);
    EXPECT_EQ(own_size(grabbed), own_size(prize));
    for (int scale : {1, 2}) {
        const QImage a = rendered(prize, own_size(prize) * scale);
        const QImage b = rendered(grabbed, own_size(prize) * scale);
        ASSERT_EQ(a.size(), b.size());
        int wrong_alpha = 0, wrong_colour = 0, wrong_edge = 0, solid = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                const int alpha = qAlpha(pa);
                if (alpha != qAlpha(pb)) ++wrong_alpha;
                if (alpha == 0) continue;
                const int off = std::max({std::abs(qRed(pb) - (255 - qRed(pa))), std::abs(qGreen(pb) - (255 - qGreen(pa))),
                                          std::abs(qBlue(pb) - (255 - qBlue(pa)))});
                if (alpha == 255) {
                    ++solid;
                    if (off != 0) ++wrong_colour;
                } else if (alpha >= 32 && off > 255 / alpha + 1) {
                    // Soft edges are stored premultiplied, so they match only to the precision their alpha leaves.
                    ++wrong_edge;
                }
            }
        }
        EXPECT_GT(solid, 0);
        EXPECT_EQ(wrong_alpha, 0) << "scale " << scale;
        EXPECT_EQ(wrong_colour, 0) << "scale " << scale;
        EXPECT_EQ(wrong_edge, 0) << "scale " << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(TwelvePrizes, GrabbedLook, ::testing::Range(1, 13));

// Sizes of the separate regions of a picture's opaque pixels, largest first.
// Opaque is alpha of at least half: fainter pixels are anti-aliased fringes, which would bridge a narrow gap.
// Neighbours are all 8 around a pixel: a thin slanted stroke such as a whisker steps diagonally at 1x.
std::vector<int> opaque_regions(const QImage& image) {
    const int w = image.width(), h = image.height();
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    auto opaque = [&](int x, int y) { return qAlpha(image.pixel(x, y)) >= 128; };
    std::vector<int> sizes;
    std::vector<QPoint> stack;
    for (int y0 = 0; y0 < h; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !opaque(x0, y0)) continue;
            int size = 0;
            seen[y0 * w + x0] = 1;
            stack.push_back(QPoint(x0, y0));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int x = p.x() + dx, y = p.y() + dy;
                        if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x] || !opaque(x, y)) continue;
                        seen[y * w + x] = 1;
                        stack.push_back(QPoint(x, y));
                    }
                }
            }
            sizes.push_back(size);
        }
    }
    std::sort(sizes.rbegin(), sizes.rend());
    return sizes;
}

std::vector<Held> twelve_prizes() {
    std::vector<Held> out;
    for (int k = 1; k <= 12; ++k) out.push_back({prize_picture(k)});
    return out;
}

class Prize : public ::testing::TestWithParam<Held> {};

// A plush toy is one piece: a head drawn above its body with a gap shows the play field between them.
TEST_P(Prize, IsOneConnectedFigure) {
    const Picture p = GetParam().picture;
    for (int scale : {1, 2, 4}) {
        const std::vector<int> regions = opaque_regions(rendered(p, own_size(p) * scale));
        ASSERT_FALSE(regions.empty()) << "scale " << scale;
        EXPECT_EQ(regions.size(), 1u) << "scale " << scale << ": " << regions.size()
                                      << " separate regions, the second of " << (regions.size() > 1 ? regions[1] : 0)
                                      << " pixels";
    }
}

// The prizes' boxes are their figures' sizes: the trophy row and the ending picture scale the box, so a
// figure that leaves more than an eighth of its box's height empty looks smaller than its neighbours.
TEST_P(Prize, FillsTheHeightOfItsBox) {
    const Picture p = GetParam().picture;
    for (int scale : {1, 2}) {
        const QImage image = rendered(p, own_size(p) * scale);
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) < 128) continue;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_GE(8 * (bottom - top + 1), 7 * image.height())
            << "scale " << scale << ": figure spans rows " << top << " to " << bottom << " of " << image.height();
    }
}

INSTANTIATE_TEST_SUITE_P(TwelvePrizes, Prize, ::testing::ValuesIn(twelve_prizes()), test_name);

TEST(TitleMice, RightMouseIsTheExactMirrorOfTheLeft) {
    for (int scale : {1, 2}) {
        const QSize pixels = own_size(Picture::TitleMouse) * scale;
        const QImage left = rendered(Picture::TitleMouse, pixels);
        const QImage right = rendered(Picture::TitleMouseMirror, pixels);
        ASSERT_EQ(right.size(), left.size());
        int mismatches = 0, asymmetric = 0;
        for (int y = 0; y < left.height(); ++y) {
            for (int x = 0; x < left.width(); ++x) {
                if (right.pixel(x, y) != left.pixel(left.width() - 1 - x, y)) ++mismatches;
                if (left.pixel(x, y) != left.pixel(left.width() - 1 - x, y)) ++asymmetric;
            }
        }
        EXPECT_EQ(mismatches, 0) << "scale " << scale;
        // A symmetric mouse would make both ends look the same way.
        EXPECT_GT(asymmetric, 0) << "scale " << scale;

        // The cache makes the mirror from its own copy of the left mouse: the same pixels, at its ratio.
        PictureCache::instance().clear();
        const QSize logical = own_size(Picture::TitleMouse);
        const QPixmap cached = PictureCache::instance().pixmap(Picture::TitleMouseMirror, logical, scale);
        EXPECT_EQ(cached.devicePixelRatio(), scale);
        EXPECT_EQ(cached.toImage().convertToFormat(QImage::Format_ARGB32), right) << "scale " << scale;
    }
}

int luminance(QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c)) / 1000; }
int chroma(QRgb c) { return std::max({qRed(c), qGreen(c), qBlue(c)}) - std::min({qRed(c), qGreen(c), qBlue(c)}); }

// Mean colour of the opaque pixels within r picture pixels of (x, y), the picture rendered at scale.
QRgb mean_colour(const QImage& image, double scale, double x, double y, double r) {
    long red = 0, green = 0, blue = 0, n = 0;
    for (int py = 0; py < image.height(); ++py) {
        for (int px = 0; px < image.width(); ++px) {
            const double dx = (px + 0.5) / scale - x, dy = (py + 0.5) / scale - y;
            const QRgb c = image.pixel(px, py);
            if (dx * dx + dy * dy > r * r || qAlpha(c) != 255) continue;
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
            ++n;
        }
    }
    return n == 0 ? qRgba(0, 0, 0, 0) : qRgb(int(red / n), int(green / n), int(blue / n));
}

// Seen from behind there is no face: the back of the head is the body's own grey, the backs of the ears lie over
// the head's outline, and no whiskers stick out to the side. A lighter disc over the ears reads as a missing face.
TEST(TitleMice, LeftMouseShowsTheBackOfItsHead) {
    // In picture pixels: the head is a circle round (15.1, 10.8), radius 6.1; the left ear one round (9, 6.6), radius 4.
    for (int scale : {1, 2, 4}) {
        const QImage image = rendered(Picture::TitleMouse, own_size(Picture::TitleMouse) * scale);
        const QRgb head = mean_colour(image, scale, 13.9, 11.4, 1.4);
        const QRgb body = mean_colour(image, scale, 13.7, 20.5, 1.4);
        ASSERT_EQ(qAlpha(head), 255) << "scale " << scale;
        ASSERT_EQ(qAlpha(body), 255) << "scale " << scale;
        EXPECT_LE(chroma(head), 20) << "scale " << scale << ": the back of the head is not grey";
        EXPECT_LE(std::abs(luminance(head) - luminance(body)), 16)
            << "scale " << scale << ": head " << luminance(head) << " against body " << luminance(body);
        // Where the head's outline runs under the left ear, the ear's fur shows, not the outline.
        const QRgb under_ear = mean_colour(image, scale, 10.05, 7.35, 0.6);
        EXPECT_GT(luminance(under_ear), 90) << "scale " << scale << ": the head's outline is drawn over the ear";
        // Nothing reaches out past the ears on the side away from the tail.
        int sideways = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < 4 * scale; ++x) {
                if (qAlpha(image.pixel(x, y)) >= 64) ++sideways;
            }
        }
        EXPECT_EQ(sideways, 0) << "scale " << scale << ": marks left of the ears";
    }
}

// The exit is a way out, not a jar: looking in at the top shows the lit glass of the back wall rather than a dark
// lid, and through the painted front wall the black opening shows whole, its far edge following the back of the
// bottom rim. In picture pixels the tube's walls stand at x = 16 and 134 and its bottom rim is the ellipse round
// (75, 128) with radii 59 and 13.
TEST(ExitTube, BackOfTheRimShowsThroughTheGlass) {
    for (int scale : {1, 2}) {
        const QImage image = rendered(Picture::ExitTube, own_size(Picture::ExitTube) * scale);
        // The front wall is painted glass: every pixel between the walls, from below the rim to the opening, is solid.
        int holes = 0;
        for (int y = 40 * scale; y < 110 * scale; ++y) {
            for (int x = 18 * scale; x < 132 * scale; ++x) {
                if (qAlpha(image.pixel(x, y)) != 255) ++holes;
            }
        }
        EXPECT_EQ(holes, 0) << "scale " << scale << ": the glass has see-through pixels";
        // The open top: the mouth, well inside the rim, is mostly light glass.
        const QRgb mouth = mean_colour(image, scale, 75, 28, 5);
        EXPECT_GT(luminance(mouth), 140) << "scale " << scale << ": the mouth reads as a dark lid";
        // Column by column, going down the light glass, the first dark is the back arc of the bottom rim.
        int highest = image.height(), lowest = 0, off_arc = 0;
        for (int ux = 30; ux <= 120; ux += 2) {
            const int x = ux * scale;
            int first_dark = -1;
            for (int y = 60 * scale; y < image.height() && first_dark < 0; ++y) {
                if (luminance(image.pixel(x, y)) < 120) first_dark = y;
            }
            ASSERT_GE(first_dark, 0) << "scale " << scale << ": no dark opening below x = " << ux;
            const double t = (ux - 75.0) / 59.0;
            const double back_arc = (128.0 - 13.0 * std::sqrt(1.0 - t * t)) * scale;
            if (std::abs(first_dark - back_arc) > 3.0 * scale) ++off_arc;
            highest = std::min(highest, first_dark);
            lowest = std::max(lowest, first_dark);
        }
        EXPECT_EQ(off_arc, 0) << "scale " << scale << ": the opening's far edge does not follow the back of the rim";
        EXPECT_GE(lowest - highest, 3 * scale) << "scale " << scale << ": the opening's far edge is flat";
    }
}

// Areas of the separate dark holes (the clay's eye and mouth holes) above row top_of_ground, top to bottom.
std::vector<int> clay_holes(const QImage& image, int top_of_ground) {
    const int w = image.width();
    std::vector<char> seen(static_cast<std::size_t>(w) * top_of_ground, 0);
    auto hole = [&](int x, int y) {
        const QRgb c = image.pixel(x, y);
        return qAlpha(c) == 255 && luminance(c) < 36;  // darker than the outline
    };
    std::vector<std::pair<int, int>> found;  // (top row, area)
    std::vector<QPoint> stack;
    for (int y0 = 0; y0 < top_of_ground; ++y0) {
        for (int x0 = 0; x0 < w; ++x0) {
            if (seen[y0 * w + x0] || !hole(x0, y0)) continue;
            int area = 0;
            seen[y0 * w + x0] = 1;
            stack.push_back(QPoint(x0, y0));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++area;
                for (const QPoint d : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
                    const int x = p.x() + d.x(), y = p.y() + d.y();
                    if (x < 0 || y < 0 || x >= w || y >= top_of_ground || seen[y * w + x] || !hole(x, y)) continue;
                    seen[y * w + x] = 1;
                    stack.push_back(QPoint(x, y));
                }
            }
            found.push_back({y0, area});
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<int> areas;
    for (const auto& f : found) areas.push_back(f.second);
    return areas;
}

// The haniwa's face is two eyes and a mouth; fully out it cries "oh!", with a mouth far bigger than while rising.
TEST(Haniwa, FullyOutTheMouthOpensWide) {
    for (int scale : {1, 2}) {
        const QSize pixels = own_size(Picture::HaniwaUp) * scale;
        // The hole in the ground begins below row 60.
        const std::vector<int> half = clay_holes(rendered(Picture::HaniwaHalf, pixels), 58 * scale);
        const std::vector<int> up = clay_holes(rendered(Picture::HaniwaUp, pixels), 58 * scale);
        ASSERT_EQ(half.size(), 3u) << "scale " << scale;
        ASSERT_EQ(up.size(), 3u) << "scale " << scale;
        EXPECT_GE(up[2], 3 * half[2]) << "scale " << scale << ": mouth " << up[2] << " pixels fully out, " << half[2]
                                      << " half out";
        EXPECT_GE(up[2], 2 * std::max(up[0], up[1])) << "scale " << scale << ": the mouth is no bigger than an eye";
    }
}

// A figure standing in its hole goes on down behind the hole's front lip: no black shows between its body and the
// lip, as it would if the body were cut off flat above it. In picture pixels the lip's inner edge is the front half
// of the ellipse round (45.5, 68) with radii 29 and 6.8.
TEST(Haniwa, BodyGoesDownBehindTheFrontLipOfItsHole) {
    for (const Picture frame : {Picture::HaniwaUp, Picture::HaniwaSmashed}) {
        for (int scale : {1, 2}) {
            const QImage image = rendered(frame, own_size(frame) * scale);
            int black = 0;
            for (int ux = 36; ux <= 55; ++ux) {
                const double t = (ux + 0.5 - 45.5) / 29.0;
                const double lip = (68.0 + 6.8 * std::sqrt(1.0 - t * t)) * scale;
                for (int y = 62 * scale; y < lip - 1.5 * scale; ++y) {
                    if (luminance(image.pixel(ux * scale + scale / 2, y)) < 40) ++black;
                }
            }
            EXPECT_EQ(black, 0) << picture_info(frame).holder << " scale " << scale
                                << ": the hole shows between the body and its front lip";
        }
    }
}

TEST(PictureSizes, FramesPosesAndGrabbedLooksMatchTheirSiblings) {
    const QSize haniwa = own_size(Picture::HaniwaUp);
    EXPECT_EQ(haniwa, QSize(91, 81));
    EXPECT_EQ(own_size(Picture::HaniwaHalf), haniwa);
    EXPECT_EQ(own_size(Picture::HaniwaSmashed), haniwa);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(own_size(pose_picture(i)), QSize(198, 122)) << i;
    for (int k = 1; k <= 12; ++k) EXPECT_EQ(own_size(prize_picture(k + 12)), own_size(prize_picture(k))) << k;
    EXPECT_EQ(own_size(Picture::IconMouseFace), QSize(32, 32));
    EXPECT_EQ(own_size(Picture::TitleMouseMirror), own_size(Picture::TitleMouse));
}

TEST(WindowIcon, OffersTheMouseFaceAtTheDesktopSizes) {
    const QIcon icon = PictureCache::instance().window_icon();
    const QList<QSize> expected{{32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    EXPECT_EQ(icon.availableSizes(), expected);
    const QImage face = PictureCache::instance().render(Picture::IconMouseFace, QSize(32, 32));
    EXPECT_EQ(icon.pixmap(QSize(32, 32), 1.0).toImage().convertToFormat(QImage::Format_ARGB32),
              face.convertToFormat(QImage::Format_ARGB32));
}

TEST(PixmapCache, SameRequestGivesTheSamePixmap) {
    PictureCache& cache = PictureCache::instance();
    cache.clear();
    const QPixmap a = cache.pixmap(Picture::Fish5, QSize(50, 62), 1.0);
    const QPixmap b = cache.pixmap(Picture::Fish5, QSize(50, 62), 1.0);
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(a.cacheKey(), b.cacheKey());
    EXPECT_NE(cache.pixmap(Picture::Fish5, QSize(24, 24), 1.0).cacheKey(), a.cacheKey());
    EXPECT_NE(cache.pixmap(Picture::Fish6, QSize(50, 62), 1.0).cacheKey(), a.cacheKey());
    EXPECT_NE(cache.pixmap(Picture::Fish5, QSize(50, 62), 2.0).cacheKey(), a.cacheKey());
    EXPECT_EQ(a.toImage().convertToFormat(QImage::Format_ARGB32), rendered(Picture::Fish5, QSize(50, 62)));
    EXPECT_TRUE(cache.pixmap(Picture::None, QSize(50, 62), 1.0).isNull());
    EXPECT_TRUE(cache.pixmap(Picture::Fish5, QSize(0, 62), 1.0).isNull());
}

TEST(PixmapCache, DoubleRatioPixmapHasTwiceThePixels) {
    PictureCache& cache = PictureCache::instance();
    const QPixmap pm = cache.pixmap(Picture::Pose3, QSize(24, 15), 2.0);
    EXPECT_EQ(pm.devicePixelRatio(), 2.0);
    EXPECT_EQ(pm.size(), QSize(48, 30));
    EXPECT_EQ(pm.deviceIndependentSize(), QSizeF(24, 15));
    EXPECT_EQ(cache.pixmap(Picture::Pose3, QSize(24, 15), 2.0).cacheKey(), pm.cacheKey());
    EXPECT_EQ(pm.toImage().convertToFormat(QImage::Format_ARGB32), rendered(Picture::Pose3, QSize(48, 30)));
}

}  // namespace
}  // namespace porukami
