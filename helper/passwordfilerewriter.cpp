// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "passwordfilerewriter.h"

#include "accountexpiry.h"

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
// Takes the error number as a parameter so that a caller can pass an errno it saved before other
// calls could overwrite it, as setShadowMarker does.
QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(strerror(error));
}

// Gives the folder whose entry the rename changed: "/etc/shadow" gives "/etc", and a slash at
// index 0, as in "/passwd", gives "/".
QByteArray directoryOf(const QByteArray &path)
{
    const int slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArrayLiteral("/") : path.left(slash);
}
}

// Sets only the shadow paths; the password-file paths and systemLock keep the defaults of Paths,
// so the default constructor works on /etc/passwd and /etc/shadow under the system lock.
static PasswordFileRewriter::Paths systemPaths()
{
    PasswordFileRewriter::Paths paths;
    paths.shadowFile = QStringLiteral("/etc/shadow");
    paths.shadowBackup = QStringLiteral("/etc/shadow-");
    paths.shadowTemporaryTemplate = QStringLiteral("/etc/shadow.tmpXXXXXX");
    return paths;
}

PasswordFileRewriter::PasswordFileRewriter()
    : PasswordFileRewriter(systemPaths())
{
}

// With the default empty hook, injectFault never fails a step.
PasswordFileRewriter::PasswordFileRewriter(Paths paths, FaultHook faultHook)
    : m_paths(std::move(paths))
    , m_faultHook(std::move(faultHook))
{
}

// A hook result of 0 lets the step run; any other value is put in errno, so the caller's error
// text, built from errno, reads like a real failure of that call.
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

namespace
{
// Where the first entry named name lies in a file of colon-separated
// entries with fieldCount fields: the offsets of its line and of the colon
// after its name. Comments and NIS compat lines are never an account's
// entry, and neither is a line with another number of fields.
struct EntryPosition {
    // lineStart -1 means no entry was found; all offsets count from the start of the whole
    // content, not of the line.
    int lineStart = -1;
    int firstColon = -1;
    int secondColon = -1;
};

// Example: for content "root:x:0:0::/root:/bin/sh\nbob:pw:..." and name "bob", the first line's
// name differs; the next line starts at 26, so the result is lineStart 26, firstColon 29 and
// secondColon 32.
EntryPosition findEntry(const QByteArray &content, const QByteArray &name, int fieldCount)
{
    int lineStart = 0;
    while (lineStart < content.size()) {
        int lineEnd = content.indexOf('\n', lineStart);
        // A last line without a newline runs to the end of the content.
        if (lineEnd < 0) {
            lineEnd = content.size();
        }
        const QByteArray line = content.mid(lineStart, lineEnd - lineStart);
        // An empty line has no colon and is never a candidate; since fieldCount is 7 or 9, a
        // candidate always has a second colon.
        const bool candidate = !line.startsWith('#') && !line.startsWith('+') && !line.startsWith('-') && line.count(':') == fieldCount - 1;
        if (candidate) {
            const int firstColon = line.indexOf(':');
            // A whole-name byte match: "bo" does not match an entry named "bob".
            if (line.left(firstColon) == name) {
                return {lineStart, lineStart + firstColon, lineStart + line.indexOf(':', firstColon + 1)};
            }
        }
        lineStart = lineEnd + 1;
    }
    return {};
}
}

// The result stays null only for a missing entry, so callers can tell "no entry" from an empty
// password field.
QByteArray PasswordFileRewriter::passwordField(const QByteArray &content, const QByteArray &name)
{
    const EntryPosition entry = findEntry(content, name, 7);
    if (entry.lineStart < 0) {
        return QByteArray();
    }
    const QByteArray field = content.mid(entry.firstColon + 1, entry.secondColon - entry.firstColon - 1);
    // Not null, also when empty.
    return field.isNull() ? QByteArray("") : field;
}

QByteArray PasswordFileRewriter::withShadowMarker(const QByteArray &content, const QByteArray &name)
{
    // A null field (no entry) or a field already "x" means nothing to change; a real result is
    // never empty, so empty can signal that.
    const QByteArray field = passwordField(content, name);
    if (field.isNull() || field == "x") {
        return QByteArray();
    }
    const EntryPosition entry = findEntry(content, name, 7);
    // Only the bytes between the first two colons change: "bob:pw:1000:..." becomes
    // "bob:x:1000:...", and every other byte is copied.
    return content.left(entry.firstColon + 1) + 'x' + content.mid(entry.secondColon);
}

QByteArray PasswordFileRewriter::withShadowPassword(const QByteArray &content, const QByteArray &name, const QByteArray &password, qint64 today)
{
    // Shadow entries have nine fields; an existing entry keeps all fields but the password.
    const EntryPosition entry = findEntry(content, name, 9);
    if (entry.lineStart >= 0) {
        if (content.mid(entry.firstColon + 1, entry.secondColon - entry.firstColon - 1) == password) {
            return QByteArray();
        }
        return content.left(entry.firstColon + 1) + password + content.mid(entry.secondColon);
    }
    // A new entry with only the date of the last change, as pwconv makes it.
    QByteArray result = content;
    // Without this newline the new entry would join the last line of a file that lacks a final
    // newline.
    if (!result.isEmpty() && !result.endsWith('\n')) {
        result += '\n';
    }
    // For name "bob", password "pw" and today 19000 this appends "bob:pw:19000::::::\n": eight
    // colons, so nine fields.
    return result + name + ':' + password + ':' + QByteArray::number(today) + "::::::\n";
}

bool PasswordFileRewriter::setShadowMarker(const QByteArray &name, QString &errorText)
{
    if (!m_paths.systemLock) {
        return rewriteLocked(name, errorText);
    }
    // The account tools take the same lock; they wait for it and give up after
    // a while, so it is held only for the rewrite itself.
    if (injectFault(Step::Lock) || lckpwdf() != 0) {
        // errno is copied at once, before i18n() or strerror() could change it.
        const int lockError = errno;
        // lckpwdf() gives up with EINTR when the lock stays taken; anything
        // else is a real cause (a read-only /etc, say) and is told as such.
        if (lockError == EINTR || lockError == EAGAIN) {
            errorText = i18n("The password file is locked by another program. Try again later.");
        } else {
            errorText = i18n("The password files cannot be locked: %1", systemErrorText(lockError));
        }
        return false;
    }
    const bool ok = rewriteLocked(name, errorText);
    // The lock is released whether or not the rewrite worked.
    ulckpwdf();
    return ok;
}

bool PasswordFileRewriter::readFile(const QString &path, QByteArray &content, struct stat &status, QString &errorText)
{
    const QByteArray filePath = QFile::encodeName(path);
    // Like the account tools, never replace a link by a regular file.
    struct stat linkStatus;
    // A failing lstat is not refused here; the open below then reports the error, and O_NOFOLLOW
    // makes it fail if a link appears at the path in between.
    if (lstat(filePath.constData(), &linkStatus) == 0 && S_ISLNK(linkStatus.st_mode)) {
        errorText = i18n("%1 is a symbolic link. It is not replaced by a file; change the file it points to with the account tools.", path);
        return false;
    }
    FILE *source = nullptr;
    if (!injectFault(Step::Open)) {
        const int fd = open(filePath.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        source = fd < 0 ? nullptr : fdopen(fd, "r");
        // fdopen failed, so the descriptor is closed here to avoid a leak; errno still holds
        // fdopen's error for the text below.
        if (fd >= 0 && !source) {
            close(fd);
        }
    }
    if (!source) {
        errorText = QStringLiteral("fopen(\"%1\", \"r\") == 0\n%2").arg(path, systemErrorText(errno));
        return false;
    }
    // The status comes from the open file itself, so the mode and owner later copied belong to the
    // content that was read.
    if (injectFault(Step::Stat) || fstat(fileno(source), &status) < 0) {
        errorText = QStringLiteral("fstat(\"%1\" ...) < 0\n%2").arg(path, systemErrorText(errno));
        fclose(source);
        return false;
    }
    content.clear();
    char buffer[16384];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, source)) > 0) {
        content.append(buffer, int(count));
    }
    // fread returns 0 both at the end and on an error; ferror tells the two apart.
    if (injectFault(Step::Read) || ferror(source)) {
        errorText = QStringLiteral("fread(\"%1\") < 0\n%2").arg(path, systemErrorText(errno));
        fclose(source);
        return false;
    }
    // A stream is gone after fclose whatever it returns: the injected fault
    // comes after the call.
    if (fclose(source) != 0 || injectFault(Step::CloseSource)) {
        errorText = QStringLiteral("fclose(\"%1\") != 0\n%2").arg(path, systemErrorText(errno));
        return false;
    }
    return true;
}

bool PasswordFileRewriter::rewriteLocked(const QByteArray &name, QString &errorText)
{
    QByteArray content;
    struct stat fileStat;
    if (!readFile(m_paths.file, content, fileStat, errorText)) {
        return false;
    }
    // An empty result leaves both files untouched, so the shadow file is only read when the
    // password file will change.
    const QByteArray newContent = withShadowMarker(content, name);
    if (newContent.isEmpty()) {
        return true;
    }

    QByteArray shadowContent;
    struct stat shadowStat;
    QByteArray newShadowContent;
    // The shadow file goes first: between the two renames both files hold the password, so there
    // is no moment with "x" in the password file and no password in the shadow file.
    const Target shadowTarget{m_paths.shadowFile, m_paths.shadowBackup, m_paths.shadowTemporaryTemplate};
    if (!m_paths.shadowFile.isEmpty()) {
        if (!readFile(m_paths.shadowFile, shadowContent, shadowStat, errorText)) {
            return false;
        }
        // passwordField is not null here, because withShadowMarker only returns content when an
        // entry of that name exists.
        newShadowContent = withShadowPassword(shadowContent, name, passwordField(content, name), AccountExpiry::today());
        // An empty newShadowContent means the shadow entry already held this password, so that
        // file is not rewritten.
        if (!newShadowContent.isEmpty() && !replaceFile(shadowTarget, shadowStat, newShadowContent, errorText)) {
            return false;
        }
    }

    if (!replaceFile(Target{m_paths.file, m_paths.backup, m_paths.temporaryTemplate}, fileStat, newContent, errorText)) {
        if (!newShadowContent.isEmpty()) {
            // Both files hold the password now, so the account still logs in
            // as before; put the shadow file back all the same.
            QString restoreError;
            // The old content goes back with the old mode and owner; a failure of this restore
            // only adds a line to errorText and restoreError is dropped.
            if (!replaceFile(shadowTarget, shadowStat, shadowContent, restoreError)) {
                errorText += QLatin1Char('\n') + i18n("The password is now also in %1.", m_paths.shadowFile);
            }
        }
        return false;
    }
    return true;
}

bool PasswordFileRewriter::replaceFile(const Target &target, const struct stat &fileStat, const QByteArray &newContent, QString &errorText)
{
    const QByteArray filePath = QFile::encodeName(target.file);
    const QByteArray backupPath = QFile::encodeName(target.backup);

    QByteArray temporaryPath = QFile::encodeName(target.temporaryTemplate);
    // mkostemp replaces the XXXXXX in temporaryPath in place, so from here on it holds the real
    // name; the default templates put the file beside its target, which rename needs.
    const int temporaryFd = injectFault(Step::CreateTemporary) ? -1 : mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (temporaryFd < 0) {
        errorText = QStringLiteral("mkstemp(\"%1\")) == -1\n%2").arg(target.temporaryTemplate, systemErrorText(errno));
        return false;
    }
    const QString temporaryName = QFile::decodeName(temporaryPath);

    // From here on every failure removes the temporary file.
    auto failWithTemporary = [&](const QString &text, FILE *openTemporary, int openFd) {
        errorText = text;
        if (openTemporary) {
            fclose(openTemporary);
        } else if (openFd >= 0) {
            close(openFd);
        }
        unlink(temporaryPath.constData());
        return false;
    };

    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits of st_mode.
    if (injectFault(Step::Chmod) || fchmod(temporaryFd, fileStat.st_mode & 07777) != 0) {
        return failWithTemporary(QStringLiteral("fchmod(\"%1\", \"%2\") == 0\n%3").arg(temporaryName, target.file, systemErrorText(errno)), nullptr, temporaryFd);
    }
    if (injectFault(Step::Chown) || fchown(temporaryFd, fileStat.st_uid, fileStat.st_gid) != 0) {
        return failWithTemporary(QStringLiteral("fchown(\"%1\", \"%2\") == -1\n%3").arg(temporaryName, target.file, systemErrorText(errno)), nullptr, temporaryFd);
    }
    // From here on the stream owns temporaryFd, so failures pass the stream and -1.
    FILE *temporary = injectFault(Step::OpenStream) ? nullptr : fdopen(temporaryFd, "w+");
    if (!temporary) {
        return failWithTemporary(QStringLiteral("fdopen(\"%1\", \"w+\") == 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, temporaryFd);
    }

    // A short write counts as a failure, not only a negative result.
    if (injectFault(Step::Write) || fwrite(newContent.constData(), 1, size_t(newContent.size()), temporary) != size_t(newContent.size())) {
        return failWithTemporary(QStringLiteral("fwrite(\"%1\") < 0\n%2").arg(temporaryName, systemErrorText(errno)), temporary, -1);
    }
    if (injectFault(Step::Flush) || fflush(temporary) != 0) {
        return failWithTemporary(QStringLiteral("fflush(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), temporary, -1);
    }
    // The data must be on disk before the rename makes this file the real one.
    if (injectFault(Step::Sync) || fsync(fileno(temporary)) != 0) {
        return failWithTemporary(QStringLiteral("fsync(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), temporary, -1);
    }
    // As in readFile, fclose comes before the injected fault because the stream is gone whatever
    // fclose returns.
    if (fclose(temporary) != 0 || injectFault(Step::CloseTemporary)) {
        return failWithTemporary(QStringLiteral("fclose(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, -1);
    }

    // Removes any older backup so that link can create the name; a missing backup makes this fail
    // harmlessly.
    unlink(backupPath.constData());
    // The backup becomes a second name of the current file, so its old content stays reachable
    // after the rename; if the link fails, the target is still untouched.
    if (injectFault(Step::Link) || link(filePath.constData(), backupPath.constData()) != 0) {
        return failWithTemporary(QStringLiteral("link(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, -1);
    }
    // rename replaces the target in one step: readers see either the old or the new file, never a
    // partly written one.
    if (injectFault(Step::Rename) || rename(temporaryPath.constData(), filePath.constData()) != 0) {
        return failWithTemporary(QStringLiteral("rename(\"%1\") != 0\n%2").arg(temporaryName, systemErrorText(errno)), nullptr, -1);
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
