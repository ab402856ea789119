// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's integrity level; see macileveldialog.h.
*/

#include "macileveldialog.h"
#include "ui_macileveldialog.h"

MacILevelDialog::MacILevelDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MacILevelDialog)
{
    ui->setupUi(this);
    ui->iLevelComboBox->rebuild();
}

MacILevelDialog::~MacILevelDialog()
{
    delete ui;
}

void MacILevelDialog::setILevel(uint level)
{
    ui->iLevelComboBox->setValue(level, false);
}

uint MacILevelDialog::iLevel() const
{
    return ui->iLevelComboBox->value();
}
