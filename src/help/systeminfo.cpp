#include "help/systeminfo.h"

#include <QCoreApplication>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSysInfo>

namespace {
QString readText(const QString &path) {
    QFile file(path);
    // Files under /proc report a size of 0; readAll() reads them to the end all the same.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The value of the first "key : value" line of a /proc file, or an empty string.
QString field(const QString &text, const QString &key) {
    const QRegularExpression line(
        QStringLiteral("^%1\\s*:\\s*(.*\\S)\\s*$").arg(QRegularExpression::escape(key)),
        QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

QString memoryLine(const QString &meminfo) {
    // MemAvailable (Linux 3.14 and later) counts what programs can still get
    // without swapping, which is what the user means by free memory.
    static const QRegularExpression kibibytes(QStringLiteral("^(\\d+)\\s*kB$"));
    const QRegularExpressionMatch m =
        kibibytes.match(field(meminfo, QStringLiteral("MemAvailable")));
    bool ok = false;
    const qlonglong kb = m.captured(1).toLongLong(&ok);
    if (!m.hasMatch() || !ok)
        return QCoreApplication::translate("AboutDialog", "Memory available: unknown");
    return QCoreApplication::translate("AboutDialog", "Memory available: %1 KB")
        .arg(QLocale::system().toString(kb));
}

QString platformLine(const QString &cpuinfo) {
    // x86 kernels name the processor in "model name"; others often do not,
    // and the architecture is the best that is left.
    QString processor = field(cpuinfo, QStringLiteral("model name"));
    if (processor.isEmpty())
        processor = QSysInfo::currentCpuArchitecture();
    return QStringLiteral("%1 on %2").arg(QSysInfo::prettyProductName(), processor);
}
} // namespace

SystemInfo systemInformation(const QString &meminfoPath, const QString &cpuinfoPath) {
    return {memoryLine(readText(meminfoPath)), platformLine(readText(cpuinfoPath))};
}
