// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "parametersummaries.h"

#include "qorsecurity.h"

#include <KLocalizedString>

#include <cstdlib>

namespace
{
// Takes ownership of a label text from the label services.
QString takeLabelText(char *text)
{
    if (!text) {
        return QString();
    }
    const QString result = QString::fromUtf8(text);
    free(text);
    return result;
}
}

QString levelRangeText(uint minLevel, uint maxLevel)
{
    // The names go into rich text: markup characters in them must show as
    // written, not vanish as tags.
    const QString minName = takeLabelText(qor_lev_get_text(static_cast<unsigned char>(minLevel), 0)).toHtmlEscaped();
    const QString maxName = takeLabelText(qor_lev_get_text(static_cast<unsigned char>(maxLevel), 0)).toHtmlEscaped();
    return i18nc("level", "Minimal: <b>%1</b>, maximal: <b>%2</b>", minName, maxName);
}

QString categoryRangeText(quint64 minCategories, quint64 maxCategories)
{
    const QString minNames = takeLabelText(qor_cat_get_text(minCategories, 0)).toHtmlEscaped();
    const QString maxNames = takeLabelText(qor_cat_get_text(maxCategories, 0)).toHtmlEscaped();
    return i18nc("category", "Minimal: <b>%1</b>, maximal: <b>%2</b>", minNames, maxNames);
}

QString integrityLevelText(quint32 level)
{
    return QStringLiteral("%1 - %2").arg(QString::number(level), takeLabelText(qor_ilev_get_text(level, 0)));
}

QString capabilitiesText(quint64 linuxMask, quint32 tovralMask)
{
    if (tovral_enabled()) {
        return QStringLiteral("Linux: <b>0x%1</b>; Tovral: <b>0x%2</b>").arg(QString::number(linuxMask, 16), QString::number(tovralMask, 16));
    }
    return QStringLiteral("Linux: <b>0x%1</b>").arg(QString::number(linuxMask, 16));
}
