// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Chooses a set of confidentiality categories: one check box per category.
*/

#pragma once

#include <QListWidget>

namespace TovralQt5
{
class MacCategoryListWidget : public QListWidget
{
    Q_OBJECT

public:
    explicit MacCategoryListWidget(QWidget *parent);
    ~MacCategoryListWidget() override;

    void setValue(ulong categories);
    ulong value() const;
    // Lists the system's categories afresh, keeping the checked ones.
    void rebuild();

Q_SIGNALS:
    void valueChanged(ulong categories);

private:
    class Private;
    Private *const d;
};
}
