// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Removing the shown account.
*/

#include "ui_usermanagementmodule.h"
#include "usermanagementmodule.h"

#include "helperclient.h"
#include "helperjob.h"
#include "helperjobqueue.h"

#include <KLocalizedString>

#include <QPersistentModelIndex>

#include "actionkeys.h"
#include "kcmframework/messagesmanager.h"
#include "removeuserdialog.h"
#include "userlistmodel.h"

void UserManagementModule::on_removeUserButton_clicked()
{
    // The name typed for an account not made yet may be another account's.
    if (newUserMode) {
        return;
    }
    const QModelIndex current = ui->usersListView->currentIndex();
    if (!current.isValid()) {
        return;
    }
    // The list may change while the dialog and the helper wait.
    const QPersistentModelIndex row(modelIndex(current));
    // The name is taken from the form before the dialog opens; the helper call and the checks
    // after it use this name.
    const QString name = ui->userNameLineEdit->text();

    RemoveUserDialog dialog(this);
    dialog.setDescription(i18n("Are you sure you want to remove user \"%1\"?", name));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }

    const QVariantMap arguments{
        {ActionKey::user, name},
        {ActionKey::removeHome, dialog.removeHome()},
        {ActionKey::force, dialog.force()},
    };
    KAuth::Action action = HelperClient::action(QStringLiteral("remove"), arguments);
    addLocaleArguments(action);
    // exec() waits until the helper has answered, so the result is known before the list is
    // touched.
    HelperJob *job = m_jobs->remove(action);
    job->exec();

    switch (job->error()) {
    case 0:
        break;
    // The call never ran, so the list is left as it is.
    case HelperJob::BusyGaveUpError:
        messagesManager()->newMessage(i18n("The helper was busy with other requests; user \"%1\" was not removed.", name), KCMMV::MessagesManager::Error);
        return;
    case HelperJob::ResultUnknownError:
        messagesManager()->newMessage(i18n("The helper did not answer in time: whether user \"%1\" was removed is unknown. "
                                           "The list is read again from the system.",
                                           name),
                                      KCMMV::MessagesManager::Error);
        // The outcome is unknown, so the list is read again from the system.
        reloadShownAccount(name);
        return;
    default:
        messagesManager()->newMessage(job->errorString(), KCMMV::MessagesManager::Error);
        return;
    }

    // The account is gone; what userdel could not clean up is said here.
    const QStringList warnings = job->data().value(ActionKey::warnings).toStringList();
    if (!warnings.isEmpty()) {
        messagesManager()->newMessage(warnings.join(QLatin1String("<br>")), KCMMV::MessagesManager::Warning);
    }
    // The persistent row still points at the removed account only if the list kept its place;
    // otherwise the account is refreshed by name instead.
    const UserInfo *removed = userListModel->user(row);
    if (removed && removed->name() == name) {
        userListModel->removeRows(row.row(), 1);
    } else {
        userListModel->reloadUser(name);
    }
}
