// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Test-side access to kauth-call: executes one action of the accounts helper
    through the real KAuth stack, as root or as another account, and returns
    the parsed outcome. Meant for tests that run inside scripts/sandbox.sh.

    CMake: target_link_libraries(<test> KauthCallClient)

        const KauthCall::Result r = KauthCall::execute(QStringLiteral("access"),
            {{ActionKey::user, QStringLiteral("sbplain")}},
            qEnvironmentVariable("SANDBOX_ADMIN_USER"));
        QVERIFY2(r.ran, qPrintable(r.failure));
        QCOMPARE(r.error, 0);
        QCOMPARE(r.data.value(ActionKey::lockAccount).toBool(), false);

    An empty user runs it as root (polkit authorises root always). The values
    in data carry the variant types the helper sent (uchar, ulong, qlonglong,
    QByteArray, QStringList, ...). Arguments keep their variant types too;
    "languages" and "lcmessages" are added from the environment unless given.
*/

#pragma once

#include "kauthcallformat.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <pwd.h>
#include "actionkeys.h"

namespace KauthCall
{
struct Result {
    bool ran = false; // kauth-call ran and printed an outcome
    QString failure; // why not, when ran is false
    int error = 0; // KAuth::ExecuteJob::error()
    QString errorText; // KAuth::ExecuteJob::errorText()
    QVariantMap data; // KAuth::ExecuteJob::data()
    QString standardError; // whatever kauth-call wrote to stderr
};

// The kauth-call program of this build, at a path the given account can reach.
inline QString programPath()
{
    const QString buildDir = qEnvironmentVariable("SANDBOX_BUILD_DIR");
    if (!buildDir.isEmpty()) {
        return QDir(buildDir).filePath(QStringLiteral(KAUTH_CALL_RELATIVE_PATH));
    }
    return QStringLiteral(KAUTH_CALL_PATH);
}

inline QString argumentText(const QString &key, const QVariant &value)
{
    QString typed;
    switch (static_cast<int>(value.type())) {
    case QMetaType::QString:
        typed = QStringLiteral("str:") + value.toString();
        break;
    case QMetaType::Int:
        typed = QStringLiteral("int:") + value.toString();
        break;
    case QMetaType::UInt:
        typed = QStringLiteral("uint:") + value.toString();
        break;
    case QMetaType::Long:
        typed = QStringLiteral("long:") + value.toString();
        break;
    case QMetaType::ULong:
        typed = QStringLiteral("ulong:") + value.toString();
        break;
    case QMetaType::LongLong:
        typed = QStringLiteral("longlong:") + value.toString();
        break;
    case QMetaType::ULongLong:
        typed = QStringLiteral("ulonglong:") + value.toString();
        break;
    case QMetaType::UChar:
        typed = QStringLiteral("uchar:") + QString::number(value.value<uchar>());
        break;
    case QMetaType::Double:
        typed = QStringLiteral("double:") + QString::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::Bool:
        typed = value.toBool() ? QStringLiteral("bool:true") : QStringLiteral("bool:false");
        break;
    case QMetaType::QStringList:
        typed =
            QStringLiteral("strlist-json:") + QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(value.toStringList())).toJson(QJsonDocument::Compact));
        break;
    case QMetaType::QByteArray:
        typed = QStringLiteral("bytes:") + QString::fromLatin1(value.toByteArray().toBase64());
        break;
    default:
        typed = QStringLiteral("str:") + value.toString();
        break;
    }
    return key + QLatin1Char('=') + typed;
}

// Turns one reply value back into a variant of the type the helper sent.
inline QVariant fromJson(const QJsonValue &json, const QString &typeName)
{
    const int type = QMetaType::type(typeName.toLatin1().constData());
    if (type == QMetaType::QByteArray) {
        return QByteArray::fromBase64(json.toString().toLatin1());
    }
    if (type == QMetaType::QStringList) {
        QStringList list;
        const QJsonArray array = json.toArray();
        for (const QJsonValue &item : array) {
            list.append(item.toString());
        }
        return list;
    }

    QVariant value;
    const KauthCallFormat::IntegerKind kind = KauthCallFormat::integerKind(type);
    if (kind == KauthCallFormat::IntegerKind::None) {
        value = json.toVariant();
    } else if (!json.isString()) {
        value = qint64(json.toDouble());
    } else if (kind == KauthCallFormat::IntegerKind::Unsigned) {
        // Large values arrive as decimal text, the others as exact doubles.
        value = json.toString().toULongLong();
    } else {
        value = json.toString().toLongLong();
    }
    if (type != QMetaType::UnknownType && type != value.userType()) {
        value.convert(type);
    }
    return value;
}

// Executes action (a full id or its last label) with args, as user (empty:
// root), and waits for the outcome.
inline Result execute(const QString &action, const QVariantMap &args = {}, const QString &user = QString(), int timeoutMs = 150000)
{
    Result result;
    QStringList commandLine{programPath(), action};
    for (auto it = args.cbegin(); it != args.cend(); ++it) {
        commandLine.append(argumentText(it.key(), it.value()));
    }

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!user.isEmpty()) {
        const passwd *account = getpwnam(user.toLocal8Bit().constData());
        if (!account) {
            result.failure = QStringLiteral("no account %1").arg(user);
            return result;
        }
        // The account's own clean environment; the locale variables stay so
        // the caller's locale travels like the page's would.
        QProcessEnvironment clean;
        for (const QString &name : {QStringLiteral("LANG"), QStringLiteral("LANGUAGE"), QStringLiteral("LC_ALL"), QStringLiteral("LC_MESSAGES")}) {
            if (environment.contains(name)) {
                clean.insert(name, environment.value(name));
            }
        }
        clean.insert(QStringLiteral("HOME"), QString::fromLocal8Bit(account->pw_dir));
        clean.insert(QStringLiteral("USER"), user);
        clean.insert(QStringLiteral("LOGNAME"), user);
        clean.insert(QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin"));
        clean.insert(QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/%1").arg(account->pw_uid));
        environment = clean;
        commandLine = QStringList{QStringLiteral("--reuid=%1").arg(account->pw_uid),
                                  QStringLiteral("--regid=%1").arg(account->pw_gid),
                                  QStringLiteral("--init-groups"),
                                  QStringLiteral("--")}
            + commandLine;
        commandLine.prepend(QStringLiteral("setpriv"));
    }
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    // Elsewhere than a folder that account may not enter.
    process.setWorkingDirectory(QStringLiteral("/"));
    process.start(commandLine.takeFirst(), commandLine);
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.failure = QStringLiteral("kauth-call did not run: %1").arg(process.errorString());
        return result;
    }
    result.standardError = QString::fromLocal8Bit(process.readAllStandardError());
    const QByteArray out = process.readAllStandardOutput();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(out, &parseError);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !document.isObject()) {
        result.failure = QStringLiteral("kauth-call failed (exit %1): %2 %3").arg(process.exitCode()).arg(QString::fromLocal8Bit(out), result.standardError);
        return result;
    }
    const QJsonObject object = document.object();
    result.ran = true;
    result.error = object.value(QStringLiteral("error")).toInt();
    result.errorText = object.value(QStringLiteral("errorText")).toString();
    const QJsonObject data = object.value(QStringLiteral("data")).toObject();
    const QJsonObject types = object.value(QStringLiteral("types")).toObject();
    for (auto it = data.constBegin(); it != data.constEnd(); ++it) {
        result.data.insert(it.key(), fromJson(it.value(), types.value(it.key()).toString()));
    }
    return result;
}
}
