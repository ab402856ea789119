// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's integrity level.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class MacILevelDialog;
}

class MacILevelDialog : public QDialog
{
    Q_OBJECT

public:
    explicit MacILevelDialog(QWidget *parent = nullptr);
    ~MacILevelDialog() override;

    void setILevel(uint level);
    uint iLevel() const;

private:
    Ui::MacILevelDialog *ui;
};
