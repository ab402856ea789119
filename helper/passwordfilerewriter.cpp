// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "passwordfilerewriter.h"

#include <KLocalizedString>

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <shadow.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

QByteArray directoryOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}
}

PasswordFileRewriter::PasswordFileRewriter()
    : PasswordFileRewriter(Paths())
{
}

PasswordFileRewriter::PasswordFileRewriter(Paths paths, FaultHook faultHook)
    : m_paths(std::move(paths))
    , m_faultHook(std::move(faultHook))
{
}

bool PasswordFileRewriter::injectFault(Step step) const
{
    if (!m_faultHook) {
        return false;
    }
    const int error = m_faultHook(step);
    if (error != 0) {
        errno = error;
        return true;
    }
    return false;
}

QByteArray PasswordFileRewriter::withShadowMarker(const QByteArray &content, const QByteArray &name)
{
    int lineStart = 0;
    while (lineStart < content.size()) {
        int lineEnd = content.indexOf('\n', lineStart);
        if (lineEnd < 0) {
            lineEnd = content.size();
        }
        const QByteArray line = content.mid(lineStart, lineEnd - lineStart);
        // Comments and NIS compat lines are never the account's entry, and
        // neither is a line without the seven fields of an entry.
        const bool candidate = !line.startsWith('#') && !line.startsWith('+') && !line.startsWith('-') && line.count(':') == 6;
        if (candidate) {
            const int firstColon = line.indexOf(':');
            if (line.left(firstColon) == name) {
                const int secondColon = line.indexOf(':', firstColon + 1);
                if (line.mid(firstColon + 1, secondColon - firstColon - 1) == "x") {
                    return QByteArray();
                }
                QByteArray result = content.left(lineStart + firstColon + 1);
                result += 'x';
                result += content.mid(lineStart + secondColon);
                return result;
            }
        }
        lineStart = lineEnd + 1;
    }
    return QByteArray();
}

bool PasswordFileRewriter::setShadowMarker(const QByteArray &name, QString &errorText)
{
    if (!m_paths.systemLock) {
        return rewriteLocked(name, errorText);
    }
    // The account tools take the same lock; they wait for it and give up after
    // a while, so it is held only for the rewrite itself.
    if (injectFault(Step::Lock) || lckpwdf() != 0) {
        errorText = i18n("The password file is locked by another program. Try again later.");
        return false;
    }
    const bool ok = rewriteLocked(name, errorText);
    ulckpwdf();
    return ok;
}

bool PasswordFileRewriter::rewriteLocked(const QByteArray &name, QString &errorText)
{
    const QByteArray filePath = QFile::encodeName(m_paths.file);
    const QByteArray backupPath = QFile::encodeName(m_paths.backup);

    FILE *source = injectFault(Step::Open) ? nullptr : fopen(filePath.constData(), "re");
    if (!source) {
        errorText = QStringLiteral("fopen(\"%1\", \"r\") == 0\n%2").arg(m_paths.file, systemErrorText(errno));
        return false;
    }

    struct stat fileStat;
    if (injectFault(Step::Stat) || fstat(fileno(source), &fileStat) < 0) {
        errorText = QStringLiteral("fstat(\"%1\" ...) < 0\n%2").arg(m_paths.file, systemErrorText(errno));
        fclose(source);
        return false;
    }

    QByteArray content;
    {
        char buffer[16384];
        size_t count;
        while ((count = fread(buffer, 1, sizeof buffer, source)) > 0) {
            content.append(buffer, int(count));
        }
        if (injectFault(Step::Read) || ferror(source)) {
            errorText = QStringLiteral("fread(\"%1\") < 0\n%2").arg(m_paths.file, systemErrorText(errno));
            fclose(source);
            return false;
        }
    }

    const QByteArray newContent = withShadowMarker(content, name);
    if (newContent.isEmpty()) {
        fclose(source);
        return true;
    }

    QByteArray temporaryPath = QFile::encodeName(m_paths.temporaryTemplate);
    const int temporaryFd = injectFault(Step::CreateTemporary) ? -1 : mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (temporaryFd < 0) {
        errorText = QStringLiteral("mkstemp(\"%1\")) == -1\n%2").arg(m_paths.temporaryTemplate, systemErrorText(errno));
        fclose(source);
        return false;
    }
    const QString temporaryName = QFile::decodeName(temporaryPath);

    // From here on every failure removes the temporary file.
    auto failWithTemporary = [&](const QString &text, FILE *openSource, FILE *openTemporary, int openFd) {
        errorText = text;
        if (openSource) {
            fclose(openSource);
        }
        if (openTemporary) {
            fclose(openTemporary);
        } else if (openFd >= 0) {
            close(openFd);
        }
        unlink(temporaryPath.constData());
        return false;
    };

    if (injectFault(Step::Chmod) || fchmod(temporaryFd, fileStat.st_mode & 07777) != 0) {
        return failWithTemporary(QStringLiteral("fchmod(\"%1\", \"%2\") == 0\n%3").arg(temporaryName, m_paths.file, systemErrorText(errno)),
                                 source,
                                 nullptr,
                                 temporaryFd);
    }
    if (injectFault(Step::Chown) || fchown(temporaryFd, fileStat.st_uid, fileStat.st_gid) != 0) {
        return failWithTemporary(QStringLiteral("fchown(\"%1\", \"%2\") == -1\n%3").arg(temporaryName, m_paths.file, systemErrorText(errno)),
                                 source,
                                 nullptr,
                                 temporaryFd);
    }
    FILE *temporary = injectFault(Step::OpenStream) ? nullptr : fdopen(temporaryFd, "w+");
    if (!temporary) {
        return failWithTemporary(QStringLiteral("fdopen(\"%1\", \"w+\") == 0\n%2").arg(temporaryName, systemErrorText(errno)), source, nullptr, temporaryFd);
    }

    if (injectFault(Step::Write) || fwrite(newContent.constData(), 1, size_t(newContent.size()), temporary) != size_t(newContent.size())) {
        return failWithTemporary(QStringLiteral("fwrite(\"%1\") < 0\n%2").arg(temporaryName, systemErrorText(errno)), source, temporary, -1);
    }
    if (injectFault(Step::Flush) || fflush(temporary) != 0) {
        return failWithTemporary(QStringLiteral("fflush(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), source, temporary, -1);
    }
    if (injectFault(Step::Sync) || fsync(fileno(temporary)) != 0) {
        return failWithTemporary(QStringLiteral("fsync(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), source, temporary, -1);
    }

    // A stream is gone after fclose whatever it returns: the injected faults
    // of the two closes come after the call.
    if (fclose(source) != 0 || injectFault(Step::CloseSource)) {
        return failWithTemporary(QStringLiteral("fclose(\"%1\") != 0\n%2").arg(m_paths.file, systemErrorText(errno)), nullptr, temporary, -1);
    }
    if (fclose(temporary) != 0 || injectFault(Step::CloseTemporary)) {
        return failWithTemporary(QStringLiteral("fclose(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, nullptr, -1);
    }

    unlink(backupPath.constData());
    if (injectFault(Step::Link) || link(filePath.constData(), backupPath.constData()) != 0) {
        return failWithTemporary(QStringLiteral("link(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, nullptr, -1);
    }
    if (injectFault(Step::Rename) || rename(temporaryPath.constData(), filePath.constData()) != 0) {
        return failWithTemporary(QStringLiteral("rename(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, nullptr, -1);
    }

    // The new file is complete and in place; syncing the directory only makes
    // the rename itself durable sooner, so its failure is not reported.
    const int directoryFd = open(directoryOf(filePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryFd >= 0) {
        fsync(directoryFd);
        close(directoryFd);
    }
    return true;
}
