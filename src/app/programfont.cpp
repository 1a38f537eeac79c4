#include "app/programfont.h"

#include <QApplication>
#include <QFontDatabase>

QStringList firstInstalled(const QStringList &families) {
    const QStringList installed = QFontDatabase::families();
    for (const QString &family : families) {
        if (installed.contains(family))
            return {family};
    }
    return families;
}

QStringList programFamilies() {
    // The designed face is a Windows bitmap font; Liberation Sans is the
    // metric-compatible sans serif that Debian desktops carry.
    return firstInstalled({QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                           QStringLiteral("DejaVu Sans"), QStringLiteral("Sans Serif")});
}

QFont windowFont(const QStringList &families) {
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(kDesignedFontPixels);
    return font;
}

void useProgramFamily(const QStringList &families) {
    QFont font = QApplication::font();
    font.setFamilies(families);
    // Also drops the fonts a desktop's theme gives to classes of widgets,
    // its menu font among them: every menu follows the window's family.
    QApplication::setFont(font);
}
