// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usermanagementfactory.h"

#include "usermanagementmodule.h"

namespace
{
// The shell may hand a parent that is no widget; the page then has none.
QObject *createModule(QWidget *parentWidget, QObject *parent, const QVariantList &args)
{
    Q_UNUSED(parentWidget)
    QWidget *widget = (parent && parent->isWidgetType()) ? static_cast<QWidget *>(parent) : nullptr;
    return new UserManagementModule(widget, args);
}
}

UserManagementFactory::UserManagementFactory()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    registerPlugin<UserManagementModule>(QString(), &createModule);
    QT_WARNING_POP
}
