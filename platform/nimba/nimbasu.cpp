// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    nimba-su PROGRAM [ARGUMENTS...]

    Runs PROGRAM of the system's bin folder as root once polkit has
    authorised it, through pkexec, and ends with the program's exit code.
    pkexec asks the administrator to authenticate (the action of the program's
    polkit policy, or pkexec's own), hands the program a clean environment and
    keeps the display for programs whose policy allows it. When nothing could
    be started the exit code is 127, or 126 when the authentication was
    dismissed.
*/

#include "exitcodes.h"
#include "privilegedprogram.h"

#include <KLocalizedString>

#include <QFile>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

static int refuse(const QString &text)
{
    fprintf(stderr, "nimba-su: %s\n", text.toLocal8Bit().constData());
    return NimbaSuExit::NotRun;
}

int main(int argc, char **argv)
{
    if (argc < 2) {
        return refuse(i18n("usage: nimba-su PROGRAM [ARGUMENTS...]"));
    }
    QString errorText;
    const QString path = PrivilegedProgram::resolve(QFile::decodeName(argv[1]), QStringLiteral(NIMBA_BINDIR), errorText);
    if (path.isEmpty()) {
        return refuse(errorText);
    }

    // pkexec takes the program by absolute path and passes the arguments
    // after it on untouched; it reads options only before the path. Without
    // a graphical agent it must fail rather than ask on the terminal the
    // desktop was started from, where nobody would see the question.
    const QByteArray programPath = QFile::encodeName(path);
    std::vector<char *> arguments{const_cast<char *>(NIMBA_PKEXEC),
                                  const_cast<char *>("--disable-internal-agent"),
                                  const_cast<char *>(programPath.constData())};
    for (int i = 2; i < argc; ++i) {
        arguments.push_back(argv[i]);
    }
    arguments.push_back(nullptr);
    // Replacing this process keeps its identity for polkit and hands the
    // program's exit code straight to our caller.
    execv(NIMBA_PKEXEC, arguments.data());
    return refuse(i18n("%1 could not be started: %2", QStringLiteral(NIMBA_PKEXEC), QString::fromLocal8Bit(strerror(errno))));
}
