// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's expiry date and password aging; see
    passwordlifedialog.h.
*/

#include "passwordlifedialog.h"
#include "ui_passwordlifedialog.h"

#include <QCheckBox>
#include <QSpinBox>

#include <limits>

namespace
{
constexpr int HighestDays = 99999;

// The day counts share their origin with the shadow database.
QDate epoch()
{
    return QDate(1970, 1, 1);
}

void setDays(QCheckBox *checkBox, QSpinBox *spinBox, qint64 days, int notSetValue)
{
    checkBox->setChecked(days >= 0);
    // Narrowing a 64-bit count to the spin box's int must not wrap round.
    const qint64 shown = days >= 0 ? qMin<qint64>(days, std::numeric_limits<int>::max()) : notSetValue;
    spinBox->setValue(static_cast<int>(shown));
}

qint64 days(const QCheckBox *checkBox, const QSpinBox *spinBox)
{
    return checkBox->isChecked() ? spinBox->value() : -1;
}
}

PasswordLifeDialog::PasswordLifeDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::PasswordLifeDialog)
{
    ui->setupUi(this);
    connect(ui->minCheckBox, &QCheckBox::toggled, this, &PasswordLifeDialog::updateIntervals);
    connect(ui->maxCheckBox, &QCheckBox::toggled, this, &PasswordLifeDialog::updateIntervals);
    connect(ui->minSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &PasswordLifeDialog::updateIntervals);
    connect(ui->maxSpinBox, qOverload<int>(&QSpinBox::valueChanged), this, &PasswordLifeDialog::updateIntervals);
}

PasswordLifeDialog::~PasswordLifeDialog()
{
    delete ui;
}

void PasswordLifeDialog::setExpireDate(qint64 days)
{
    ui->expireAccountCheckBox->setChecked(days >= 0);
    if (days < 0) {
        ui->expireAccountDateEdit->setDate(QDate::currentDate());
        return;
    }
    // A count beyond the calendar's range shows as the latest date there is,
    // not as whatever the editor held before.
    QDate date = epoch().addDays(days);
    if (!date.isValid() || date > ui->expireAccountDateEdit->maximumDate()) {
        date = ui->expireAccountDateEdit->maximumDate();
    }
    ui->expireAccountDateEdit->setDate(date);
}

void PasswordLifeDialog::setMaxDays(qint64 days)
{
    setDays(ui->maxCheckBox, ui->maxSpinBox, days, 20);
}

void PasswordLifeDialog::setMinDays(qint64 days)
{
    setDays(ui->minCheckBox, ui->minSpinBox, days, 10);
}

void PasswordLifeDialog::setWarnDays(qint64 days)
{
    setDays(ui->warningCheckBox, ui->warningSpinBox, days, 19);
}

void PasswordLifeDialog::setInactiveDays(qint64 days)
{
    setDays(ui->inactiveCheckBox, ui->inactiveSpinBox, days, 1000);
}

qint64 PasswordLifeDialog::maxDays() const
{
    return days(ui->maxCheckBox, ui->maxSpinBox);
}

qint64 PasswordLifeDialog::minDays() const
{
    return days(ui->minCheckBox, ui->minSpinBox);
}

qint64 PasswordLifeDialog::warnDays() const
{
    return days(ui->warningCheckBox, ui->warningSpinBox);
}

qint64 PasswordLifeDialog::inactiveDays() const
{
    return days(ui->inactiveCheckBox, ui->inactiveSpinBox);
}

qint64 PasswordLifeDialog::expireDate() const
{
    if (!ui->expireAccountCheckBox->isChecked()) {
        return -1;
    }
    // The editor offers no date before the epoch, so a chosen date never
    // turns into a negative count, which would read as "never expires".
    return epoch().daysTo(ui->expireAccountDateEdit->date());
}

void PasswordLifeDialog::updateIntervals()
{
    const qint64 max = maxDays();
    ui->minSpinBox->setMaximum(max >= 0 ? static_cast<int>(max) : HighestDays);
    const qint64 min = minDays();
    ui->maxSpinBox->setMinimum(min >= 0 ? static_cast<int>(min) : 0);
}
