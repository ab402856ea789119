// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Shared pieces of the change-side tests: running the real account tools and
    readers, building the map the page sends for an account as it stands, and
    snapshots of the account files.
*/

#pragma once

#include "sandboxfixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include "actionkeys.h"
#include <ctime>
#include <unistd.h>

namespace AccountFixture
{
using SandboxFixture::writeStandinModes;

// A tool's exit code and output; the tests judge them themselves.
using Run = SandboxFixture::ToolResult;

inline Run run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    return SandboxFixture::runTool(program, arguments, input);
}

// The fields of `getent DATABASE KEY`, split at ':'; empty when there is none.
inline QStringList entry(const QString &database, const QString &key)
{
    const Run result = run(QStringLiteral("/usr/bin/getent"), {database, key});
    if (result.exitCode != 0) {
        return {};
    }
    return result.output.trimmed().split(QLatin1Char(':'));
}

inline QString passwdField(const QString &name, int index)
{
    return entry(QStringLiteral("passwd"), name).value(index);
}

inline QString shadowField(const QString &name, int index)
{
    return entry(QStringLiteral("shadow"), name).value(index);
}

// The time zone of this process, for the code under test that reads it.
inline void setTimeZone(const QByteArray &zone)
{
    qputenv("TZ", zone);
    tzset();
}

inline qlonglong today()
{
    return QDateTime::currentSecsSinceEpoch() / 86400;
}

inline bool createAccount(const QString &name, const QStringList &extra = {})
{
    QStringList arguments{QStringLiteral("--user-group"), QStringLiteral("--shell"), QStringLiteral("/bin/sh")};
    if (!extra.contains(QLatin1String("--no-create-home"))) {
        arguments << QStringLiteral("--create-home");
    }
    arguments << extra << name;
    const Run result = run(QStringLiteral("/usr/sbin/useradd"), arguments);
    if (result.exitCode != 0) {
        qWarning() << "useradd" << arguments << result.errors;
    }
    return result.exitCode == 0;
}

inline void dropAccount(const QString &name)
{
    if (!entry(QStringLiteral("passwd"), name).isEmpty()) {
        run(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("--remove"), QStringLiteral("--force"), name});
    }
    run(QStringLiteral("/usr/sbin/groupdel"), {name});
}

inline bool setShadowPassword(const QString &name, const QString &hash)
{
    return run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, QStringLiteral("%1:%2\n").arg(name, hash).toUtf8()).exitCode == 0;
}

inline QStringList supplementaryGroups(const QString &name)
{
    const QString primary = run(QStringLiteral("/usr/bin/id"), {QStringLiteral("-gn"), name}).output.trimmed();
    QStringList groups = run(QStringLiteral("/usr/bin/id"), {QStringLiteral("-Gn"), name}).output.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    groups.removeAll(primary);
    return groups;
}

// A hash no password produces, for accounts that need one in place.
const QString sampleHash = QStringLiteral("$6$Mq3saltsalt$0yHcOaZ1FAkeHashForTestsOnlyxDmE5w2q8Gk0m5v8mQ7jZyq3d1oRtN1A9f8Xj2sWQ5eY3vUqZ8rTzP4");

// Puts an existing account into one of the states the unchanged-save tests
// go through, with the real tools; an unknown state leaves it as it is.
inline bool putAccountInState(const QString &name, const QString &state)
{
    const auto tool = [](const QString &program, const QStringList &arguments) {
        const Run result = run(program, arguments);
        if (result.exitCode != 0) {
            qWarning() << program << arguments << result.errors;
        }
        return result.exitCode == 0;
    };
    const QString chage = QStringLiteral("/usr/bin/chage");
    const QString usermod = QStringLiteral("/usr/sbin/usermod");
    if (state == QLatin1String("hash")) {
        return setShadowPassword(name, sampleHash);
    }
    if (state == QLatin1String("locked hash")) {
        return setShadowPassword(name, QLatin1Char('!') + sampleHash);
    }
    if (state == QLatin1String("empty")) {
        return setShadowPassword(name, QString());
    }
    if (state == QLatin1String("star")) {
        return setShadowPassword(name, QStringLiteral("*"));
    }
    if (state == QLatin1String("must change")) {
        return setShadowPassword(name, sampleHash) && tool(chage, {QStringLiteral("--lastday"), QStringLiteral("0"), name});
    }
    if (state == QLatin1String("aging set")) {
        return setShadowPassword(name, sampleHash)
            && tool(chage,
                    {QStringLiteral("-m"),
                     QStringLiteral("1"),
                     QStringLiteral("-M"),
                     QStringLiteral("90"),
                     QStringLiteral("-W"),
                     QStringLiteral("7"),
                     QStringLiteral("-I"),
                     QStringLiteral("14"),
                     name});
    }
    if (state == QLatin1String("expired yesterday")) {
        return tool(chage, {QStringLiteral("-E"), QString::number(today() - 1), name});
    }
    if (state == QLatin1String("expires today")) {
        return tool(chage, {QStringLiteral("-E"), QString::number(today()), name});
    }
    if (state == QLatin1String("expires tomorrow")) {
        return tool(chage, {QStringLiteral("-E"), QString::number(today() + 1), name});
    }
    if (state == QLatin1String("expired on day 0")) {
        return tool(chage, {QStringLiteral("-E"), QStringLiteral("0"), name});
    }
    if (state == QLatin1String("labels and capabilities")) {
        if (!tool(QStringLiteral("/usr/sbin/qorl-user"),
                  {QStringLiteral("-i"),
                   QStringLiteral("5"),
                   QStringLiteral("-l"),
                   QStringLiteral("1:2"),
                   QStringLiteral("-c"),
                   QStringLiteral("0x1:0x3"),
                   name})) {
            return false;
        }
        SandboxFixture::putCapabilities(name, 0x5, 0x3000);
        return true;
    }
    if (state == QLatin1String("personal fail-log limit")) {
        return tool(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), name, QStringLiteral("--maximum"), QStringLiteral("7")});
    }
    if (state == QLatin1String("supplementary groups")) {
        return tool(usermod, {QStringLiteral("--groups"), QStringLiteral("users,audio"), name});
    }
    if (state == QLatin1String("empty GECOS")) {
        return tool(usermod, {QStringLiteral("--comment"), QString(), name});
    }
    if (state == QLatin1String("one-field GECOS")) {
        return tool(usermod, {QStringLiteral("--comment"), QStringLiteral("Ann Lee"), name});
    }
    if (state == QLatin1String("five-field GECOS")) {
        return tool(usermod, {QStringLiteral("--comment"), QStringLiteral("Ann Lee,Room 4,123,456,other"), name});
    }
    return true;
}

inline qlonglong dayField(const QString &name, int index)
{
    const QString text = shadowField(name, index);
    return text.isEmpty() ? -1 : text.toLongLong();
}

// The label and capability values of an account that has none, as the page
// sends them on a system where every label feature is in use.
inline QVariantMap unlabelledArguments()
{
    return {{ActionKey::linuxCapabilities, qulonglong(0)},
            {ActionKey::tovralCapabilities, 0u},
            {ActionKey::iLevel, 0u},
            {ActionKey::minLevel, QVariant::fromValue<uchar>(0)},
            {ActionKey::maxLevel, QVariant::fromValue<uchar>(0)},
            {ActionKey::minCategory, qulonglong(0)},
            {ActionKey::maxCategory, qulonglong(0)}};
}

inline void insertAll(QVariantMap &args, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        args.insert(it.key(), it.value());
    }
}

// What the page sends to add an account with its own group, a locked
// password, no aging and no labels; tests override what they look at.
inline QVariantMap newAccountArguments(const QString &name)
{
    QVariantMap args{{ActionKey::user, name},
                     {ActionKey::home, QString(QStringLiteral("/home/") + name)},
                     {ActionKey::shell, QStringLiteral("/bin/sh")},
                     {ActionKey::skelDir, QStringLiteral("/etc/skel")},
                     {ActionKey::gecos, QString()},
                     {ActionKey::groups, QStringList()},
                     {ActionKey::maxFailLog, 0},
                     {ActionKey::emptyPassword, false},
                     {ActionKey::lockPassword, true},
                     {ActionKey::lockAccount, false},
                     {ActionKey::maxInterval, qlonglong(-1)},
                     {ActionKey::minInterval, qlonglong(-1)},
                     {ActionKey::warningInterval, qlonglong(-1)},
                     {ActionKey::inactiveInterval, qlonglong(-1)},
                     {ActionKey::expireDate, qlonglong(-1)},
                     {ActionKey::lcmessages, QStringLiteral("C")}};
    insertAll(args, unlabelledArguments());
    return args;
}

// What the page sends on a save of the account as it stands.
inline QVariantMap unchangedArguments(const QString &name)
{
    const QStringList pw = entry(QStringLiteral("passwd"), name);
    const QString hash = shadowField(name, 1);
    const qlonglong expire = dayField(name, 7);
    QVariantMap args;
    args.insert(ActionKey::user, name);
    args.insert(ActionKey::uid, pw.value(2).toUInt());
    args.insert(ActionKey::gid, pw.value(3).toUInt());
    args.insert(ActionKey::gecos, pw.value(4));
    args.insert(ActionKey::home, pw.value(5));
    args.insert(ActionKey::shell, pw.value(6));
    args.insert(ActionKey::groups, supplementaryGroups(name));
    args.insert(ActionKey::moveHome, false);
    args.insert(ActionKey::maxFailLog, 0);
    args.insert(ActionKey::resetFailLogCount, false);
    args.insert(ActionKey::emptyPassword, hash.isEmpty() || hash == QLatin1String("!"));
    args.insert(ActionKey::lockPassword, hash.startsWith(QLatin1Char('!')));
    args.insert(ActionKey::lockAccount, expire != -1 && expire < today());
    args.insert(ActionKey::maxInterval, dayField(name, 4));
    args.insert(ActionKey::minInterval, dayField(name, 3));
    args.insert(ActionKey::warningInterval, dayField(name, 5));
    args.insert(ActionKey::inactiveInterval, dayField(name, 6));
    args.insert(ActionKey::expireDate, expire);
    insertAll(args, unlabelledArguments());
    args.insert(ActionKey::lcmessages, QStringLiteral("C"));
    args.insert(ActionKey::languages, QStringList{QStringLiteral("en_US")});
    return args;
}

// The bytes of the account files, to prove that a refused action changed nothing.
inline QMap<QString, QByteArray> accountFiles()
{
    QMap<QString, QByteArray> files;
    for (const char *path : {"/etc/passwd", "/etc/shadow", "/etc/group", "/etc/gshadow", "/etc/subuid", "/etc/subgid"}) {
        files.insert(QLatin1String(path), SandboxFixture::readAll(QLatin1String(path)));
    }
    return files;
}

// pwck's complaints about the copied system accounts (homes under /var that
// the sandbox does not have) are there from the start; anything beyond them
// is a fault.
inline QString pwckReport()
{
    const Run result = run(QStringLiteral("/usr/sbin/pwck"), {QStringLiteral("-r")});
    return result.output + result.errors;
}

// Refuses to run anywhere but inside the sandbox: these tests change accounts.
inline bool insideSandbox()
{
    return qgetenv("ACCOUNTS_SANDBOX") == "1" && ::getuid() == 0;
}
}

namespace AccountFixture
{
// Writes count failure records from a terminal into the account's fail-lock
// tally, the newest a minute old.
inline bool writeTally(const QString &name, int count)
{
    SandboxFixture::writeFailLockRecords(name, count, SandboxFixture::terminal("tty1"), 60, 60);
    return !QTest::currentTestFailed();
}

// The failure lines `faillock --user NAME` lists.
inline int tallyRecords(const QString &name)
{
    const Run result = run(QStringLiteral("/usr/sbin/faillock"), {QStringLiteral("--user"), name});
    int records = 0;
    const QStringList lines = result.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        if (line.size() > 4 && line.at(4) == QLatin1Char('-') && line.at(0).isDigit()) {
            ++records;
        }
    }
    return records;
}
}
