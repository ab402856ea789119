// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "argumentcheck.h"

#include <KLocalizedString>

#include <QRegularExpression>

#include <climits>
#include <limits>

#include <unistd.h>
#include "actionkeys.h"

namespace ArgumentCheck
{
// True when no character of name (taken as whole code points, so that
// characters outside the basic plane are judged as themselves) may make it
// look like another name, an option, a field separator or a path.
static bool nameCharactersAllowed(const QString &name)
{
    // Pairs of UTF-16 units become one code point here, so the category checks below judge the
    // whole character and not its two halves.
    const QVector<uint> codePoints = name.toUcs4();
    for (const uint c : codePoints) {
        // The ASCII separators and NUL are refused first; the category switch then catches the
        // rest, such as a no-break space or a zero-width format character, which would make two
        // names look the same.
        if (c == ':' || c == ',' || c == '/' || c == 0 || QChar::isSpace(c)) {
            return false;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

// maximumBytes counts UTF-8 bytes, not characters: "é" takes two bytes, so with a limit of 32 a
// name can hold at most 16 of them. The dash test is on the first byte, so "-r" is refused before
// any tool can read it as an option.
static bool nameAllowed(const QString &name, int maximumBytes)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > maximumBytes || bytes == "." || bytes == ".." || bytes.startsWith('-')) {
        return false;
    }
    return nameCharactersAllowed(name);
}

bool isValidAccountName(const QString &name)
{
    // A name of 33 ASCII characters fails here, whatever the system's own limit would allow.
    if (!nameAllowed(name, 32)) {
        return false;
    }
    // chown, find and others read a name of digits only as a UID.
    for (const QChar c : name) {
        // The first character that is not a digit settles it: "u1000" passes at 'u', while "1000"
        // runs to the end and is refused. The loop never sees an empty name, which nameAllowed has
        // already refused.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return true;
        }
    }
    return false;
}

bool isUsableAccountName(const QString &name)
{
    // LOGIN_NAME_MAX counts the terminating zero.
    static const int systemLimit = int(sysconf(_SC_LOGIN_NAME_MAX) > 0 ? sysconf(_SC_LOGIN_NAME_MAX) - 1 : LOGIN_NAME_MAX - 1);
    // The limit is worked out once, at the first call. If sysconf reports 256, names of up to 255
    // bytes pass. When sysconf returns -1 or 0, the compile-time LOGIN_NAME_MAX is used instead.
    return nameAllowed(name, systemLimit);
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
    // Each UTF-16 unit is tested on its own. Units below 0x20 (tab and newline included) and DEL
    // are caught by number. The C1 controls are caught by category, and U+2028 and U+2029 because
    // they break lines.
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
    // The dash is checked before the control characters, so "-x\n" is refused for its dash.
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
    // The colon is tested only after the tool rules, so a value with both a leading '-' and a ':'
    // is reported for the '-'.
    if (value.contains(QLatin1Char(':'))) {
        return i18n("The value of \"%1\" must not contain \":\".", key);
    }
    return QString();
}

QString hashedPasswordProblem(const QString &hash)
{
    // An empty hash passes here. changeArgumentsProblem calls this only for a password that is not
    // empty.
    if (hash.contains(QLatin1Char(':')) || holdsControlCharacter(hash)) {
        return i18n("The password must not contain \":\", line breaks or other control characters.");
    }
    return QString();
}

bool wholeNumber(const QVariant &value, qlonglong &number)
{
    // Bool and every other type fall to the default case and are refused, so true is never read as
    // 1.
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
        // number is set even when this returns false: 2^63 arrives here wrapped to a negative
        // value, and the false result is what tells the caller to ignore it.
        return ok && unsignedNumber <= qulonglong(std::numeric_limits<qlonglong>::max());
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // Only a value without a fraction is a whole number.
        const double floating = value.toDouble();
        // The range keeps values below 2^53, where every whole double is exact. NaN fails both
        // comparisons and is refused. 1.5 truncates to 1, 1.0 differs from 1.5, and so it is
        // refused too.
        if (!(floating >= -9.0e15 && floating <= 9.0e15) || floating != double(qlonglong(floating))) {
            return false;
        }
        number = qlonglong(floating);
        return true;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString text = value.toString();
        // \z, unlike $, refuses a trailing newline. At most 18 digits keeps toLongLong from
        // overflowing, because 999999999999999999 is below the qlonglong maximum. A string is
        // therefore never read as a value as large as 2^63.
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

bool unsignedNumber(const QVariant &value, quint64 limit, quint64 &number)
{
    const QMetaType::Type type = static_cast<QMetaType::Type>(value.type());
    // Unsigned 64-bit types are read directly, so 2^64-1 passes when limit allows it, although
    // wholeNumber would refuse it. Every other type goes through wholeNumber, and a negative value
    // such as -1 is refused.
    if (type == QMetaType::ULong || type == QMetaType::ULongLong) {
        number = value.toULongLong();
        return number <= limit;
    }
    qlonglong signedNumber = 0;
    if (!wholeNumber(value, signedNumber) || signedNumber < 0 || quint64(signedNumber) > limit) {
        return false;
    }
    number = quint64(signedNumber);
    return true;
}

QString notWholeNumberText(const QString &key)
{
    return i18n("The value of \"%1\" is not a whole number.", key);
}

std::optional<qlonglong> presentWholeNumber(const QVariantMap &args, const QString &key)
{
    qlonglong number = 0;
    if (!args.contains(key) || !wholeNumber(args.value(key), number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<quint64> presentUnsignedNumber(const QVariantMap &args, const QString &key)
{
    quint64 number = 0;
    // The limit is the whole unsigned range, so only the type and the sign can make this empty.
    if (!args.contains(key) || !unsignedNumber(args.value(key), std::numeric_limits<quint64>::max(), number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<bool> presentFlag(const QVariantMap &args, const QString &key)
{
    if (!args.contains(key)) {
        return std::nullopt;
    }
    // toBool follows QVariant's rules: a string is false only when it is empty, "0" or "false".
    return args.value(key).toBool();
}

// Numeric keys of a change and the largest value each may carry. A key that
// is left out is not checked: it changes nothing.
static QString numbersProblem(const QVariantMap &args)
{
    // 4294967294 is (uid_t)-1 minus one, so 4294967295 is refused for both uid and gid.
    constexpr quint64 idLimit = 4294967294u; // (uid_t)-1 means "no change" to the kernel
    const struct {
        const QString &key;
        quint64 limit;
    } unsignedKeys[] = {
        {ActionKey::uid, idLimit},
        {ActionKey::gid, idLimit},
        {ActionKey::linuxCapabilities, std::numeric_limits<quint64>::max()},
        {ActionKey::tovralCapabilities, std::numeric_limits<quint64>::max()},
        {ActionKey::iLevel, std::numeric_limits<quint32>::max()},
        {ActionKey::minLevel, std::numeric_limits<quint8>::max()},
        {ActionKey::maxLevel, std::numeric_limits<quint8>::max()},
        {ActionKey::minCategory, std::numeric_limits<quint64>::max()},
        {ActionKey::maxCategory, std::numeric_limits<quint64>::max()},
    };
    // Keys are checked in the order of the array, and the first one out of range names the error.
    // A minLevel of 256, for example, is refused by its 8-bit limit.
    for (const auto &key : unsignedKeys) {
        quint64 number = 0;
        if (args.contains(key.key) && !unsignedNumber(args.value(key.key), key.limit, number)) {
            return notWholeNumberText(key.key);
        }
    }
    // Day counts and limits, where -1 means "none".
    for (const QString &key : {ActionKey::maxFailLog,
                               ActionKey::maxInterval,
                               ActionKey::minInterval,
                               ActionKey::warningInterval,
                               ActionKey::inactiveInterval,
                               ActionKey::expireDate}) {
        qlonglong number = 0;
        // The range is -1 to INT_MAX. Both -2 and 2147483648 are refused, while -1 is the "none"
        // value.
        if (args.contains(key) && (!wholeNumber(args.value(key), number) || number < -1 || number > std::numeric_limits<int>::max())) {
            return notWholeNumberText(key);
        }
    }
    return QString();
}

QString changeArgumentsProblem(const QVariantMap &args)
{
    // A missing user reads as an empty string, which isUsableAccountName refuses. A missing gecos,
    // home or shell also reads as empty, but passes accountFieldProblem.
    const QString name = args.value(ActionKey::user).toString();
    if (!isUsableAccountName(name)) {
        return invalidAccountNameText(name);
    }
    for (const QString &key : {ActionKey::gecos, ActionKey::home, ActionKey::shell}) {
        const QString problem = accountFieldProblem(key, args.value(key).toString());
        if (!problem.isEmpty()) {
            return problem;
        }
    }
    const QStringList groups = args.value(ActionKey::groups).toStringList();
    // A missing groups key gives an empty list, so no group is checked.
    for (const QString &group : groups) {
        if (!isUsableAccountName(group)) {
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
    // Numbers are handed to the tools as text: only a number may get there.
    return numbersProblem(args);
}

QString addArgumentsProblem(const QVariantMap &args)
{
    const QString name = args.value(ActionKey::user).toString();
    // The new name gets the stricter rule here; changeArgumentsProblem then checks it again with
    // the looser rule for existing names.
    if (!isValidAccountName(name)) {
        return invalidAccountNameText(name);
    }
    const QString problem = changeArgumentsProblem(args);
    if (!problem.isEmpty()) {
        return problem;
    }
    // skelDir only goes through the tool rules, so a ':' is allowed in it. A missing key reads as
    // empty and passes.
    return toolValueProblem(ActionKey::skelDir, args.value(ActionKey::skelDir).toString());
}

QByteArray plausibleLocaleName(const QByteArray &name)
{
    // ".." is tested on its own, because '.' alone is an allowed character: "de_DE.UTF-8" passes,
    // while "../x" is refused.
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
        // The whole result must equal the input, so a refused name, which comes back empty, never
        // matches. Empty entries are skipped before the test, since they would match an empty
        // result.
        if (!language.isEmpty() && plausibleLocaleName(language.toUtf8()) == language.toUtf8()) {
            accepted.append(language);
        }
    }
    return accepted;
}
}
