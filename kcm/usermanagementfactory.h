// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The plug-in's entry: the shell asks this factory for the page.
*/

#pragma once

#include <KPluginFactory>

class UserManagementFactory : public KPluginFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.kde.KPluginFactory")
    Q_INTERFACES(KPluginFactory)

public:
    UserManagementFactory();
};
