// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's confidentiality level range. Each level widget
    bounds the other, so the minimum never exceeds the maximum.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class MacLevelDialog;
}

class MacLevelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MacLevelDialog(QWidget *parent = nullptr);
    ~MacLevelDialog() override;

    void setLevels(uchar minLevel, uchar maxLevel);
    uchar minLevel() const;
    uchar maxLevel() const;

private:
    Ui::MacLevelDialog *ui;
};
