// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders each picture once per size and device-pixel ratio and keeps it; views never render on paint.
#pragma once

#include <QHash>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <memory>

#include "pictures/picture_set.h"

class QSvgRenderer;

namespace porukami {

class PictureCache {
public:
    static PictureCache& instance();
    ~PictureCache();

    // The picture drawn into `logical` pixels at the given device-pixel ratio, see-through around it.
    QPixmap pixmap(Picture picture, QSize logical, qreal dpr);
    // Parses the drawing `picture` is made from unless it has been: most of the cost of its first drawing.
    // False when there was nothing to parse.
    bool load(Picture picture);
    // A fresh rendering into exactly `pixels`, derived looks included (mirror, colour negative).
    QImage render(Picture picture, QSize pixels);
    // The mouse face at 32 px and at the desktop's larger sizes.
    QIcon window_icon();
    // The mouse face at 32 px only: cheap enough for the first window of the program.
    QIcon small_window_icon();

    // Bytes of pixels held, for the benchmarks.
    std::size_t bytes() const {
        std::size_t n = static_cast<std::size_t>(large_.width()) * static_cast<std::size_t>(large_.height()) * 4;
        for (const QPixmap& pm : pixmaps_) n += static_cast<std::size_t>(pm.width()) * static_cast<std::size_t>(pm.height()) * 4;
        return n;
    }
    std::size_t count() const { return static_cast<std::size_t>(pixmaps_.size()); }
    // Whether pixmap() would give that picture without drawing it.
    bool contains(Picture picture, QSize logical, qreal dpr) const {
        const Key key{picture, logical, dpr};
        return pixmaps_.contains(key) || (key == large_key_ && !large_.isNull());
    }

    void clear() {
        pixmaps_.clear();
        large_ = QPixmap();
    }

private:
    // The look `info` derives from `base`, the rendering of its drawing (mirror, colour negative).
    static QImage derived(const PictureInfo& info, QImage base);
    QSvgRenderer& renderer(Picture drawn);
    QPixmap icon_pixmap(int size);

    struct Key {
        Picture picture;
        QSize size;
        qreal dpr;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& k, size_t seed = 0) {
            return qHashMulti(seed, static_cast<int>(k.picture), k.size.width(), k.size.height(), k.dpr);
        }
    };
    QHash<Key, QPixmap> pixmaps_;
    // Pictures far larger than any drawing (the enlarged ending) are kept one at a time.
    Key large_key_{};
    QPixmap large_;
    std::unique_ptr<QSvgRenderer> renderers_[kPictureCount];
    QIcon icon_;
    QIcon small_icon_;
};

}  // namespace porukami
