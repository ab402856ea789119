// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Which program nimba-su may start as root for a given name. Only programs
    in the system's bin folder qualify, named without a path: the caller
    chooses the name, never the folder, and no PATH lookup is made.
*/

#pragma once

#include <QString>

namespace PrivilegedProgram
{
// The absolute path of name inside binFolder, or empty with errorText set.
// The name must be a bare file name (letters, digits, '.', '_', '+', '-', not
// beginning with '.' or '-'), and the file a regular, executable one owned by
// root that neither its group nor others may change.
QString resolve(const QString &name, const QString &binFolder, QString &errorText);
}
