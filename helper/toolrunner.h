// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The one place that runs an account tool: by absolute path, without a
    shell, in the helper's environment, with stdout and stderr kept apart and
    both the start and the end waited for at most HelperTools::toolTimeoutMs
    (the end of a home move or removal without limit). A failure comes back as one text that reads the same wherever it happened.
*/

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ToolRunner
{
// A finish limit for the runs that must never be cut short (moving or
// removing a home): a killed run leaves half a copy or half a removal.
constexpr int noTimeLimit = -1;
// The finish limit of every other run.
constexpr int usualTimeLimit = 0;

// Runs program with arguments. Standard input is empty, or carries
// standardInput when given: the only way a secret reaches a tool without
// showing in the process list. Returns true only when the tool exited with
// code 0; errorText is then null and output (when given) receives the trimmed
// standard output. Otherwise errorText says why and output is left alone.
// exitCode (when given) receives the tool's exit code, or -1 when it did not
// start, did not finish or crashed. finishLimitMs is usualTimeLimit,
// noTimeLimit or a number of milliseconds.
bool run(const QString &program,
         const QStringList &arguments,
         QString &errorText,
         QString *output = nullptr,
         const QByteArray *standardInput = nullptr,
         int *exitCode = nullptr,
         int finishLimitMs = usualTimeLimit);

// The audit trail's view of the runs: once switched on, every run's program
// and arguments are kept until takeCommandLines() hands them over. Secrets
// never are arguments (they go on standard input), so a command line may be
// logged as it stands.
void recordCommandLines(bool on);
QStringList takeCommandLines();

// Shortens the usual limit for the start and the end of a tool
// (HelperTools::toolTimeoutMs), so that a test sees a slow tool quickly.
void setUsualLimitMsForTests(int milliseconds);
}
