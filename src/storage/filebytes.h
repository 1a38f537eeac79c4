#pragma once

#include "storage/filestamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

// Whether a link in the last place of a path is followed. A conflict copy is
// another machine's file, and a link there, synced as a link, could lead to
// any file of this one.
enum class LastLink { Follow, Refuse };

// The bytes of the list file. A file that is not there gives a null array:
// the list then starts as a missing file does. A file that is there but
// cannot be read throws AppError "Unable to read <file>: <why>", so that
// nothing is ever taken for empty that was not. Only a regular file of up to
// 1 GB is read: a FIFO, a device or a larger file is such an error too.
QByteArray readFileBytes(const QString &fileName, LastLink link = LastLink::Follow);
// The same file, with the same errors, handed to `take` in chunks of 64 KiB
// through one buffer, so that a long file is never in memory whole. Reading
// stops early when `take` returns false. False where there is no file.
bool readFileChunks(const QString &fileName, const std::function<bool(QByteArrayView)> &take,
                    LastLink link = LastLink::Follow);

// Writes the file through a temporary file in the same folder that replaces
// the old one only once it is complete and on disk (the folder synced after
// the rename, so the new entry is on disk too), creating the folder when it
// is missing. A link at `fileName` is written through: the file at the end
// of it is replaced. Throws AppError "Unable to write to <file>" when any
// step fails, and says why in one line on stderr: before the rename, the old
// file then stays as it was; a folder that cannot be synced after it is
// reported all the same. First removes the temporaries that earlier writes
// of the file left when they were killed midway (see leftovers.h). Gives
// the stamp of the file written.
FileStamp writeFileBytes(const QString &fileName, const QByteArray &bytes);

// Takes the bytes to write piece by piece.
using ByteSink = std::function<void(QByteArrayView)>;
// The same, with the bytes given to the sink by `produce` in pieces, so that
// a long file need not be built in memory first. Each piece is written
// unbuffered: a few large pieces are best.
FileStamp writeFileBytes(const QString &fileName,
                         const std::function<void(const ByteSink &)> &produce);
// The same, but once the new file is on disk, the rename waits for
// `mayReplace`, the last look at what it would replace: where that says no,
// nothing is replaced, the temporary goes, and the answer is none.
std::optional<FileStamp> writeFileBytes(const QString &fileName,
                                        const std::function<void(const ByteSink &)> &produce,
                                        const std::function<bool()> &mayReplace);

// The same, except that whatever stands at `fileName`, a link included, is
// replaced by the new file: nothing is ever written through a link.
void replaceFileBytes(const QString &fileName, const QByteArray &bytes);

// Removes what writes of `fileName` killed midway left, as the next write
// does first.
void removeWriteLeftovers(const QString &fileName);

// Keeps at `to`, which is replaced whole, the file at `from` (links
// followed) if it is the version of `stamp`: a second name for the same
// file where both are on one file system, which costs nothing however long
// the file, else a copy, complete and still of that version. Nothing is
// synced to disk: what is kept is for later use, which checks what it
// holds (a program that writes the file in place writes the kept one too).
// False where nothing was kept.
bool keepFileVersion(const QString &from, const FileStamp &stamp, const QString &to);
