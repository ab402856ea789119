// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Rates a new password with libpwquality and the system's rules
    (/etc/security/pwquality.conf), the way the PAM module would at the next
    password change.
*/

#pragma once

#include <QByteArray>
#include <QString>

typedef struct pwquality_settings pwquality_settings_t;

class PasswordQuality
{
public:
    struct Rating {
        bool acceptable = false; // libpwquality accepts it
        int score = 0; // 0 to 100; 0 when not acceptable
        QString message; // why it is rejected; empty when acceptable
    };

    // The rules of configFile, or the system's when it is empty. A missing
    // or unreadable file leaves libpwquality's defaults.
    explicit PasswordQuality(const QString &configFile = QString());
    ~PasswordQuality();
    PasswordQuality(const PasswordQuality &) = delete;
    PasswordQuality &operator=(const PasswordQuality &) = delete;

    // password and accountName as UTF-8 bytes.
    Rating rate(const QByteArray &password, const QByteArray &accountName) const;

    // False when the rules ask for the dictionary check but the dictionary
    // cannot be loaded. libpwquality would then reject every password; the
    // check is left out instead and the other rules still apply.
    bool dictionaryAvailable() const;

private:
    void leaveOutBrokenDictionary();

    pwquality_settings_t *m_settings;
    bool m_dictionaryAvailable = true;
};
