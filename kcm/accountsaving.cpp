// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Saving the shown account, and creating a new one.
*/

#include "ui_usermanagementmodule.h"
#include "usermanagementmodule.h"

#include "formvalues.h"
#include "helperclient.h"
#include "helperjob.h"
#include "helperjobqueue.h"
#include "savearguments.h"
#include "usersearchproxymodel.h"

#include <KLocalizedString>
#include <KSqueezedTextLabel>

#include <QItemSelectionModel>
#include <QTimer>

#include <KAuth/ActionReply>
#include <QSortFilterProxyModel>

#include "accountserviceclient.h"
#include "actionkeys.h"
#include "formrows.h"
#include "groupinfo.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/statewidget.h"
#include "qorsecurity.h"
#include "userinfo.h"
#include "userlistmodel.h"

namespace
{
// The size a saved picture is scaled to fit for the icon. Keeping the aspect ratio, a 512x300
// picture becomes 256x150.
constexpr QSize pictureSize(256, 256);
}

// Checks run in this order: required fields first, then a name not in use for a new account, or
// values already read for an existing one.
bool UserManagementModule::saveIsPossible()
{
    const QString name = ui->userNameLineEdit->text();
    if (name.isEmpty() || ui->homePathLineEdit->text().isEmpty() || ui->shellLineEdit->text().isEmpty()) {
        messagesManager()->newMessage(i18n("Some of the required fields are empty."),
                                      KCMMV::MessagesManager::Warning,
                                      i18n("Please, specify user name, home directory and user shell."));
        return false;
    }
    if (newUserMode) {
        // A non-empty result means an account with this name already exists.
        if (!UserInfo::getUser(name).isEmpty()) {
            messagesManager()->newMessage(i18n("User with name \"%1\" is already exists.", name), KCMMV::MessagesManager::Warning);
            return false;
        }
        return true;
    }
    // Without the helper's values the parameters hold defaults: sending them
    // would overwrite the account's labels, capabilities, locks and aging.
    if (!m_helperValuesRead) {
        messagesManager()->newMessage(i18n("The settings of user \"%1\" have not been read from the system, so nothing was saved.", name),
                                      KCMMV::MessagesManager::Warning,
                                      i18n("Your changes stay on the page. Save again once the account has been read."));
        return false;
    }
    return true;
}

void UserManagementModule::change()
{
    if (!saveIsPossible()) {
        stateWidget()->resetState();
        // The shell clears the changed flag after this returns.
        QTimer::singleShot(0, this, &UserManagementModule::markAsChanged);
        return;
    }

    // The save is built from these values alone: the form's fields, plus the values read from the
    // helper or set for a new account.
    SaveValues values;
    values.newAccount = newUserMode;
    values.user = ui->userNameLineEdit->text();
    values.home = ui->homePathLineEdit->text();
    values.shell = ui->shellLineEdit->text();
    values.gecos = ui->gecosLineEdit->text();
    values.groups = groupList(ui->groupsLabel);
    values.uid = ui->uidSpinBox->value();
    const QVariant gid = ui->primaryGroupComboBox->currentData(Qt::UserRole);
    // The gid is set only when an item is selected and carries a group id; otherwise the default
    // in SaveValues stays.
    if (ui->primaryGroupComboBox->currentIndex() >= 0 && gid.isValid()) {
        values.gid = gid.toUInt();
    }
    values.moveHome = ui->moveHomeCheckBox->isChecked();
    values.createPrimaryGroup = ui->createPrimaryGroupCheckBox->isChecked();
    values.skelDir = newUserDefaults.skel();
    values.emptyPassword = emptyPassword;
    values.lockPassword = lockPassword;
    values.lockAccount = lockAccount;
    values.personal = personal;
    values.failLimit = failLimit;
    values.resetFailLogCount = resetFailLogCount;
    values.linuxCapabilities = linuxCapabilities;
    values.tovralCapabilities = tovralCapabilities;
    values.iLevel = iLevel;
    values.minLevel = minLevel;
    values.maxLevel = maxLevel;
    values.minCategory = minCategory;
    values.maxCategory = maxCategory;
    values.maxInterval = maxInterval;
    values.minInterval = minInterval;
    values.warningInterval = warningInterval;
    values.inactiveInterval = inactiveInterval;
    values.expireDate = expireDate;
    // Whether the features are on is taken at save time, not at the time the account was read.
    values.integrityLevels = qor_get_max_ilev() != 0;
    values.mandatoryAccessControl = tovral_mac_enabled() != 0;

    KAuth::Action action = HelperClient::action(saveVerb(values), saveArguments(values));
    addLocaleArguments(action);
    // Kept because the form may show another account by the time the result arrives; the result
    // handler takes this name and clears it.
    m_savingUserName = values.user;

    HelperJob *job = m_jobs->write(action);
    // The processing state is shown only when no authorization prompt comes first.
    if (action.status() == KAuth::Action::AuthorizedStatus) {
        stateWidget()->waitState(KCMMV::ProcessingState);
    }
    connect(job, &KJob::result, this, &UserManagementModule::onWriteUserParametersJobFinished);
    job->start();
}

void UserManagementModule::onWriteAuthorized()
{
    messagesManager()->clearMessages();
}

void UserManagementModule::onWriteUserParametersJobFinished(KJob *job)
{
    // Taken and cleared first so that every return path below leaves it empty.
    const QString savedName = m_savingUserName;
    m_savingUserName.clear();

    switch (job->error()) {
    case 0:
        break;
    case HelperJob::BusyGaveUpError:
        // The call never ran: the edits are still to be saved.
        messagesManager()->newMessage(i18n("The helper was busy with other requests and did not take the changes; nothing was changed. Save again."),
                                      KCMMV::MessagesManager::Error);
        // Keeps the edits marked as unsaved so that Save stays available.
        markAsChanged();
        stateWidget()->resetState();
        return;
    case HelperJob::ResultUnknownError:
        messagesManager()->newMessage(i18n("The helper did not answer in time: whether the changes of user \"%1\" were made is unknown. "
                                           "The account is read again from the system.",
                                           savedName),
                                      KCMMV::MessagesManager::Error);
        // Reloading puts the form back to what the system holds, whatever the helper did.
        reloadShownAccount(savedName);
        return;
    default:
        messagesManager()->newMessage(job->errorString(), KCMMV::MessagesManager::Error);
        // A refused add made no account: the new one stays on the form.
        if (newUserMode && job->error() != KAuth::ActionReply::AuthorizationDeniedError) {
            // The add leaves new-user mode: the list is read again, and the account is selected if
            // it exists.
            setNewUserMode(false);
            ui->usersGroupBox->setEnabled(true);
            ui->moveHomeCheckBox->setEnabled(false);
            userListModel->reload();
            // useradd may have made the account before a later step failed:
            // then the form shows what was left.
            const QModelIndex made = viewIndex(userListModel->findUser(savedName));
            if (made.isValid()) {
                // Signals are blocked so that only defaults() below starts the read, not the
                // selection change as well.
                const QSignalBlocker blocker(ui->usersListView->selectionModel());
                ui->usersListView->setCurrentIndex(made);
            }
            // The shell's load: reads the current row, or the first one.
            defaults();
        } else {
            // A denied add, or a failed change, keeps the edits on the page so they can be saved
            // again.
            markAsChanged();
        }
        stateWidget()->resetState();
        return;
    }

    const QVariantMap reply = static_cast<HelperJob *>(job)->data();
    const QStringList warnings = reply.value(ActionKey::warnings).toStringList();
    // Warnings come with a successful save and are shown without undoing it.
    if (!warnings.isEmpty()) {
        messagesManager()->newMessage(warnings.join(QLatin1String("<br>")), KCMMV::MessagesManager::Warning);
    }

    if (newUserMode) {
        // The name in the reply is preferred, with the name that was sent as the fallback.
        const QString name = reply.value(ActionKey::user, savedName).toString();
        storeUserIcon(name);
        finishAdd(reply);
        ui->moveHomeCheckBox->setEnabled(false);
        ui->usersGroupBox->setEnabled(true);
        stateWidget()->resetState();
        return;
    }

    storeUserIcon(savedName);
    // The records are gone now; a later save must not clear newer ones.
    resetFailLogCount = false;
    // Refreshes the saved account's entry from the system.
    userListModel->reloadUser(savedName);
    ui->moveHomeCheckBox->setEnabled(false);
    ui->usersGroupBox->setEnabled(true);
    UserInfo *user = currentUser();
    // The form is refreshed only when it still shows the saved account; after a switch, it already
    // belongs to another account.
    if (user && user->name() == savedName && ui->userNameLineEdit->text() == savedName) {
        updateDescriptions();
        ui->primaryGroupComboBox->clear();
        // The group list is refilled, because the primary group may have changed.
        fillPrimaryGroupComboBox(*user);
    }
    stateWidget()->resetState();
}

// Writes the picture chosen on the form for the account; when none was chosen, nothing happens.
void UserManagementModule::storeUserIcon(const QString &name)
{
    if (userIcon.isNull()) {
        return;
    }
    // The button's icon is cleared before writing; on success, it shows the saved picture scaled
    // to pictureSize.
    ui->userIconButton->setIcon(QIcon());
    QString errorText;
    if (setUserIcon(name, userIcon, errorText)) {
        setIconFromPixmap(userIcon.scaled(pictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        // A failed picture write is only a warning, because the account itself was saved.
        messagesManager()->newMessage(errorText, KCMMV::MessagesManager::Warning);
    }
    // Dropped either way, so a later save does not write it again.
    userIcon = QPixmap();
}

// Shows the account just made and then sets its password.
void UserManagementModule::finishAdd(const QVariantMap &reply)
{
    const QString name = reply.value(ActionKey::user).toString();
    setNewUserMode(false);
    userListModel->reload();
    // If the filter hides the new account, the filter is switched to All and the search is
    // repeated.
    QModelIndex found = userListModel->findUser(name);
    if (!found.isValid()) {
        // "All"; its handler shows the list's first account.
        ui->userFilterComboBox->setCurrentIndex(0);
        found = userListModel->findUser(name);
    }
    if (found.isValid()) {
        ui->usersListView->setCurrentIndex(viewIndex(found));
    } else {
        // When the account still cannot be found, the form is emptied and locked.
        ui->userGeneralGroupBox->setEnabled(false);
        ui->lockSettingsButton->setEnabled(false);
        clearForm();
    }
    // The password is set for the account just made, never for whichever
    // account the list happens to show.
    UserInfo *user = currentUser();
    // Nothing more happens when another account is shown or the password program does not succeed.
    if (!user || user->name() != name || !runPasswordProgram(name)) {
        return;
    }
    // The read started above may have seen the account before its password.
    onCurrentRowChanged(ui->usersListView->currentIndex());
}

// Reads the list again and shows the named account, or the first row when that account is gone.
void UserManagementModule::reloadShownAccount(const QString &name)
{
    if (newUserMode) {
        setNewUserMode(false);
    }
    // A picture chosen before the unknown outcome is dropped, not written later.
    userIcon = QPixmap();
    ui->usersGroupBox->setEnabled(true);
    userListModel->reload();
    QModelIndex row = viewIndex(userListModel->findUser(name));
    if (!row.isValid()) {
        row = m_userProxyModel->index(0, 0);
    }
    // If setCurrentIndex changed the row, onCurrentRowChanged has already run and raised the
    // count, for example from 7 to 8. If the row was already current, the count stays at 7 and the
    // row is read directly.
    const quint64 shownBefore = m_rowsShown;
    ui->usersListView->setCurrentIndex(row);
    if (m_rowsShown == shownBefore) {
        onCurrentRowChanged(row);
    }
    stateWidget()->resetState();
}

void UserManagementModule::on_addUserButton_clicked()
{
    // New-user mode and clearForm come first, because clearForm disables the editors; they are
    // turned back on below.
    setNewUserMode(true);
    clearForm();
    // The new account's values are the defaults below, not a read.
    ui->userGeneralGroupBox->setEnabled(true);
    ui->lockSettingsButton->setEnabled(true);
    setHelperEditorsEnabled(true);
    // A new account has no failures to reset.
    ui->resetLogButton->setEnabled(false);

    // A new account starts with a locked password.
    lockPassword = true;
    ui->uidSpinBox->setValue(-1);
    ui->shellLineEdit->setText(newUserDefaults.shell());
    ui->createPrimaryGroupCheckBox->setChecked(newUserDefaults.userGroups());
    ui->primaryGroupLabel->setVisible(newUserDefaults.userGroups());

    ui->primaryGroupComboBox->clear();
    const QList<GroupInfo> groups = GroupInfo::getGroups();
    for (const GroupInfo &group : groups) {
        ui->primaryGroupComboBox->addItem(group.isSystem() ? systemGroupIcon : groupIcon, group.name(), group.gid());
    }
    if (!newUserDefaults.userGroups()) {
        // The defaults' users group is looked up by exact, case-sensitive name; when it is absent,
        // the first group is taken.
        const int usersGroup = ui->primaryGroupComboBox->findText(newUserDefaults.usersGroup(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        ui->primaryGroupComboBox->setCurrentIndex(usersGroup >= 0 ? usersGroup : 0);
    }
    if (newUserDefaults.addExtraGroups()) {
        ui->groupsLabel->setText(newUserDefaults.extraGroups().join(QLatin1Char(',')));
    }
    updateAdminCheckBox();
    takeRandomUserIcon(false);

    // Aging values come from the new-user defaults, not from a read.
    minInterval = newUserDefaults.passMinDays();
    maxInterval = newUserDefaults.passMaxDays();
    warningInterval = newUserDefaults.passWarnAge();
    inactiveInterval = newUserDefaults.inactive();
    expireDate = newUserDefaults.expire();
    // The new account starts with the values above and no labels or
    // capabilities; its summaries say so instead of staying blank.
    updateDescriptions();
    showParameterSummaries();
    // Marks the page as changed so that the new account can be saved.
    markAsChanged();
}

// Switches the form between a new account and an existing one. In new-user mode, the list is
// disabled and the name and uid become editable.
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
        m_jobs->dropPendingRead();
        setHelperEditorsEnabled(true);
        ui->resetLogButton->setEnabled(false);
        ui->createPrimaryGroupCheckBox->show();
        // Rows that have no value for an account not yet made are hidden.
        hideFormRow(ui->formLayout, ui->passwordLayout);
        hideFormRow(ui->formLayout, ui->lastLoginLayout);
        hideFormRow(ui->additionalFormLayout, ui->maxLoginsLayout);
        hideFormRow(ui->additionalFormLayout, ui->kioskLayout);
        // A row for the new name is placed in the list and selected with signals blocked, so no
        // read starts for it.
        const QModelIndex row = userListModel->setNewUserName(QString());
        const QSignalBlocker blocker(ui->usersListView->selectionModel());
        ui->usersListView->setCurrentIndex(viewIndex(row));
    } else {
        ui->createPrimaryGroupCheckBox->hide();
        ui->createPrimaryGroupCheckBox->setChecked(false);
        ui->primaryGroupLabel->hide();
        // The rows come back at their positions in each layout.
        showFormRow(ui->formLayout, ui->passwordLabel, ui->passwordLayout, 2);
        showFormRow(ui->formLayout, ui->lastLoginLabel, ui->lastLoginLayout, 5);
        showFormRow(ui->additionalFormLayout, ui->maxLoginsLabel, ui->maxLoginsLayout, 5);
        showFormRow(ui->additionalFormLayout, ui->kioskLabel, ui->kioskLayout, 6);
    }
}

void UserManagementModule::onNewUserNameEdited(const QString &text)
{
    if (!newUserMode) {
        return;
    }
    // With one group per user, the primary group carries the user's name.
    if (newUserDefaults.userGroups()) {
        ui->primaryGroupLabel->setText(text);
    }
    // The home directory follows the typed name: a home base of /home and the name guest give
    // /home/guest.
    ui->homePathLineEdit->setText(QStringLiteral("%1/%2").arg(newUserDefaults.homeBase(), text));
    ui->gecosLineEdit->setText(text);
    // The new account's row follows the typed name, again without starting a read.
    const QModelIndex row = userListModel->setNewUserName(text);
    const QSignalBlocker blocker(ui->usersListView->selectionModel());
    ui->usersListView->setCurrentIndex(viewIndex(row));
}
