#pragma once

#include <QString>
#include <QStringList>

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
