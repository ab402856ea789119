// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Values as the page's form shows them, shared by the files of the module.
*/

#pragma once

#include <QString>
#include <QStringList>

class KSqueezedTextLabel;

// A day count since 1970-01-01 as the page shows dates.
QString dateText(qint64 days);

// Today as the shadow tools count it: days since 1970-01-01 in UTC, the day
// the helper's expiry rule uses, whatever the page's time zone.
qint64 todayDayCount();

// The group names of a comma-separated label, from its whole (not elided)
// text, empty pieces dropped.
QStringList groupList(const KSqueezedTextLabel *label);
