/*
    Checks on the values a caller sends to the helper. Every value that reaches
    a root tool's command line, a path or the process locale goes through here
    first.
*/

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ArgumentCheck
{
// True when name is usable as an account name on a tool's command line and
// inside a path: 1 to 32 bytes, not "." or "..", no leading '-', and none of
// ':' ',' '/' white space or control characters.
bool isValidAccountName(const QString &name);

// The text of the error reply for a refused account name.
QString invalidAccountNameText(const QString &name);

// name when it consists of letters, digits, '_', '.', '@' and '-' only and
// holds no "..", otherwise an empty name (the environment's locale).
QByteArray plausibleLocaleName(const QByteArray &name);

// The languages that pass plausibleLocaleName, in their order.
QStringList plausibleLanguages(const QStringList &languages);
}
