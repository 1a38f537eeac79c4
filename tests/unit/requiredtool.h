#pragma once

#include <QStandardPaths>
#include <QString>

// The path of a program a test runs. A missing one fails the test, never
// skips it: a tool the suite needs is installed by scripts/deps.sh.
inline QString requiredTool(const QString &name) {
    const QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        qFatal("%s is not installed", qPrintable(name));
    return path;
}
