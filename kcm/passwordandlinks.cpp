// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The password program, the reset of failed logins, and the links to the
    sibling modules for groups, the graphical kiosk and the login limits.
*/

#include "ui_usermanagementmodule.h"
#include "usermanagementmodule.h"

#include "formvalues.h"

#include <KLocalizedString>
#include <KSqueezedTextLabel>

#include <QProcess>

#include "groupinfo.h"
#include "groupselectdialog.h"
#include "kcmframework/kcmoduleswitcher.h"
#include "kcmframework/messagesmanager.h"
#include "userinfo.h"

bool UserManagementModule::runPasswordProgram(const QString &name)
{
    // Blocks the page until the program ends; a program that is missing,
    // crashes or fails leaves everything as it was.
    return QProcess::execute(QStringLiteral("nimba-su"), {QStringLiteral("nimba-passwd"), name}) == 0;
}

void UserManagementModule::on_passwordButton_clicked()
{
    const UserInfo *user = currentUser();
    if (!user || !runPasswordProgram(user->name())) {
        return;
    }
    emptyPassword = false;
    lockPassword = false;
    updateDescriptions();
}

void UserManagementModule::on_resetLogButton_clicked()
{
    resetFailLogCount = true;
    failLog = 0;
    messagesManager()->newMessage(i18n("Login failures conter has been reset. Press \"OK\" or \"Apply\" to save changes."),
                                  KCMMV::MessagesManager::Information);
    updateDescriptions();
    markAsChanged();
}

void UserManagementModule::on_groupsButton_clicked()
{
    const UserInfo *user = currentUser();
    QString primaryGroup;
    if (user) {
        primaryGroup = user->primaryGroup().name();
    } else if (newUserMode) {
        // The account is not made yet: its primary group is the one it will get.
        primaryGroup = ui->createPrimaryGroupCheckBox->isChecked() ? ui->userNameLineEdit->text() : ui->primaryGroupComboBox->currentText();
    } else {
        return;
    }
    GroupSelectDialog dialog(primaryGroup, groupList(ui->groupsLabel));
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const QString activated = dialog.activatedGroupName();
    if (!activated.isEmpty()) {
        KCMMV::KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("morvel_kcm_groups"), "selectGroup", Q_ARG(QString, activated));
        return;
    }
    ui->groupsLabel->setText(dialog.selectedGroupNames().join(QLatin1Char(',')));
    updateAdminCheckBox();
    markAsChanged();
}

void UserManagementModule::on_kioskButton_clicked()
{
    KCMMV::KCModulesSwitcher::gotoKCModuleAndCallMethod(QStringLiteral("morvel_kcm_graphics_kiosk"),
                                                        "selectProfile",
                                                        Q_ARG(QString, ui->userNameLineEdit->text()),
                                                        Q_ARG(bool, false));
}

void UserManagementModule::onMaxLoginsButtonClicked()
{
    KCMMV::KCModulesSwitcher::gotoKCModule(QStringLiteral("morvel_kcm_limits"));
}
