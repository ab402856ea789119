// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "passwordchange.h"

#include "accountname.h"
#include "secretwipe.h"

#include <KLocalizedString>

#include <QProcess>

#include <crypt.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace
{
constexpr int toolTimeoutMs = 30000;

// The tool's complaint, for a message that reads well on one line.
QString toolComplaint(QProcess &process)
{
    return QString::fromLocal8Bit(process.readAllStandardError()).simplified();
}
}

namespace PasswordChange
{
QByteArray hash(const QByteArray &password, QString &errorText)
{
    if (password.contains('\0')) {
        errorText = i18n("The password must not contain a null character.");
        return QByteArray();
    }
    char *setting = crypt_gensalt_ra(nullptr, 0, nullptr, 0);
    if (!setting) {
        errorText = i18n("No salt could be made for the password: %1", QString::fromLocal8Bit(strerror(errno)));
        return QByteArray();
    }
    // crypt_data holds intermediate state of the secret: on the heap (it is
    // large) and wiped before it is freed.
    auto *data = static_cast<crypt_data *>(calloc(1, sizeof(crypt_data)));
    if (!data) {
        free(setting);
        errorText = i18n("The password could not be hashed: %1", QString::fromLocal8Bit(strerror(ENOMEM)));
        return QByteArray();
    }
    const char *hashed = crypt_rn(password.constData(), setting, data, int(sizeof(crypt_data)));
    const int hashError = errno;
    free(setting);
    QByteArray result;
    // A failed crypt gives null or a text starting with '*' that no password
    // matches.
    if (hashed && hashed[0] != '*') {
        result = QByteArray(hashed);
    } else {
        errorText = i18n("The password could not be hashed: %1", QString::fromLocal8Bit(strerror(hashError)));
    }
    explicit_bzero(data, sizeof(crypt_data));
    free(data);
    return result;
}

bool set(const QByteArray &accountName, const QByteArray &password, QString &errorText, const QString &chpasswdPath)
{
    if (!AccountName::isSane(accountName)) {
        errorText = i18n("\"%1\" is not a valid account name.", QString::fromUtf8(accountName));
        return false;
    }
    const QByteArray hashed = hash(password, errorText);
    if (hashed.isEmpty()) {
        return false;
    }
    // chpasswd reads every line: a ':' or a line break in the hash would
    // change another field or another account. crypt never makes one.
    if (hashed.contains(':') || hashed.contains('\n')) {
        errorText = i18n("The password could not be hashed: the hash is not usable.");
        return false;
    }

    QProcess chpasswd;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/sbin:/usr/bin:/sbin:/bin"));
    chpasswd.setProcessEnvironment(environment);
    chpasswd.setWorkingDirectory(QStringLiteral("/"));
    chpasswd.start(chpasswdPath, {QStringLiteral("-e")});
    if (!chpasswd.waitForStarted(toolTimeoutMs)) {
        errorText = i18n("%1 could not be started: %2. The password was not changed.", chpasswdPath, chpasswd.errorString());
        return false;
    }
    QByteArray line = accountName + ':' + hashed + '\n';
    chpasswd.write(line);
    SecretWipe::wipe(line);
    chpasswd.closeWriteChannel();
    if (!chpasswd.waitForFinished(toolTimeoutMs)) {
        chpasswd.kill();
        chpasswd.waitForFinished(toolTimeoutMs);
        errorText =
            i18n("%1 did not finish within %2 seconds and was stopped. The password may or may not have been changed.", chpasswdPath, toolTimeoutMs / 1000);
        return false;
    }
    if (chpasswd.exitStatus() != QProcess::NormalExit) {
        errorText = i18n("%1 was ended before it finished. The password may or may not have been changed.", chpasswdPath);
        return false;
    }
    if (chpasswd.exitCode() != 0) {
        // chpasswd writes nothing when a line fails.
        errorText =
            i18n("%1 refused the password (exit code %2): %3 The password was not changed.", chpasswdPath, chpasswd.exitCode(), toolComplaint(chpasswd));
        return false;
    }
    return true;
}
}
