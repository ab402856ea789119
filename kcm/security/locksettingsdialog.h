// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's locking options: its own limit of failed logins
    and the delete-password, lock-password and lock-account switches.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class LockSettingsDialog;
}

class LockSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    LockSettingsDialog(bool deletePassword, bool lockPassword, bool lockAccount, int maxFailLog, QWidget *parent = nullptr);
    ~LockSettingsDialog() override;

    // For accounts that no global fail-lock limit applies to.
    void hideGlobalRestrictionHints();

    bool deletePassword() const;
    bool lockPassword() const;
    bool lockAccount() const;
    int maxFailLog() const;

private Q_SLOTS:
    void on_deletePasswordCheckBox_toggled(bool checked);

private:
    Ui::LockSettingsDialog *ui;
};
