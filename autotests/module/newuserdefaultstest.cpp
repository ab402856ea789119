// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The new-account defaults as read from adduser.conf, login.defs and
    useradd's defaults, given as fixture files.
*/

#include <QTemporaryDir>
#include <QTest>

#include "groupinfo.h"
#include "newuserdefaults.h"

namespace
{
// Gathers every getter into one map, keyed like builtInDefaults. One comparison per key then
// covers every field.
QVariantMap fieldsOf(const NewUserDefaults &d)
{
    return {
        {QStringLiteral("homeBase"), d.homeBase()},
        {QStringLiteral("skel"), d.skel()},
        {QStringLiteral("shell"), d.shell()},
        {QStringLiteral("userGroups"), d.userGroups()},
        {QStringLiteral("usersGroup"), d.usersGroup()},
        {QStringLiteral("addExtraGroups"), d.addExtraGroups()},
        {QStringLiteral("extraGroups"), d.extraGroups()},
        {QStringLiteral("passMinDays"), d.passMinDays()},
        {QStringLiteral("passMaxDays"), d.passMaxDays()},
        {QStringLiteral("passWarnAge"), d.passWarnAge()},
        {QStringLiteral("inactive"), d.inactive()},
        {QStringLiteral("expire"), d.expire()},
    };
}

// The fields that no file sets. Every numeric field is -1 when no file gives it. A row's "changed"
// map is applied on top of these.
QVariantMap builtInDefaults()
{
    return {
        {QStringLiteral("homeBase"), QStringLiteral("/home")},
        {QStringLiteral("skel"), QStringLiteral("/etc/skel")},
        {QStringLiteral("shell"), QStringLiteral("/bin/bash")},
        {QStringLiteral("userGroups"), true},
        {QStringLiteral("usersGroup"), QStringLiteral("users")},
        {QStringLiteral("addExtraGroups"), true},
        {QStringLiteral("extraGroups"),
         QStringList{QStringLiteral("dialout"),
                     QStringLiteral("cdrom"),
                     QStringLiteral("floppy"),
                     QStringLiteral("audio"),
                     QStringLiteral("video"),
                     QStringLiteral("plugdev"),
                     QStringLiteral("users"),
                     QStringLiteral("games")}},
        {QStringLiteral("passMinDays"), -1},
        {QStringLiteral("passMaxDays"), -1},
        {QStringLiteral("passWarnAge"), -1},
        {QStringLiteral("inactive"), -1},
        {QStringLiteral("expire"), -1},
    };
}

// True only when the file opened and every byte of the content was written.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
}

class NewUserDefaultsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsFiles_data();
    void readsFiles();
    void missingAndUnreadableFiles();
    void realisticFiles();
};

// Each row gives the three files (null: the file does not exist) and the
// fields that differ from the built-in defaults.
void NewUserDefaultsTest::readsFiles_data()
{
    // The three columns hold the file contents. A null QByteArray means no file is created at all.
    QTest::addColumn<QByteArray>("adduserConf");
    QTest::addColumn<QByteArray>("loginDefs");
    QTest::addColumn<QByteArray>("useraddDefaults");
    // Only the fields that differ from builtInDefaults.
    QTest::addColumn<QVariantMap>("changed");

    // This must stay a null QByteArray: readsFiles skips null content, whereas QByteArray("")
    // would create an empty file.
    const QByteArray none;
    const QString home = QStringLiteral("homeBase");
    const QString shell = QStringLiteral("shell");
    const QString userGroups = QStringLiteral("userGroups");
    const QString usersGroup = QStringLiteral("usersGroup");
    const QString addExtra = QStringLiteral("addExtraGroups");
    const QString extra = QStringLiteral("extraGroups");

    QTest::newRow("no files") << none << none << none << QVariantMap();

    // adduser.conf: shell assignments, quoted or not.
    QTest::newRow("bare DHOME") << QByteArray("DHOME=/srv/home\n") << none << none << QVariantMap{{home, QStringLiteral("/srv/home")}};
    // Blanks around "=" and the surrounding double quotes are both dropped.
    QTest::newRow("quoted DHOME with blanks") << QByteArray("DHOME = \"/srv/home\"\n") << none << none << QVariantMap{{home, QStringLiteral("/srv/home")}};
    // Leading tabs and blanks, trailing blanks and the carriage return are trimmed from the line.
    QTest::newRow("blanks around the line") << QByteArray("\t  SKEL=/etc/skel.d  \r\n") << none << none
                                            << QVariantMap{{QStringLiteral("skel"), QStringLiteral("/etc/skel.d")}};
    // A "#" at the start of the line, even after blanks, disables the assignment.
    QTest::newRow("commented DSHELL") << QByteArray("#DSHELL=/bin/zsh\n   # DSHELL=/bin/zsh\n") << none << none << QVariantMap();
    // The key is still found when other words, here "export ", come before it on the line.
    QTest::newRow("key after other text") << QByteArray("export DSHELL=/bin/zsh\n") << none << none << QVariantMap{{shell, QStringLiteral("/bin/zsh")}};
    // Without quotes, everything after "=" is the value, a trailing comment included.
    QTest::newRow("unquoted value keeps a comment") << QByteArray("DSHELL=/bin/zsh # login shell\n") << none << none
                                                    << QVariantMap{{shell, QStringLiteral("/bin/zsh # login shell")}};
    // With quotes, only the quoted text is taken, and what follows the closing quote is dropped.
    QTest::newRow("quoted value drops a comment") << QByteArray("DSHELL=\"/bin/zsh\" # login shell\n") << none << none
                                                  << QVariantMap{{shell, QStringLiteral("/bin/zsh")}};
    QTest::newRow("last assignment wins") << QByteArray("DSHELL=/bin/sh\nDSHELL=/bin/zsh\n") << none << none
                                          << QVariantMap{{shell, QStringLiteral("/bin/zsh")}};
    // A key with no "=", a key followed by a blank instead of "=", and a longer key that only
    // starts with SKEL all leave every field unchanged.
    QTest::newRow("unknown and malformed lines") << QByteArray("FIRST_UID=1000\nDSHELL\nDHOME /x\nSKEL_IGNORE_REGEX=\"x\"\n") << none << none << QVariantMap();
    // The invalid byte 0xff becomes U+FFFD, and the next line is still read.
    QTest::newRow("non-UTF-8 bytes do not stop the reader") << QByteArray(
        "DHOME=/h\xff\n"
        "DSHELL=/bin/zsh\n") << none << none << QVariantMap{{home, QStringLiteral("/h\uFFFD")}, {shell, QStringLiteral("/bin/zsh")}};

    // Only the exact lowercase "yes" turns user groups on: "no" and "Yes" both give false. The
    // third row ends on "yes", so the field is back at its default.
    QTest::newRow("USERGROUPS=no") << QByteArray("USERGROUPS=no\n") << none << none << QVariantMap{{userGroups, false}};
    QTest::newRow("USERGROUPS=Yes") << QByteArray("USERGROUPS=Yes\n") << none << none << QVariantMap{{userGroups, false}};
    QTest::newRow("USERGROUPS=\"yes\"") << QByteArray("USERGROUPS=no\nUSERGROUPS=\"yes\"\n") << none << none << QVariantMap();

    // The list is split on runs of blanks, so two blanks produce no empty entry.
    QTest::newRow("EXTRA_GROUPS with two blanks") << QByteArray("EXTRA_GROUPS=\"audio  video\"\n") << none << none
                                                  << QVariantMap{{extra, QStringList{QStringLiteral("audio"), QStringLiteral("video")}}};
    // An empty value replaces the built-in list with an empty one; it does not fall back to the
    // built-in list.
    QTest::newRow("empty EXTRA_GROUPS replaces the list") << QByteArray("EXTRA_GROUPS=\"\"\n") << none << none << QVariantMap{{extra, QStringList()}};
    // Only "1" counts as on: "0" and "yes" both give false, and a later "1" restores the default.
    QTest::newRow("ADD_EXTRA_GROUPS=0") << QByteArray("ADD_EXTRA_GROUPS=0\n") << none << none << QVariantMap{{addExtra, false}};
    QTest::newRow("ADD_EXTRA_GROUPS=1") << QByteArray("ADD_EXTRA_GROUPS=0\nADD_EXTRA_GROUPS=1\n") << none << none << QVariantMap();
    QTest::newRow("ADD_EXTRA_GROUPS=yes") << QByteArray("ADD_EXTRA_GROUPS=yes\n") << none << none << QVariantMap{{addExtra, false}};

    // The group is named through the account library; a value that names no
    // group must not fall back to GID 0 (root).
    QTest::newRow("USERS_GID=100") << QByteArray("USERS_GID=100\n") << none << none << QVariantMap{{usersGroup, QStringLiteral("@group100")}};
    // An empty value, a name, a trailing comment and a GID with no group all leave "users" in
    // place.
    QTest::newRow("empty USERS_GID") << QByteArray("USERS_GID=\n") << none << none << QVariantMap();
    QTest::newRow("non-numeric USERS_GID") << QByteArray("USERS_GID=staff\n") << none << none << QVariantMap();
    QTest::newRow("USERS_GID with a comment") << QByteArray("USERS_GID=100 # users\n") << none << none << QVariantMap();
    QTest::newRow("USERS_GID without a group") << QByteArray("USERS_GID=3999999\n") << none << none << QVariantMap();

    // login.defs: exactly "KEY VALUE".
    QTest::newRow("login.defs pairs") << none << QByteArray("PASS_MAX_DAYS\t99999\nPASS_MIN_DAYS   1\n  PASS_WARN_AGE 7  \nUMASK 022\n") << none
                                      << QVariantMap{{QStringLiteral("passMaxDays"), 99999},
                                                     {QStringLiteral("passMinDays"), 1},
                                                     {QStringLiteral("passWarnAge"), 7}};
    // A third word on the line makes it no plain pair, so PASS_MAX_DAYS keeps -1.
    QTest::newRow("login.defs comment after the value") << none << QByteArray("PASS_MAX_DAYS 90 # days\n") << none << QVariantMap();
    QTest::newRow("login.defs commented key") << none << QByteArray("#PASS_MAX_DAYS 90\n# PASS_MIN_DAYS 2\n") << none << QVariantMap();
    QTest::newRow("login.defs last value wins") << none << QByteArray("PASS_WARN_AGE 7\nPASS_WARN_AGE 14\n") << none
                                                << QVariantMap{{QStringLiteral("passWarnAge"), 14}};
    // A typo must not become "0 days" (an at once expiring password).
    QTest::newRow("login.defs value that is no number") << none << QByteArray("PASS_MAX_DAYS ninety\nPASS_MIN_DAYS 0x10\n") << none << QVariantMap();

    // useradd defaults: exactly "KEY=VALUE".
    QTest::newRow("INACTIVE=-1") << none << none << QByteArray("INACTIVE=30\nINACTIVE=-1\n") << QVariantMap();
    // Blanks around "=" are trimmed in this file too, so 30 is read.
    QTest::newRow("INACTIVE with blanks") << none << none << QByteArray("INACTIVE = 30\n") << QVariantMap{{QStringLiteral("inactive"), 30}};
    QTest::newRow("INACTIVE that is no number") << none << none << QByteArray("INACTIVE=never\n") << QVariantMap();
    QTest::newRow("empty EXPIRE") << none << none << QByteArray("EXPIRE=\n") << QVariantMap();
    // EXPIRE becomes days since 1970-01-01: the next day gives 1. For 2000-01-01 it is 30 × 365 +
    // 7 leap days = 10957. For 1960-01-01 it is −(10 × 365 + 3) = −3653.
    QTest::newRow("EXPIRE=1970-01-02") << none << none << QByteArray("EXPIRE=1970-01-02\n") << QVariantMap{{QStringLiteral("expire"), 1}};
    QTest::newRow("EXPIRE=2000-01-01") << none << none << QByteArray("SHELL=/bin/sh\nEXPIRE=2000-01-01\n") << QVariantMap{{QStringLiteral("expire"), 10957}};
    QTest::newRow("EXPIRE before 1970") << none << none << QByteArray("EXPIRE=1960-01-01\n") << QVariantMap{{QStringLiteral("expire"), -3653}};
    // Not a date: no expiry, rather than accounts expired since 1970.
    QTest::newRow("EXPIRE that is no date") << none << none << QByteArray("EXPIRE=01/02/2000\nEXPIRE=2000-02-30\n") << QVariantMap();
    // "5=6" is not a number, so inactive stays -1.
    QTest::newRow("value holding =") << none << none << QByteArray("INACTIVE=5=6\n") << QVariantMap();
}

// Writes the row's non-null files into a fresh temporary folder and reads them through the
// three-path constructor. Then it compares each field with builtInDefaults merged with the row's
// changes.
void NewUserDefaultsTest::readsFiles()
{
    QFETCH(QByteArray, adduserConf);
    QFETCH(QByteArray, loginDefs);
    QFETCH(QByteArray, useraddDefaults);
    QFETCH(QVariantMap, changed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString adduserPath = dir.filePath(QStringLiteral("adduser.conf"));
    const QString loginPath = dir.filePath(QStringLiteral("login.defs"));
    const QString useraddPath = dir.filePath(QStringLiteral("useradd"));
    // A null content leaves that file absent, which the reader must treat like a file without
    // settings.
    for (const auto &[path, content] : {std::pair{adduserPath, adduserConf}, {loginPath, loginDefs}, {useraddPath, useraddDefaults}}) {
        if (!content.isNull()) {
            QVERIFY(writeFile(path, content));
        }
    }

    QVariantMap expected = builtInDefaults();
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // The group's name depends on the machine, so it is looked up here rather than written
        // into the row.
        if (it.value() == QLatin1String("@group100")) {
            const QString name = GroupInfo::getGroup(100).name();
            if (name.isEmpty()) {
                QSKIP("this system has no group 100");
            }
            expected.insert(it.key(), name);
        } else {
            expected.insert(it.key(), it.value());
        }
    }

    const QVariantMap actual = fieldsOf(NewUserDefaults(adduserPath, loginPath, useraddPath));
    // Comparing key by key makes a failure name the one field that differs.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        QCOMPARE(actual.value(it.key()), it.value());
    }
}

// A folder, an empty path and a path to nothing must each give exactly the built-in defaults.
void NewUserDefaultsTest::missingAndUnreadableFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder cannot be read as a file; an empty path names nothing.
    QCOMPARE(fieldsOf(NewUserDefaults(dir.path(), QString(), dir.filePath(QStringLiteral("absent")))), builtInDefaults());
}

// Files as Debian ships them, with the values an administrator might change.
void NewUserDefaultsTest::realisticFiles()
{
    // QFINDTESTDATA finds the fixture files beside the test source.
    const NewUserDefaults d(QFINDTESTDATA("data/adduser.conf"), QFINDTESTDATA("data/login.defs"), QFINDTESTDATA("data/useradd"));
    QCOMPARE(d.homeBase(), QStringLiteral("/home"));
    QCOMPARE(d.skel(), QStringLiteral("/etc/skel"));
    QCOMPARE(d.shell(), QStringLiteral("/bin/zsh"));
    QCOMPARE(d.userGroups(), true);
    QCOMPARE(d.addExtraGroups(), true);
    QCOMPARE(d.extraGroups(), (QStringList{QStringLiteral("audio"), QStringLiteral("video"), QStringLiteral("plugdev")}));
    QCOMPARE(d.passMaxDays(), 99999);
    QCOMPARE(d.passMinDays(), 0);
    QCOMPARE(d.passWarnAge(), 7);
    QCOMPARE(d.inactive(), 45);
    // 20454 = 56 × 365 + 14 leap days.
    QCOMPARE(d.expire(), 20454); // 2026-01-01
}

QTEST_GUILESS_MAIN(NewUserDefaultsTest)

#include "newuserdefaultstest.moc"
