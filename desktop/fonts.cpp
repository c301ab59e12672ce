#include "desktop/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "stage/fonts.h"

namespace porukami {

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

}  // namespace porukami
