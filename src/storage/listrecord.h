#pragma once

#include "storage/textdigest.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>

class IniFile;

// What a save records in the list file beside the list: the fingerprint of
// the list it wrote, the version the save made (named by that fingerprint,
// but for a list the machine had before, further back: see
// ListHistory::recordFor()), the versions it grew from, newest first, and for
// each machine that saved any of them, the newest of its saves. Another machine tells from it
// whether the file's list grew from one it has seen, and so what was added and what removed on
// either side: from the newest versions, or else from one of its own saves, which it keeps longest.
// A program that does not keep the record (the Windows version, a text editor) leaves it as it
// stands while changing the list: the fingerprint then disagrees with the list, and the record
// counts for nothing.
//
//   [ancestry]
//   list=9f86d081884c7d65
//   version=9f86d081884c7d65
//   from=2c26b46b68ffc68f,fcde2b2edba56bf4
//   saves=5e884898da280471:12:9f86d081884c7d65,a665a45920422f9d:3:fcde2b2edba56bf4

// At most this many ancestors are recorded, about a kilobyte of the file,
// and the newest saves of at most this many machines.
inline constexpr qsizetype kMostAncestors = 64;
inline constexpr qsizetype kMostMachines = 32;

// A save by one machine: the machine, how many saves it had made with it,
// and the version it saved.
struct SaveMark {
    quint64 machine = 0;
    quint32 count = 0;
    VersionId version;

    friend bool operator==(const SaveMark &, const SaveMark &) = default;
};

// What a list grew from, as far as known.
struct Lineage {
    QList<VersionId> from; // newest first
    QList<SaveMark> saves; // the newest of each machine's

    friend bool operator==(const Lineage &, const Lineage &) = default;
};

struct ListRecord {
    VersionId list; // the fingerprint of the list
    VersionId version;
    Lineage lineage;

    friend bool operator==(const ListRecord &, const ListRecord &) = default;
};

// The record a save writes, asked for once the list before it is written,
// so that the save may work it out meanwhile; null for none.
using RecordSource = std::function<const ListRecord *()>;

// The record section of a file as it was read.
struct FileRecord {
    enum class State { Missing, Damaged, Read };
    State state = State::Missing;
    ListRecord record; // when Read

    friend bool operator==(const FileRecord &, const FileRecord &) = default;
};

// The record of a file read through the INI layer: that of the first
// "ancestry" section, as reads see sections.
FileRecord readRecord(const IniFile &ini);
// The record of the lines of a record section, without its header: as
// readRecord() reads them in a whole file.
FileRecord readRecordLines(QByteArrayView lines);
// Replaces the record section that reads see with `record`, added as
// WriteString() adds a section; none at all where `record` is null.
void writeRecord(IniFile &ini, const ListRecord *record);
// The lines writeRecord() adds, header first, each ended by `lineEnd`.
QByteArray recordLines(const ListRecord &record, QByteArrayView lineEnd);
