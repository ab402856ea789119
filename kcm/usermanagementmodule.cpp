#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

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

#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/statewidget.h"
#include "accountserviceclient.h"
#include "formrows.h"
#include "groupinfo.h"
#include "limitsparser.h"
#include "nimbaadmin/packagemanager.h"
#include "parametersummaries.h"
#include "qorsecurity.h"
#include "userinfo.h"
#include "userlistmodel.h"
#include "userutils.h"

const QString adminGroupName = QStringLiteral("morvel-admin");

namespace
{
// The helper runs each account tool with 30 s to start and 30 s to finish.
// KAuth's default D-Bus timeout (25 s) would give up on a slow but healthy
// helper and report a failure while the change goes on.
constexpr int toolTimeLimitMs = 60 * 1000;
constexpr int helperOverheadMs = 15 * 1000;

// The reply's value converted to the member's type; missing when the key is
// absent, 0 when the value does not convert.
template<typename T>
T replyValue(const QVariantMap &reply, const QString &key, T missing = T())
{
    const auto it = reply.constFind(key);
    if (it == reply.constEnd()) {
        return missing;
    }
    QVariant value = it.value();
    if (!value.convert(qMetaTypeId<T>())) {
        return T();
    }
    return value.value<T>();
}

QString dateText(qint64 days)
{
    return QDate(1970, 1, 1).addDays(days).toString(Qt::TextDate);
}

QStringList groupList(const KSqueezedTextLabel *label)
{
    return label->fullText().split(QLatin1Char(','), Qt::SkipEmptyParts);
}
}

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
    ++m_rowsShown;
    dropPendingRead();
    m_readWarning.clear();

    UserInfo *user = userListModel->user(index);
    if (!user) {
        ui->userGeneralGroupBox->setEnabled(false);
        ui->lockSettingsButton->setEnabled(false);
        clearForm();
        return;
    }

    setNewUserMode(false);

    ui->userNameLineEdit->setText(user->name());
    ui->uidSpinBox->setValue(int(user->uid()));
    fillPrimaryGroupComboBox(*user);
    ui->homePathLineEdit->setText(user->home());
    ui->shellLineEdit->setText(user->shell());
    ui->gecosLineEdit->setText(user->gecos());
    ui->groupsLabel->setText(user->groupNames().join(QLatin1Char(',')));
    // Nothing of the account left before must look like this account's.
    forgetHelperValues();

    ui->userGeneralGroupBox->setEnabled(true);
    ui->userNameLineEdit->setEnabled(false);
    ui->uidSpinBox->setEnabled(false);
    ui->moveHomeCheckBox->setEnabled(false);
    ui->lockSettingsButton->setEnabled(false);
    resetFailLogCount = false;

    QString errorText;
    LimitsParser limits;
    limits.readLimitsConf(errorText);
    const QVariant maxLogins = limits.getItem(user->name(), QStringLiteral("maxlogins"));
    ui->maxLoginsDescriptionLabel->setText(maxLogins.isNull() ? i18nc("login number", "Unlimited") : maxLogins.toString());

    KAuth::Action action = helperAction(QStringLiteral("access"), 2);
    action.addArgument(QStringLiteral("user"), ui->userNameLineEdit->text());
    action.addArgument(QStringLiteral("userIconPath"), getUserIconFile(user->name(), errorText));
    addLocaleArguments(action);

    if (!errorText.isEmpty()) {
        m_readWarning = errorText;
        messagesManager()->newMessage(errorText, KCMMV::MessagesManager::Warning);
    }

    if (action.status() == KAuth::Action::AuthRequiredStatus) {
        stateWidget()->waitState(KCMMV::AuthorizationState);
        m_authRequestConnection = connect(stateWidget(), &KCMMV::StateWidget::authRequest, this, [this, action]() {
            QObject::disconnect(m_authRequestConnection);
            readUserParameters(action);
        });
    } else {
        readUserParameters(action);
    }
}

void UserManagementModule::readUserParameters(KAuth::Action action)
{
    // A job of the access action started while a reply of that action is
    // being handed out would take that reply as its own: such starts wait for
    // the event loop.
    if (m_runningReadJob || m_handlingReadResult) {
        m_queuedRead = action;
        m_hasQueuedRead = true;
        if (!m_runningReadJob) {
            scheduleQueuedRead();
        }
        return;
    }
    KAuth::ExecuteJob *job = action.execute();
    m_readJob = job;
    m_runningReadJob = job;
    connect(job, &KJob::result, this, &UserManagementModule::onReadUserParametersJobFinished);
    connect(job, &KAuth::ExecuteJob::statusChanged, this, [this, job](KAuth::Action::AuthStatus status) {
        if (status != KAuth::Action::AuthorizedStatus || job != m_readJob) {
            return;
        }
        // Old refusals and failures go; a warning about this very read stays.
        messagesManager()->clearMessages();
        if (!m_readWarning.isEmpty()) {
            messagesManager()->newMessage(m_readWarning, KCMMV::MessagesManager::Warning);
        }
    });
    job->start();
}

void UserManagementModule::onReadUserParametersJobFinished(KJob *job)
{
    if (job == m_runningReadJob) {
        m_runningReadJob = nullptr;
    }
    if (m_hasQueuedRead && !m_runningReadJob) {
        scheduleQueuedRead();
    }
    const QScopedValueRollback<bool> handling(m_handlingReadResult, true);
    // A reply for a row the administrator has left.
    if (job != m_readJob) {
        return;
    }
    m_readJob = nullptr;

    if (job->error() == KAuth::ActionReply::AuthorizationDeniedError) {
        stateWidget()->waitState(KCMMV::AuthorizationState);
        pendingUserName.clear();
        showHelperValuesUnknown();
        return;
    }
    if (job->error() != 0) {
        messagesManager()->newMessage(job->errorString(), KCMMV::MessagesManager::Error);
        stateWidget()->resetState();
        pendingUserName.clear();
        showHelperValuesUnknown();
        return;
    }

    const QVariantMap reply = static_cast<KAuth::ExecuteJob *>(job)->data();
    ui->lockSettingsButton->setEnabled(true);
    setHelperEditorsEnabled(true);

    personal = replyValue<bool>(reply, QStringLiteral("personal"));
    failLog = replyValue<int>(reply, QStringLiteral("failLog"));
    maxFailLog = replyValue<int>(reply, QStringLiteral("maxFailLog"));
    maxFailLockLog = replyValue<int>(reply, QStringLiteral("maxFailLockLog"), -1);
    if (maxFailLockLog == -1) {
        failLimit = maxFailLog;
    } else if (personal) {
        failLimit = maxFailLog != 0 ? maxFailLog : maxFailLockLog;
    } else {
        failLimit = maxFailLockLog;
    }

    emptyPassword = replyValue<bool>(reply, QStringLiteral("emptyPassword"));
    lockPassword = replyValue<bool>(reply, QStringLiteral("lockPassword"));
    lockAccount = replyValue<bool>(reply, QStringLiteral("lockAccount"));
    maxInterval = replyValue<qint64>(reply, QStringLiteral("maxInterval"));
    minInterval = replyValue<qint64>(reply, QStringLiteral("minInterval"));
    warningInterval = replyValue<qint64>(reply, QStringLiteral("warningInterval"));
    inactiveInterval = replyValue<qint64>(reply, QStringLiteral("inactiveInterval"));
    expireDate = replyValue<qint64>(reply, QStringLiteral("expireDate"));

    QString errorText;
    const QString loginTime = getUserLoginTime(ui->userNameLineEdit->text(), errorText);
    ui->lastLoginDescriptionLabel->setText(!loginTime.isEmpty() && errorText.isEmpty() ? loginTime : i18nc("login time", "Not registered"));
    if (!errorText.isEmpty()) {
        messagesManager()->newMessage(errorText, KCMMV::MessagesManager::Warning);
    }

    updateDescriptions();

    // A feature may have come on after the page dropped its row: the value
    // is still read, there is just no row to show it in.
    if (qor_get_max_ilev() != 0) {
        iLevel = replyValue<quint32>(reply, QStringLiteral("iLevel"));
        if (ui->micDescriptionLabel) {
            ui->micDescriptionLabel->setText(integrityLevelText(iLevel));
        }
    }

    linuxCapabilities = replyValue<quint64>(reply, QStringLiteral("linuxCapabilities"));
    tovralCapabilities = replyValue<quint32>(reply, QStringLiteral("tovralCapabilities"));
    if (ui->capabilitiesDescriptionLabel) {
        if (replyValue<bool>(reply, QStringLiteral("hideCapabilities"))) {
            // This edition keeps no capabilities: the row goes for good.
            ui->additionalFormLayout->removeRow(ui->capabilitiesLabel);
            ui->capabilitiesLabel = nullptr;
            ui->capabilitiesLayout = nullptr;
            ui->capabilitiesDescriptionLabel = nullptr;
            ui->capabilitiesButton = nullptr;
        } else {
            ui->capabilitiesDescriptionLabel->setText(capabilitiesText(linuxCapabilities, tovralCapabilities));
        }
    }

    if (tovral_mac_enabled() != 0) {
        minLevel = replyValue<quint8>(reply, QStringLiteral("minLevel"));
        maxLevel = replyValue<quint8>(reply, QStringLiteral("maxLevel"));
        minCategory = replyValue<quint64>(reply, QStringLiteral("minCategory"));
        maxCategory = replyValue<quint64>(reply, QStringLiteral("maxCategory"));
        if (ui->confidentialityDescriptionLabel) {
            ui->confidentialityDescriptionLabel->setText(levelRangeText(minLevel, maxLevel));
            ui->categoriesDescriptionLabel->setText(categoryRangeText(minCategory, maxCategory));
        }
    }

    ui->kioskDescriptionLabel->setText(replyValue<bool>(reply, QStringLiteral("kioskMode")) ? i18n("Enabled") : i18n("Disabled"));
    // An expired account shows its real expiry here, not the day 0 of a
    // locked account that updateDescriptions() shows after an edit.
    ui->expirationDescriptionLabel->setText(expireDate < 0 ? i18nc("date", "Unlimited") : dateText(expireDate));

    QPixmap picture;
    const QByteArray pictureBytes = replyValue<QByteArray>(reply, QStringLiteral("userIcon"));
    if (!pictureBytes.isEmpty()) {
        picture.loadFromData(pictureBytes);
    }
    setIconFromPixmap(picture);

    updateAdminCheckBox();
    stateWidget()->resetState();

    if (!pendingUserName.isEmpty()) {
        const QString name = pendingUserName;
        pendingUserName.clear();
        QModelIndex found = userListModel->findUser(name);
        if (!found.isValid()) {
            userListModel->setFilter(UserListModel::All);
            // The filter box tells what the list shows.
            const QSignalBlocker blocker(ui->userFilterComboBox);
            ui->userFilterComboBox->setCurrentIndex(ui->userFilterComboBox->findData(static_cast<int>(UserListModel::All)));
            found = userListModel->findUser(name);
        }
        if (found.isValid()) {
            ui->usersListView->setCurrentIndex(found);
        }
    }
}

void UserManagementModule::updateDescriptions()
{
    const QString password = emptyPassword ? i18n("Empty") : i18n("Assigned");
    ui->passwordDescriptionLabel->setText(lockPassword ? i18n("%1 (locked)", password) : password);

    const bool active = !lockAccount && !lockPassword && (failLog < failLimit || failLimit < 1);
    ui->accountStatusLabel->setText(active ? i18nc("account", "Active") : i18nc("account", "Locked"));

    if (lockAccount) {
        ui->expirationDescriptionLabel->setText(dateText(0));
    } else {
        ui->expirationDescriptionLabel->setText(expireDate < 0 ? i18nc("date", "Unlimited") : dateText(expireDate));
    }

    if (failLog != 0 && failLimit != 0 && failLog >= failLimit) {
        ui->failLogDescriptionLabel->setText(QStringLiteral("<b><font color=\"red\">%1</font></b>/%2").arg(failLog).arg(failLimit));
    } else {
        ui->failLogDescriptionLabel->setText(QStringLiteral("%1/%2").arg(failLog).arg(failLimit));
    }

    ui->resetLogButton->setEnabled(failLog >= 1);
}

void UserManagementModule::updateAdminCheckBox()
{
    const bool inGroup = groupList(ui->groupsLabel).contains(adminGroupName);
    if (qor_get_max_ilev() != 0) {
        const bool topLevel = iLevel == 63;
        if (inGroup && topLevel) {
            ui->adminCheckBox->setCheckState(Qt::Checked);
        } else if (inGroup || topLevel) {
            ui->adminCheckBox->setCheckState(Qt::PartiallyChecked);
        } else {
            ui->adminCheckBox->setCheckState(Qt::Unchecked);
        }
    } else {
        ui->adminCheckBox->setCheckState(inGroup ? Qt::Checked : Qt::Unchecked);
    }
}

void UserManagementModule::scheduleQueuedRead()
{
    QTimer::singleShot(0, this, [this]() {
        if (m_hasQueuedRead && !m_runningReadJob && !m_handlingReadResult) {
            m_hasQueuedRead = false;
            readUserParameters(m_queuedRead);
        }
    });
}

void UserManagementModule::dropPendingRead()
{
    m_readJob = nullptr;
    m_hasQueuedRead = false;
    QObject::disconnect(m_authRequestConnection);
}

void UserManagementModule::clearForm()
{
    // A reply still on its way must not refill the emptied form.
    dropPendingRead();
    ui->userNameLineEdit->clear();
    ui->uidSpinBox->setValue(0);
    ui->uidSpinBox->clear();
    ui->primaryGroupComboBox->clear();
    ui->primaryGroupLabel->clear();
    ui->homePathLineEdit->clear();
    ui->shellLineEdit->clear();
    ui->gecosLineEdit->clear();
    ui->groupsLabel->clear();
    ui->maxLoginsDescriptionLabel->clear();
    forgetHelperValues();
    resetFailLogCount = false;
    userIcon = QPixmap();
}

void UserManagementModule::forgetHelperValues()
{
    emptyPassword = false;
    lockPassword = false;
    lockAccount = false;
    personal = false;
    maxFailLog = 0;
    failLimit = 0;
    failLog = 0;
    maxFailLockLog = -1;
    linuxCapabilities = 0;
    tovralCapabilities = 0;
    minLevel = 0;
    maxLevel = 0;
    minCategory = 0;
    maxCategory = 0;
    iLevel = 0;
    maxInterval = -1;
    minInterval = -1;
    warningInterval = -1;
    inactiveInterval = -1;
    expireDate = -1;

    ui->adminCheckBox->setCheckState(Qt::Unchecked);
    ui->passwordDescriptionLabel->clear();
    ui->kioskDescriptionLabel->clear();
    if (ui->capabilitiesDescriptionLabel) {
        ui->capabilitiesDescriptionLabel->clear();
    }
    if (ui->micDescriptionLabel) {
        ui->micDescriptionLabel->clear();
    }
    if (ui->confidentialityDescriptionLabel) {
        ui->confidentialityDescriptionLabel->clear();
        ui->categoriesDescriptionLabel->clear();
    }
    ui->accountStatusLabel->clear();
    ui->lastLoginDescriptionLabel->clear();
    ui->failLogDescriptionLabel->clear();
    ui->expirationDescriptionLabel->clear();
    setIconFromPixmap(QPixmap());
    setHelperEditorsEnabled(false);
}

void UserManagementModule::showHelperValuesUnknown()
{
    const QString unknown = i18nc("a value that could not be read", "Unknown");
    ui->passwordDescriptionLabel->setText(unknown);
    ui->accountStatusLabel->setText(unknown);
    ui->expirationDescriptionLabel->setText(unknown);
    ui->failLogDescriptionLabel->setText(unknown);
    ui->kioskDescriptionLabel->setText(unknown);
    ui->lastLoginDescriptionLabel->setText(unknown);
    if (ui->capabilitiesDescriptionLabel) {
        ui->capabilitiesDescriptionLabel->setText(unknown);
    }
    if (ui->micDescriptionLabel) {
        ui->micDescriptionLabel->setText(unknown);
    }
    if (ui->confidentialityDescriptionLabel) {
        ui->confidentialityDescriptionLabel->setText(unknown);
        ui->categoriesDescriptionLabel->setText(unknown);
    }
}

void UserManagementModule::setHelperEditorsEnabled(bool enabled)
{
    for (QWidget *editor : std::initializer_list<QWidget *>{ui->expirationButton,
                                                            ui->resetLogButton,
                                                            ui->adminCheckBox,
                                                            ui->printUserCardButton,
                                                            ui->capabilitiesButton,
                                                            ui->micButton,
                                                            ui->confidentialityButton,
                                                            ui->categoriesButton}) {
        if (editor) {
            editor->setEnabled(enabled);
        }
    }
}

void UserManagementModule::setIconFromPixmap(const QPixmap &pixmap)
{
    ui->userIconButton->setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void UserManagementModule::fillPrimaryGroupComboBox(const UserInfo &user)
{
    ui->primaryGroupComboBox->clear();
    const QList<GroupInfo *> groups = user.groups();
    for (const GroupInfo *group : groups) {
        ui->primaryGroupComboBox->addItem(group->isSystem() ? systemGroupIcon : groupIcon, group->name(), group->gid());
    }
    ui->primaryGroupComboBox->setCurrentIndex(
        ui->primaryGroupComboBox->findText(user.primaryGroup().name(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void UserManagementModule::addLocaleArguments(KAuth::Action &action) const
{
    action.addArgument(QStringLiteral("languages"), KLocalizedString::languages());
    action.addArgument(QStringLiteral("lcmessages"), QString::fromLocal8Bit(setlocale(LC_MESSAGES, nullptr)));
}

KAuth::Action UserManagementModule::helperAction(const QString &verb, int toolRuns) const
{
    KAuth::Action action(QStringLiteral(ACCOUNTS_HELPER_ID ".") + verb);
    action.setHelperId(QStringLiteral(ACCOUNTS_HELPER_ID));
    action.setTimeout(toolRuns * toolTimeLimitMs + helperOverheadMs);
    return action;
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
        // No row is current any more: the form must not go on showing an
        // account the list no longer offers.
        onCurrentRowChanged(QModelIndex());
        return;
    }
    const QModelIndex first = userListModel->index(0, 0);
    const quint64 shownBefore = m_rowsShown;
    ui->usersListView->setCurrentIndex(first);
    if (m_rowsShown == shownBefore) {
        onCurrentRowChanged(first);
    }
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
    ui->userNameLineEdit->setEnabled(on);
    ui->uidSpinBox->setEnabled(on);
    ui->usersListView->setEnabled(!on);
    ui->moveHomeCheckBox->setHidden(on);
    ui->resetLogButton->setEnabled(!on);
    ui->addUserButton->setEnabled(!on);
    ui->removeUserButton->setEnabled(!on);
    if (on) {
        // A reply for the account shown before must not fill the new one.
        dropPendingRead();
        setHelperEditorsEnabled(true);
        ui->resetLogButton->setEnabled(false);
        ui->createPrimaryGroupCheckBox->show();
        hideFormRow(ui->formLayout, ui->passwordLayout);
        hideFormRow(ui->formLayout, ui->lastLoginLayout);
        hideFormRow(ui->additionalFormLayout, ui->maxLoginsLayout);
        hideFormRow(ui->additionalFormLayout, ui->kioskLayout);
        const QModelIndex row = userListModel->setNewUserName(QString());
        const QSignalBlocker blocker(ui->usersListView->selectionModel());
        ui->usersListView->setCurrentIndex(row);
    } else {
        ui->createPrimaryGroupCheckBox->hide();
        ui->createPrimaryGroupCheckBox->setChecked(false);
        ui->primaryGroupLabel->hide();
        showFormRow(ui->formLayout, ui->passwordLabel, ui->passwordLayout, 2);
        showFormRow(ui->formLayout, ui->lastLoginLabel, ui->lastLoginLayout, 5);
        showFormRow(ui->additionalFormLayout, ui->maxLoginsLabel, ui->maxLoginsLayout, 5);
        showFormRow(ui->additionalFormLayout, ui->kioskLabel, ui->kioskLayout, 6);
    }
}
