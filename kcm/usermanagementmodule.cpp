// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include "formvalues.h"
#include "helperclient.h"
#include "helperjobqueue.h"
#include "usersearchproxymodel.h"

#include <KSqueezedTextLabel>

#include <QAction>
#include <QCompleter>
#include <QDate>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QScopedValueRollback>
#include <QTimer>

#include <KAuth/ExecuteJob>
#include <KLocalizedString>

#include <clocale>

#include "accountserviceclient.h"
#include "actionkeys.h"
#include "formrows.h"
#include "groupinfo.h"
#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/statewidget.h"
#include "limitsparser.h"
#include "nimbaadmin/packagemanager.h"
#include "parametersummaries.h"
#include "qorsecurity.h"
#include "userinfo.h"
#include "userlistmodel.h"
#include "userutils.h"

const QString adminGroupName = QStringLiteral("morvel-admin");

// The constructor builds the form and wires the helper job queue, the list model and its search
// proxy, and the signals. It then drops the rows for missing features and adds the keyboard
// shortcuts.
UserManagementModule::UserManagementModule(QWidget *parent, const QVariantList &args)
    : KCMSS::SecurityKCModule(QStringLiteral("morvel_kcm_users"), parent, args)
    , ui(new Ui::UserManagementModule)
    , userListModel(nullptr)
    , systemGroupIcon(QIcon::fromTheme(QStringLiteral("system-users")))
    , groupIcon(QIcon::fromTheme(QStringLiteral("group")))
{
    // A switch from a sibling module calls the requested slot, then loads.
    setDefaultCallState(KCMMV::KCModulesSwitcher::CallMethodAndLoad);

    ui->setupUi(this);
    // The panes start at a ratio of 1 to 3. Only the right pane grows when the page is resized.
    ui->splitter->setSizes({50, 150});
    ui->splitter->setStretchFactor(1, 1);

    // Each entry carries its filter as an int in Qt::UserRole, and onUserFilterChanged reads it
    // back from there.
    ui->userFilterComboBox->addItem(i18nc("filter", "All"), static_cast<int>(UserListModel::All));
    ui->userFilterComboBox->addItem(i18nc("filter", "Ordinary"), static_cast<int>(UserListModel::Ordinary));
    ui->userFilterComboBox->addItem(i18nc("filter", "System"), static_cast<int>(UserListModel::System));
    ui->userFilterComboBox->addItem(i18nc("filter", "Administrators"), static_cast<int>(UserListModel::Administrators));

    // The client exists before the queue because the queue is built around it.
    m_helperClient = new HelperClient(this);
    m_jobs = new HelperJobQueue(m_helperClient, this);
    connect(m_jobs, &HelperJobQueue::readFinished, this, &UserManagementModule::onReadUserParametersJobFinished);
    connect(m_jobs, &HelperJobQueue::readAuthorized, this, [this]() {
        // Old refusals and failures go; a warning about this very read stays.
        messagesManager()->clearMessages();
        if (!m_readWarning.isEmpty()) {
            messagesManager()->newMessage(m_readWarning, KCMMV::MessagesManager::Warning);
        }
    });
    connect(m_jobs, &HelperJobQueue::writeAuthorized, this, &UserManagementModule::onWriteAuthorized);
    userListModel = new UserListModel(this);
    // The view shows the list through the search; rows of the view and of
    // the list are told apart by viewIndex() and modelIndex().
    m_userProxyModel = new UserSearchProxyModel(this);
    m_userProxyModel->setSourceModel(userListModel);
    ui->usersListView->setModel(m_userProxyModel);
    // The combo box is set to the model's current filter before the currentIndexChanged connection
    // further down. Because of that order, this start-up choice does not run onUserFilterChanged.
    ui->userFilterComboBox->setCurrentIndex(
        ui->userFilterComboBox->findData(static_cast<int>(userListModel->filter()), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

    ui->userNameLineEdit->setValidator(UserUtils::createUserNameValidator(ui->userNameLineEdit));
    ui->gecosLineEdit->setValidator(UserUtils::createGecosValidator(ui->gecosLineEdit));
    // Name and UID are fixed once an account exists.
    ui->userNameLineEdit->setEnabled(false);
    ui->uidSpinBox->setEnabled(false);

    ui->lastLoginDescriptionLabel->setMinimumHeight(ui->userNameLineEdit->height());

    // The completer offers existing directories for the home path. Files and the "." and ".."
    // entries are filtered out.
    auto *directories = new QFileSystemModel(this);
    directories->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    directories->setRootPath(QString());
    auto *completer = new QCompleter(this);
    completer->setModel(directories);
    ui->homePathLineEdit->setCompleter(completer);

    connect(ui->userFilterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &UserManagementModule::onUserFilterChanged);
    // textEdited fires only on user edits, not on setText. Filling the form with an account
    // therefore does not mark the page as changed. The clicked and activated signals below behave
    // the same way.
    for (QLineEdit *edit : {ui->homePathLineEdit, ui->userNameLineEdit, ui->shellLineEdit, ui->gecosLineEdit}) {
        connect(edit, &QLineEdit::textEdited, this, &UserManagementModule::markAsChanged);
    }
    connect(ui->moveHomeCheckBox, &QCheckBox::clicked, this, &UserManagementModule::markAsChanged);
    connect(ui->createPrimaryGroupCheckBox, &QCheckBox::clicked, this, &UserManagementModule::markAsChanged);
    connect(ui->primaryGroupComboBox, QOverload<int>::of(&QComboBox::activated), this, &UserManagementModule::markAsChanged);
    connect(ui->homePathLineEdit, &QLineEdit::textEdited, this, &UserManagementModule::onHomePathEdited);
    connect(ui->usersListView->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &UserManagementModule::onCurrentRowChanged);
    // Unsaved edits lock the list: they belong to the account shown.
    connect(this, QOverload<bool>::of(&KCModule::changed), ui->usersGroupBox, &QWidget::setDisabled);
    connect(ui->userNameLineEdit, &QLineEdit::textEdited, this, &UserManagementModule::onNewUserNameEdited);
    connect(ui->maxLoginsButton, &QToolButton::clicked, this, &UserManagementModule::onMaxLoginsButtonClicked);
    connect(ui->userSearchLineEdit, &QLineEdit::textChanged, this, &UserManagementModule::onSearchTextChanged);

    // The button works only when the package manager reports the limits module's package as
    // installed.
    ui->maxLoginsButton->setEnabled(NimbaAdmin::PackageManager::isPackageInstalled(QStringLiteral("morvel-kcm-limits"), QStringLiteral("ii\\s%1")));

    // This must follow setupUi and come before any code that touches the mic, category or
    // confidentiality widgets. Those pointers may be null from here on.
    dropUnusedRows();

    // The action's shortcut makes Ctrl+N run the same slot as the add button.
    auto *addUserAction = new QAction(this);
    addUserAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(addUserAction, &QAction::triggered, this, &UserManagementModule::on_addUserButton_clicked);
    addAction(addUserAction);
    auto *removeUserAction = new QAction(this);
    removeUserAction->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(removeUserAction, &QAction::triggered, this, &UserManagementModule::on_removeUserButton_clicked);
    addAction(removeUserAction);
    auto *findAction = new QAction(this);
    findAction->setShortcut(QKeySequence::Find);
    connect(findAction, &QAction::triggered, this, [this]() {
        ui->userSearchLineEdit->setFocus(Qt::ShortcutFocusReason);
        ui->userSearchLineEdit->selectAll();
    });
    addAction(findAction);
    // Escape empties the search; on an empty one it is left to the window
    // (a dialog closes).
    auto *clearSearchAction = new QAction(ui->userSearchLineEdit);
    clearSearchAction->setShortcut(QKeySequence(Qt::Key_Escape));
    clearSearchAction->setShortcutContext(Qt::WidgetShortcut);
    // The action starts disabled because the search starts empty. The lambda below keeps it
    // enabled only while there is text, so that Escape otherwise reaches the window.
    clearSearchAction->setEnabled(false);
    connect(clearSearchAction, &QAction::triggered, ui->userSearchLineEdit, &QLineEdit::clear);
    connect(ui->userSearchLineEdit, &QLineEdit::textChanged, clearSearchAction, [clearSearchAction](const QString &text) {
        clearSearchAction->setEnabled(!text.isEmpty());
    });
    ui->userSearchLineEdit->addAction(clearSearchAction);

    setResetButtonVisible(true);
}

UserManagementModule::~UserManagementModule()
{
    // Only the generated form object is deleted here; the widgets it set up are children of the
    // page.
    delete ui;
}

// Rows for features the running system lacks go for the life of the page.
// Their widgets are deleted with the row, so their pointers are cleared; every
// later use asks the same questions again.

void UserManagementModule::dropUnusedRows()
{
    if (qor_get_max_ilev() == 0) {
        // Removing the row by its label deletes the label, the field's layout and the widgets
        // inside it. For that reason the layout and every widget pointer of the row are also set
        // to null.
        ui->additionalFormLayout->removeRow(ui->micLabel);
        ui->micLabel = nullptr;
        ui->horizontalLayout_11 = nullptr;
        ui->micDescriptionLabel = nullptr;
        ui->micButton = nullptr;
    }
    if (tovral_mac_enabled() == 0) {
        ui->additionalFormLayout->removeRow(ui->categoriesLabel);
        ui->categoriesLabel = nullptr;
        ui->horizontalLayout_13 = nullptr;
        ui->categoriesDescriptionLabel = nullptr;
        ui->categoriesButton = nullptr;
        ui->additionalFormLayout->removeRow(ui->confidentialityLabel);
        ui->confidentialityLabel = nullptr;
        ui->horizontalLayout_14 = nullptr;
        ui->confidentialityDescriptionLabel = nullptr;
        ui->confidentialityButton = nullptr;
    }
}

void UserManagementModule::selectUser(const QString &userName)
{
    // The name is only stored here; nothing is selected until a read finishes.
    pendingUserName = userName;
}

// This maps a list row to a view row. If the search hides that row, the search text is cleared,
// which runs onSearchTextChanged, and the mapping is tried again. An invalid model index stays
// invalid, and an empty search is never cleared.
QModelIndex UserManagementModule::viewIndex(const QModelIndex &modelIndex) const
{
    QModelIndex shown = m_userProxyModel->mapFromSource(modelIndex);
    if (!shown.isValid() && modelIndex.isValid() && !m_userProxyModel->searchText().isEmpty()) {
        ui->userSearchLineEdit->clear();
        shown = m_userProxyModel->mapFromSource(modelIndex);
    }
    return shown;
}

QModelIndex UserManagementModule::modelIndex(const QModelIndex &viewIndex) const
{
    return m_userProxyModel->mapToSource(viewIndex);
}

UserInfo *UserManagementModule::currentUser() const
{
    // The view's current row is mapped back to the list model before the account is looked up.
    return userListModel->user(modelIndex(ui->usersListView->currentIndex()));
}

void UserManagementModule::onUserFilterChanged(int index)
{
    const auto filter = static_cast<UserListModel::Filter>(ui->userFilterComboBox->itemData(index, Qt::UserRole).toInt());
    // The list's rows change under the view, so a current row has to be chosen again.
    userListModel->setFilter(filter);
    showFirstRow();
}

void UserManagementModule::onSearchTextChanged(const QString &text)
{
    // The list row is taken before the search changes, because setting the search text resets the
    // proxy and makes view indexes stale.
    const QModelIndex shown = modelIndex(ui->usersListView->currentIndex());
    m_userProxyModel->setSearchText(text);
    // The account shown stays current while the search still lists it; a
    // new text only resets the list, so no second read starts.
    const QModelIndex kept = m_userProxyModel->mapFromSource(shown);
    if (!kept.isValid()) {
        showFirstRow();
        return;
    }
    if (ui->usersListView->currentIndex() != kept) {
        // Blocking the selection model keeps currentRowChanged from starting a read of the same
        // account. The viewport is repainted by hand because the view missed the blocked signals.
        const QSignalBlocker blocker(ui->usersListView->selectionModel());
        ui->usersListView->setCurrentIndex(kept);
        ui->usersListView->viewport()->update();
    }
    ui->usersListView->scrollTo(kept);
}

void UserManagementModule::showFirstRow()
{
    if (m_userProxyModel->rowCount() == 0) {
        // No row is current any more: the form must not go on showing an
        // account the list no longer offers.
        onCurrentRowChanged(QModelIndex());
        return;
    }
    const QModelIndex first = m_userProxyModel->index(0, 0);
    // The counter tells whether setCurrentIndex already ran onCurrentRowChanged. If the first row
    // was current already, no signal comes. For example, a count of 5 that is still 5 afterwards
    // means the slot is called here. A count of 6 means the slot already ran, and the account is
    // read only once.
    const quint64 shownBefore = m_rowsShown;
    ui->usersListView->setCurrentIndex(first);
    if (m_rowsShown == shownBefore) {
        onCurrentRowChanged(first);
    }
}

void UserManagementModule::onHomePathEdited()
{
    // Moving the home directory is offered only after the path has been edited by hand.
    ui->moveHomeCheckBox->setEnabled(true);
}

void UserManagementModule::fillPrimaryGroupComboBox(const UserInfo &user)
{
    // Each entry shows the group's name, carries its gid as data, and gets the system or ordinary
    // icon.
    ui->primaryGroupComboBox->clear();
    const QList<GroupInfo *> groups = user.groups();
    for (const GroupInfo *group : groups) {
        ui->primaryGroupComboBox->addItem(group->isSystem() ? systemGroupIcon : groupIcon, group->name(), group->gid());
    }
    // The primary group is matched by exact, case-sensitive name. If it is not among the account's
    // groups, findText gives -1 and no entry is current.
    ui->primaryGroupComboBox->setCurrentIndex(ui->primaryGroupComboBox->findText(user.primaryGroup().name(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void UserManagementModule::setIconFromPixmap(const QPixmap &pixmap)
{
    // A null pixmap leaves the button with no icon, and userCardValues then reports that there is
    // no picture.
    ui->userIconButton->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void UserManagementModule::addLocaleArguments(KAuth::Action &action) const
{
    action.addArgument(ActionKey::languages, KLocalizedString::languages());
    // setlocale with a null locale only reports the current LC_MESSAGES setting and does not
    // change it. Together with the UI languages, it lets the helper use the page's language.
    action.addArgument(ActionKey::lcmessages, QString::fromLocal8Bit(setlocale(LC_MESSAGES, nullptr)));
}
