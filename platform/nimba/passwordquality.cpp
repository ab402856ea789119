// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "passwordquality.h"

#include <KLocalizedString>

#include <QFile>

#include <pwquality.h>

// When libpwquality cannot allocate settings, the constructor stops before reading the
// configuration or probing, and rate() then reports that no check could be made.
PasswordQuality::PasswordQuality(const QString &configFile)
    : m_settings(pwquality_default_settings())
{
    if (!m_settings) {
        return;
    }
    // An empty name becomes a null path, which makes libpwquality read its default configuration
    // file.
    const QByteArray path = QFile::encodeName(configFile);
    void *auxError = nullptr;
    // A file that cannot be read keeps the defaults, as pam_pwquality does.
    pwquality_read_config(m_settings, path.isEmpty() ? nullptr : path.constData(), &auxError);
    leaveOutBrokenDictionary();
}

PasswordQuality::~PasswordQuality()
{
    pwquality_free_settings(m_settings);
}

void PasswordQuality::leaveOutBrokenDictionary()
{
    int dictionaryCheck = 0;
    // There is nothing to probe when the setting cannot be read or the dictionary check is already
    // off.
    if (pwquality_get_int_value(m_settings, PWQ_SETTING_DICT_CHECK, &dictionaryCheck) != 0 || !dictionaryCheck) {
        return;
    }
    // A password of every class and no word in it passes libpwquality's own
    // defaults; under them only a dictionary that fails to load rejects it.
    pwquality_settings_t *probe = pwquality_default_settings();
    if (!probe) {
        return;
    }
    const char *dictionaryPath = nullptr;
    if (pwquality_get_str_value(m_settings, PWQ_SETTING_DICT_PATH, &dictionaryPath) == 0 && dictionaryPath) {
        // The probe uses the configured dictionary path, so it tests the same dictionary the real
        // checks would load.
        pwquality_set_str_value(probe, PWQ_SETTING_DICT_PATH, dictionaryPath);
    }
    void *auxError = nullptr;
    const int result = pwquality_check(probe, "Qv7#Lx2!Wm9@Rz4%Tk6^", nullptr, nullptr, &auxError);
    pwquality_free_settings(probe);
    // Only the dictionary error turns the check off; any other result leaves it on. Once off,
    // later rate() calls no longer fail on the broken dictionary.
    if (result == PWQ_ERROR_CRACKLIB_CHECK) {
        m_dictionaryAvailable = false;
        pwquality_set_int_value(m_settings, PWQ_SETTING_DICT_CHECK, 0);
    }
}

PasswordQuality::Rating PasswordQuality::rate(const QByteArray &password, const QByteArray &accountName) const
{
    Rating rating;
    if (!m_settings) {
        rating.message = i18n("The quality of the password could not be checked.");
        return rating;
    }
    void *auxError = nullptr;
    // Passing the account name lets libpwquality reject passwords built from it. An empty name
    // passes null instead.
    const int result = pwquality_check(m_settings, password.constData(), nullptr, accountName.isEmpty() ? nullptr : accountName.constData(), &auxError);
    // A non-negative result is the 0 to 100 score. A negative one is an error code, turned into
    // text with the help of auxError.
    if (result >= 0) {
        rating.acceptable = true;
        rating.score = result;
        return rating;
    }
    char buffer[PWQ_MAX_ERROR_MESSAGE_LEN];
    rating.message = QString::fromLocal8Bit(pwquality_strerror(buffer, sizeof buffer, result, auxError));
    return rating;
}

bool PasswordQuality::dictionaryAvailable() const
{
    return m_dictionaryAvailable;
}
