// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The local accounts as a list model, filtered by kind, plus at most one
    placeholder row for an account that is being created and is not saved yet.

    Each row shows the account name followed by the full name (first GECOS
    field) in parentheses when there is one; its icon tells administrators
    from other accounts. Rows keep the password database's order; the
    placeholder is the last row whatever the filter.
*/

#pragma once

#include <QAbstractListModel>
#include <QVector>

#include <memory>
#include <vector>

#include "userinfo.h"

class UserListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Filter {
        All = 0,
        Ordinary = 1,
        System = 2,
        Administrators = 3,
    };
    Q_ENUM(Filter)

    enum Roles {
        NameRole = Qt::UserRole + 1, // QString
        UidRole, // uint
        FullNameRole, // QString
        AdministratorRole, // bool
        NewUserRole, // bool, true on the placeholder row
    };

    explicit UserListModel(QObject *parent = nullptr);
    ~UserListModel() override;

    Filter filter() const;
    void setFilter(Filter filter);

    // Reads every account again; drops the placeholder row.
    void reload();
    // Reads one account again: updates its row, removes it when the account
    // is gone or no longer matches the filter, adds it when it newly matches.
    void reloadUser(const QString &name);

    // No rows at all (the placeholder counts as a row).
    bool isEmpty() const;

    // The account of a row; owned by the model, valid until the next
    // reload() or until reloadUser() finds the account gone. Null for an
    // invalid index and for the placeholder row.
    UserInfo *user(const QModelIndex &index) const;

    // The row of the account, or an invalid index when it is absent or
    // filtered out. Never the placeholder.
    QModelIndex findUser(const QString &name) const;

    // Adds the placeholder row, or renames it when it exists, and gives its
    // index. An empty name shows "New user".
    QModelIndex setNewUserName(const QString &name);
    // Drops the placeholder row, if any.
    void removeNewUser();
    bool isNewUserRow(const QModelIndex &index) const;

    // Drops count rows from row on, the accounts they show with them (after
    // the accounts were removed from the system). False when the range is
    // not within the rows.
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void filterChanged(UserListModel::Filter filter);

private:
    bool matches(const UserInfo &user) const;
    void rebuildRows();
    int placeholderRow() const;

    Filter m_filter = All;
    std::vector<std::unique_ptr<UserInfo>> m_users; // every account, database order
    QVector<int> m_rows; // indices into m_users of the rows shown
    bool m_hasPlaceholder = false;
    QString m_placeholderName;
};
