// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Asks for an account's new password twice, rates it while it is typed and
    sets it when accepted. The dialog closes with Accepted only once the
    password is stored; a failure keeps it open with the reason shown.
*/

#pragma once

#include "passwordquality.h"

#include <QDialog>

namespace Ui
{
class PasswordDialog;
}

class PasswordDialog : public QDialog
{
    Q_OBJECT

public:
    // accountName as UTF-8 bytes, already checked to be a sane name.
    explicit PasswordDialog(const QByteArray &accountName, QWidget *parent = nullptr, const QString &qualityConfigFile = QString());
    ~PasswordDialog() override;

    void accept() override;
    // Empties both fields whichever way the dialog ends.
    void done(int result) override;

private Q_SLOTS:
    void updateState();

private:
    // Both fields agree and are not empty, and the password is acceptable or
    // the administrator chose to use it anyway.
    bool passwordUsable() const;

    Ui::PasswordDialog *ui;
    QByteArray m_accountName;
    PasswordQuality m_quality;
    PasswordQuality::Rating m_rating;
};
