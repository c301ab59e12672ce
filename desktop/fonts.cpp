// SPDX-FileCopyrightText: 2026 Porukami developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "desktop/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QStringList>
#include <fontconfig/fontconfig.h>

#include "stage/fonts.h"

namespace porukami {

std::jthread read_font_configuration_ahead() {
    return std::jthread([] { FcInit(); });
}

void register_font_substitutes() {
    const struct {
        const char* wanted;
        const char* substitute;
        const char* fallback;
    } table[] = {
        {kFontPGothic, "IPAPGothic", "IPA Pゴシック"},
        {kFontGothic, "IPAGothic", "IPAゴシック"},
        {kFontArial, "Liberation Sans", "Arimo"},
    };
    for (const auto& row : table) {
        // Substitutes are only used where the wanted family is missing; no need to load the font list here.
        const QString wanted = QString::fromUtf8(row.wanted);
        QStringList substitutes;
        substitutes << QString::fromUtf8(row.substitute) << QString::fromUtf8(row.fallback);
        QFont::insertSubstitutions(wanted, substitutes);
    }
}

bool japanese_font_available() {
    // Text falls back on any family that covers the script, so one such family is enough.
    return !QFontDatabase::families(QFontDatabase::Japanese).isEmpty();
}

QString installed_family(const std::string& wanted) {
    static QHash<QString, QString> resolved;
    const QString name = QString::fromStdString(wanted);
    const auto it = resolved.constFind(name);
    if (it != resolved.constEnd()) return *it;
    // Substitutes come back in lower case; the toolkit is asked for the family as it is installed.
    const QStringList installed = QFontDatabase::families();
    QString family = name;
    if (!installed.contains(name, Qt::CaseInsensitive)) {
        const QStringList substitutes = QFont::substitutes(name);
        for (qsizetype i = 0; i < substitutes.size() && family == name; ++i) {
            for (const QString& face : installed) {
                if (face.compare(substitutes[i], Qt::CaseInsensitive) == 0) {
                    family = face;
                    break;
                }
            }
        }
    }
    resolved.insert(name, family);
    return family;
}

}  // namespace porukami
