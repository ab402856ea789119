// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The printed user card: what the page shows of an account, as one HTML
    page with the account's picture and a two-column table.
*/

#pragma once

#include <QString>

#include <optional>

// The card's values, taken from the form as it stands. Rows whose feature the
// running system lacks are left empty (no value) and stay off the card.
struct UserCardValues {
    bool hasPicture = false;
    QString gecos;
    QString login;
    int uid = 0;
    QString primaryGroup;
    QString home;
    QString shell;
    QString groups;
    QString lastLogin;
    QString status;
    // Rich text of the page's own summaries; absent rows are not printed.
    std::optional<QString> levels;
    std::optional<QString> categories;
    std::optional<QString> integrity;
    std::optional<QString> capabilities;
    // Rich text: the count turns red once the limit is reached.
    QString failedLogins;
    QString kiosk;
};

// The name under which the picture is registered with the card's document.
extern const QString userCardPictureName;

// The card as HTML. Account values such as the full name are set by the
// account's owner (chfn), so every plain value is escaped; only the summaries
// and the failed-login count keep their markup.
QString userCardHtml(const UserCardValues &values);
