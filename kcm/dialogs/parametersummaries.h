// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    One-line rich-text summaries of an account's security parameters, shown
    beside the buttons that open their editors.
*/

#pragma once

#include <QString>

// Only the low 8 bits of each level are used.
QString levelRangeText(uint minLevel, uint maxLevel);
QString categoryRangeText(quint64 minCategories, quint64 maxCategories);
QString integrityLevelText(quint32 level);
// The vendor mask is shown only while the vendor security mode is on.
QString capabilitiesText(quint64 linuxMask, quint32 tovralMask);
