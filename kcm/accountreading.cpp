// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Showing an account: what the account library knows at once, the rest
    read through the helper, and the texts derived from it.
*/

#include "ui_usermanagementmodule.h"
#include "usermanagementmodule.h"

#include "formvalues.h"
#include "helperclient.h"
#include "helperjob.h"
#include "helperjobqueue.h"
#include "loginreasons.h"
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

namespace
{
// The reply's value converted to the member's type; missing when the key is
// absent, 0 when the value does not convert.
template<typename T>
T replyValue(const QVariantMap &reply, const QString &key, T missing = T())
{
    // The key is looked up once so that an absent key can be told apart from a present one. An
    // absent key gives missing; a value that does not convert gives T() instead. The fail-lock
    // limit below relies on this: with missing set to -1, it is -1 only when the helper sent no
    // such key.
    const auto it = reply.constFind(key);
    if (it == reply.constEnd()) {
        return missing;
    }
    // A local copy is needed because convert() changes the variant it is called on, and reply is
    // const.
    QVariant value = it.value();
    if (!value.convert(qMetaTypeId<T>())) {
        return T();
    }
    return value.value<T>();
}
}

// Re-reads the page from the system. Leaving new-user mode reloads the list, an empty filtered
// list resets the state, and otherwise the current row is read again.
void UserManagementModule::access()
{
    ui->usersGroupBox->setEnabled(true);
    messagesManager()->clearMessages();
    if (newUserMode) {
        userListModel->reload();
    }
    if (m_userProxyModel->rowCount() == 0) {
        stateWidget()->resetState();
        return;
    }
    // A valid current row is read directly, because setting it as current again would not change
    // the row. With no current row, the first row is selected and the selection change is left to
    // show it.
    const QModelIndex current = ui->usersListView->currentIndex();
    if (current.isValid()) {
        onCurrentRowChanged(current);
    } else {
        ui->usersListView->setCurrentIndex(m_userProxyModel->index(0, 0));
    }
}

void UserManagementModule::onCurrentRowChanged(const QModelIndex &index)
{
    // Counted so that reloadShownAccount can tell whether selecting a row already led here.
    ++m_rowsShown;
    // Drops a read still waiting for the account shown before, so its reply cannot fill in this
    // account.
    m_jobs->dropPendingRead();
    m_readWarning.clear();

    // When no account is behind the row, the form is emptied and locked and no read is started.
    UserInfo *user = userListModel->user(modelIndex(index));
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
    // A fail-log reset asked for on the previous account must not be sent with this account's
    // save.
    resetFailLogCount = false;

    // Collects a failure to read the limits file or to find the picture. Such a failure only
    // becomes a warning below, because the read still goes on, and it is also kept in
    // m_readWarning.
    QString errorText;
    LimitsParser limits;
    limits.readLimitsConf(errorText);
    // A null item means the limits set no maxlogins for this user, which is shown as Unlimited.
    m_maxLogins = limits.getItem(user->name(), QStringLiteral("maxlogins"));
    ui->maxLoginsDescriptionLabel->setText(m_maxLogins.isNull() ? i18nc("login number", "Unlimited") : m_maxLogins.toString());

    KAuth::Action action = HelperClient::action(QStringLiteral("access"));
    action.addArgument(ActionKey::user, ui->userNameLineEdit->text());
    action.addArgument(ActionKey::userIconPath, getUserIconFile(user->name(), errorText));
    addLocaleArguments(action);

    if (!errorText.isEmpty()) {
        m_readWarning = errorText;
        messagesManager()->newMessage(errorText, KCMMV::MessagesManager::Warning);
    }

    // When authorization is still needed, the page waits and the queue starts the read once
    // authorization is requested; otherwise the read starts now.
    if (action.status() == KAuth::Action::AuthRequiredStatus) {
        stateWidget()->waitState(KCMMV::AuthorizationState);
        m_jobs->readOnAuthorizationRequest(stateWidget(), action);
    } else {
        readUserParameters(action);
    }
}

void UserManagementModule::readUserParameters(KAuth::Action action)
{
    m_jobs->read(action);
}

// Only the reply of the latest read arrives here (HelperJobQueue).
void UserManagementModule::onReadUserParametersJobFinished(KJob *job)
{
    // On denial or error, m_helperValuesRead stays false from forgetHelperValues, so
    // saveIsPossible refuses to save defaults over the account and the editors stay disabled.
    // pendingUserName is dropped so that no jump to another account happens later.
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

    const QVariantMap reply = static_cast<HelperJob *>(job)->data();
    // From here on, saving is allowed and the editors that need these values work.
    m_helperValuesRead = true;
    ui->lockSettingsButton->setEnabled(true);
    setHelperEditorsEnabled(true);

    personal = replyValue<bool>(reply, ActionKey::personal);
    failLog = replyValue<int>(reply, ActionKey::failLog);
    maxFailLog = replyValue<int>(reply, ActionKey::maxFailLog);
    // An absent key gives -1, and the limit that counts is chosen from the three values. For
    // example: no lock key with maxFailLog 3 gives 3; personal with maxFailLog 0 and
    // maxFailLockLog 5 gives 5; personal with 3 and 5 gives 3; not personal with 3 and 5 gives 5.
    maxFailLockLog = replyValue<int>(reply, ActionKey::maxFailLockLog, -1);
    if (maxFailLockLog == -1) {
        failLimit = maxFailLog;
    } else if (personal) {
        failLimit = maxFailLog != 0 ? maxFailLog : maxFailLockLog;
    } else {
        failLimit = maxFailLockLog;
    }

    emptyPassword = replyValue<bool>(reply, ActionKey::emptyPassword);
    lockPassword = replyValue<bool>(reply, ActionKey::lockPassword);
    lockAccount = replyValue<bool>(reply, ActionKey::lockAccount);
    maxInterval = replyValue<qint64>(reply, ActionKey::maxInterval);
    minInterval = replyValue<qint64>(reply, ActionKey::minInterval);
    warningInterval = replyValue<qint64>(reply, ActionKey::warningInterval);
    inactiveInterval = replyValue<qint64>(reply, ActionKey::inactiveInterval);
    expireDate = replyValue<qint64>(reply, ActionKey::expireDate);

    QString errorText;
    // The last-login label says Not registered both when no time is known and when reading it
    // failed; a failure is also shown as a warning.
    const QString loginTime = getUserLoginTime(ui->userNameLineEdit->text(), errorText);
    ui->lastLoginDescriptionLabel->setText(!loginTime.isEmpty() && errorText.isEmpty() ? loginTime : i18nc("login time", "Not registered"));
    if (!errorText.isEmpty()) {
        messagesManager()->newMessage(errorText, KCMMV::MessagesManager::Warning);
    }

    // Runs before the expiry label is set below, and that later line replaces the expiry text
    // written here.
    updateDescriptions();

    // A feature may have come on after the page dropped its row: the value
    // is still read, there is just no row to show it in.
    if (qor_get_max_ilev() != 0) {
        iLevel = replyValue<quint32>(reply, ActionKey::iLevel);
    }

    // Capabilities are read whether or not their row still exists.
    linuxCapabilities = replyValue<quint64>(reply, ActionKey::linuxCapabilities);
    tovralCapabilities = replyValue<quint32>(reply, ActionKey::tovralCapabilities);
    // The label is null once an earlier read removed the row, so the removal happens at most once.
    if (ui->capabilitiesDescriptionLabel) {
        if (replyValue<bool>(reply, ActionKey::hideCapabilities)) {
            // This edition keeps no capabilities: the row goes for good.
            ui->additionalFormLayout->removeRow(ui->capabilitiesLabel);
            // removeRow() deletes the row's widgets. Every other use of these pointers checks for
            // null, so they must be cleared here.
            ui->capabilitiesLabel = nullptr;
            ui->capabilitiesLayout = nullptr;
            ui->capabilitiesDescriptionLabel = nullptr;
            ui->capabilitiesButton = nullptr;
        }
    }

    // With the feature off, these fields keep their earlier values, which forgetHelperValues set
    // to 0.
    if (tovral_mac_enabled() != 0) {
        minLevel = replyValue<quint8>(reply, ActionKey::minLevel);
        maxLevel = replyValue<quint8>(reply, ActionKey::maxLevel);
        minCategory = replyValue<quint64>(reply, ActionKey::minCategory);
        maxCategory = replyValue<quint64>(reply, ActionKey::maxCategory);
    }
    showParameterSummaries();

    ui->kioskDescriptionLabel->setText(replyValue<bool>(reply, ActionKey::kioskMode) ? i18n("Enabled") : i18n("Disabled"));
    // An expired account shows its real expiry here, not the day 0 of a
    // locked account that updateDescriptions() shows after an edit.
    ui->expirationDescriptionLabel->setText(expireDate < 0 ? i18nc("date", "Unlimited") : dateText(expireDate));

    // Absent or undecodable bytes leave the pixmap null, and the null pixmap is still passed on.
    QPixmap picture;
    const QByteArray pictureBytes = replyValue<QByteArray>(reply, ActionKey::userIcon);
    if (!pictureBytes.isEmpty()) {
        picture.loadFromData(pictureBytes);
    }
    setIconFromPixmap(picture);

    updateAdminCheckBox();
    stateWidget()->resetState();

    // The pending name is cleared before its account is selected, so the read that this selection
    // starts finds nothing pending.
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
        // viewIndex() clears a search that hides the account.
        if (found.isValid()) {
            ui->usersListView->setCurrentIndex(viewIndex(found));
        }
    }
}

// Builds the status texts from the fields alone, so it serves after an edit and for a new account
// as well as after a read.
void UserManagementModule::updateDescriptions()
{
    const QString password = emptyPassword ? i18n("Empty") : i18n("Assigned");
    ui->passwordDescriptionLabel->setText(lockPassword ? i18n("%1 (locked)", password) : password);

    // A failLimit below 1 means there is no limit. For example, failLog 3 with failLimit 3 reads
    // Locked, while failLog 9 with failLimit 0 stays Active.
    const bool active = !lockAccount && !lockPassword && (failLog < failLimit || failLimit < 1);
    ui->accountStatusLabel->setText(active ? i18nc("account", "Active") : i18nc("account", "Locked"));
    updateLoginReasons();

    // A locked account is shown with the expiry of day 0, not its stored date.
    if (lockAccount) {
        ui->expirationDescriptionLabel->setText(dateText(0));
    } else {
        ui->expirationDescriptionLabel->setText(expireDate < 0 ? i18nc("date", "Unlimited") : dateText(expireDate));
    }

    // The count turns red once it reaches a nonzero limit: 5/5 is red, while 4/5 and 5/0 are not.
    if (failLog != 0 && failLimit != 0 && failLog >= failLimit) {
        ui->failLogDescriptionLabel->setText(QStringLiteral("<b><font color=\"red\">%1</font></b>/%2").arg(failLog).arg(failLimit));
    } else {
        ui->failLogDescriptionLabel->setText(QStringLiteral("%1/%2").arg(failLog).arg(failLimit));
    }

    // A reset only makes sense when at least one failure is recorded.
    ui->resetLogButton->setEnabled(failLog >= 1);
}

void UserManagementModule::showParameterSummaries()
{
    // Each summary is written only when its row still exists and, for levels and categories, only
    // when the feature is on.
    if (ui->micDescriptionLabel && qor_get_max_ilev() != 0) {
        ui->micDescriptionLabel->setText(integrityLevelText(iLevel));
    }
    if (ui->capabilitiesDescriptionLabel) {
        ui->capabilitiesDescriptionLabel->setText(capabilitiesText(linuxCapabilities, tovralCapabilities));
    }
    if (ui->confidentialityDescriptionLabel && tovral_mac_enabled() != 0) {
        ui->confidentialityDescriptionLabel->setText(levelRangeText(minLevel, maxLevel));
        ui->categoriesDescriptionLabel->setText(categoryRangeText(minCategory, maxCategory));
    }
}

void UserManagementModule::updateLoginReasons()
{
    // The tooltip and the accessible description share one reasons text. It is built from the same
    // fields updateDescriptions uses, plus today's day count.
    LoginState state;
    state.lockPassword = lockPassword;
    state.emptyPassword = emptyPassword;
    state.lockAccount = lockAccount;
    state.expireDate = expireDate;
    state.failLog = failLog;
    state.failLimit = failLimit;
    // Derived from the same three values that chose failLimit when the account was read.
    state.failLimitFromFailLog = isFailLogLimit(personal, maxFailLog, maxFailLockLog);
    state.shell = ui->shellLineEdit->text();
    state.uid = uint(ui->uidSpinBox->value());
    state.maxLogins = m_maxLogins;
    const QString reasons = loginReasonsText(state, todayDayCount());
    ui->accountStatusLabel->setToolTip(reasons);
    ui->accountStatusLabel->setAccessibleDescription(reasons);
}

// Empties the form and drops any pending read. Callers that show no account also disable the group
// boxes themselves.
void UserManagementModule::clearForm()
{
    // A reply still on its way must not refill the emptied form.
    m_jobs->dropPendingRead();
    ui->userNameLineEdit->clear();
    // The value is set to 0 before clear() blanks the text, so the box holds 0 while showing
    // nothing.
    ui->uidSpinBox->setValue(0);
    ui->uidSpinBox->clear();
    ui->primaryGroupComboBox->clear();
    ui->primaryGroupLabel->clear();
    ui->homePathLineEdit->clear();
    ui->shellLineEdit->clear();
    ui->gecosLineEdit->clear();
    ui->groupsLabel->clear();
    ui->maxLoginsDescriptionLabel->clear();
    m_maxLogins.clear();
    forgetHelperValues();
    resetFailLogCount = false;
    // A picture chosen but not saved is dropped; storeUserIcon writes only a non-null one.
    userIcon = QPixmap();
}

void UserManagementModule::forgetHelperValues()
{
    // Cleared first so that saving is refused until a read of the newly shown account succeeds.
    m_helperValuesRead = false;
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
    // -1 marks an unknown value; for expireDate, updateDescriptions shows it as Unlimited.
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
    ui->accountStatusLabel->setToolTip(QString());
    ui->accountStatusLabel->setAccessibleDescription(QString());
    ui->lastLoginDescriptionLabel->clear();
    ui->failLogDescriptionLabel->clear();
    ui->expirationDescriptionLabel->clear();
    setIconFromPixmap(QPixmap());
    // The editors stay off until a successful read turns them back on.
    setHelperEditorsEnabled(false);
}

void UserManagementModule::showHelperValuesUnknown()
{
    // Shown after a failed read in place of the blanks forgetHelperValues left, so the values read
    // as unknown rather than empty.
    const QString unknown = i18nc("a value that could not be read", "Unknown");
    ui->passwordDescriptionLabel->setText(unknown);
    ui->accountStatusLabel->setText(unknown);
    ui->accountStatusLabel->setToolTip(QString());
    ui->accountStatusLabel->setAccessibleDescription(QString());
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
        // Entries can be null, as the capabilities button is once its row has been removed.
        if (editor) {
            editor->setEnabled(enabled);
        }
    }
}
