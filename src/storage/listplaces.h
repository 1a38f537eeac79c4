#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Where a change to the list file shows. Through a link, the list is the
// link and the file at its end; the sync tools' conflict copies stand beside
// that file.

// The list file's path, then the path that each link along the way points
// to, in turn: the last is no link (the file, or nothing there yet).
QStringList linkChain(const QString &fileName);

// A name in a folder that a change to the list shows on.
struct WatchPlace {
    QString folder;
    QString name;
    bool withCopies = false; // and the conflict copies of `name` beside it
};
// Each entry along the link chain, the last with its conflict copies.
QList<WatchPlace> watchPlaces(const QString &fileName);
