// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "groupselectdialog.h"
#include "groupinfo.h"

#include <KLocalizedString>

#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

// Lists every group the system reports, then the caller's names that the system lacks. An item is
// checked when the caller gave its name or when it is the primary group.
GroupSelectDialog::GroupSelectDialog(const QString &primaryGroupName, const QStringList &groupNames, QWidget *parent)
    : QDialog(parent)
    , m_primaryGroupName(primaryGroupName)
    , m_filterEdit(new QLineEdit(this))
    , m_view(new QListView(this))
    , m_model(new QStandardItemModel(this))
    , m_proxy(new QSortFilterProxyModel(this))
    , m_initialNames(groupNames)
{
    setWindowTitle(i18n("Groups"));
    m_filterEdit->setObjectName(QStringLiteral("filterLineEdit"));
    m_filterEdit->setPlaceholderText(i18n("Search…"));
    m_filterEdit->setClearButtonEnabled(true);
    m_view->setObjectName(QStringLiteral("groupsListView"));
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setUniformItemSizes(true);

    // Looked up once: a system may have thousands of groups.
    const QIcon systemIcon = QIcon::fromTheme(QStringLiteral("system-users"));
    const QIcon groupIcon = QIcon::fromTheme(QStringLiteral("group"));
    const QSet<QString> given(groupNames.cbegin(), groupNames.cend());
    QList<QStandardItem *> items;
    const auto addItem = [&](const QString &name, bool known, bool system) {
        auto *item = new QStandardItem(system ? systemIcon : groupIcon, name);
        item->setCheckable(true);
        item->setEditable(false);
        // An empty primary name matches nothing, so then no item is locked.
        const bool primary = !m_primaryGroupName.isEmpty() && name == m_primaryGroupName;
        item->setCheckState(primary || given.contains(name) ? Qt::Checked : Qt::Unchecked);
        if (primary) {
            // Membership through the primary GID cannot be taken away here.
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setToolTip(i18n("The primary group of the account"));
            QFont font = item->font();
            font.setBold(true);
            item->setFont(font);
        }
        // A primary group unknown to the system ends up with this tooltip instead of the primary
        // one.
        if (!known) {
            item->setToolTip(i18n("No such group on this system"));
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
        }
        items << item;
    };

    QSet<QString> listed;
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    listed.reserve(groups.size());
    for (const GroupInfo &group : groups) {
        // For a name listed twice, the first entry decides whether the item gets the system icon.
        if (listed.contains(group.name())) {
            continue;
        }
        listed.insert(group.name());
        addItem(group.name(), true, group.isSystem());
    }
    // Unknown names come after all system groups. They stay checked, because they were given, and
    // get the plain group icon.
    for (const QString &name : groupNames) {
        if (!name.isEmpty() && !listed.contains(name)) {
            listed.insert(name);
            addItem(name, false, false);
        }
    }
    // One insertion for all rows instead of one signal per row.
    m_model->insertColumn(0, items);

    m_proxy->setSourceModel(m_model);
    // The filter matches the display text as a fixed string, ignoring case.
    m_proxy->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_view->setModel(m_proxy);
    connect(m_filterEdit, &QLineEdit::textChanged, m_proxy, &QSortFilterProxyModel::setFilterFixedString);
    connect(m_view, &QListView::activated, this, &GroupSelectDialog::onActivated);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter in the list activates a group; in the filter line it must not
    // close the dialog through the default button.
    buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
    buttons->button(QDialogButtonBox::Ok)->setDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_filterEdit);
    layout->addWidget(m_view);
    layout->addWidget(buttons);
    resize(360, 480);
    m_filterEdit->setFocus();
}

GroupSelectDialog::~GroupSelectDialog() = default;

// Reads the source model rather than the proxy, so checked groups hidden by the filter are still
// returned, in list order.
QStringList GroupSelectDialog::selectedGroupNames() const
{
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QStandardItem *item = m_model->item(row);
        if (item->checkState() != Qt::Checked) {
            continue;
        }
        // The primary group comes back only when the caller listed it.
        if (item->text() == m_primaryGroupName && !m_initialNames.contains(m_primaryGroupName)) {
            continue;
        }
        names << item->text();
    }
    return names;
}

QString GroupSelectDialog::activatedGroupName() const
{
    return m_activatedGroupName;
}

// The index comes from the proxy, whose display text equals the item's text. The dialog closes
// with that group without changing its check state.
void GroupSelectDialog::onActivated(const QModelIndex &index)
{
    if (!index.isValid()) {
        return;
    }
    m_activatedGroupName = index.data(Qt::DisplayRole).toString();
    accept();
}
