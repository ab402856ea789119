// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "logindefs.h"

#include <QFile>
#include <QRegularExpression>

// Parses the file line by line, starting from the struct's defaults. A missing or unreadable file,
// or one without these keys, therefore gives 1000–60000 for both UIDs and GIDs.
IdRanges IdRanges::read(const QString &path)
{
    IdRanges ranges;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return ranges;
    }
    // A matching line holds one of the four keys, white space, a decimal number and an optional
    // trailing comment. "UID_MIN 500 # local" matches; "UID_MIN=500" is skipped.
    static const QRegularExpression line(QStringLiteral("^\\s*(UID_MIN|UID_MAX|GID_MIN|GID_MAX)\\s+(\\d+)\\s*(#.*)?$"));
    while (!file.atEnd()) {
        const QString text = QString::fromUtf8(file.readLine()).trimmed();
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch()) {
            continue;
        }
        bool ok = false;
        // A number too large for uint fails here and its line is ignored. A key that appears twice
        // keeps its last value.
        const uint value = match.captured(2).toUInt(&ok);
        if (!ok) {
            continue;
        }
        const QString key = match.captured(1);
        if (key == QLatin1String("UID_MIN")) {
            ranges.uidMin = value;
        } else if (key == QLatin1String("UID_MAX")) {
            ranges.uidMax = value;
        } else if (key == QLatin1String("GID_MIN")) {
            ranges.gidMin = value;
        } else {
            ranges.gidMax = value;
        }
    }
    return ranges;
}

const IdRanges &IdRanges::system(bool reload)
{
    // The file is parsed on the first call. Later calls return the same object, which is reread in
    // place only when reload is true, so references handed out earlier see the new values.
    static IdRanges ranges = read(QStringLiteral("/etc/login.defs"));
    if (reload) {
        ranges = read(QStringLiteral("/etc/login.defs"));
    }
    return ranges;
}
