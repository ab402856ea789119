// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's confidentiality level range; see macleveldialog.h.
*/

#include "macleveldialog.h"
#include "ui_macleveldialog.h"

using TovralQt5::MacLevelComboBox;

MacLevelDialog::MacLevelDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MacLevelDialog)
{
    ui->setupUi(this);
    ui->minLevelComboBox->rebuild();
    ui->maxLevelComboBox->rebuild();
    connect(ui->minLevelComboBox, &MacLevelComboBox::valueChanged, ui->maxLevelComboBox, &MacLevelComboBox::setMinimumValue);
    connect(ui->maxLevelComboBox, &MacLevelComboBox::valueChanged, ui->minLevelComboBox, &MacLevelComboBox::setMaximumValue);
}

MacLevelDialog::~MacLevelDialog()
{
    delete ui;
}

void MacLevelDialog::setLevels(uchar minLevel, uchar maxLevel)
{
    ui->minLevelComboBox->setValue(minLevel, false);
    ui->minLevelComboBox->setMaximumValue(maxLevel);
    ui->maxLevelComboBox->setValue(maxLevel, false);
    // Bound by the level the minimum widget settled on, not the one handed
    // in: for a pair with the minimum above the maximum the two differ, and
    // the maximum widget would refuse levels the minimum still allows.
    ui->maxLevelComboBox->setMinimumValue(ui->minLevelComboBox->value());
}

uchar MacLevelDialog::minLevel() const
{
    return ui->minLevelComboBox->value();
}

uchar MacLevelDialog::maxLevel() const
{
    return ui->maxLevelComboBox->value();
}
