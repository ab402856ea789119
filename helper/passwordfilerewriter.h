// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Sets one account's password field in the password file to "x", so that the
    system takes that account's password from the shadow file. Every other byte
    of the file stays as it was: comments, NIS lines, lines that do not parse
    and later entries of the same name are copied verbatim.

    The new file is written beside the old one, synced and renamed over it; the
    previous file stays reachable under the backup name. The system's
    password-file lock is held for the rewrite only.
*/

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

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
        // lckpwdf() always locks the system's password files; a rewrite of a
        // file elsewhere does without it.
        bool systemLock = true;
    };

    // Called before a step's system call (after it, for the closes). A
    // non-zero result makes the step fail with that errno. Tests only.
    using FaultHook = std::function<int(Step)>;

    // Works on the system's password file.
    PasswordFileRewriter();
    explicit PasswordFileRewriter(Paths paths, FaultHook faultHook = FaultHook());

    // Makes the password field of the first entry named name "x". An entry
    // that already has it, or no entry of that name, leaves the file untouched.
    // On failure the file is unchanged, no temporary file is left behind and
    // errorText says which call failed.
    bool setShadowMarker(const QByteArray &name, QString &errorText);

    // The file's content with the first entry named name given the password
    // field "x"; an empty result when there is nothing to change.
    static QByteArray withShadowMarker(const QByteArray &content, const QByteArray &name);

private:
    bool rewriteLocked(const QByteArray &name, QString &errorText);
    // True when the step is to fail; errno is then set.
    bool injectFault(Step step) const;

    Paths m_paths;
    FaultHook m_faultHook;
};
