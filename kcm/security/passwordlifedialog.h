// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's expiry date and password aging periods. Every
    value can be switched off; a value that is off reads as -1. The minimum
    period is kept from exceeding the maximum period through the spin boxes'
    bounds.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class PasswordLifeDialog;
}

class PasswordLifeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PasswordLifeDialog(QWidget *parent = nullptr);
    ~PasswordLifeDialog() override;

    // Days since 1970-01-01; negative means the account does not expire.
    void setExpireDate(qint64 days);
    void setMaxDays(qint64 days);
    void setMinDays(qint64 days);
    void setWarnDays(qint64 days);
    void setInactiveDays(qint64 days);

    qint64 maxDays() const;
    qint64 minDays() const;
    qint64 warnDays() const;
    qint64 inactiveDays() const;
    qint64 expireDate() const;

private Q_SLOTS:
    void updateIntervals();

private:
    Ui::PasswordLifeDialog *ui;
};
