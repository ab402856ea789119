// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Chooses one integrity level, 0 up to the system's highest.
*/

#pragma once

#include <QComboBox>

namespace TovralQt5
{
class ILevelComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ILevelComboBox(QWidget *parent);
    ~ILevelComboBox() override;

    // Selects level. With emitSignal false the change is not reported.
    void setValue(uint level, bool emitSignal = true);
    uint value() const;
    // Lists the system's integrity levels afresh.
    void rebuild();

Q_SIGNALS:
    void valueChanged(uint level);

private:
    class Private;
    Private *const d;
};
}
