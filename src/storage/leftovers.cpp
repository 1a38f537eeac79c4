#include "storage/leftovers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What Qt puts after the name and a dot: six of A-Z and a-z.
constexpr qsizetype kRandomLetters = 6;
// A name holding this is a template to Qt, which then fills in the letters
// there rather than append them: such a file's temporaries are named
// otherwise, and none is looked for.
const QString kTemplateMark = QStringLiteral("XXXXXX");

// A write changes its temporary with every piece it puts there, and the
// link that gives an unnamed temporary its name changes it once more just
// before the rename. The longest it stays unchanged while a write is under
// way is the sync of the whole file to the disk: seconds for any list, a
// few minutes for a file of a gigabyte going to a slow USB stick. A
// temporary unchanged for an hour is no write under way, whichever copy of
// the program made it. A copy stopped or suspended for longer than that in
// the midst of a save finds its temporary gone and reports the save failed,
// the old file intact.
constexpr qint64 kLeftoverAgeSeconds = 60 * 60;

bool isRandomLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool isTemporaryName(const QString &name, const QString &base) {
    if (name.size() != base.size() + 1 + kRandomLetters || !name.startsWith(base) ||
        name.at(base.size()) != QLatin1Char('.'))
        return false;
    const QStringView letters = QStringView(name).last(kRandomLetters);
    return std::all_of(letters.begin(), letters.end(), isRandomLetter);
}
} // namespace

LeftoverClock &leftoverClock() {
    static LeftoverClock seam([] { return QDateTime::currentSecsSinceEpoch(); });
    return seam;
}

void removeLeftoverTemporaries(const QString &fileName) {
    const QFileInfo file(fileName);
    const QString base = file.fileName();
    if (base.isEmpty() || base.contains(kTemplateMark))
        return;
    const QString folder = file.absolutePath();
    // Every entry is looked at and removed relative to this one descriptor:
    // a link swapped in for the folder meanwhile leads nowhere else.
    const int directory =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0)
        return;
    const qint64 now = leftoverClock()();
    const uid_t user = ::geteuid();
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden |
                                                     QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (!isTemporaryName(name, base))
            continue;
        const QByteArray native = QFile::encodeName(name);
        struct stat entry {};
        // The entry itself: a link is no temporary of ours, and what it
        // points to is none of our business.
        if (::fstatat(directory, native.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // The change time, which no one can set back: a write and a link
        // both move it on, where the modification time may be set at will.
        if (!S_ISREG(entry.st_mode) || entry.st_uid != user ||
            now - qint64(entry.st_ctim.tv_sec) < kLeftoverAgeSeconds)
            continue;
        ::unlinkat(directory, native.constData(), 0);
    }
    ::close(directory);
}
