// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Confirmation before an account is removed; see removeuserdialog.h.
*/

#include "removeuserdialog.h"
#include "ui_removeuserdialog.h"

RemoveUserDialog::RemoveUserDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::RemoveUserDialog)
{
    ui->setupUi(this);
}

RemoveUserDialog::~RemoveUserDialog()
{
    delete ui;
}

void RemoveUserDialog::setDescription(const QString &text)
{
    ui->descriptionLabel->setText(text);
}

bool RemoveUserDialog::removeHome() const
{
    return ui->removeHomeCheckBox->isChecked();
}

bool RemoveUserDialog::force() const
{
    return ui->forceCheckBox->isChecked();
}
