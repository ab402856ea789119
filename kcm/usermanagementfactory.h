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
