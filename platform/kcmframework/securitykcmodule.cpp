// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "kcmframework/securitykcmodule.h"

namespace KCMSS
{
SecurityKCModule::SecurityKCModule(const QString &componentName, QWidget *parent, const QVariantList &args)
    : KCMMV::MorvelKCModule(componentName, parent, args)
{
}

SecurityKCModule::~SecurityKCModule() = default;

// The base clears the changed flag; it runs after the hook, so a hook that
// wants the page to stay changed queues markAsChanged().
void SecurityKCModule::load()
{
    access();
    KCModule::load();
}

void SecurityKCModule::save()
{
    change();
    KCModule::save();
}

void SecurityKCModule::access()
{
}

void SecurityKCModule::change()
{
}
}
