#pragma once

#include "storage/listfile.h"
#include "storage/listrecord.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The list every benchmark times: `count` snippets of 40 characters, each
// told apart by its number.
inline QStringList makeSnippets(int count) {
    constexpr int kSnippetLength = 40;
    QStringList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        QString text = QStringLiteral("snippet %1: ").arg(i);
        list.append(text.leftJustified(kSnippetLength, u'x'));
    }
    return list;
}

// XDG_CONFIG_HOME and XDG_STATE_HOME in folders of their own for as long as
// it lives: a benchmark never touches the user's list or its history.
class PrivateHomes {
public:
    bool set() const {
        return m_config.isValid() && m_state.isValid() &&
               qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit()) &&
               qputenv("XDG_STATE_HOME", m_state.path().toLocal8Bit());
    }
    QString configFile(const QString &name) const { return m_config.filePath(name); }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_state;
};

// The list lengths given on the command line, or `defaults` where none is.
inline QList<int> countsToTime(int argc, char **argv, const QList<int> &defaults) {
    QList<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.append(QByteArray(argv[i]).toInt());
    return counts.isEmpty() ? defaults : counts;
}

// The list file as a save on another machine leaves it, to load: grown
// from `grewFrom`, the list this machine last had.
inline void writeListFile(const QString &path, const SnippetList &snippets,
                          const SnippetList &grewFrom = {}) {
    const ListRecord record{versionOf(snippets), versionOf(snippets), {{versionOf(grewFrom)}, {}}};
    saveListFile(
        path, snippets, 0, [&record] { return &record; }, [] { return true; });
}
