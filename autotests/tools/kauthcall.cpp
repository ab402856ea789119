// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    kauth-call: executes one action of the accounts helper through KAuth, the
    way the page does, and prints the outcome as JSON. Tests run it as a
    test account (see kauthcall.h) to see what the real stack answers.

    Usage: kauth-call [--timeout MS] ACTION [KEY=TYPE:VALUE ...]

    ACTION is a full action id or just its last label ("access").
    TYPE is one of
        str, int, uint, long, ulong, longlong, ulonglong, uchar, double,
        bool (true/false/1/0),
        strlist (comma-separated; empty value = empty list),
        strlist-json (a JSON array of strings),
        bytes (base64).
    The caller's locale goes along as "languages" and "lcmessages" unless
    given.

    Output, one line on stdout:
        {"error": ExecuteJob::error(), "errorText": ..., "data": {...},
         "types": {key: QVariant type name}}
    Byte arrays appear base64-encoded, string lists as arrays, integers as
    numbers (as decimal strings when a double cannot hold them exactly).
    Exit code 0 when the job ran (whatever its error), 2 on bad usage, 3 when
    the job did not end in time.
*/

#include "kauthcallformat.h"

#include <KAuth/Action>
#include <KAuth/ExecuteJob>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include "actionkeys.h"

namespace
{
[[noreturn]] void usage(const QString &message)
{
    fprintf(stderr, "kauth-call: %s\n", qPrintable(message));
    fprintf(stderr, "usage: kauth-call [--timeout MS] ACTION [KEY=TYPE:VALUE ...]\n");
    exit(2);
}

bool parseValue(const QString &type, const QString &text, QVariant &value)
{
    bool ok = true;
    if (type == QLatin1String("str")) {
        value = text;
    } else if (type == QLatin1String("int")) {
        value = text.toInt(&ok);
    } else if (type == QLatin1String("uint")) {
        value = text.toUInt(&ok);
    } else if (type == QLatin1String("long")) {
        value = QVariant::fromValue<long>(text.toLong(&ok));
    } else if (type == QLatin1String("ulong")) {
        value = QVariant::fromValue<ulong>(text.toULong(&ok));
    } else if (type == QLatin1String("longlong")) {
        value = text.toLongLong(&ok);
    } else if (type == QLatin1String("ulonglong")) {
        value = text.toULongLong(&ok);
    } else if (type == QLatin1String("uchar")) {
        const uint number = text.toUInt(&ok);
        ok = ok && number <= 255;
        value = QVariant::fromValue<uchar>(static_cast<uchar>(number));
    } else if (type == QLatin1String("double")) {
        value = text.toDouble(&ok);
    } else if (type == QLatin1String("bool")) {
        ok = text == QLatin1String("true") || text == QLatin1String("false") || text == QLatin1String("1") || text == QLatin1String("0");
        value = text == QLatin1String("true") || text == QLatin1String("1");
    } else if (type == QLatin1String("strlist")) {
        value = text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
    } else if (type == QLatin1String("strlist-json")) {
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
        ok = document.isArray();
        QStringList list;
        for (const QJsonValue &item : document.array()) {
            ok = ok && item.isString();
            list.append(item.toString());
        }
        value = list;
    } else if (type == QLatin1String("bytes")) {
        const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        value = *decoded;
    } else {
        ok = false;
    }
    return ok;
}

// The locale the page would send: its translation languages and its
// LC_MESSAGES, taken from the environment the way gettext does.
QStringList callerLanguages()
{
    QString localeName = qEnvironmentVariable("LANGUAGE");
    QStringList languages = localeName.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (languages.isEmpty()) {
        for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            localeName = qEnvironmentVariable(name);
            if (!localeName.isEmpty()) {
                break;
            }
        }
        localeName = localeName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
        if (!localeName.isEmpty() && localeName != QLatin1String("C") && localeName != QLatin1String("POSIX")) {
            languages.append(localeName);
            if (localeName.contains(QLatin1Char('_'))) {
                languages.append(localeName.section(QLatin1Char('_'), 0, 0));
            }
        }
    }
    if (!languages.contains(QLatin1String("en_US"))) {
        languages.append(QStringLiteral("en_US"));
    }
    return languages;
}

QJsonValue toJson(const QVariant &value)
{
    using KauthCallFormat::exactDoubleLimit;
    switch (KauthCallFormat::integerKind(value.userType())) {
    case KauthCallFormat::IntegerKind::Unsigned: {
        const quint64 number = value.toULongLong();
        return number <= quint64(exactDoubleLimit) ? QJsonValue(double(number)) : QJsonValue(QString::number(number));
    }
    case KauthCallFormat::IntegerKind::Signed: {
        const qint64 number = value.toLongLong();
        return (number <= exactDoubleLimit && number >= -exactDoubleLimit) ? QJsonValue(double(number)) : QJsonValue(QString::number(number));
    }
    case KauthCallFormat::IntegerKind::None:
        break;
    }
    switch (static_cast<int>(value.type())) {
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    case QMetaType::QStringList:
        return QJsonArray::fromStringList(value.toStringList());
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            object.insert(it.key(), toJson(it.value()));
        }
        return object;
    }
    case QMetaType::QVariantList: {
        QJsonArray array;
        const QVariantList list = value.toList();
        for (const QVariant &item : list) {
            array.append(toJson(item));
        }
        return array;
    }
    default:
        return value.isValid() ? QJsonValue(value.toString()) : QJsonValue();
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

    QStringList arguments = app.arguments().mid(1);
    int timeoutMs = 120000;
    if (arguments.size() >= 2 && arguments.first() == QLatin1String("--timeout")) {
        bool ok = false;
        timeoutMs = arguments.at(1).toInt(&ok);
        if (!ok || timeoutMs <= 0) {
            usage(QStringLiteral("bad --timeout"));
        }
        arguments = arguments.mid(2);
    }
    if (arguments.isEmpty()) {
        usage(QStringLiteral("no action"));
    }

    const QString helperId = QStringLiteral(ACCOUNTS_HELPER_ID);
    QString actionName = arguments.takeFirst();
    if (!actionName.contains(QLatin1Char('.'))) {
        actionName = helperId + QLatin1Char('.') + actionName;
    }

    QVariantMap actionArguments;
    for (const QString &argument : qAsConst(arguments)) {
        const int equals = argument.indexOf(QLatin1Char('='));
        const int colon = argument.indexOf(QLatin1Char(':'), equals + 1);
        if (equals <= 0 || colon < 0) {
            usage(QStringLiteral("bad argument \"%1\", expected KEY=TYPE:VALUE").arg(argument));
        }
        const QString key = argument.left(equals);
        const QString type = argument.mid(equals + 1, colon - equals - 1);
        QVariant value;
        if (!parseValue(type, argument.mid(colon + 1), value)) {
            usage(QStringLiteral("bad value in \"%1\"").arg(argument));
        }
        actionArguments.insert(key, value);
    }
    if (!actionArguments.contains(ActionKey::languages)) {
        actionArguments.insert(ActionKey::languages, callerLanguages());
    }
    if (!actionArguments.contains(ActionKey::lcmessages)) {
        // QCoreApplication has already adopted the environment's locale.
        actionArguments.insert(ActionKey::lcmessages, QString::fromLocal8Bit(setlocale(LC_MESSAGES, nullptr)));
    }

    KAuth::Action action(actionName);
    action.setHelperId(helperId);
    action.setArguments(actionArguments);
    action.setTimeout(timeoutMs);

    KAuth::ExecuteJob *job = action.execute();
    QTimer::singleShot(timeoutMs + 5000, &app, [] {
        fprintf(stderr, "kauth-call: the job did not end in time\n");
        exit(3);
    });
    job->exec();

    QJsonObject data;
    QJsonObject types;
    const QVariantMap replyData = job->data();
    for (auto it = replyData.cbegin(); it != replyData.cend(); ++it) {
        data.insert(it.key(), toJson(it.value()));
        types.insert(it.key(), QString::fromLatin1(it.value().typeName()));
    }
    QJsonObject result;
    result.insert(QStringLiteral("action"), actionName);
    result.insert(QStringLiteral("error"), job->error());
    result.insert(QStringLiteral("errorText"), job->errorText());
    result.insert(QStringLiteral("data"), data);
    result.insert(QStringLiteral("types"), types);
    fprintf(stdout, "%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}
