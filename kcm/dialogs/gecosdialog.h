// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's GECOS field: full name, room, work phone, home
    phone and other, one line each.
*/

#pragma once

#include <QDialog>
#include <QList>

class QLineEdit;
class QRegularExpressionValidator;

namespace Ui
{
class GecosDialog;
}

class GecosDialog : public QDialog
{
    Q_OBJECT

public:
    explicit GecosDialog(QWidget *parent = nullptr);
    ~GecosDialog() override;

    void setGecos(const QString &text);
    QString gecos() const;

    // Starts with the full name selected.
    int exec() override;

private:
    Ui::GecosDialog *ui;
    QRegularExpressionValidator *m_validator;
    QList<QLineEdit *> m_lineEdits;
};
