// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "accountexpiry.h"
#include "accountlookup.h"
#include "argumentcheck.h"
#include "calleridentity.h"
#include "helpertools.h"
#include "labeldatabaseerror.h"
#include "passwordfilerewriter.h"
#include "userpicturereader.h"

#include "qorsecurity.h"

#include <KLocalizedString>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cerrno>
#include <cstring>

#include <pwd.h>
#include <shadow.h>
#include <unistd.h>
#include "actionkeys.h"

namespace
{
// Per-account kiosk settings live in a folder named after the account under this base; for an
// account bob, kioskModeOf reads /etc/nimba-kiosk/bob/nimba-kiosk.conf.
const QString kioskBaseDirectory = QStringLiteral("/etc/nimba-kiosk/");
const QString kioskFileName = QStringLiteral("/nimba-kiosk.conf");
const QString defaultFacePath = QStringLiteral("/usr/share/nimba-dm/faces/.default.face.icon");
const QString pamAuthPath = QStringLiteral("/etc/pam.d/common-auth");

// An account is looked up by the same bytes that its tools receive on their
// command lines (the local 8-bit form), so that a name outside ASCII finds
// the same entry in every step.
QByteArray systemName(const QString &name)
{
    return QFile::encodeName(name);
}

QString systemErrorText()
{
    // Reads errno at the moment of the call, so callers build their message right after the
    // failing lookup, before another call can overwrite it.
    return QString::fromLocal8Bit(strerror(errno));
}

bool kioskModeOf(const QString &name)
{
    const QString kioskDirectory = kioskBaseDirectory + name;
    // No folder under the base means the account has no kiosk settings at all.
    if (!QFileInfo::exists(kioskDirectory)) {
        return false;
    }
    // The kiosk module's files carry IsGroup in the [General] section, which
    // QSettings presents at the top level; a file written through QSettings
    // with the key "General/IsGroup" keeps it in [%General]. Either counts.
    const QSettings settings(kioskDirectory + kioskFileName, QSettings::IniFormat);
    const bool isGroup = settings.value(QStringLiteral("IsGroup")).toBool() || settings.value(QStringLiteral("General/IsGroup")).toBool();
    // A folder whose file is missing or lacks IsGroup reads false for both keys, so the account
    // still counts as in kiosk mode; only a group file turns it off.
    return !isGroup;
}

// A database that is missing or has no entry adds nothing; one that is
// damaged or cannot be trusted ends the read, so that the page never shows
// (and a later save never writes back) values it did not hold.
bool readSecurityLabels(const QByteArray &name, QVariantMap &reply, QString &errorText)
{
    if (tovral_mac_enabled() != 0) {
        // errno is cleared so that the value read after a failed open comes from that open, not
        // from an earlier call.
        errno = 0;
        MACDB *db = openmacdb_r();
        // The assignment keeps LabelDatabaseError's text for this errno; an empty text counts as a
        // missing database, so the read goes on with db null and adds nothing, while any other
        // text ends the read.
        if (!db && !(errorText = LabelDatabaseError::unusableText(errno)).isEmpty()) {
            return false;
        }
        if (db) {
            // Entries belong to the handle, so the four values are copied into the reply before
            // closing; an account without an entry leaves the four keys out.
            if (const struct macent *entry = getmacnam_r(db, name.constData())) {
                reply.insert(ActionKey::maxLevel, QVariant::fromValue<uchar>(entry->mac_max_level));
                reply.insert(ActionKey::minLevel, QVariant::fromValue<uchar>(entry->mac_min_level));
                reply.insert(ActionKey::maxCategory, QVariant::fromValue<ulong>(entry->mac_max_categories));
                reply.insert(ActionKey::minCategory, QVariant::fromValue<ulong>(entry->mac_min_categories));
            }
            closemacdb_r(db);
        }
    }
    // Consulted only when the system has integrity levels (maximum above 0), with the same
    // missing-versus-unusable rule as the label database.
    if (qor_get_max_ilev() != 0) {
        errno = 0;
        MICDB *db = openmicdb_r();
        if (!db && !(errorText = LabelDatabaseError::unusableText(errno)).isEmpty()) {
            return false;
        }
        if (db) {
            if (const struct micent *entry = getmicnam_r(db, name.constData())) {
                reply.insert(ActionKey::iLevel, QVariant::fromValue<uint>(entry->mic_level));
            }
            closemicdb_r(db);
        }
    }
    return true;
}

// The caller's path is opened with the caller's rights. An unknown caller
// (-1) matches no account and may read no picture.
void readPicture(const QString &requestedPath, QVariantMap &reply)
{
    QByteArray bytes;
    const UserPictureReader callerReader{uid_t(CallerIdentity::uid())};
    UserPictureReader::Outcome outcome = callerReader.read(requestedPath, bytes);
    // Only Missing falls back to the default face; any other outcome besides Read leaves userIcon
    // out without trying the default.
    if (outcome == UserPictureReader::Outcome::Missing) {
        // The default face is the helper's own choice of path, not the
        // caller's, so the helper reads it as itself.
        outcome = UserPictureReader(geteuid()).read(defaultFacePath, bytes);
    }
    if (outcome == UserPictureReader::Outcome::Read) {
        reply.insert(ActionKey::userIcon, bytes);
    }
}
}

KAuth::ActionReply UsersHelper::access(const QVariantMap &args)
{
    const QString name = args.value(ActionKey::user).toString();
    const QString picturePath = args.value(ActionKey::userIconPath).toString();
    applyCallerLocale(args);

    // The name reaches tool command lines and the kiosk path. An existing
    // account may carry any name the system allows.
    if (!ArgumentCheck::isUsableAccountName(name)) {
        return errorReply(ArgumentCheck::invalidAccountNameText(name));
    }

    QVariantMap data;
    QString errorText;

    // Runs first because it calls ensureShadowedPasswordField, which may rewrite the passwd field
    // to the shadow marker that readPasswordAging checks for.
    bool ok = readLockAndFailureState(args, data, errorText);
    // Outside the special edition capabilities are never read and the page is told to hide them;
    // inside it they are read only when the lock state succeeded, keeping the first error text.
    if (morvel_info_is_special_edition() == 0) {
        data.insert(ActionKey::hideCapabilities, true);
    } else if (ok) {
        ok = readCapabilities(name, data, errorText);
    }
    // Added whatever ok is, but a failure below returns only the error text.
    data.insert(ActionKey::kioskMode, kioskModeOf(name));
    if (!ok) {
        return errorReply(errorText);
    }

    if (!readSecurityLabels(systemName(name), data, errorText)) {
        return errorReply(errorText);
    }
    // The picture cannot fail the action: it adds userIcon or nothing.
    readPicture(picturePath, data);

    if (!readPasswordAging(name, data, errorText)) {
        return errorReply(errorText);
    }
    KAuth::ActionReply reply = KAuth::ActionReply::SuccessReply();
    reply.setData(data);
    return reply;
}

bool UsersHelper::ensureShadowedPasswordField(const QString &name, QString &errorText)
{
    errno = 0;
    const struct passwd *entry = getpwnam(systemName(name).constData());
    if (!entry) {
        errorText = QStringLiteral("getpwnum() == 0\n%1").arg(systemErrorText());
        return false;
    }
    // An "x" field already sends the password to the shadow file, so nothing is rewritten; a null
    // or any other field is replaced below.
    if (entry->pw_passwd && qstrcmp(entry->pw_passwd, "x") == 0) {
        return true;
    }
    // The entry's own name, byte for byte as the file holds it.
    const QByteArray fileName(entry->pw_name);
    return PasswordFileRewriter().setShadowMarker(fileName, errorText);
}

bool UsersHelper::readLockAndFailureState(const QVariantMap &args, QVariantMap &reply, QString &errorText)
{
    // Matches a name and two numbers, e.g. "bob 0 3", where the third field (3) becomes
    // maxFailLog.
    static const QRegularExpression failLogLine(QStringLiteral("\\s*(\\S+)\\s+(\\d+)\\s+(\\d+)"));
    // A faillock record is a line starting with a date as four-two-two digits and a time as
    // hh:mm:ss, followed by more text; no other line is counted.
    static const QRegularExpression failLockRecord(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}\\s+\\d{2}:\\d{2}:\\d{2}\\s+.+$"));
    static const QRegularExpression denyLimit(QStringLiteral("deny=(\\d+)"));

    const QString name = args.value(ActionKey::user).toString();
    if (!ensureShadowedPasswordField(name, errorText)) {
        return false;
    }

    errno = 0;
    const struct spwd *shadow = getspnam(systemName(name).constData());
    if (!shadow) {
        errorText = i18n("Internal error: getspnam() == 0, %1", systemErrorText());
        return false;
    }

    const QByteArray password(shadow->sp_pwdp ? shadow->sp_pwdp : "");
    // An empty hash, or "!" alone, is an empty password; any hash starting with "!" is locked, so
    // "!" sets both flags and "!$6$..." only lockPassword.
    reply.insert(ActionKey::emptyPassword, password.isEmpty() || password == "!");
    reply.insert(ActionKey::lockPassword, password.startsWith('!'));
    reply.insert(ActionKey::lockAccount, AccountExpiry::locksAccount(shadow->sp_expire));

    QString output;
    // No fail-log database: no counters and no limit to show.
    if (AccountLookup::pathExists(HelperTools::failLogDatabase)
        && !runTool(HelperTools::failLog, {QStringLiteral("--user"), name}, errorText, &output)) {
        return false;
    }
    // Without a fail-log database output stays empty and this loop finds nothing.
    const QStringList failLogLines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : failLogLines) {
        const QRegularExpressionMatch match = failLogLine.match(line);
        // The first line for this account's name sets personal to true, which a pam_faillock line
        // below may overwrite.
        if (match.hasMatch() && match.captured(1) == name) {
            reply.insert(ActionKey::maxFailLog, match.captured(3).toInt());
            reply.insert(ActionKey::personal, true);
            break;
        }
    }

    // The faillock tool runs even without a fail-log database, and its failure ends the read.
    if (!runTool(HelperTools::failLock, {QStringLiteral("--user"), name}, errorText, &output)) {
        return false;
    }
    int failures = 0;
    const QStringList failLockLines = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : failLockLines) {
        if (failLockRecord.match(line).hasMatch()) {
            ++failures;
        }
    }
    reply.insert(ActionKey::failLog, failures);

    QFile pamFile(pamAuthPath);
    // An unreadable PAM file adds no PAM values and is not an error.
    if (pamFile.open(QIODevice::ReadOnly)) {
        while (!pamFile.atEnd()) {
            QString line = QString::fromLocal8Bit(pamFile.readLine());
            // Text after # is dropped first, so a commented-out pam_faillock line is not taken.
            const int comment = line.indexOf(QLatin1Char('#'));
            if (comment >= 0) {
                line.truncate(comment);
            }
            line = line.trimmed();
            if (line.isEmpty() || !line.contains(QLatin1String("pam_faillock.so"))) {
                continue;
            }
            // Only the first pam_faillock.so line counts, and it overrides any fail-log value of
            // personal: "auth required pam_faillock.so preauth deny=5" gives personal false and
            // maxFailLockLog 5.
            reply.insert(ActionKey::personal, line.contains(QLatin1String("per_user")));
            const QRegularExpressionMatch match = denyLimit.match(line);
            if (match.hasMatch()) {
                reply.insert(ActionKey::maxFailLockLog, match.captured(1).toInt());
            }
            break;
        }
    }
    return true;
}

bool UsersHelper::readCapabilities(const QString &name, QVariantMap &reply, QString &errorText)
{
    errno = 0;
    CAPDB *db = opencapdb_r();
    // Unlike the label databases, this one must open: an errno whose unusable text is empty still
    // fails, with an internal-error text built from the saved errno.
    if (!db) {
        const int openError = errno;
        errorText = LabelDatabaseError::unusableText(openError);
        if (errorText.isEmpty()) {
            errorText = i18n("Internal error: opencapdb_r() == 0, %1", QString::fromLatin1(strerror(openError)));
        }
        return false;
    }
    // An account without an entry adds no capability keys.
    if (const struct capent *entry = getcapnam_r(db, systemName(name).constData())) {
        reply.insert(ActionKey::linuxCapabilities, QVariant::fromValue<ulong>(entry->cap_linux));
        reply.insert(ActionKey::tovralCapabilities, QVariant::fromValue<ulong>(entry->cap_tovral));
    }
    closecapdb_r(db);
    return true;
}

bool UsersHelper::readPasswordAging(const QString &name, QVariantMap &reply, QString &errorText)
{
    errno = 0;
    const struct passwd *entry = getpwnam(systemName(name).constData());
    if (!entry) {
        errorText = QStringLiteral("getpwnum() == 0\n%1").arg(systemErrorText());
        return false;
    }
    // Any field other than the shadow marker, null included, ends the read.
    if (!entry->pw_passwd || qstrcmp(entry->pw_passwd, "x") != 0) {
        errorText = i18n("System does not use /etc/shadow for this account");
        return false;
    }
    errno = 0;
    const struct spwd *shadow = getspnam(systemName(name).constData());
    if (!shadow) {
        errorText = QStringLiteral("getspwnam() == 0\n%1").arg(systemErrorText());
        return false;
    }
    // The shadow fields are widened to qlonglong and passed on unchanged, -1 values included.
    reply.insert(ActionKey::maxInterval, qlonglong(shadow->sp_max));
    reply.insert(ActionKey::minInterval, qlonglong(shadow->sp_min));
    reply.insert(ActionKey::warningInterval, qlonglong(shadow->sp_warn));
    reply.insert(ActionKey::inactiveInterval, qlonglong(shadow->sp_inact));
    reply.insert(ActionKey::expireDate, qlonglong(shadow->sp_expire));
    return true;
}
