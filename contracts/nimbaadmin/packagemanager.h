// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Questions about the system's installed packages.
*/

#pragma once

#include <QString>

namespace NimbaAdmin
{
class PackageManager
{
public:
    // True when the package's status line matches pattern, a regular
    // expression in which %1 stands for the package name (escaped), e.g.
    // "ii\\s%1" for "installed". The status line is dpkg's abbreviated
    // status, a space and the package name ("ii  dbus" becomes "ii dbus" with
    // the flags trimmed); false when dpkg knows no such package or cannot run.
    static bool isPackageInstalled(const QString &packageName, const QString &pattern);
};
}
