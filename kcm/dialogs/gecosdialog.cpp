// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's GECOS field; see gecosdialog.h.
*/

#include "gecosdialog.h"
#include "ui_gecosdialog.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace
{
constexpr int PartCount = 5;
constexpr int HomePhonePart = 3;
constexpr int OtherPart = 4;
const QLatin1Char separator(',');
}

GecosDialog::GecosDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::GecosDialog)
    , m_validator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^,]*")), this))
{
    ui->setupUi(this);
    m_lineEdits = {ui->fullNameLineEdit, ui->roomLineEdit, ui->workPhoneLineEdit, ui->homePhoneLineEdit, ui->otherLineEdit};
    for (QLineEdit *lineEdit : qAsConst(m_lineEdits)) {
        lineEdit->setValidator(m_validator);
    }
}

GecosDialog::~GecosDialog()
{
    delete ui;
}

void GecosDialog::setGecos(const QString &text)
{
    for (QLineEdit *lineEdit : qAsConst(m_lineEdits)) {
        lineEdit->clear();
    }
    QStringList parts = text.split(separator);
    // Four parts are name, room, work phone and other: gecos() leaves an
    // empty home phone out.
    if (parts.size() == 4) {
        parts.insert(HomePhonePart, QString());
    }
    for (int i = 0; i < parts.size() && i < PartCount; ++i) {
        m_lineEdits.at(i)->setText(parts.at(i).simplified());
    }
    // Other keeps the whole tail, commas included.
    if (parts.size() > PartCount) {
        ui->otherLineEdit->setText(parts.mid(OtherPart).join(separator));
    }
}

QString GecosDialog::gecos() const
{
    const QString other = ui->otherLineEdit->text();
    QStringList parts;
    for (int i = 0; i < m_lineEdits.size(); ++i) {
        const QString text = m_lineEdits.at(i)->text();
        // An empty home phone is left out, but only while Other holds no
        // comma: otherwise the text would be read back with the start of
        // Other as the home phone.
        if (i == HomePhonePart && text.isEmpty() && !other.contains(separator)) {
            continue;
        }
        parts.append(text.simplified());
    }
    return parts.join(separator);
}

int GecosDialog::exec()
{
    ui->fullNameLineEdit->setFocus();
    ui->fullNameLineEdit->selectAll();
    return QDialog::exec();
}
