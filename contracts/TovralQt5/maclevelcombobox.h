// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Chooses one confidentiality level among the system's levels.
*/

#pragma once

#include <QComboBox>

namespace TovralQt5
{
class MacLevelComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit MacLevelComboBox(QWidget *parent);
    ~MacLevelComboBox() override;

    // Selects level. With emitSignal false the change is not reported.
    void setValue(uchar level, bool emitSignal = true);
    uchar value() const;
    // Only levels within [minimum, maximum] can be chosen.
    void setMinimumValue(uchar minimum);
    void setMaximumValue(uchar maximum);
    // Lists the system's levels afresh, keeping the current value when it is
    // still allowed.
    void rebuild();

Q_SIGNALS:
    void valueChanged(uchar level);

private:
    class Private;
    Private *const d;
};
}
