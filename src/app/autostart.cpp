#include "app/autostart.h"

#include "common/apperror.h"
#include "storage/filebytes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>

namespace {
// Characters that make an Exec argument need quotes, and those that must be
// escaped inside them, as freedesktop.org's Desktop Entry format lists them.
constexpr char kReserved[] = " \t\n\"'\\><~|&;$*?#()`";
constexpr char kEscapedInQuotes[] = "\"`$\\";
// Seconds GNOME waits before the start, so that the notification area is
// there first and the icon does not fall back to the taskbar.
constexpr int kStartDelaySeconds = 3;
} // namespace

QString autostartPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/" QUILLNEST_APP_ID ".desktop");
}

QString desktopExec(const QString &program) {
    QString exec;
    bool quote = false;
    for (const QChar c : program) {
        if (c == QLatin1Char('%')) {
            exec += QStringLiteral("%%");
            continue;
        }
        if (c.unicode() < 0x80 && std::strchr(kReserved, char(c.unicode())))
            quote = true;
        if (c.unicode() < 0x80 && std::strchr(kEscapedInQuotes, char(c.unicode())))
            exec += QLatin1Char('\\');
        exec += c;
    }
    if (quote)
        exec = QLatin1Char('"') + exec + QLatin1Char('"');
    // The file's own escaping comes on top: a backslash is written twice.
    exec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return exec;
}

QByteArray autostartEntry(const QString &program) {
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=Quillnest\n"
                                         "Comment=Keep often-used snippets of text at hand\n"
                                         "Exec=%1\n"
                                         "Icon=" QUILLNEST_APP_ID "\n"
                                         "Terminal=false\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         "X-GNOME-Autostart-Delay=%2\n"
                                         "X-KDE-autostart-after=panel\n"
                                         "X-LXQt-Need-Tray=true\n")
                              .arg(desktopExec(program))
                              .arg(kStartDelaySeconds);
    return entry.toUtf8();
}

AutostartOutcome setAutostart(bool on, const QString &program) {
    const QString path = autostartPath();
    if (!on) {
        // The entry itself, a link of that name included, dangling or not:
        // what it points to is left alone.
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
            return {true,
                    QCoreApplication::translate(
                        "Autostart", "Quillnest was not set to start at login (%1 is absent).")
                        .arg(path)};
        if (!QFile::remove(path))
            return {false, QCoreApplication::translate("Autostart", "Cannot remove %1.").arg(path)};
        return {true, QCoreApplication::translate(
                          "Autostart", "Quillnest will no longer start at login: removed %1.")
                          .arg(path)};
    }
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return {false,
                QCoreApplication::translate("Autostart", "Cannot make the folder %1.").arg(folder)};
    // Whatever stands at the name is replaced, a link included: writing
    // through one would change the file it points to, someone else's even
    // when root runs this with a user's HOME.
    try {
        replaceFileBytes(path, autostartEntry(program));
    } catch (const AppError &) {
        // Why is on stderr already.
        return {false, QCoreApplication::translate("Autostart", "Cannot write %1.").arg(path)};
    }
    return {true,
            QCoreApplication::translate("Autostart", "Quillnest will start at login: wrote %1.")
                .arg(path)};
}
