// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The scratch account world the fuzzer's actions run against: a few fixture
    accounts with passwords, labels, capabilities, fail-lock records and
    homes, made once in the sandbox's private /etc, /home and state folders.
    After each action the world goes back to its first state, so every input
    meets the same accounts and the sandbox's own accounts survive.
*/

#pragma once

#include "argumentmapcodec.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class AccountWorld
{
public:
    // Makes the fixture accounts and takes the first state. Stops the
    // process with a message outside a fresh sandbox.
    void create();

    // The label services' modes and the caller of the next action.
    void apply(const WorldModes &modes);

    // The account files, label databases, fail-log and fail-lock state and
    // home folders that differ from the first state.
    QStringList changedPaths() const;

    // Empty when, compared with the first state, the passwd and shadow
    // entries of every account but target are as they were, no other account
    // appeared, and every new line has its file's number of fields;
    // otherwise what is wrong.
    QString damageBeside(const QByteArray &target) const;

    // True when the password file holds an entry named name.
    bool hasAccount(const QByteArray &name) const;

    // Puts back every path changedPaths() names.
    void restore();

private:
    struct StoredFile {
        QByteArray content;
        mode_t mode = 0644;
        uid_t owner = 0;
        gid_t group = 0;
    };

    static QMap<QString, StoredFile> readStateFiles();
    static QStringList listHomes();
    void makeFixtures();
    void writeModes(const WorldModes &modes);

    QMap<QString, StoredFile> m_files;
    QStringList m_homes;
    QMap<QString, QStringList> m_scratchEntries;
    QByteArray m_modesText;
    uid_t m_adminUid = 0;
};
