// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "usercard.h"

#include <KLocalizedString>

// The string serves as the picture's URL in two places: printUserCard registers the pixmap under
// it, and the img tag below asks for it. The two must match, or the card prints without the
// picture.
const QString userCardPictureName = QStringLiteral("icon://user.png");

namespace
{
const QLatin1String lineBreak("<br>");

// The label is always escaped here, but the value goes in as given. Callers pass either escaped
// text or the page's own rich text.
QString row(const QString &label, const QString &valueHtml)
{
    // One substitution step: a "%" sequence in a value stays as it is.
    return QStringLiteral("<tr><td>%1:</td><td>%2</td></tr>").arg(label.toHtmlEscaped(), valueHtml);
}

// Plain account values reach the card only through here, so any markup typed into them prints as
// text.
QString textRow(const QString &label, const QString &value)
{
    return row(label, value.toHtmlEscaped());
}
}

QString userCardHtml(const UserCardValues &values)
{
    QString html = QStringLiteral("<body>");
    html += QStringLiteral("<h2 align = \"center\">%1</h2>").arg(i18n("User card").toHtmlEscaped());
    html += lineBreak;
    if (values.hasPicture) {
        // The 64 by 64 size in the tag scales whatever pixmap was registered under that name.
        html += QStringLiteral("<p align=\"center\"><img width=64 height=64 src=\"%1\"></p>").arg(userCardPictureName);
        html += lineBreak;
    }
    html += QStringLiteral("<table align = \"center\">");
    // Only the text before the first comma is kept: a GECOS of "A,B,C" gives "A". A GECOS with no
    // comma is shown whole.
    html += textRow(i18n("User"), values.gecos.section(QLatin1Char(','), 0, 0));
    html += textRow(i18n("Login"), values.login);
    html += textRow(QStringLiteral("UID"), QString::number(values.uid));
    html += textRow(i18n("Primary group"), values.primaryGroup);
    html += textRow(i18n("Home path"), values.home);
    html += textRow(i18n("Shell"), values.shell);
    html += textRow(i18n("GECOS"), values.gecos);
    html += textRow(i18n("Groups"), values.groups);
    html += textRow(i18n("Last login"), values.lastLogin);
    html += textRow(i18n("Account status"), values.status);
    // The four optional rows appear only when userCardValues filled them. Levels, categories and
    // capabilities keep their markup, while integrity is escaped.
    if (values.levels) {
        html += row(i18n("Confidentiality levels"), *values.levels);
    }
    if (values.categories) {
        html += row(i18n("Categories"), *values.categories);
    }
    if (values.integrity) {
        // The level's number and name, no markup of the page's own.
        html += textRow(i18n("Integrity level"), *values.integrity);
    }
    if (values.capabilities) {
        html += row(i18n("Capabilities"), *values.capabilities);
    }
    html += row(i18n("Failed logins"), values.failedLogins);
    html += textRow(i18n("Kiosk mode"), values.kiosk);
    html += QStringLiteral("</table>");
    html += QStringLiteral("</body>");
    return html;
}
