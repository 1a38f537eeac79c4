#pragma once

#include "storage/filestamp.h"

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// What the list file looks like from outside, for a periodic check to
// compare where no watch can be had: each entry along its link chain with
// its own stamp (a link's own, so that one pointed elsewhere shows), and
// the conflict copies beside the file at its end with theirs.
using ListSight = QList<std::pair<QString, std::optional<FileStamp>>>;

ListSight listSight(const QString &fileName);
