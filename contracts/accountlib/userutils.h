// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Helpers for account editors: validators for names and GECOS text, and the
    desktop's face pictures.
*/

#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QValidator;

class UserUtils
{
public:
    // 1 to 32 bytes (UTF-8), not "." or "..", no leading '-', none of ':' ','
    // '/' white space or control characters: the rule the root helper applies.
    static bool isValidUserName(const QString &name);

    // Intermediate for an empty text, Acceptable when isValidUserName(),
    // Invalid otherwise. The validator belongs to parent.
    static QValidator *createUserNameValidator(QObject *parent);
    // Refuses ':' (the password file's separator), line breaks and other
    // control characters.
    static QValidator *createGecosValidator(QObject *parent);

    // The faces folder, /usr/share/nimba-dm/faces unless overridden.
    static QString facesDirectory();
    static void setFacesDirectory(const QString &path);
    // The pictures in it (PNG, JPEG, SVG... any image Qt reads), by name,
    // hidden files such as the default face included.
    static QStringList faces();
    // The path of a random face, empty when there are none. Faces whose file
    // name starts with "admin" are kept for administrators and the others for
    // other accounts, as long as such faces exist; the default face is taken
    // only when it is the only one.
    static QString getRandomUserIcon(bool forAdministrator);
};
