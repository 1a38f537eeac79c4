/*
 * Presents a SnippetList to Qt's views as a flat list with one row for each snippet. Each change
 * sits between the matching begin and end calls, so that attached views and persistent indexes
 * follow it.
 */
#include "snippets/snippetmodel.h"

#include <utility>

int SnippetModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant SnippetModel::data(const QModelIndex &index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // Views draw from this role, so it gives out only the start of a long snippet; EditRole
        // below gives the whole text.
        return m_lines.start(index.row(), kShownCharacters);
    case Qt::EditRole:
        return m_lines.at(index.row());
    default:
        return {};
    }
}

Qt::ItemFlags SnippetModel::flags(const QModelIndex &index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void SnippetModel::append(QStringView line) {
    const auto row = static_cast<int>(m_lines.size());
    beginInsertRows(QModelIndex(), row, row);
    m_lines.append(line);
    endInsertRows();
}

void SnippetModel::append(SnippetList more) {
    if (more.isEmpty())
        return;
    const auto first = static_cast<int>(m_lines.size());
    // The range includes its last row: 3 lines added to 5 announce rows 5 to 7. An empty list
    // would announce a last row before the first, hence the return above.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(more.size()) - 1);
    m_lines.append(std::move(more));
    endInsertRows();
}

void SnippetModel::removeAt(int row) {
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_lines.removeAt(row);
    endRemoveRows();
}

void SnippetModel::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
}
