#pragma once

#include "storage/inifile.h"
#include "storage/listfile.h"
#include "storage/listrecord.h"

#include <QByteArray>
#include <QString>

// A saved list file's bytes less the record of the versions its list grew
// from, which must describe that list: what a save wrote of the list and
// kept of the rest, for a test to compare.
inline QByteArray withoutRecord(const QByteArray &bytes) {
    const FileRecord record = readRecord(IniFile(QString(), bytes));
    const std::optional<SnippetList> list = parseSnippets(bytes);
    if (record.state != FileRecord::State::Read || !list || record.record.list != versionOf(*list))
        return "(no record of this list)\n" + bytes;
    IniFile ini(QString(), bytes);
    writeRecord(ini, nullptr);
    return ini.content();
}
