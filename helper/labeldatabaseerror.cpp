// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "labeldatabaseerror.h"

#include <KLocalizedString>

#include <cerrno>

namespace LabelDatabaseError
{
// Only EBADMSG and EPERM count as unusable here; any other errno, 0 included, falls to the default
// and gives a null string, which callers test with isEmpty().
QString unusableText(int error)
{
    switch (error) {
    case EBADMSG:
        return i18n("A security label database is damaged. Nothing was read from it or written to it.");
    case EPERM:
        return i18n(
            "A security label database is not used: its folder or one of its files does not belong to root, can be written by others, or is a "
            "symbolic link.");
    default:
        return QString();
    }
}
}
