// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Checks on the values a caller sends to the helper. Every value that reaches
    a root tool's command line, a path or the process locale goes through here
    first.
*/

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace ArgumentCheck
{
// True when name may be given to a new account: 1 to 32 bytes, not "." or
// "..", no leading '-', not digits only, and none of ':' ',' '/', white
// space, control, format, private-use or unassigned characters.
bool isValidAccountName(const QString &name);

// The same character rule for a name that already exists on the system (an
// account to read, change or remove, a group to join): digits only are
// allowed, and the length is the system's limit for login names.
bool isUsableAccountName(const QString &name);

// The text of the error reply for a refused account name.
QString invalidAccountNameText(const QString &name);

// A group name must pass the same rule as an account name: the shadow tools
// would otherwise read it as an option, or split it at ','.
QString invalidGroupNameText(const QString &name);

// Empty when value may be handed to a tool as the value of the argument
// named key; otherwise the text that refuses it. Such a value must not begin
// with '-' (the tools look for their chroot and prefix options in every
// argument) and must not hold control characters.
QString toolValueProblem(const QString &key, const QString &value);

// The same for a value that ends up in a field of the password database
// (GECOS, home, shell), where a ':' would split the entry as well.
QString accountFieldProblem(const QString &key, const QString &value);

// Empty when hash can go to chpasswd as one "name:hash" line; otherwise the
// refusal. A ':' or a line break would set a different password or change
// another account.
QString hashedPasswordProblem(const QString &hash);

// The whole number a variant holds: any integer type, a floating-point value
// without a fraction, or a string of decimal digits with an optional sign;
// false for anything else.
bool wholeNumber(const QVariant &value, qlonglong &number);
// The same for a number from 0 to limit, the whole unsigned 64-bit range
// included.
bool unsignedNumber(const QVariant &value, quint64 limit, quint64 &number);
QString notWholeNumberText(const QString &key);

// The value of a key the map carries; nothing when the key is left out (or,
// for the numbers, is not a number: changeArgumentsProblem refuses those
// before any step reads them).
std::optional<qlonglong> presentWholeNumber(const QVariantMap &args, const QString &key);
std::optional<quint64> presentUnsignedNumber(const QVariantMap &args, const QString &key);
std::optional<bool> presentFlag(const QVariantMap &args, const QString &key);

// Empty when every value of a change (or of the change phase of an add) may
// reach the tools; otherwise the text that refuses the first one that may
// not. A key that is left out is fine: it changes nothing. Runs before the
// first tool, so a refused action changes nothing.
QString changeArgumentsProblem(const QVariantMap &args);

// The same for the values add hands to useradd beyond those of a change,
// and the stricter rule for the name of a new account.
QString addArgumentsProblem(const QVariantMap &args);

// name when it consists of letters, digits, '_', '.', '@' and '-' only and
// holds no "..", otherwise an empty name (the environment's locale).
QByteArray plausibleLocaleName(const QByteArray &name);

// The languages that pass plausibleLocaleName, in their order.
QStringList plausibleLanguages(const QStringList &languages);
}
