#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>
#include <sys/types.h>

struct stat;

// Tells one version of a file from another without reading it. A sync tool
// puts a new version in place by renaming a new file over the old one, which
// gives another inode; an editor that writes the file in place changes its
// modification time, to the nanosecond, and mostly its size. A rename keeps
// all four, so the stamp of a file written beside and renamed into place is
// known before the rename.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;

    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};

FileStamp stampOf(const struct stat &info);
// The stamp of the file at `fileName`, links followed; none where no file is
// there, or it cannot be looked at.
std::optional<FileStamp> fileStamp(const QString &fileName);
