#pragma once

#include "common/snippetlist.h"

#include <QAbstractListModel>

// The lines of the snippet list box: a row for each snippet, drawn from one
// SnippetList rather than an item object for each line, which made a long
// list dear to load and to clear.
class SnippetModel : public QAbstractListModel {
    Q_OBJECT

public:
    // A line shows at most this many characters of its snippet; the
    // clipboard still gets the whole text. Laying out a snippet of megabytes
    // at each repaint froze the window.
    static constexpr qsizetype kShownCharacters = 4096;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    const SnippetList &lines() const { return m_lines; }
    void append(QStringView line);
    void append(SnippetList more);
    void removeAt(int row);
    void clear();

private:
    SnippetList m_lines;
};
