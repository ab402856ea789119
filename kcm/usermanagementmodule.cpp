#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include <QAction>
#include <QCompleter>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QKeySequence>

#include <KLocalizedString>

#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/statewidget.h"
#include "nimbaadmin/packagemanager.h"
#include "qorsecurity.h"
#include "userinfo.h"
#include "userlistmodel.h"
#include "userutils.h"

const QString adminGroupName = QStringLiteral("morvel-admin");

UserManagementModule::UserManagementModule(QWidget *parent, const QVariantList &args)
    : KCMSS::SecurityKCModule(QStringLiteral("morvel_kcm_users"), parent, args)
    , ui(new Ui::UserManagementModule)
    , userListModel(nullptr)
    , systemGroupIcon(QIcon::fromTheme(QStringLiteral("system-users")))
    , groupIcon(QIcon::fromTheme(QStringLiteral("group")))
{
    // A switch from a sibling module calls the requested slot, then loads.
    setDefaultCallState(static_cast<KCMMV::KCModulesSwitcher::CallState>(5));

    ui->setupUi(this);
    ui->splitter->setSizes({50, 150});
    ui->splitter->setStretchFactor(1, 1);

    ui->userFilterComboBox->addItem(i18nc("filter", "All"), static_cast<int>(UserListModel::All));
    ui->userFilterComboBox->addItem(i18nc("filter", "Ordinary"), static_cast<int>(UserListModel::Ordinary));
    ui->userFilterComboBox->addItem(i18nc("filter", "System"), static_cast<int>(UserListModel::System));
    ui->userFilterComboBox->addItem(i18nc("filter", "Administrators"), static_cast<int>(UserListModel::Administrators));

    userListModel = new UserListModel(this);
    ui->usersListView->setModel(userListModel);
    ui->userFilterComboBox->setCurrentIndex(
        ui->userFilterComboBox->findData(static_cast<int>(userListModel->filter()), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

    ui->userNameLineEdit->setValidator(UserUtils::createUserNameValidator(ui->userNameLineEdit));
    ui->gecosLineEdit->setValidator(UserUtils::createGecosValidator(ui->gecosLineEdit));
    // Name and UID are fixed once an account exists.
    ui->userNameLineEdit->setEnabled(false);
    ui->uidSpinBox->setEnabled(false);

    ui->lastLoginDescriptionLabel->setMinimumHeight(ui->userNameLineEdit->height());

    auto *directories = new QFileSystemModel(this);
    directories->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    directories->setRootPath(QString());
    auto *completer = new QCompleter(this);
    completer->setModel(directories);
    ui->homePathLineEdit->setCompleter(completer);

    connect(ui->userFilterComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &UserManagementModule::onUserFilterChanged);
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

    ui->maxLoginsButton->setEnabled(NimbaAdmin::PackageManager::isPackageInstalled(QStringLiteral("morvel-kcm-limits"), QStringLiteral("ii\\s%1")));

    dropUnusedRows();

    auto *addUserAction = new QAction(this);
    addUserAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(addUserAction, &QAction::triggered, this, &UserManagementModule::on_addUserButton_clicked);
    addAction(addUserAction);
    auto *removeUserAction = new QAction(this);
    removeUserAction->setShortcut(QKeySequence(Qt::Key_Delete));
    connect(removeUserAction, &QAction::triggered, this, &UserManagementModule::on_removeUserButton_clicked);
    addAction(removeUserAction);

    setResetButtonVisible(true);
}

UserManagementModule::~UserManagementModule()
{
    delete ui;
}

// Rows for features the running system lacks go for the life of the page.
// Their widgets are deleted with the row, so their pointers are cleared; every
// later use asks the same questions again.
void UserManagementModule::dropUnusedRows()
{
    if (qor_get_max_ilev() == 0) {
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

void UserManagementModule::access()
{
    ui->usersGroupBox->setEnabled(true);
    messagesManager()->clearMessages();
    if (newUserMode) {
        userListModel->reload();
    }
    if (userListModel->isEmpty()) {
        stateWidget()->resetState();
        return;
    }
    const QModelIndex current = ui->usersListView->currentIndex();
    if (current.isValid()) {
        onCurrentRowChanged(current);
    } else {
        ui->usersListView->setCurrentIndex(userListModel->index(0, 0));
    }
}

void UserManagementModule::change()
{
}

void UserManagementModule::selectUser(const QString &userName)
{
    pendingUserName = userName;
}

void UserManagementModule::on_gecosButton_clicked()
{
}

void UserManagementModule::on_groupsButton_clicked()
{
}

void UserManagementModule::on_passwordButton_clicked()
{
}

void UserManagementModule::on_addUserButton_clicked()
{
}

void UserManagementModule::on_removeUserButton_clicked()
{
}

void UserManagementModule::on_confidentialityButton_clicked()
{
}

void UserManagementModule::on_categoriesButton_clicked()
{
}

void UserManagementModule::on_micButton_clicked()
{
}

void UserManagementModule::on_kioskButton_clicked()
{
}

void UserManagementModule::on_capabilitiesButton_clicked()
{
}

void UserManagementModule::on_resetLogButton_clicked()
{
}

void UserManagementModule::on_lockSettingsButton_clicked()
{
}

void UserManagementModule::on_printUserCardButton_clicked()
{
}

void UserManagementModule::on_userIconButton_clicked()
{
}

void UserManagementModule::on_expirationButton_clicked()
{
}

void UserManagementModule::on_adminCheckBox_clicked(bool checked)
{
    Q_UNUSED(checked)
}

void UserManagementModule::onCurrentRowChanged(const QModelIndex &index)
{
    Q_UNUSED(index)
}

void UserManagementModule::readUserParameters(KAuth::Action action)
{
    Q_UNUSED(action)
}

void UserManagementModule::onReadUserParametersJobFinished(KJob *job)
{
    Q_UNUSED(job)
}

void UserManagementModule::onWriteUserParametersJobFinished(KJob *job)
{
    Q_UNUSED(job)
}

void UserManagementModule::onUserFilterChanged(int index)
{
    const auto filter = static_cast<UserListModel::Filter>(ui->userFilterComboBox->itemData(index, Qt::UserRole).toInt());
    userListModel->setFilter(filter);
    if (userListModel->isEmpty()) {
        return;
    }
    const QModelIndex first = userListModel->index(0, 0);
    ui->usersListView->setCurrentIndex(first);
    onCurrentRowChanged(first);
}

void UserManagementModule::onHomePathEdited()
{
    ui->moveHomeCheckBox->setEnabled(true);
}

void UserManagementModule::onNewUserNameEdited(const QString &text)
{
    if (!newUserMode) {
        return;
    }
    if (newUserDefaults.userGroups()) {
        ui->primaryGroupLabel->setText(text);
    }
    ui->homePathLineEdit->setText(QStringLiteral("%1/%2").arg(newUserDefaults.homeBase(), text));
    ui->gecosLineEdit->setText(text);
    const QModelIndex row = userListModel->setNewUserName(text);
    const QSignalBlocker blocker(ui->usersListView->selectionModel());
    ui->usersListView->setCurrentIndex(row);
}

void UserManagementModule::onMaxLoginsButtonClicked()
{
    KCMMV::KCModulesSwitcher::gotoKCModule(QStringLiteral("morvel_kcm_limits"));
}

UserInfo *UserManagementModule::currentUser() const
{
    return userListModel->user(ui->usersListView->currentIndex());
}

void UserManagementModule::setNewUserMode(bool on)
{
    newUserMode = on;
}
