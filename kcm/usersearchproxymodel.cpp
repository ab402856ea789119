// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "usersearchproxymodel.h"

#include "userlistmodel.h"

#include <algorithm>

namespace
{
// Joins the fields of a key; a line edit cannot hold it, so no search text
// matches across two fields.
const QChar fieldSeparator = QLatin1Char('\n');

// Used by searchForm to skip NFC normalization when every UTF-16 unit is below 0x80, since such
// text is already composed and normalizing it would only cost time; empty text counts as ASCII.
bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            return false;
        }
    }
    return true;
}
}

UserSearchProxyModel::UserSearchProxyModel(QObject *parent)
    : QAbstractProxyModel(parent)
{
}

UserSearchProxyModel::~UserSearchProxyModel() = default;

// The whole switch runs inside one reset, so a view never sees rows of the old source mapped
// through the new tables. Old connections are dropped first, or the previous source would keep
// driving this proxy.
void UserSearchProxyModel::setSourceModel(QAbstractItemModel *sourceModel)
{
    beginResetModel();
    if (m_source) {
        disconnect(m_source.data(), nullptr, this, nullptr);
    }
    m_source = sourceModel;
    QAbstractProxyModel::setSourceModel(m_source);
    if (m_source) {
        connect(m_source.data(), &QAbstractItemModel::rowsInserted, this, &UserSearchProxyModel::onSourceRowsInserted);
        connect(m_source.data(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &UserSearchProxyModel::onSourceRowsAboutToBeRemoved);
        connect(m_source.data(), &QAbstractItemModel::rowsRemoved, this, &UserSearchProxyModel::onSourceRowsRemoved);
        connect(m_source.data(), &QAbstractItemModel::dataChanged, this, &UserSearchProxyModel::onSourceDataChanged);
        connect(m_source.data(), &QAbstractItemModel::modelAboutToBeReset, this, &UserSearchProxyModel::onSourceAboutToReset);
        connect(m_source.data(), &QAbstractItemModel::modelReset, this, &UserSearchProxyModel::onSourceReset);
        // The list model never moves rows; should it, everything is read again.
        connect(m_source.data(), &QAbstractItemModel::layoutAboutToBeChanged, this, &UserSearchProxyModel::onSourceAboutToReset);
        connect(m_source.data(), &QAbstractItemModel::layoutChanged, this, &UserSearchProxyModel::onSourceReset);
        connect(m_source.data(), &QAbstractItemModel::rowsAboutToBeMoved, this, &UserSearchProxyModel::onSourceAboutToReset);
        connect(m_source.data(), &QAbstractItemModel::rowsMoved, this, &UserSearchProxyModel::onSourceReset);
    }
    // Keys of the old source's rows must not survive; keyOf refills the empty cache at the new row
    // count.
    m_keys.clear();
    rebuildRows();
    endResetModel();
}

QString UserSearchProxyModel::searchText() const
{
    return m_searchText;
}

// Normalizes to NFC and then case folds, so "E" plus a combining acute becomes "é" and matches a
// name stored precomposed as "É".
QString UserSearchProxyModel::searchForm(const QString &text)
{
    return (isAscii(text) ? text : text.normalized(QString::NormalizationForm_C)).toCaseFolded();
}

// Identical raw text does nothing. Text that differs only in case or outer spaces stores the new
// raw text but keeps the rows: "Ann" to "ann " gives the same needle.
void UserSearchProxyModel::setSearchText(const QString &text)
{
    if (text == m_searchText) {
        return;
    }
    const QString needle = searchForm(text.trimmed());
    m_searchText = text;
    if (needle == m_needle) {
        return;
    }
    // A longer text can only narrow what the shorter one showed.
    const bool narrowing = !m_needle.isEmpty() && needle.contains(m_needle);
    m_needle = needle;

    QVector<int> rows;
    // Only rows shown now are tested again: "an" to "ann" cannot show a row that "an" hid. An
    // empty old needle means a full scan, since every row was shown.
    if (narrowing) {
        rows.reserve(m_proxyToSource.size());
        for (const int sourceRow : qAsConst(m_proxyToSource)) {
            if (accepts(sourceRow)) {
                rows.append(sourceRow);
            }
        }
    } else {
        rows = acceptedSourceRows();
    }
    // An unchanged row list emits no reset, so the view keeps its current row and position.
    if (rows == m_proxyToSource) {
        return;
    }
    beginResetModel();
    m_proxyToSource = std::move(rows);
    // Both tables must agree before the reset ends, because mapFromSource reads m_sourceToProxy.
    rebuildSourceToProxy();
    endResetModel();
}

// An empty needle, from blank or all-space text, accepts every row without building any key. The
// method is not const because keyOf fills the cache.
bool UserSearchProxyModel::accepts(int sourceRow)
{
    if (m_needle.isEmpty()) {
        return true;
    }
    const QString &key = keyOf(sourceRow);
    // The row of an unsaved account has no key and always shows.
    return key.isEmpty() || key.contains(m_needle);
}

// Builds a row's key on first use. The source must be set and sourceRow must be in range. A cache
// whose size differs from the source row count, including one just cleared, is refilled with
// nulls, so every key is rebuilt.
const QString &UserSearchProxyModel::keyOf(int sourceRow)
{
    if (m_keys.size() != m_source->rowCount()) {
        m_keys.fill(QString(), m_source->rowCount());
    }
    QString &key = m_keys[sourceRow];
    if (key.isNull()) {
        const QModelIndex row = m_source->index(sourceRow, 0);
        if (row.data(UserListModel::NewUserRole).toBool()) {
            // Empty but not null: the row is not rebuilt on later calls, and accepts shows it.
            key = QStringLiteral("");
        } else {
            // For example, name "jdoe", full name "Jane Doe" and UID 1000 give "jdoe\njane
            // doe\n1000", which the needle "doe" matches through either field.
            key = searchForm(row.data(UserListModel::NameRole).toString() + fieldSeparator + row.data(UserListModel::FullNameRole).toString() + fieldSeparator
                             + QString::number(row.data(UserListModel::UidRole).toUInt()));
        }
    }
    return key;
}

// The rows come out in ascending order, which the binary search in proxyRowBefore relies on. With
// no source the list is empty.
QVector<int> UserSearchProxyModel::acceptedSourceRows()
{
    QVector<int> rows;
    const int count = m_source ? m_source->rowCount() : 0;
    rows.reserve(count);
    for (int sourceRow = 0; sourceRow < count; ++sourceRow) {
        if (accepts(sourceRow)) {
            rows.append(sourceRow);
        }
    }
    return rows;
}

void UserSearchProxyModel::rebuildRows()
{
    m_proxyToSource = acceptedSourceRows();
    rebuildSourceToProxy();
}

// For example, m_proxyToSource [1,4] over 5 source rows gives [-1,0,-1,-1,1]. The cost grows with
// the source row count, and this runs after every change.
void UserSearchProxyModel::rebuildSourceToProxy()
{
    m_sourceToProxy.fill(-1, m_source ? m_source->rowCount() : 0);
    for (int row = 0; row < m_proxyToSource.size(); ++row) {
        m_sourceToProxy[m_proxyToSource.at(row)] = row;
    }
}

// lower_bound counts the shown rows with a smaller source row. For [1,4,7] and source row 5 it
// returns 2; for a shown row it returns that row's own proxy row.
int UserSearchProxyModel::proxyRowBefore(int sourceRow) const
{
    return int(std::lower_bound(m_proxyToSource.cbegin(), m_proxyToSource.cend(), sourceRow) - m_proxyToSource.cbegin());
}

// Child rows are ignored, since the proxy is a flat list of top-level rows.
void UserSearchProxyModel::onSourceRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int inserted = last - first + 1;
    // Null entries keep the existing keys aligned and mark the new rows as unbuilt. An empty cache
    // stays empty, and keyOf fills it later.
    if (!m_keys.isEmpty()) {
        m_keys.insert(first, inserted, QString());
    }
    // Rows after the insertion moved down in the source.
    const int proxyFirst = proxyRowBefore(first);
    // For example, [1,4,7] with two rows inserted at 3 gives proxyFirst 1 and [1,6,9]. Accepted
    // new rows 3 and 4 then go at position 1, giving [1,3,4,6,9].
    for (int row = proxyFirst; row < m_proxyToSource.size(); ++row) {
        m_proxyToSource[row] += inserted;
    }
    QVector<int> shown;
    for (int sourceRow = first; sourceRow <= last; ++sourceRow) {
        if (accepts(sourceRow)) {
            shown.append(sourceRow);
        }
    }
    // No new row is shown, so the view's row count is unchanged and no insert signal is sent. Only
    // the reverse table is rebuilt for the shifted numbers.
    if (shown.isEmpty()) {
        rebuildSourceToProxy();
        return;
    }
    beginInsertRows(QModelIndex(), proxyFirst, proxyFirst + shown.size() - 1);
    m_proxyToSource.insert(proxyFirst, shown.size(), 0);
    std::copy(shown.cbegin(), shown.cend(), m_proxyToSource.begin() + proxyFirst);
    rebuildSourceToProxy();
    endInsertRows();
}

// Finds the shown rows within first..last while the source still has them. For [1,3,4,6] and
// removal of 2..4, proxy rows 1 and 2 go. m_removingShownRows makes sure endRemoveRows is called
// only after a matching begin.
void UserSearchProxyModel::onSourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int proxyFirst = proxyRowBefore(first);
    const int proxyEnd = proxyRowBefore(last + 1);
    m_removingShownRows = proxyEnd > proxyFirst;
    if (m_removingShownRows) {
        beginRemoveRows(QModelIndex(), proxyFirst, proxyEnd - 1);
    }
}

// The tables change only once the source has dropped the rows. Continuing the example, [1,3,4,6]
// loses 3 and 4, and 6 moves down by 3, giving [1,3].
void UserSearchProxyModel::onSourceRowsRemoved(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid()) {
        return;
    }
    const int removed = last - first + 1;
    // Drops the removed rows' keys so the rest stay aligned with their rows.
    if (!m_keys.isEmpty()) {
        m_keys.remove(first, removed);
    }
    const int proxyFirst = proxyRowBefore(first);
    const int proxyEnd = proxyRowBefore(last + 1);
    m_proxyToSource.remove(proxyFirst, proxyEnd - proxyFirst);
    for (int row = proxyFirst; row < m_proxyToSource.size(); ++row) {
        m_proxyToSource[row] -= removed;
    }
    rebuildSourceToProxy();
    if (m_removingShownRows) {
        m_removingShownRows = false;
        endRemoveRows();
    }
}

// Each changed row is judged again by itself. It keeps its place, leaves the view or enters it,
// each with its own signals. Every case rebuilds the reverse table, so a wide range of changed
// rows costs one rebuild per row.
void UserSearchProxyModel::onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles)
{
    if (topLeft.parent().isValid()) {
        return;
    }
    for (int sourceRow = topLeft.row(); sourceRow <= bottomRight.row(); ++sourceRow) {
        // The account may have a new full name.
        if (sourceRow < m_keys.size()) {
            m_keys[sourceRow] = QString();
        }
        // value with a default of -1 covers rows past the end of the table.
        const int proxyRow = m_sourceToProxy.value(sourceRow, -1);
        const bool shown = accepts(sourceRow);
        if (proxyRow >= 0 && shown) {
            const QModelIndex changed = index(proxyRow, 0);
            Q_EMIT dataChanged(changed, changed, roles);
        } else if (proxyRow >= 0) {
            beginRemoveRows(QModelIndex(), proxyRow, proxyRow);
            m_proxyToSource.remove(proxyRow);
            rebuildSourceToProxy();
            endRemoveRows();
        } else if (shown) {
            // The slot that keeps m_proxyToSource ascending.
            const int newRow = proxyRowBefore(sourceRow);
            beginInsertRows(QModelIndex(), newRow, newRow);
            m_proxyToSource.insert(newRow, sourceRow);
            rebuildSourceToProxy();
            endInsertRows();
        }
    }
}

void UserSearchProxyModel::onSourceAboutToReset()
{
    beginResetModel();
}

// Pairs with onSourceAboutToReset. Layout changes and moves use the same pair, so every reorder
// becomes a full reset.
void UserSearchProxyModel::onSourceReset()
{
    // Rows now stand for other accounts (another filter) or for accounts
    // read again: their keys are made anew when a search needs them.
    m_keys.clear();
    rebuildRows();
    endResetModel();
}

// The proxy is one flat column, and rows are checked against the shown rows only.
QModelIndex UserSearchProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || column != 0 || row < 0 || row >= m_proxyToSource.size()) {
        return QModelIndex();
    }
    return createIndex(row, column);
}

QModelIndex UserSearchProxyModel::parent(const QModelIndex &child) const
{
    Q_UNUSED(child)
    return QModelIndex();
}

int UserSearchProxyModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_proxyToSource.size();
}

int UserSearchProxyModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 1;
}

bool UserSearchProxyModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_proxyToSource.isEmpty();
}

// Indexes of another model, or rows past the table, give an invalid index. The column passes
// through unchanged.
QModelIndex UserSearchProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!m_source || !proxyIndex.isValid() || proxyIndex.model() != this || proxyIndex.row() >= m_proxyToSource.size()) {
        return QModelIndex();
    }
    return m_source->index(m_proxyToSource.at(proxyIndex.row()), proxyIndex.column());
}

QModelIndex UserSearchProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!m_source || !sourceIndex.isValid() || sourceIndex.model() != m_source.data()) {
        return QModelIndex();
    }
    // A row that is not shown maps to -1 and so to an invalid index.
    const int row = m_sourceToProxy.value(sourceIndex.row(), -1);
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}
