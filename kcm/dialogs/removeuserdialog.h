// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Confirmation before an account is removed, with the choice to remove its
    home directory too and, then, files it does not own.
*/

#pragma once

#include <QDialog>

namespace Ui
{
class RemoveUserDialog;
}

class RemoveUserDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RemoveUserDialog(QWidget *parent = nullptr);
    ~RemoveUserDialog() override;

    void setDescription(const QString &text);
    bool removeHome() const;
    // The mark of the force box, also while it is disabled.
    bool force() const;

private:
    Ui::RemoveUserDialog *ui;
};
