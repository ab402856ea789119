// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "passworddialog.h"
#include "ui_passworddialog.h"

#include "passwordchange.h"
#include "secretwipe.h"

#include <KLocalizedString>

#include <QPushButton>

// An empty qualityConfigFile leaves PasswordQuality to read libpwquality's default configuration.
PasswordDialog::PasswordDialog(const QByteArray &accountName, QWidget *parent, const QString &qualityConfigFile)
    : QDialog(parent)
    , ui(new Ui::PasswordDialog)
    , m_accountName(accountName)
    , m_quality(qualityConfigFile)
{
    ui->setupUi(this);
    const QString name = QString::fromUtf8(accountName);
    setWindowTitle(i18n("New Password"));
    ui->accountLabel->setText(i18n("Enter the new password of the account \"%1\".", name));
    // When the dictionary check had to be turned off because the dictionary could not be loaded,
    // the prompt says so.
    if (!m_quality.dictionaryAvailable()) {
        ui->accountLabel->setText(ui->accountLabel->text() + QLatin1Char('\n') + i18n("Passwords are not checked against a dictionary: it cannot be loaded."));
    }
    connect(ui->passwordLineEdit, &QLineEdit::textChanged, this, &PasswordDialog::updateState);
    connect(ui->confirmLineEdit, &QLineEdit::textChanged, this, &PasswordDialog::updateState);
    connect(ui->acceptWeakCheckBox, &QCheckBox::toggled, this, &PasswordDialog::updateState);
    // Running once here makes OK start disabled and the override box start hidden, before anything
    // is typed.
    updateState();
}

PasswordDialog::~PasswordDialog()
{
    delete ui;
}

void PasswordDialog::updateState()
{
    const QString password = ui->passwordLineEdit->text();
    if (password.isEmpty()) {
        m_rating = PasswordQuality::Rating();
        ui->qualityLabel->clear();
    } else {
        // The UTF-8 copy exists only for the check and is wiped right after, so no extra copy of
        // the secret is left in freed memory.
        QByteArray bytes = password.toUtf8();
        m_rating = m_quality.rate(bytes, m_accountName);
        SecretWipe::wipe(bytes);
        ui->qualityLabel->setText(m_rating.acceptable ? i18n("Quality score: %1 of 100.", m_rating.score)
                                                      : i18n("This password is not good enough: %1", m_rating.message));
    }
    ui->qualityBar->setValue(m_rating.score);

    // The override box appears only for a typed password that libpwquality rejects. Hiding it also
    // unticks it, so a later weak password has to be confirmed again.
    const bool weak = !password.isEmpty() && !m_rating.acceptable;
    ui->acceptWeakCheckBox->setVisible(weak);
    if (!weak) {
        ui->acceptWeakCheckBox->setChecked(false);
    }

    const QString confirmation = ui->confirmLineEdit->text();
    // A mismatch is reported only once the confirmation holds text, so no message shows while the
    // first field is still being filled.
    ui->messageLabel->setText(!confirmation.isEmpty() && confirmation != password ? i18n("The passwords do not match.") : QString());
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(passwordUsable());
}

bool PasswordDialog::passwordUsable() const
{
    const QString password = ui->passwordLineEdit->text();
    if (password.isEmpty() || ui->confirmLineEdit->text() != password) {
        return false;
    }
    return m_rating.acceptable || ui->acceptWeakCheckBox->isChecked();
}

void PasswordDialog::accept()
{
    // The OK button is disabled meanwhile, but accept() can come from
    // elsewhere (the Enter key, a caller): check again.
    if (!passwordUsable()) {
        return;
    }
    QByteArray password = ui->passwordLineEdit->text().toUtf8();
    QString errorText;
    const bool stored = PasswordChange::set(m_accountName, password, errorText);
    SecretWipe::wipe(password);
    // On failure the dialog stays open with the reason in the message label, and both fields keep
    // their text for another try.
    if (!stored) {
        ui->messageLabel->setText(errorText);
        return;
    }
    QDialog::accept();
}

void PasswordDialog::done(int result)
{
    // Holding a second reference while the field lets go of its text leaves
    // that buffer to us alone, so it can be overwritten before it is freed.
    for (QLineEdit *field : {ui->passwordLineEdit, ui->confirmLineEdit}) {
        QString text = field->text();
        field->clear();
        SecretWipe::wipe(text);
    }
    QDialog::done(result);
}
