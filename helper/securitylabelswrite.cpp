// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "argumentcheck.h"
#include "helpertools.h"
#include "labeldatabaseerror.h"

#include <KLocalizedString>

#include <QFile>

#include <qorsecurity.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "actionkeys.h"

bool UsersHelper::writeCapabilities(const QVariantMap &args, QString &errorText)
{
    const QByteArray name = args.value(ActionKey::user).toString().toLocal8Bit();
    const std::optional<quint64> linuxMask = ArgumentCheck::presentUnsignedNumber(args, ActionKey::linuxCapabilities);
    const std::optional<quint64> vendorMask = ArgumentCheck::presentUnsignedNumber(args, ActionKey::tovralCapabilities);
    // Neither mask sent: the stored entry stays as it is.
    if (!linuxMask && !vendorMask) {
        return true;
    }

    errno = 0;
    CAPDB *db = opencapdb_r();
    if (!db) {
        const int openError = errno;
        errorText = LabelDatabaseError::unusableText(openError);
        if (errorText.isEmpty()) {
            errorText = i18n("Internal error: opencapdb_r() == 0, %1", QString::fromLatin1(strerror(openError)));
        }
        return false;
    }
    const struct capent *stored = getcapnam_r(db, name.constData());
    struct capent entry;
    // A mask left out keeps its stored value. The vendor mask travels as 32
    // bits; bits above 31 are not carried.
    entry.cap_tovral = vendorMask ? quint32(*vendorMask) : (stored ? stored->cap_tovral : 0);
    entry.cap_linux = linuxMask ? *linuxMask : (stored ? stored->cap_linux : 0);
    // No entry reads as no capabilities: storing zeros would only add a line.
    if (!stored && entry.cap_tovral == 0 && entry.cap_linux == 0) {
        closecapdb_r(db);
        return true;
    }
    entry.cap_name = strdup(name.constData());
    // Without the name copy there is nothing to write; strdup has set errno.
    const int result = entry.cap_name ? putcapent_r(db, &entry) : -1;
    const int writeErrno = errno;
    free(entry.cap_name);
    closecapdb_r(db);

    if (result != 0) {
        errorText = LabelDatabaseError::unusableText(writeErrno);
        if (errorText.isEmpty()) {
            errorText = i18n("Internal error: putcapent_r() != 0, %1", QString::fromLatin1(strerror(writeErrno)));
        }
        return false;
    }
    return true;
}

namespace
{
// The account's entry in one label database, zeroed when it has none.
// False with the text when the database is there but cannot be used.
template<typename Entry, typename Database>
bool storedEntry(const QByteArray &name,
                 Database *(*open)(),
                 Entry *(*find)(Database *, const char *),
                 void (*close)(Database *),
                 Entry &entry,
                 bool &found,
                 QString &errorText)
{
    entry = Entry{};
    found = false;
    errno = 0;
    Database *db = open();
    if (!db) {
        errorText = LabelDatabaseError::unusableText(errno);
        return errorText.isEmpty();
    }
    if (const Entry *stored = find(db, name.constData())) {
        entry = *stored;
        found = true;
    }
    close(db);
    return true;
}
}

QString UsersHelper::labelDatabasesProblem()
{
    // Checked before the first tool runs: a damaged or untrusted database
    // found halfway would leave the change half done.
    const bool capabilities = morvel_info_is_special_edition() != 0;
    const bool labels = tovral_mac_enabled() != 0;
    const bool integrity = qor_get_max_ilev() != 0;
    QString problem;
    const auto check = [&problem](bool inUse, auto open, auto close) {
        if (!inUse || !problem.isEmpty()) {
            return;
        }
        errno = 0;
        if (auto *db = open()) {
            close(db);
        } else {
            problem = LabelDatabaseError::unusableText(errno);
        }
    };
    check(capabilities, opencapdb_r, closecapdb_r);
    check(labels, openmacdb_r, closemacdb_r);
    check(integrity, openmicdb_r, closemicdb_r);
    return problem;
}

bool UsersHelper::writeSecurityLabels(const QVariantMap &args, QString &errorText)
{
    const QString name = args.value(ActionKey::user).toString();
    const std::optional<quint64> integrityLevel = ArgumentCheck::presentUnsignedNumber(args, ActionKey::iLevel);
    const std::optional<quint64> minLevel = ArgumentCheck::presentUnsignedNumber(args, ActionKey::minLevel);
    const std::optional<quint64> maxLevel = ArgumentCheck::presentUnsignedNumber(args, ActionKey::maxLevel);
    const std::optional<quint64> minCategory = ArgumentCheck::presentUnsignedNumber(args, ActionKey::minCategory);
    const std::optional<quint64> maxCategory = ArgumentCheck::presentUnsignedNumber(args, ActionKey::maxCategory);
    const bool integrityInUse = qor_get_max_ilev() != 0 && integrityLevel;
    const bool labelsInUse = tovral_mac_enabled() != 0 && (minLevel || maxLevel || minCategory || maxCategory);
    if (!integrityInUse && !labelsInUse) {
        return true;
    }

    macent stored;
    micent storedIntegrity;
    bool hasLabels = false;
    bool hasIntegrity = false;
    const QByteArray systemName = QFile::encodeName(name);
    if (!storedEntry(systemName, openmacdb_r, getmacnam_r, closemacdb_r, stored, hasLabels, errorText)
        || !storedEntry(systemName, openmicdb_r, getmicnam_r, closemicdb_r, storedIntegrity, hasIntegrity, errorText)) {
        return false;
    }

    // A value left out keeps the stored one. No entry reads as all zero, so
    // zeros for an account without an entry leave the database as it is.
    QStringList arguments;
    if (integrityInUse && (hasIntegrity || *integrityLevel != 0)) {
        arguments << QStringLiteral("-i") << QString::number(*integrityLevel);
    }
    if (labelsInUse) {
        const uint min = uint(minLevel.value_or(stored.mac_min_level));
        const uint max = uint(maxLevel.value_or(stored.mac_max_level));
        const quint64 minMask = minCategory.value_or(stored.mac_min_categories);
        const quint64 maxMask = maxCategory.value_or(stored.mac_max_categories);
        if (hasLabels || min != 0 || max != 0 || minMask != 0 || maxMask != 0) {
            arguments << QStringLiteral("-l") << QStringLiteral("%1:%2").arg(min).arg(max);
            arguments << QStringLiteral("-c") << QStringLiteral("0x%1:0x%2").arg(minMask, 0, 16).arg(maxMask, 0, 16);
        }
    }
    if (arguments.isEmpty()) {
        return true;
    }
    arguments << name;
    return runTool(HelperTools::labelTool, arguments, errorText);
}
