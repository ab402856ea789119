// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's confidentiality category range; see
    maccategorydialog.h.
*/

#include "maccategorydialog.h"
#include "ui_maccategorydialog.h"

#include <QListWidgetItem>

using TovralQt5::MacCategoryListWidget;

MacCategoryDialog::MacCategoryDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::MacCategoryDialog)
{
    ui->setupUi(this);
    ui->minCategoryListWidget->rebuild();
    ui->maxCategoryListWidget->rebuild();
    connectMinimum();
    connectMaximum();
}

MacCategoryDialog::~MacCategoryDialog()
{
    delete ui;
}

void MacCategoryDialog::connectMinimum()
{
    connect(ui->minCategoryListWidget, &MacCategoryListWidget::valueChanged, this, &MacCategoryDialog::onMinCategoryChanged);
}

void MacCategoryDialog::connectMaximum()
{
    connect(ui->maxCategoryListWidget, &MacCategoryListWidget::valueChanged, this, &MacCategoryDialog::onMaxCategoryChanged);
}

void MacCategoryDialog::setCategories(mac_cat_t minCategories, mac_cat_t maxCategories)
{
    // The widgets report these changes, and the slots make the pair consistent.
    ui->minCategoryListWidget->setValue(minCategories);
    ui->maxCategoryListWidget->setValue(maxCategories);
}

mac_cat_t MacCategoryDialog::minCategories() const
{
    return ui->minCategoryListWidget->value();
}

mac_cat_t MacCategoryDialog::maxCategories() const
{
    return ui->maxCategoryListWidget->value();
}

void MacCategoryDialog::onMinCategoryChanged(mac_cat_t newMinCat)
{
    // Silence the other widget so that widening it does not call back.
    disconnect(ui->maxCategoryListWidget, nullptr, this, nullptr);
    ui->maxCategoryListWidget->setValue(ui->maxCategoryListWidget->value() | newMinCat);
    connectMaximum();
}

void MacCategoryDialog::onMaxCategoryChanged(mac_cat_t newMaxCat)
{
    const mac_cat_t minimum = ui->minCategoryListWidget->value();
    disconnect(ui->minCategoryListWidget, nullptr, this, nullptr);
    // setValue only promises to tick, so clear the ticks that must go first.
    for (int row = 0; row < ui->minCategoryListWidget->count(); ++row) {
        ui->minCategoryListWidget->item(row)->setCheckState(Qt::Unchecked);
    }
    ui->minCategoryListWidget->setValue(minimum & newMaxCat);
    connectMinimum();
}
