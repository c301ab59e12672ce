// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes one PNG showing every picture at 1x and 2x, on a checkerboard and on the colour it is seen on.
// Usage: contact_sheet [out.png]   (run with QT_QPA_PLATFORM=offscreen where there is no display)
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "desktop/fonts.h"
#include "desktop/picture_cache.h"
#include "pictures/picture_set.h"

namespace porukami {
namespace {

// The width is fixed and only the height follows from the content: flow() breaks rows to fit 2120
// - 2 * 32 = 2056 pixels, and lay_out() then reports how tall the result is.
constexpr int kSheetWidth = 2120;
constexpr int kMargin = 32;
constexpr int kCellGap = 8;    // between the renderings of one picture
constexpr int kTileGap = 32;   // between pictures in a row
constexpr int kRowGap = 20;    // between rows
constexpr int kSquare = 8;     // checkerboard square, in sheet pixels
constexpr int kCaptionGap = 6;

// Sizes are in pixels, not points, so text measured before the sheet exists has the same size as
// text painted on it, whatever the screen's resolution.
QFont font(int pixels, bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The rows are already broken to the sheet's width when a section is built; lay_out() places them
// as they stand and wraps nothing.
struct Section {
    QString title;
    QColor colour;
    std::vector<std::vector<Picture>> rows;
};

QSize size_of(Picture p) { return QSize(picture_info(p).width, picture_info(p).height); }

QString holder_of(Picture p) { return QString::fromUtf8(picture_info(p).holder); }

// Second caption line. A mirror or negative names the picture it derives from and returns early; a
// drawn picture falls through to the name of its own file.
QString detail_of(Picture p) {
    const PictureInfo& info = picture_info(p);
    QString size = QStringLiteral("%1 × %2").arg(info.width).arg(info.height);
    switch (info.derivation) {
        case Derivation::Mirror:
            return size + QStringLiteral(", mirror of ") + holder_of(info.base);
        case Derivation::Negative:
            return size + QStringLiteral(", negative of ") + holder_of(info.base);
        case Derivation::Drawn:
            break;
    }
    QString file = QString::fromUtf8(info.resource);
    // Keeps what follows the last slash. Without a slash lastIndexOf gives -1, so mid(0) keeps the
    // whole name.
    file = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    return size + QStringLiteral(", ") + file;
}

// A picture's tile: 1x checkerboard over 1x colour, then 2x checkerboard and 2x colour, captions below.
QSize cells_size(Picture p) {
    const QSize s = size_of(p);
    // Across: one 1x column and two 2x cells, so 1 + 2 + 2 = 5 widths and two gaps. Down: two 1x
    // cells and their gap, which is also tall enough for a 2x cell. A 32 × 32 picture needs 176 ×
    // 72. Must agree with the positions in tile().
    return QSize(5 * s.width() + 2 * kCellGap, 2 * s.height() + kCellGap);
}

// Uses the same two fonts as tile(); if one changes without the other, captions run into the row
// below or leave a hole.
int caption_height() {
    return kCaptionGap + QFontMetrics(font(13, true)).height() + QFontMetrics(font(11)).height();
}

QSize tile_size(Picture p) {
    const int caption_width = std::max(QFontMetrics(font(13, true)).horizontalAdvance(holder_of(p)),
                                       QFontMetrics(font(11)).horizontalAdvance(detail_of(p)));
    const QSize cells = cells_size(p);
    // A small picture with a long caption is as wide as the caption, so neighbouring captions
    // cannot overlap.
    return QSize(std::max(cells.width(), caption_width), cells.height() + caption_height());
}

// Breaks pictures into rows that fit the sheet.
std::vector<std::vector<Picture>> flow(const std::vector<Picture>& pictures) {
    // Starts with one empty row so that back() is valid at once; an empty list therefore still
    // gives one empty row.
    std::vector<std::vector<Picture>> rows(1);
    int x = 0;
    for (Picture p : pictures) {
        const int w = tile_size(p).width();
        // x already includes the gap after the previous tile. With tiles 500 wide, the fourth
        // would start at 1596 and end at 2096, past 2056, so a row holds three. The empty() test
        // lets a tile wider than the sheet have a row to itself without leaving a blank one before
        // it.
        if (!rows.back().empty() && x + w > kSheetWidth - 2 * kMargin) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(p);
        x += w + kTileGap;
    }
    return rows;
}

// Both ends are included. Walks the enum by number, so the result depends on the order of the
// enumerators, and each value between the two must be a picture.
std::vector<Picture> range(Picture first, Picture last) {
    std::vector<Picture> out;
    for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) out.push_back(static_cast<Picture>(i));
    return out;
}

std::vector<Section> sections() {
    std::vector<Section> out;
    out.push_back({QStringLiteral("Window icon and title mice, on the toolbar grey #E0E0E0"), QColor(0xE0, 0xE0, 0xE0),
                   flow(range(Picture::IconMouseFace, Picture::TitleMouseMirror))});
    out.push_back({QStringLiteral("Click practice (haniwa), on #FFEEEE"), QColor(0xFF, 0xEE, 0xEE),
                   flow(range(Picture::HaniwaHalf, Picture::HaniwaSmashed))});
    out.push_back({QStringLiteral("Double-click practice (fish), on #EEFFFF"), QColor(0xEE, 0xFF, 0xFF),
                   flow(range(Picture::Fish0, Picture::Fish10))});
    // Each row of prizes is followed by the row of their grabbed looks, so every pair lines up.
    Section crane{QStringLiteral("Drag-and-drop practice (crane prizes, grabbed looks, exit tube), on #EEFFEE"),
                  QColor(0xEE, 0xFF, 0xEE), {}};
    // Only the prizes are flowed; the grabbed looks take over their row breaks instead of being
    // broken by their own widths.
    for (const std::vector<Picture>& row : flow(range(Picture::Prize1, Picture::Prize12))) {
        crane.rows.push_back(row);
        std::vector<Picture> grabbed;
        // Relies on each grabbed look standing exactly 12 places after its prize in the enum.
        // Reordering or inserting pictures there breaks the pairing without a compile error.
        for (Picture p : row) grabbed.push_back(static_cast<Picture>(static_cast<int>(p) + 12));
        crane.rows.push_back(grabbed);
    }
    crane.rows.push_back({Picture::ExitTube});
    out.push_back(crane);
    out.push_back({QStringLiteral("Right-click practice (flag poses), on #EEEEFF"), QColor(0xEE, 0xEE, 0xFF),
                   flow(range(Picture::Pose0, Picture::Pose3))});
    return out;
}

void checkerboard(QPainter& painter, const QRect& r) {
    painter.fillRect(r, QColor(0xFF, 0xFF, 0xFF));
    painter.save();
    // Squares in the last column and row can reach past r when its size is no multiple of 8; the
    // clip cuts them off, and restore() lifts it again for later painting.
    painter.setClipRect(r);
    for (int y = r.top(); y <= r.bottom(); y += kSquare) {
        for (int x = r.left(); x <= r.right(); x += kSquare) {
            // Counted from r's own corner, so each board starts with a white square: offset (8, 0)
            // sums to 1 and is grey, (8, 8) sums to 2 and stays white.
            if (((x - r.left()) / kSquare + (y - r.top()) / kSquare) % 2) {
                painter.fillRect(QRect(x, y, kSquare, kSquare), QColor(0xC8, 0xC8, 0xC8));
            }
        }
    }
    painter.restore();
}

// One rendering, framed by a hairline just outside its pixels so its extent shows.
void cell(QPainter& painter, QPoint at, const QImage& image, const QColor* ground) {
    const QRect r(at, image.size());
    // Filled one pixel larger on each side; the ground then covers all but that outer line, which
    // remains as the frame.
    painter.fillRect(r.adjusted(-1, -1, 1, 1), QColor(0x90, 0x90, 0x90));
    // A null ground selects the checkerboard.
    if (ground) {
        painter.fillRect(r, *ground);
    } else {
        checkerboard(painter, r);
    }
    painter.drawImage(at, image);
}

void tile(QPainter& painter, QPoint at, Picture p, const QColor& colour) {
    const QSize s = size_of(p);
    PictureCache& cache = PictureCache::instance();
    const QImage one = cache.render(p, s);
    // Asked for at double size rather than enlarged from the 1x image.
    const QImage two = cache.render(p, s * 2);
    cell(painter, at, one, nullptr);
    cell(painter, at + QPoint(0, s.height() + kCellGap), one, &colour);
    // For a picture 32 wide the cells start at 0, 40 and 112 and end at 176, the width given by
    // cells_size().
    const int x2 = at.x() + s.width() + kCellGap;
    cell(painter, QPoint(x2, at.y()), two, nullptr);
    cell(painter, QPoint(x2 + 2 * s.width() + kCellGap, at.y()), two, &colour);

    int y = at.y() + cells_size(p).height() + kCaptionGap;
    painter.setPen(QColor(0x20, 0x20, 0x20));
    painter.setFont(font(13, true));
    const QFontMetrics bold(painter.font());
    // drawText takes the baseline, so the ascent is added to the top of the line.
    painter.drawText(QPoint(at.x(), y + bold.ascent()), holder_of(p));
    y += bold.height();
    painter.setPen(QColor(0x60, 0x60, 0x60));
    painter.setFont(font(11));
    painter.drawText(QPoint(at.x(), y + QFontMetrics(painter.font()).ascent()), detail_of(p));
}

// Lays the sheet out; paints it as well when a painter is given. Returns the height used.
int lay_out(QPainter* painter, const std::vector<Section>& all) {
    // Each step of y stands outside the painter checks, so the measuring pass and the painting
    // pass arrive at the same height. An advance made only while painting would push the end of
    // the sheet off the image.
    int y = kMargin;
    const QFontMetrics title(font(22, true)), legend(font(13)), heading(font(16, true));
    if (painter) {
        painter->setPen(QColor(0x20, 0x20, 0x20));
        painter->setFont(font(22, true));
        painter->drawText(QPoint(kMargin, y + title.ascent()), QStringLiteral("Porukami picture set"));
    }
    y += title.height() + 4;
    if (painter) {
        painter->setPen(QColor(0x50, 0x50, 0x50));
        painter->setFont(font(13));
        painter->drawText(QPoint(kMargin, y + legend.ascent()),
                          QStringLiteral("Each picture: 1× on a checkerboard above 1× on its practice's colour, "
                                         "then 2× on the checkerboard, then 2× on the colour. "
                                         "Grey hairlines mark the picture's edges."));
    }
    y += legend.height() + 24;

    for (const Section& section : all) {
        if (painter) {
            const int swatch = heading.height() - 4;
            const QRect box(kMargin, y + 2, swatch, swatch);
            painter->fillRect(box.adjusted(-1, -1, 1, 1), QColor(0x90, 0x90, 0x90));
            painter->fillRect(box, section.colour);
            painter->setPen(QColor(0x20, 0x20, 0x20));
            painter->setFont(font(16, true));
            painter->drawText(QPoint(kMargin + swatch + 10, y + heading.ascent()), section.title);
        }
        y += heading.height() + 12;
        for (const std::vector<Picture>& row : section.rows) {
            int x = kMargin, row_height = 0;
            for (Picture p : row) {
                const QSize t = tile_size(p);
                if (painter) tile(*painter, QPoint(x, y), p, section.colour);
                // The same step as in flow(), which is what keeps a row within the margins it was
                // broken for.
                x += t.width() + kTileGap;
                row_height = std::max(row_height, t.height());
            }
            y += row_height + kRowGap;
        }
        y += 16;
    }
    // The last row left its gap and the last section its 16 pixels; both are taken back so that
    // just the margin remains at the bottom.
    return y + kMargin - 16 - kRowGap;
}

}  // namespace
}  // namespace porukami

int main(int argc, char* argv[]) {
    // Must exist before any font is measured, and sections() already measures captions to break
    // its rows. The font substitutes are registered before that for the same reason.
    QGuiApplication app(argc, argv);
    porukami::register_font_substitutes();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("contact-sheet.png");

    const std::vector<porukami::Section> all = porukami::sections();
    // First pass without a painter, since the image needs its height before anything can be drawn
    // on it.
    const int height = porukami::lay_out(nullptr, all);
    QImage sheet(porukami::kSheetWidth, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    {
        // The inner block ends the painter before the sheet is converted and saved.
        QPainter painter(&sheet);
        porukami::lay_out(&painter, all);
    }
    // Quality 0: the strongest PNG compression, the file is kept in the repository.
    if (!sheet.convertToFormat(QImage::Format_RGB32).save(out, "PNG", 0)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %d × %d\n", qPrintable(out), sheet.width(), sheet.height());
    return 0;
}
