// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "formvalues.h"

#include <KSqueezedTextLabel>

#include <QDate>
#include <QDateTime>

// Day 0 is 1970-01-01, and negative counts give earlier dates.
QString dateText(qint64 days)
{
    return QDate(1970, 1, 1).addDays(days).toString(Qt::TextDate);
}

qint64 todayDayCount()
{
    // Just after local midnight in zones east of UTC, this is still yesterday's count.
    return QDate(1970, 1, 1).daysTo(QDateTime::currentDateTimeUtc().date());
}

QStringList groupList(const KSqueezedTextLabel *label)
{
    // Pieces are not trimmed: "a, b" gives "a" and " b". An empty label gives an empty list.
    return label->fullText().split(QLatin1Char(','), Qt::SkipEmptyParts);
}
