// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Plain D-Bus messages rather than QDBusInterface: the interface class
    introspects the remote object first, which costs one more blocking round
    trip on every call and gains nothing for four fixed members.
*/

#include "accountserviceclient.h"

#include <KLocalizedString>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QImage>
#include <QImageWriter>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryFile>

namespace
{
const QString accountsService = QStringLiteral("org.freedesktop.Accounts");
const QString accountsPath = QStringLiteral("/org/freedesktop/Accounts");
const QString accountsInterface = QStringLiteral("org.freedesktop.Accounts");
const QString userInterface = QStringLiteral("org.freedesktop.Accounts.User");

const int maxIconSize = 256;

// Qt's own errors (no bus, a message it cannot send) may come without a text.
QString errorTextOf(const QDBusMessage &reply)
{
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// Object path of the account's object, or an empty string with errorText set.
// A first reply argument that is not an object path gives an empty path and
// no error: the calls on it then fail on their own.
bool findUser(const QString &name, QString &path, QString &errorText)
{
    QDBusMessage call = QDBusMessage::createMethodCall(accountsService, accountsPath, accountsInterface, QStringLiteral("FindUserByName"));
    call << name;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        errorText = errorTextOf(reply);
        return false;
    }
    if (reply.arguments().isEmpty()) {
        errorText = i18n("AccountsService service returned empty result.");
        return false;
    }
    path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    return true;
}

// The property's value, or an invalid variant when the read fails.
QVariant userProperty(const QString &path, const QString &property)
{
    if (path.isEmpty()) {
        return QVariant();
    }
    QDBusMessage call = QDBusMessage::createMethodCall(accountsService, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << userInterface << property;
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        return QVariant();
    }
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}
}

QString getUserIconFile(const QString &name, QString &errorText)
{
    QString path;
    if (!findUser(name, path, errorText)) {
        return QString();
    }
    const QVariant value = userProperty(path, QStringLiteral("IconFile"));
    return value.type() == QVariant::String ? value.toString() : QString();
}

QString getUserLoginTime(const QString &name, QString &errorText)
{
    QString path;
    if (!findUser(name, path, errorText)) {
        return QString();
    }
    bool ok = false;
    const qint64 loginTime = userProperty(path, QStringLiteral("LoginTime")).toLongLong(&ok);
    if (!ok || loginTime <= 0) {
        return QString();
    }
    return QLocale::system().toString(QDateTime::fromSecsSinceEpoch(loginTime, Qt::LocalTime), QLocale::ShortFormat);
}

bool setUserIcon(const QString &name, const QPixmap &pixmap, QString &errorText)
{
    QString path;
    if (!findUser(name, path, errorText)) {
        return false;
    }

    // Removed when this function returns, after the service has answered.
    QTemporaryFile file;
    if (!file.open()) {
        errorText = i18n("Unable to open temporary file.");
        return false;
    }

    // The service reads the file by its name, so the whole image has to be
    // on disk, not in the file object's buffer, before it is called.
    QImageWriter writer(&file, QByteArrayLiteral("png"));
    if (pixmap.isNull() || !writer.write(pixmap.toImage().scaled(maxIconSize, maxIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)) || !file.flush()) {
        errorText = i18n("Unable to save image to temporary file.");
        return false;
    }

    QDBusMessage call = QDBusMessage::createMethodCall(accountsService, path, userInterface, QStringLiteral("SetIconFile"));
    call << file.fileName();
    const QDBusMessage reply = QDBusConnection::systemBus().call(call);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        errorText = errorTextOf(reply);
        return false;
    }
    return true;
}
