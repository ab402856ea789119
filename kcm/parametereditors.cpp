// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The editors of the account's parameters: each dialog gets the current
    values and, when accepted, gives them back to the page.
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

void UserManagementModule::on_gecosButton_clicked()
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

void UserManagementModule::on_capabilitiesButton_clicked()
{
}

void UserManagementModule::on_lockSettingsButton_clicked()
{
}

void UserManagementModule::on_expirationButton_clicked()
{
}

void UserManagementModule::on_userIconButton_clicked()
{
}

void UserManagementModule::on_adminCheckBox_clicked(bool checked)
{
    Q_UNUSED(checked)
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
