#pragma once

#include "requiredtool.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// A test that mounts a file system of its own does so in a mount namespace
// of its own, which ends with it. unshare makes one only where / is a mount
// point: in a chroot into a plain folder it refuses. Returns why this
// machine gives none, with unshare's own words, or nothing where it gives
// one. The test fails with it, never skips: CI's machine must give one.
inline QString mountNamespaceRefusal() {
    constexpr int kUnshareMs = 10000;
    QProcess unshare;
    unshare.start(requiredTool(QStringLiteral("unshare")),
                  {QStringLiteral("--mount"), QStringLiteral("--"), QStringLiteral("true")});
    const bool finished = unshare.waitForFinished(kUnshareMs);
    if (finished && unshare.exitStatus() == QProcess::NormalExit && unshare.exitCode() == 0)
        return {};
    const QString said = finished ? QString::fromLocal8Bit(unshare.readAllStandardError()).trimmed()
                                  : unshare.errorString();
    return QStringLiteral("this test needs a mount namespace, which this machine refuses (in a "
                          "chroot, / must be a mount point: bind the root onto itself); "
                          "'unshare --mount' said: %1")
        .arg(said);
}
