// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Base of settings modules whose data is read and written through a
    privileged helper: the shell's load and save arrive as access() and
    change().
*/

#pragma once

#include "morvelkcmodule.h"

namespace KCMSS
{
class SecurityKCModule : public KCMMV::MorvelKCModule
{
    Q_OBJECT

public:
    SecurityKCModule(const QString &componentName, QWidget *parent, const QVariantList &args);
    ~SecurityKCModule() override;

public Q_SLOTS:
    // Calls access(), then clears the changed flag.
    void load() override;
    // Calls change(), then clears the changed flag.
    void save() override;

    // Read the data and show it. The default does nothing.
    virtual void access();
    // Write what was edited. The default does nothing.
    virtual void change();
};
}
