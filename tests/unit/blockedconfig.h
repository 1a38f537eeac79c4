#pragma once

#include "scopedenv.h"

#include <QFile>
#include <QTemporaryDir>

// A configuration folder that cannot be made, for one scope: a regular file
// stands where its parent should be, so every save fails until unblock().
class BlockedConfigFolder {
public:
    BlockedConfigFolder() {
        QFile file(blocker());
        m_valid = m_scratch.isValid() && file.open(QIODevice::WriteOnly);
    }
    BlockedConfigFolder(const BlockedConfigFolder &) = delete;
    BlockedConfigFolder &operator=(const BlockedConfigFolder &) = delete;

    bool isValid() const { return m_valid; }
    // Takes the file away: the folder can be made again.
    bool unblock() const { return QFile::remove(blocker()); }

private:
    QString blocker() const { return m_scratch.filePath(QStringLiteral("blocker")); }

    QTemporaryDir m_scratch;
    bool m_valid = false;
    const ScopedEnv m_configHome{"XDG_CONFIG_HOME",
                                 QFile::encodeName(blocker() + QStringLiteral("/config"))};
};
