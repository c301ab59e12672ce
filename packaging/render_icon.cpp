// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Renders the program's own mouse face into the PNG icons of the desktop's icon theme:
//   render_icon OUTDIR SIZE... writes OUTDIR/<n>x<n>/apps/porukami.png for every size;
//   render_icon --raw OUTDIR SIZE... writes OUTDIR/<n>.argb32, the premultiplied pixels the program
//   carries for its window icon, so that it neither draws nor decodes the icon when it starts.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>
#include <cstdio>

#include "desktop/picture_cache.h"

namespace {

// A drawing that failed to load renders as a fully see-through square; such an icon must not ship.
bool shows_anything(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0) return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    const bool raw = args.size() > 1 && args[1] == QStringLiteral("--raw");
    if (raw) args.removeAt(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: render_icon OUTDIR SIZE...\n");
        return 2;
    }
    const QDir out(args[1]);
    for (qsizetype i = 2; i < args.size(); ++i) {
        bool ok = false;
        const int n = args[i].toInt(&ok);
        if (!ok || n <= 0) {
            std::fprintf(stderr, "render_icon: bad size '%s'\n", qPrintable(args[i]));
            return 2;
        }
        const QImage image = porukami::PictureCache::instance().render(porukami::Picture::IconMouseFace, QSize(n, n));
        if (image.size() != QSize(n, n) || !shows_anything(image)) {
            std::fprintf(stderr, "render_icon: the mouse face did not render at %d px\n", n);
            return 1;
        }
        if (raw) {
            QFile file(out.filePath(QStringLiteral("%1.argb32").arg(n)));
            const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            const auto bytes = static_cast<qint64>(pixels.sizeInBytes());
            if (!out.mkpath(QStringLiteral(".")) || !file.open(QIODevice::WriteOnly) ||
                pixels.bytesPerLine() != n * 4 ||
                file.write(reinterpret_cast<const char*>(pixels.constBits()), bytes) != bytes) {
                std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(file.fileName()));
                return 1;
            }
            continue;
        }
        const QString dir = QStringLiteral("%1x%1/apps").arg(n);
        const QString path = out.filePath(dir + QStringLiteral("/porukami.png"));
        if (!out.mkpath(dir) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "render_icon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
