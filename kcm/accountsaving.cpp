// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Saving the shown account, and creating a new one.
*/

#include "usermanagementmodule.h"
#include "ui_usermanagementmodule.h"

#include "formvalues.h"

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
#include "actionkeys.h"

void UserManagementModule::change()
{
}

void UserManagementModule::onWriteUserParametersJobFinished(KJob *job)
{
    Q_UNUSED(job)
}

void UserManagementModule::on_addUserButton_clicked()
{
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
        ui->usersListView->setCurrentIndex(viewIndex(row));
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
    ui->usersListView->setCurrentIndex(viewIndex(row));
}
