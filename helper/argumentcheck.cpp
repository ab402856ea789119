// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "argumentcheck.h"

#include <KLocalizedString>

#include <QRegularExpression>

#include <limits>
#include "actionkeys.h"

namespace ArgumentCheck
{
bool isValidAccountName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 32 || bytes == "." || bytes == ".." || bytes.startsWith('-')) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char('/') || c.isSpace() || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c == QChar::Null) {
            return false;
        }
    }
    return true;
}

QString invalidAccountNameText(const QString &name)
{
    return i18n("\"%1\" is not a valid account name.", name);
}

QString invalidGroupNameText(const QString &name)
{
    return i18n("\"%1\" is not a valid group name.", name);
}

static bool holdsControlCharacter(const QString &value)
{
    for (const QChar c : value) {
        const QChar::Category category = c.category();
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || category == QChar::Other_Control || category == QChar::Separator_Line
            || category == QChar::Separator_Paragraph) {
            return true;
        }
    }
    return false;
}

QString toolValueProblem(const QString &key, const QString &value)
{
    if (value.startsWith(QLatin1Char('-'))) {
        return i18n("The value of \"%1\" must not begin with \"-\".", key);
    }
    if (holdsControlCharacter(value)) {
        return i18n("The value of \"%1\" must not contain line breaks or other control characters.", key);
    }
    return QString();
}

QString accountFieldProblem(const QString &key, const QString &value)
{
    const QString problem = toolValueProblem(key, value);
    if (!problem.isEmpty()) {
        return problem;
    }
    if (value.contains(QLatin1Char(':'))) {
        return i18n("The value of \"%1\" must not contain \":\".", key);
    }
    return QString();
}

QString hashedPasswordProblem(const QString &hash)
{
    if (hash.contains(QLatin1Char(':')) || holdsControlCharacter(hash)) {
        return i18n("The password must not contain \":\", line breaks or other control characters.");
    }
    return QString();
}

bool wholeNumber(const QVariant &value, qlonglong &number)
{
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        number = value.toLongLong();
        return true;
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong unsignedNumber = value.toULongLong(&ok);
        number = qlonglong(unsignedNumber);
        return ok && unsignedNumber <= qulonglong(std::numeric_limits<qlonglong>::max());
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]{1,18}\\z"));
        if (!decimal.match(text).hasMatch()) {
            return false;
        }
        number = text.toLongLong();
        return true;
    }
    default:
        return false;
    }
}

QString notWholeNumberText(const QString &key)
{
    return i18n("The value of \"%1\" is not a whole number.", key);
}

QString changeArgumentsProblem(const QVariantMap &args)
{
    const QString name = args.value(ActionKey::user).toString();
    if (!isValidAccountName(name)) {
        return invalidAccountNameText(name);
    }
    for (const char *key : {"gecos", "home", "shell"}) {
        const QString problem = accountFieldProblem(QLatin1String(key), args.value(QLatin1String(key)).toString());
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    const QStringList groups = args.value(ActionKey::groups).toStringList();
    for (const QString &group : groups) {
        if (!isValidAccountName(group)) {
            return invalidGroupNameText(group);
        }
    }
    const QString password = args.value(ActionKey::password).toString();
    if (!password.isEmpty()) {
        const QString problem = hashedPasswordProblem(password);
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    // Handed to faillog as text: only a number may get there.
    qlonglong number = 0;
    if (!wholeNumber(args.value(ActionKey::maxFailLog), number)) {
        return notWholeNumberText(ActionKey::maxFailLog);
    }
    return QString();
}

QString addArgumentsProblem(const QVariantMap &args)
{
    const QString problem = changeArgumentsProblem(args);
    if (!problem.isEmpty()) {
        return problem;
    }
    return toolValueProblem(ActionKey::skelDir, args.value(ActionKey::skelDir).toString());
}

QByteArray plausibleLocaleName(const QByteArray &name)
{
    if (name.contains("..")) {
        return QByteArray();
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '@' || c == '-';
        if (!allowed) {
            return QByteArray();
        }
    }
    return name;
}

QStringList plausibleLanguages(const QStringList &languages)
{
    QStringList accepted;
    for (const QString &language : languages) {
        if (!language.isEmpty() && plausibleLocaleName(language.toUtf8()) == language.toUtf8()) {
            accepted.append(language);
        }
    }
    return accepted;
}
}
