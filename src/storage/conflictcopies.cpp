/*
 * Finds conflict copies by taking file names apart. The list's own name gives a base and a suffix,
 * and what a candidate holds between them goes to the three tools' checks in turn, which match it
 * from the front with a NameReader. The folder scan uses that test as its filter, and the names it
 * lets through become paths.
 */
#include "storage/conflictcopies.h"

#include "storage/foldernames.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {
// The sync tools' names, read by hand: a regular expression would load and
// compile its engine at every start (see foldernames.h).
class NameReader {
public:
    explicit NameReader(QStringView rest)
        : m_rest(rest) {}

    bool literal(QStringView text) {
        if (!m_rest.startsWith(text))
            return false;
        m_rest = m_rest.sliced(text.size());
        return true;
    }
    bool digits(qsizetype count) {
        return take(count, [](QChar c) { return c >= u'0' && c <= u'9'; });
    }
    // Syncthing's device id: capitals and digits.
    bool deviceId(qsizetype count) {
        return take(count,
                    [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z'); });
    }
    // A date that fails midway leaves its first parts consumed, so a reader is of no use after a
    // failure; the && chains stop there.
    bool date() { return digits(4) && literal(u"-") && digits(2) && literal(u"-") && digits(2); }
    bool atEnd() const { return m_rest.isEmpty(); }

private:
    // The size is checked before the characters, so the range stays inside the text; a failed take
    // consumes nothing.
    template <typename Is> bool take(qsizetype count, Is is) {
        if (m_rest.size() < count || !std::all_of(m_rest.begin(), m_rest.begin() + count, is))
            return false;
        m_rest = m_rest.sliced(count);
        return true;
    }

    QStringView m_rest;
};

bool isSyncthingCopy(QStringView middle) {
    NameReader name(middle);
    return name.literal(u".sync-conflict-") && name.digits(8) && name.literal(u"-") &&
           name.digits(6) && name.literal(u"-") && name.deviceId(7) && name.atEnd();
}

bool isNextcloudCopy(QStringView middle) {
    NameReader name(middle);
    return name.literal(u" (conflicted copy ") && name.date() && name.literal(u" ") &&
           name.digits(6) && name.literal(u")") && name.atEnd();
}

// " (<anyone>'s conflicted copy <date>)", or with " (<n>)" before the last
// bracket; the name may hold anything, brackets and apostrophes too.
bool isDropboxCopy(QStringView middle) {
    if (!middle.startsWith(u" (") || !middle.endsWith(u')'))
        return false;
    QStringView inner = middle.sliced(2).chopped(1);
    if (inner.endsWith(u')')) {
        // For "laptop's conflicted copy 2026-12-16 (1)" this cuts " (1)" off. Brackets holding
        // anything but digits stay, and the date check below then fails on them.
        const qsizetype number = inner.lastIndexOf(u" (");
        const QStringView digits = number < 0 ? QStringView() : inner.sliced(number + 2).chopped(1);
        if (!digits.isEmpty() && NameReader(digits).digits(digits.size()))
            inner = inner.first(number);
    }
    constexpr QStringView kCopyOfDay = u"s conflicted copy ";
    constexpr qsizetype kDate = 10;
    const qsizetype tail = 1 + kCopyOfDay.size() + kDate; // the apostrophe, then the rest
    // Read from the end, since the tail has a fixed length of 1 + 18 + 10 = 29. At exactly 29 no
    // name would stand before the apostrophe.
    if (inner.size() <= tail)
        return false;
    NameReader name(inner.sliced(inner.size() - tail));
    return (name.literal(u"'") || name.literal(u"’")) && name.literal(kCopyOfDay) && name.date() &&
           name.atEnd();
}
} // namespace

bool isConflictCopyName(const QString &listName, const QString &name) {
    // As QFileInfo splits a name, without making one for every name a
    // folder holds.
    const QStringView list = QStringView(listName).sliced(listName.lastIndexOf(u'/') + 1);
    const qsizetype dot = list.lastIndexOf(u'.');
    const QStringView base = dot < 0 ? list : list.first(dot);
    // The suffix keeps its dot: "Quillnest.ini" splits into "Quillnest" and ".ini".
    const QStringView suffix = dot < 0 || dot == list.size() - 1 ? QStringView() : list.sliced(dot);
    // The size check keeps base and suffix from overlapping: for a list "x.ini.ini", the name
    // "x.ini" starts and ends rightly, but its middle would have length -4.
    if (name.size() < base.size() + suffix.size() || !name.startsWith(base) ||
        !name.endsWith(suffix))
        return false;
    const QStringView middle =
        QStringView(name).sliced(base.size(), name.size() - base.size() - suffix.size());
    // The list's own name leaves an empty middle, which all three refuse.
    return isSyncthingCopy(middle) || isNextcloudCopy(middle) || isDropboxCopy(middle);
}

QStringList conflictCopiesOf(const QString &listFile) {
    const QFileInfo list(QFileInfo(listFile).isSymLink() ? QFileInfo(listFile).canonicalFilePath()
                                                         : listFile);
    // A link whose target is missing has an empty canonical path, and so no file name.
    if (list.fileName().isEmpty())
        return {};
    const QDir folder = list.absoluteDir();
    const QStringList names = fileNamesIn(folder.path(), [&list](const QString &name) {
        return isConflictCopyName(list.fileName(), name);
    });
    QStringList copies;
    copies.reserve(names.size());
    for (const QString &name : names)
        copies.append(folder.filePath(name));
    return copies;
}
