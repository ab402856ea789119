// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Moves one account's password from the password file into the shadow file
    and sets its field in the password file to "x", so that the system takes
    that account's password from the shadow file. The password moves as it is
    (a hash, "*", "!" or empty), into the account's shadow entry, which is
    created when there is none: the account logs in with the same password
    afterwards. Every other byte of both files stays as it was: comments, NIS
    lines, lines that do not parse and later entries of the same name are
    copied verbatim.

    Each new file is written beside the old one, synced and renamed over it;
    the previous file stays reachable under the backup name. The shadow file
    is written first; when the password file cannot be written after it, the
    shadow file is put back, so either both change or neither does. A file
    that is a symbolic link is never replaced. The system's password-file
    lock is held for the rewrite only.
*/

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

#include <sys/stat.h>

class PasswordFileRewriter
{
public:
    // The system calls of one rewrite, in the order they run.
    enum class Step {
        Lock,
        Open,
        Stat,
        Read,
        CreateTemporary,
        Chmod,
        Chown,
        OpenStream,
        Write,
        Flush,
        Sync,
        CloseSource,
        CloseTemporary,
        Link,
        Rename,
    };

    struct Paths {
        QString file = QStringLiteral("/etc/passwd");
        QString backup = QStringLiteral("/etc/passwd.old");
        QString temporaryTemplate = QStringLiteral("/etc/passwd.tmpXXXXXX");
        // The shadow file that receives the moved password; empty for a
        // rewrite of the password file alone.
        QString shadowFile;
        QString shadowBackup;
        QString shadowTemporaryTemplate;
        // lckpwdf() always locks the system's password files; a rewrite of a
        // file elsewhere does without it.
        bool systemLock = true;
    };

    // Called before a step's system call (after it, for the closes), for the
    // shadow file first and then for the password file. A non-zero result
    // makes the step fail with that errno. Tests only.
    using FaultHook = std::function<int(Step)>;

    // Works on the system's password and shadow files.
    PasswordFileRewriter();
    explicit PasswordFileRewriter(Paths paths, FaultHook faultHook = FaultHook());

    // Makes the password field of the first entry named name "x", after
    // moving what it held into the shadow file. An entry that already has
    // it, or no entry of that name, leaves the files untouched. On failure
    // the files are unchanged, no temporary file is left behind and
    // errorText says which call failed.
    bool setShadowMarker(const QByteArray &name, QString &errorText);

    // The file's content with the first entry named name given the password
    // field "x"; an empty result when there is nothing to change.
    static QByteArray withShadowMarker(const QByteArray &content, const QByteArray &name);

    // The password field of the first entry named name, null when there is
    // no such entry.
    static QByteArray passwordField(const QByteArray &content, const QByteArray &name);

    // The shadow file's content with password in the first entry named
    // name, or with a new entry (last changed on day today) appended when
    // there is none; an empty result when the entry already holds it.
    static QByteArray withShadowPassword(const QByteArray &content, const QByteArray &name, const QByteArray &password, qint64 today);

private:
    struct Target {
        QString file;
        QString backup;
        QString temporaryTemplate;
    };

    bool rewriteLocked(const QByteArray &name, QString &errorText);
    // Reads the whole file (refusing a symbolic link) and its status.
    bool readFile(const QString &path, QByteArray &content, struct stat &status, QString &errorText);
    // Puts content in place of target.file, with the mode and owner of status.
    bool replaceFile(const Target &target, const struct stat &status, const QByteArray &content, QString &errorText);
    // True when the step is to fail; errno is then set.
    bool injectFault(Step step) const;

    Paths m_paths;
    FaultHook m_faultHook;
};
