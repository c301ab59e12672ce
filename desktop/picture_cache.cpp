// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/picture_cache.h"

#include <QResource>
#include <QPainter>
#include <QSvgRenderer>

#include "stage/looks.h"

namespace porukami {
PictureCache& PictureCache::instance() {
    static PictureCache cache;
    return cache;
}

PictureCache::~PictureCache() = default;

QSvgRenderer& PictureCache::renderer(Picture drawn) {
    auto& slot = renderers_[static_cast<int>(drawn)];
    if (!slot) slot = std::make_unique<QSvgRenderer>(QString::fromUtf8(picture_info(drawn).resource));
    return *slot;
}

bool PictureCache::load(Picture picture) {
    const PictureInfo& info = picture_info(picture);
    const Picture drawn = info.derivation == Derivation::Drawn ? picture : info.base;
    if (drawn == Picture::None || renderers_[static_cast<int>(drawn)]) return false;
    renderer(drawn);
    return true;
}

QImage PictureCache::derived(const PictureInfo& info, QImage base) {
    if (info.derivation == Derivation::Drawn) return base;
    QImage image = base.convertToFormat(QImage::Format_RGBA8888);
    derive_look(info.derivation, image.bits(), image.width(), image.height(), static_cast<int>(image.bytesPerLine()));
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage PictureCache::render(Picture picture, QSize pixels) {
    const PictureInfo& info = picture_info(picture);
    if (picture == Picture::None || pixels.isEmpty()) return {};
    if (info.derivation != Derivation::Drawn) return derived(info, render(info.base, pixels));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer(picture).render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    return image;
}

QPixmap PictureCache::pixmap(Picture picture, QSize logical, qreal dpr) {
    if (picture == Picture::None || logical.isEmpty()) return {};
    const Key key{picture, logical, dpr};
    const bool large = is_large_picture(logical.width(), logical.height());
    if (large && key == large_key_ && !large_.isNull()) return large_;
    auto it = pixmaps_.constFind(key);
    if (it != pixmaps_.constEnd()) return *it;
    // A derived look (the menu's mirrored mouse, the crane's grabbed prizes) is made from its drawing as kept
    // here, which the window shows beside it: one rendering for both.
    const PictureInfo& info = picture_info(picture);
    QPixmap pm = info.derivation != Derivation::Drawn && !large
                     ? QPixmap::fromImage(derived(info, pixmap(info.base, logical, dpr).toImage()))
                     : QPixmap::fromImage(render(picture, (QSizeF(logical) * dpr).toSize()));
    pm.setDevicePixelRatio(dpr);
    if (large) {
        large_key_ = key;
        large_ = pm;
    } else {
        pixmaps_.insert(key, pm);
    }
    return pm;
}

// The program carries the face's pixels as the build rendered them: copying them costs far less than
// drawing the face when it starts. Without them (the tests' programs) the face is drawn.
QPixmap PictureCache::icon_pixmap(int size) {
    const QResource built(QStringLiteral(":/icons/%1.argb32").arg(size));
    if (built.isValid()) {
        const QByteArray pixels = built.uncompressedData();
        if (pixels.size() == qsizetype(size) * size * 4) {
            const QImage image(reinterpret_cast<const uchar*>(pixels.constData()), size, size, size * 4,
                               QImage::Format_ARGB32_Premultiplied);
            return QPixmap::fromImage(image.copy());
        }
    }
    return QPixmap::fromImage(render(Picture::IconMouseFace, QSize(size, size)));
}

QIcon PictureCache::small_window_icon() {
    if (small_icon_.isNull()) small_icon_.addPixmap(icon_pixmap(32));
    return small_icon_;
}

QIcon PictureCache::window_icon() {
    if (icon_.isNull()) {
        icon_ = small_window_icon();  // the 32-px face is made once for both icons
        for (int size : {48, 64, 128, 256}) icon_.addPixmap(icon_pixmap(size));
    }
    return icon_;
}

}  // namespace porukami
