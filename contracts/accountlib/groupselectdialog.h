// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Chooses an account's supplementary groups from the system's groups: a
    searchable list with check boxes. The primary group is shown checked and
    cannot be unchecked (the account belongs to it anyway) and is not part of
    the result unless it was among the given groups. Activating a group
    (double click, Enter) closes the dialog with that group as
    activatedGroupName(), for a caller that wants to open it.
*/

#pragma once

#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSortFilterProxyModel;
class QStandardItemModel;
class QListView;

class GroupSelectDialog : public QDialog
{
    Q_OBJECT

public:
    // Groups in groupNames that the system does not have are listed too (in
    // italics), so that accepting does not silently drop them.
    GroupSelectDialog(const QString &primaryGroupName, const QStringList &groupNames, QWidget *parent = nullptr);
    ~GroupSelectDialog() override;

    // The checked groups, in the list's order (the group database's order,
    // unknown groups last).
    QStringList selectedGroupNames() const;
    // The group activated to close the dialog, or empty.
    QString activatedGroupName() const;

private:
    void onActivated(const QModelIndex &index);

    QString m_primaryGroupName;
    QString m_activatedGroupName;
    QLineEdit *m_filterEdit;
    QListView *m_view;
    QStandardItemModel *m_model;
    QSortFilterProxyModel *m_proxy;
    QStringList m_initialNames;
};
