// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The default constructor reads the system's own files. Runs in the sandbox,
    whose /etc is a scratch copy.
*/

#include <QFile>
#include <QTest>

#include "newuserdefaults.h"

class NewUserDefaultsSystemTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsSystemFiles();
};

// Writes one setting into each of the three /etc files, then checks that a default-constructed
// NewUserDefaults picked each one up. The EXPIRE date lies ten days after 1970-01-01, so it is
// read as 10. Truncate empties each file first, so only the written line can set a field.
void NewUserDefaultsSystemTest::readsSystemFiles()
{
    if (qEnvironmentVariableIsEmpty("ACCOUNTS_SANDBOX")) {
        QSKIP("writes /etc: runs only inside scripts/sandbox.sh");
    }
    const struct {
        const char *path;
        QByteArray content;
    } files[] = {
        {"/etc/adduser.conf", "DHOME=/srv/people\nUSERGROUPS=no\n"},
        {"/etc/login.defs", "PASS_MAX_DAYS 60\n"},
        {"/etc/default/useradd", "EXPIRE=1970-01-11\n"},
    };
    for (const auto &file : files) {
        QFile out(QString::fromLatin1(file.path));
        QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate), file.path);
        QVERIFY(out.write(file.content) == file.content.size());
    }

    // No paths are given here, so the system's own files must be the source of these values.
    const NewUserDefaults d;
    QCOMPARE(d.homeBase(), QStringLiteral("/srv/people"));
    QCOMPARE(d.userGroups(), false);
    QCOMPARE(d.passMaxDays(), 60);
    QCOMPARE(d.expire(), 10);
}

QTEST_GUILESS_MAIN(NewUserDefaultsSystemTest)

#include "newuserdefaultssystemtest.moc"
