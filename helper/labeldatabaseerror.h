// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Why a database of the security-label services cannot be used as it is,
    in words an administrator can act on.
*/

#pragma once

#include <QString>

namespace LabelDatabaseError
{
// For the errno of a failed open: the text when the database is damaged or
// cannot be trusted (such a failure must stop the action rather than read
// as "no entry"); empty for any other failure.
QString unusableText(int error);
}
