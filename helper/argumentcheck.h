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

namespace ArgumentCheck
{
// True when name is usable as an account name on a tool's command line and
// inside a path: 1 to 32 bytes, not "." or "..", no leading '-', and none of
// ':' ',' '/' white space or control characters.
bool isValidAccountName(const QString &name);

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

// The whole number a variant holds as decimal text (an int, or a string of
// digits with an optional sign); false for anything else.
bool wholeNumber(const QVariant &value, qlonglong &number);
QString notWholeNumberText(const QString &key);

// Empty when every value of a change (or of the change phase of an add) may
// reach the tools; otherwise the text that refuses the first one that may
// not. Runs before the first tool, so a refused action changes nothing.
QString changeArgumentsProblem(const QVariantMap &args);

// The same for the values add hands to useradd beyond those of a change.
QString addArgumentsProblem(const QVariantMap &args);

// name when it consists of letters, digits, '_', '.', '@' and '-' only and
// holds no "..", otherwise an empty name (the environment's locale).
QByteArray plausibleLocaleName(const QByteArray &name);

// The languages that pass plausibleLocaleName, in their order.
QStringList plausibleLanguages(const QStringList &languages);
}
