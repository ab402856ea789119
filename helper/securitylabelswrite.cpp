// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "helpertools.h"

#include <KLocalizedString>

#include <qorsecurity.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "actionkeys.h"

bool UsersHelper::writeCapabilities(const QVariantMap &args, QString &errorText)
{
    const QByteArray name = args.value(ActionKey::user).toString().toLocal8Bit();
    const quint64 linuxMask = args.value(ActionKey::linuxCapabilities).toULongLong();
    // The vendor mask travels as 32 bits; bits above 31 are not carried.
    const quint32 vendorMask = quint32(args.value(ActionKey::tovralCapabilities).toULongLong());

    CAPDB *db = opencapdb_r();
    if (!db) {
        errorText = i18n("Internal error: opencapdb_r() == 0, %1", QString::fromLatin1(strerror(errno)));
        return false;
    }
    struct capent entry;
    entry.cap_name = strdup(name.constData());
    entry.cap_tovral = vendorMask;
    entry.cap_linux = linuxMask;
    // Without the name copy there is nothing to write; strdup has set errno.
    const int result = entry.cap_name ? putcapent_r(db, &entry) : -1;
    const int writeErrno = errno;
    free(entry.cap_name);
    closecapdb_r(db);

    if (result != 0) {
        errorText = i18n("Internal error: putcapent_r() != 0, %1", QString::fromLatin1(strerror(writeErrno)));
        return false;
    }
    return true;
}

bool UsersHelper::writeSecurityLabels(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();
    const uint integrityLevel = args.value(ActionKey::iLevel).toUInt();
    const uchar minLevel = args.value(ActionKey::minLevel).value<uchar>();
    const uchar maxLevel = args.value(ActionKey::maxLevel).value<uchar>();
    const qulonglong minCategory = args.value(ActionKey::minCategory).toULongLong();
    const qulonglong maxCategory = args.value(ActionKey::maxCategory).toULongLong();

    QStringList arguments;
    if (qor_get_max_ilev() != 0) {
        arguments << QStringLiteral("-i") << QString::number(integrityLevel);
    }
    if (tovral_mac_enabled()) {
        arguments << QStringLiteral("-l") << QStringLiteral("%1:%2").arg(uint(minLevel)).arg(uint(maxLevel));
        arguments << QStringLiteral("-c") << QStringLiteral("0x%1:0x%2").arg(minCategory, 0, 16).arg(maxCategory, 0, 16);
    }
    if (arguments.isEmpty()) {
        return true;
    }
    arguments << name;
    return runTool(HelperTools::labelTool, arguments, errorText);
}
