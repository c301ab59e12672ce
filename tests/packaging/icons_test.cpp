// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The installed theme icons are the program's own mouse face, rendered at each size (not scaled copies).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <string>

#include "desktop/picture_cache.h"

namespace {

QString installed_icon(int n) {
    return QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/porukami.png")
        .arg(QString::fromLocal8Bit(qgetenv("PORUKAMI_INSTALL_ROOT")))
        .arg(n);
}

class InstalledIcon : public testing::TestWithParam<int> {};

TEST_P(InstalledIcon, IsTheMouseFaceRenderedAtItsSizeOnASeeThroughGround) {
    const int n = GetParam();
    const QImage icon(installed_icon(n));
    ASSERT_FALSE(icon.isNull()) << "cannot read " << qPrintable(installed_icon(n));
    ASSERT_EQ(icon.size(), QSize(n, n));
    ASSERT_TRUE(icon.hasAlphaChannel());

    // The corners lie outside the round face and ears; its middle is fur.
    for (const QPoint corner : {QPoint(0, 0), QPoint(n - 1, 0), QPoint(0, n - 1), QPoint(n - 1, n - 1)}) {
        EXPECT_EQ(qAlpha(icon.pixel(corner)), 0) << "corner " << corner.x() << "," << corner.y();
    }
    EXPECT_EQ(qAlpha(icon.pixel(n / 2, n / 2)), 255);

    // Same pixels as the program's window icon at this size, through the same PNG round trip.
    const QImage fresh = porukami::PictureCache::instance()
                             .render(porukami::Picture::IconMouseFace, QSize(n, n))
                             .convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(icon.convertToFormat(QImage::Format_ARGB32) == fresh);
}

INSTANTIATE_TEST_SUITE_P(ThemeSizes, InstalledIcon, testing::Values(32, 48, 64, 128, 256),
                         [](const testing::TestParamInfo<int>& info) { return "px" + std::to_string(info.param); });

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
