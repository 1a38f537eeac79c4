#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The names of the files in `folder` that `wanted` takes, in the order of
// their names. Read without a name filter, which Qt matches by regular
// expression: its engine would be loaded and compiled at every start, for
// the few names that ever match.
QStringList fileNamesIn(const QString &folder, const std::function<bool(const QString &)> &wanted);
