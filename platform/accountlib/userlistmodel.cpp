// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userlistmodel.h"
#include "userdatabase.h"

#include <KLocalizedString>

#include <QIcon>

#include <algorithm>
#include <functional>

#include <pwd.h>

UserListModel::UserListModel(QObject *parent)
    : QAbstractListModel(parent)
{
    // m_users holds every account in database order. m_rows holds, for each visible row, an index
    // into m_users, but only for accounts the filter lets through.
    m_users = UserDatabase::allUsers();
    rebuildRows();
}

UserListModel::~UserListModel() = default;

UserListModel::Filter UserListModel::filter() const
{
    return m_filter;
}

void UserListModel::setFilter(Filter filter)
{
    if (filter == m_filter) {
        return;
    }
    // A filter change rebuilds every row, so views get a reset instead of single inserts and
    // removals.
    beginResetModel();
    m_filter = filter;
    rebuildRows();
    endResetModel();
    Q_EMIT filterChanged(m_filter);
}

void UserListModel::reload()
{
    beginResetModel();
    m_users = UserDatabase::allUsers();
    // A reload also drops the new-user placeholder row.
    m_hasPlaceholder = false;
    m_placeholderName.clear();
    rebuildRows();
    endResetModel();
}

void UserListModel::reloadUser(const QString &name)
{
    auto it = std::find_if(m_users.begin(), m_users.end(), [&name](const std::unique_ptr<UserInfo> &user) {
        return user->name() == name;
    });
    // userIndex is the account's position in m_users and row is its visible row; each is -1 when
    // absent. An account hidden by the filter has a userIndex but a row of -1.
    const int userIndex = it == m_users.end() ? -1 : int(it - m_users.begin());
    const int row = userIndex < 0 ? -1 : m_rows.indexOf(userIndex);

    UserInfo fresh = UserInfo::getUser(name);
    // The account no longer exists, so it leaves m_users and, if it is visible, its row goes too.
    if (fresh.isEmpty()) {
        if (userIndex < 0) {
            return;
        }
        if (row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
        }
        m_users.erase(it);
        if (row >= 0) {
            m_rows.remove(row);
        }
        // Erasing shifts later accounts down by one in m_users, so every row index above the
        // erased one drops by one. For example, rows {0,3,5} become {0,4} after index 3 is erased.
        for (int &r : m_rows) {
            if (r > userIndex) {
                --r;
            }
        }
        if (row >= 0) {
            endRemoveRows();
        }
        return;
    }

    if (userIndex < 0) {
        // A new account goes to the end of m_users, so its index is the largest and appending its
        // row keeps m_rows ascending.
        m_users.push_back(std::make_unique<UserInfo>(fresh));
        if (matches(fresh)) {
            // Before the placeholder, which stays last.
            const int newRow = m_rows.size();
            beginInsertRows(QModelIndex(), newRow, newRow);
            m_rows.append(int(m_users.size()) - 1);
            endInsertRows();
        }
        return;
    }

    *m_users[userIndex] = fresh;
    // An existing account may now pass or fail the filter, giving three cases: still shown, now
    // hidden, or newly shown.
    const bool shown = matches(fresh);
    if (row >= 0 && shown) {
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    } else if (row >= 0) {
        beginRemoveRows(QModelIndex(), row, row);
        m_rows.remove(row);
        endRemoveRows();
    } else if (shown) {
        // Keep the database's order among the rows.
        int newRow = 0;
        // m_rows is ascending, so the new row goes before the first larger index. For example,
        // rows {0,2,5} and userIndex 3 give newRow 2.
        while (newRow < m_rows.size() && m_rows.at(newRow) < userIndex) {
            ++newRow;
        }
        beginInsertRows(QModelIndex(), newRow, newRow);
        m_rows.insert(newRow, userIndex);
        endInsertRows();
    }
}

bool UserListModel::isEmpty() const
{
    return rowCount() == 0;
}

UserInfo *UserListModel::user(const QModelIndex &index) const
{
    // The placeholder row lies past m_rows and so yields nullptr, as does an index from another
    // model.
    if (!index.isValid() || index.model() != this || index.row() < 0 || index.row() >= m_rows.size()) {
        return nullptr;
    }
    return m_users[m_rows.at(index.row())].get();
}

QModelIndex UserListModel::findUser(const QString &name) const
{
    // Only the visible account rows are searched, so the placeholder is never matched.
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_users[m_rows.at(row)]->name() == name) {
            return index(row);
        }
    }
    return QModelIndex();
}

QModelIndex UserListModel::setNewUserName(const QString &name)
{
    m_placeholderName = name;
    // The first call adds the placeholder as the last row; later calls only rename it and report
    // the change.
    if (!m_hasPlaceholder) {
        const int row = m_rows.size();
        beginInsertRows(QModelIndex(), row, row);
        m_hasPlaceholder = true;
        endInsertRows();
        return index(row);
    }
    const QModelIndex placeholder = index(placeholderRow());
    Q_EMIT dataChanged(placeholder, placeholder);
    return placeholder;
}

void UserListModel::removeNewUser()
{
    if (!m_hasPlaceholder) {
        return;
    }
    const int row = placeholderRow();
    beginRemoveRows(QModelIndex(), row, row);
    m_hasPlaceholder = false;
    m_placeholderName.clear();
    endRemoveRows();
}

bool UserListModel::isNewUserRow(const QModelIndex &index) const
{
    return m_hasPlaceholder && index.isValid() && index.model() == this && index.row() == placeholderRow();
}

bool UserListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount()) {
        return false;
    }
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    // When the range reaches the placeholder, which is always the last row, the placeholder is
    // dropped and count then covers only accounts.
    if (m_hasPlaceholder && row + count - 1 == placeholderRow()) {
        m_hasPlaceholder = false;
        m_placeholderName.clear();
        --count;
    }
    // The accounts go from the back, so the indices still to remove stay valid.
    QVector<int> gone = m_rows.mid(row, count);
    // For example, removing accounts 2 and 5 erases 5 first, so index 2 still names the same
    // account when its turn comes.
    std::sort(gone.begin(), gone.end(), std::greater<int>());
    m_rows.remove(row, count);
    for (int userIndex : qAsConst(gone)) {
        m_users.erase(m_users.begin() + userIndex);
        // Each erase shifts the remaining row indices above it down by one, as in reloadUser.
        for (int &r : m_rows) {
            if (r > userIndex) {
                --r;
            }
        }
    }
    endRemoveRows();
    return true;
}

int UserListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid()) {
        return 0;
    }
    // One row per visible account, plus one for the placeholder when present.
    return m_rows.size() + (m_hasPlaceholder ? 1 : 0);
}

QVariant UserListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return QVariant();
    }
    if (isNewUserRow(index)) {
        switch (role) {
        case Qt::DisplayRole:
            // An unnamed placeholder shows "New user", while NameRole still returns the empty
            // name.
            return m_placeholderName.isEmpty() ? i18nc("account", "New user") : m_placeholderName;
        case Qt::DecorationRole:
            return QIcon::fromTheme(QStringLiteral("list-add-user"));
        case NameRole:
            return m_placeholderName;
        case NewUserRole:
            return true;
        case AdministratorRole:
            return false;
        default:
            return QVariant();
        }
    }

    const UserInfo *info = user(index);
    switch (role) {
    case Qt::DisplayRole: {
        const QString fullName = info->fullName();
        // Shown as "ann (Ann Lee)", or just "ann" when GECOS has no full name.
        return fullName.isEmpty() ? info->name() : QStringLiteral("%1 (%2)").arg(info->name(), fullName);
    }
    case Qt::ToolTipRole:
        return i18nc("account", "%1, UID %2", info->name(), info->uid());
    case Qt::DecorationRole:
        return QIcon::fromTheme(info->isAdministrator() ? QStringLiteral("user-group-properties") : QStringLiteral("user-identity"));
    case NameRole:
        return info->name();
    case UidRole:
        return info->uid();
    case FullNameRole:
        return info->fullName();
    case AdministratorRole:
        return info->isAdministrator();
    case NewUserRole:
        return false;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> UserListModel::roleNames() const
{
    // Keeps the base roles and adds names for the custom ones, so role-name based views such as
    // QML delegates can read them.
    QHash<int, QByteArray> roles = QAbstractListModel::roleNames();
    roles.insert(NameRole, "name");
    roles.insert(UidRole, "uid");
    roles.insert(FullNameRole, "fullName");
    roles.insert(AdministratorRole, "administrator");
    roles.insert(NewUserRole, "newUser");
    return roles;
}

bool UserListModel::matches(const UserInfo &user) const
{
    switch (m_filter) {
    case Ordinary:
        return user.isOrdinary();
    case System:
        // System is the complement of Ordinary, so every account falls under exactly one of the
        // two.
        return !user.isOrdinary();
    case Administrators:
        return user.isAdministrator();
    case All:
    default:
        return true;
    }
}

// Rows are taken in m_users order, which keeps m_rows ascending as reloadUser relies on.
void UserListModel::rebuildRows()
{
    m_rows.clear();
    for (size_t i = 0; i < m_users.size(); ++i) {
        if (matches(*m_users[i])) {
            m_rows.append(int(i));
        }
    }
}

int UserListModel::placeholderRow() const
{
    // The placeholder always sits right after the last account row; -1 means there is no
    // placeholder.
    return m_hasPlaceholder ? m_rows.size() : -1;
}
