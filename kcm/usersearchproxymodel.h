// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The account list as the page's view shows it: the rows of the account
    list model whose name, full name or UID contains the search text, in the
    model's order. Matching ignores case (non-ASCII letters too) and the way
    accented letters are composed. The row of an account being created is
    always shown.

    A new search text resets the model instead of removing rows one by one:
    with many thousand accounts that is what keeps typing fluent, and a reset
    leaves the view without a current row and without emitting a current-row
    change, so the page decides which account stays shown.
*/

#pragma once

#include <QAbstractProxyModel>
#include <QPointer>
#include <QString>
#include <QVector>

class UserSearchProxyModel : public QAbstractProxyModel
{
    Q_OBJECT

public:
    explicit UserSearchProxyModel(QObject *parent = nullptr);
    ~UserSearchProxyModel() override;

    // A list with the account list model's roles.
    void setSourceModel(QAbstractItemModel *sourceModel) override;

    QString searchText() const;
    // Shows the rows that match text; resets the model when they change.
    void setSearchText(const QString &text);

    // Text as it is compared: case folded, accents composed.
    static QString searchForm(const QString &text);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex &proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex &sourceIndex) const override;

private:
    bool accepts(int sourceRow);
    const QString &keyOf(int sourceRow);
    // Every source row the search shows, in source order.
    QVector<int> acceptedSourceRows();
    // Every source row checked again; also the source-to-view table.
    void rebuildRows();
    void rebuildSourceToProxy();
    // The view row a source row has or would have.
    int proxyRowBefore(int sourceRow) const;

    void onSourceRowsInserted(const QModelIndex &parent, int first, int last);
    void onSourceRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last);
    void onSourceRowsRemoved(const QModelIndex &parent, int first, int last);
    void onSourceDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);
    void onSourceAboutToReset();
    void onSourceReset();

    QPointer<QAbstractItemModel> m_source;
    QString m_searchText;
    QString m_needle; // m_searchText in search form, trimmed
    QVector<int> m_proxyToSource;
    QVector<int> m_sourceToProxy; // -1 for rows not shown
    // Search form of each source row's name, full name and UID, made when a
    // search first needs it; null until then, empty for an unsaved account.
    QVector<QString> m_keys;
    bool m_removingShownRows = false;
};
