#include "storage/listwatcher.h"

#include <QFileInfo>
#include <utility>

ListFileWatcher::ListFileWatcher(QString fileName, int settleMs, QObject *parent)
    : QObject(parent)
    , m_fileName(std::move(fileName)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMs);
    const auto settle = [this] {
        m_settle.start();
    };
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, settle);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, settle);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        // A file renamed over the watched one, or a link pointed elsewhere,
        // leaves the watch on what is gone.
        rewatch();
        Q_EMIT mayHaveChanged();
    });
    rewatch();
}

void ListFileWatcher::rewatch() {
    QStringList paths{m_fileName, QFileInfo(m_fileName).absolutePath()};
    const QString target = QFileInfo(m_fileName).canonicalFilePath();
    if (!target.isEmpty() && target != m_fileName)
        paths << target << QFileInfo(target).absolutePath();
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    paths.removeDuplicates();
    paths.removeIf([](const QString &path) { return !QFileInfo::exists(path); });
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}
