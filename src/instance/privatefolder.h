#pragma once

#include <QString>
#include <sys/types.h>

// What the lock and the socket may trust about the folder they live in.
struct FolderFacts {
    bool exists = false;
    bool isFolder = false; // a folder itself, not a link to one
    uid_t owner = 0;
    mode_t mode = 0; // permission bits
};

enum class FolderVerdict {
    Private,
    Missing,
    NotAFolder,
    OwnedByAnother,
    OpenToOthers, // group or others may write, so they could replace our files
};

FolderVerdict judgeFolder(const FolderFacts &facts, uid_t user);

// Reads the facts without following a final symbolic link.
FolderFacts folderFacts(const QString &path);

// The folder private to this user where the instance lock and its socket
// live: $XDG_RUNTIME_DIR when it is private, else "quillnest-<uid>" under the
// temporary folder, made with mode 0700 when missing; when another user has
// planted that one, "quillnest" in the cache folder ($XDG_CACHE_HOME, else
// ~/.cache), made the same way. Empty when none of them can be trusted.
QString privateFolder();
