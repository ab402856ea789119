// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editor of an account's Linux capabilities and vendor privileges: two
    check-box lists, each with a master box and its mask in hexadecimal.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class CapabilitiesDialog;
}

class CapabilitiesModel;

class CapabilitiesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CapabilitiesDialog(QWidget *parent = nullptr);
    ~CapabilitiesDialog() override;

    void setMasks(quint64 linuxMask, quint32 tovralMask);
    quint64 linuxMask() const;
    quint32 tovralMask() const;

private Q_SLOTS:
    void updateLinuxMask();
    void updateTovralMask();
    void on_linuxCapsCheckBox_clicked(bool checked);
    void on_tovralCapsCheckBox_clicked(bool checked);

private:
    Ui::CapabilitiesDialog *ui;
    CapabilitiesModel *m_linuxModel;
    CapabilitiesModel *m_tovralModel;
};
