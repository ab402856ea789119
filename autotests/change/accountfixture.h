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

inline qlonglong dayField(const QString &name, int index)
{
    const QString text = shadowField(name, index);
    return text.isEmpty() ? -1 : text.toLongLong();
}

// The label and capability values of an account that has none, as the page
// sends them on a system where every label feature is in use.
inline QVariantMap unlabelledArguments()
{
    return {{QStringLiteral("linuxCapabilities"), qulonglong(0)},
            {QStringLiteral("tovralCapabilities"), 0u},
            {QStringLiteral("iLevel"), 0u},
            {QStringLiteral("minLevel"), QVariant::fromValue<uchar>(0)},
            {QStringLiteral("maxLevel"), QVariant::fromValue<uchar>(0)},
            {QStringLiteral("minCategory"), qulonglong(0)},
            {QStringLiteral("maxCategory"), qulonglong(0)}};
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
    QVariantMap args{{QStringLiteral("user"), name},
                     {QStringLiteral("home"), QString(QStringLiteral("/home/") + name)},
                     {QStringLiteral("shell"), QStringLiteral("/bin/sh")},
                     {QStringLiteral("skelDir"), QStringLiteral("/etc/skel")},
                     {QStringLiteral("gecos"), QString()},
                     {QStringLiteral("groups"), QStringList()},
                     {QStringLiteral("maxFailLog"), 0},
                     {QStringLiteral("emptyPassword"), false},
                     {QStringLiteral("lockPassword"), true},
                     {QStringLiteral("lockAccount"), false},
                     {QStringLiteral("maxInterval"), qlonglong(-1)},
                     {QStringLiteral("minInterval"), qlonglong(-1)},
                     {QStringLiteral("warningInterval"), qlonglong(-1)},
                     {QStringLiteral("inactiveInterval"), qlonglong(-1)},
                     {QStringLiteral("expireDate"), qlonglong(-1)},
                     {QStringLiteral("lcmessages"), QStringLiteral("C")}};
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
    args.insert(QStringLiteral("user"), name);
    args.insert(QStringLiteral("uid"), pw.value(2).toUInt());
    args.insert(QStringLiteral("gid"), pw.value(3).toUInt());
    args.insert(QStringLiteral("gecos"), pw.value(4));
    args.insert(QStringLiteral("home"), pw.value(5));
    args.insert(QStringLiteral("shell"), pw.value(6));
    args.insert(QStringLiteral("groups"), supplementaryGroups(name));
    args.insert(QStringLiteral("moveHome"), false);
    args.insert(QStringLiteral("maxFailLog"), 0);
    args.insert(QStringLiteral("resetFailLogCount"), false);
    args.insert(QStringLiteral("emptyPassword"), hash.isEmpty() || hash == QLatin1String("!"));
    args.insert(QStringLiteral("lockPassword"), hash.startsWith(QLatin1Char('!')));
    args.insert(QStringLiteral("lockAccount"), expire != -1 && expire < today());
    args.insert(QStringLiteral("maxInterval"), dayField(name, 4));
    args.insert(QStringLiteral("minInterval"), dayField(name, 3));
    args.insert(QStringLiteral("warningInterval"), dayField(name, 5));
    args.insert(QStringLiteral("inactiveInterval"), dayField(name, 6));
    args.insert(QStringLiteral("expireDate"), expire);
    insertAll(args, unlabelledArguments());
    args.insert(QStringLiteral("lcmessages"), QStringLiteral("C"));
    args.insert(QStringLiteral("languages"), QStringList{QStringLiteral("en_US")});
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
