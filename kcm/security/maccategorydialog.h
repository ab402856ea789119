// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's confidentiality category range. The minimum set is
    kept inside the maximum set: a category added to the minimum joins the
    maximum, one removed from the maximum leaves the minimum.
*/

#pragma once

#include <QDialog>

#include <qorsecurity.h>

namespace Ui
{
class MacCategoryDialog;
}

class MacCategoryDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MacCategoryDialog(QWidget *parent = nullptr);
    ~MacCategoryDialog() override;

    void setCategories(mac_cat_t minCategories, mac_cat_t maxCategories);
    mac_cat_t minCategories() const;
    mac_cat_t maxCategories() const;

private Q_SLOTS:
    void onMinCategoryChanged(mac_cat_t newMinCat);
    void onMaxCategoryChanged(mac_cat_t newMaxCat);

private:
    void connectMinimum();
    void connectMaximum();

    Ui::MacCategoryDialog *ui;
};
