// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's locking options; see locksettingsdialog.h.
*/

#include "locksettingsdialog.h"
#include "ui_locksettingsdialog.h"

#include <KLocalizedString>

LockSettingsDialog::LockSettingsDialog(bool deletePassword, bool lockPassword, bool lockAccount, int maxFailLog, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::LockSettingsDialog)
{
    ui->setupUi(this);
    ui->deletePasswordCheckBox->setChecked(deletePassword);
    // The stored lock state wins over the tick that the line above may have
    // given; the box stays greyed out while the password is deleted.
    ui->lockPasswordCheckBox->setChecked(lockPassword);
    ui->lockAccountCheckBox->setChecked(lockAccount);
    ui->failLogSpinBox->setValue(maxFailLog);
    ui->failLogSpinBox->setToolTip(i18n("Global restriction is enabled. To not limit this user, set a higher value, for example 32767."));
}

LockSettingsDialog::~LockSettingsDialog()
{
    delete ui;
}

void LockSettingsDialog::hideGlobalRestrictionHints()
{
    ui->labelZeroValueTooltipLabel->hide();
    ui->failLogSpinBox->setToolTip(QString());
}

bool LockSettingsDialog::deletePassword() const
{
    return ui->deletePasswordCheckBox->isChecked();
}

bool LockSettingsDialog::lockPassword() const
{
    return ui->lockPasswordCheckBox->isChecked();
}

bool LockSettingsDialog::lockAccount() const
{
    return ui->lockAccountCheckBox->isChecked();
}

int LockSettingsDialog::maxFailLog() const
{
    return ui->failLogSpinBox->value();
}

void LockSettingsDialog::on_deletePasswordCheckBox_toggled(bool checked)
{
    // Without a password, entrance is locked anyway.
    if (checked) {
        ui->lockPasswordCheckBox->setChecked(true);
    }
    ui->lockPasswordCheckBox->setEnabled(!checked);
}
