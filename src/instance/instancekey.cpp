#include "instance/instancekey.h"

#include "common/platform.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace {
// Long enough to read in a folder listing, short enough that the socket
// path beside it fits in sockaddr_un.
constexpr qsizetype kReadableChars = 24;
constexpr qsizetype kDigestHexChars = 16;

QString readable(const QString &text) {
    QString out;
    for (const QChar c : text) {
        const bool safe = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                          c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('_');
        out += safe ? c : QLatin1Char('_');
    }
    return out.left(kReadableChars);
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ":0.1" -> ":0": the screen number, a dot and digits at the end of the part
// after the colon. Written out rather than as a regular expression, which
// would load and compile PCRE at every start.
QString withoutScreen(const QString &display) {
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return display;
    qsizetype digits = display.size();
    while (digits > colon + 1 && isAsciiDigit(display.at(digits - 1)))
        --digits;
    const bool screen = digits < display.size() && display.at(digits - 1) == QLatin1Char('.');
    return screen ? display.left(digits - 1) : display;
}
} // namespace

QString instanceKey(const QString &applicationFilePath, const QString &display) {
    const QString fileName = QFileInfo(applicationFilePath).fileName();
    // The readable part may lose characters; the digest of the exact pair
    // keeps "a b" and "a_b" apart.
    QByteArray exact = fileName.toUtf8();
    exact += '\0';
    exact += display.toUtf8();
    const QByteArray digest = QCryptographicHash::hash(exact, QCryptographicHash::Sha256).toHex();
    return readable(fileName) + QLatin1Char('-') + readable(display) + QLatin1Char('-') +
           QString::fromLatin1(digest.left(kDigestHexChars));
}

QString currentDisplay(const QString &platformName) {
    if (platformName == QLatin1String("xcb")) {
        // ":0" and ":0.1" are screens of one desktop.
        return withoutScreen(qEnvironmentVariable("DISPLAY"));
    }
    if (isWaylandPlatform(platformName))
        return qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    return platformName;
}
