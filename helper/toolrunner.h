// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The one place that runs an account tool: by absolute path, without a
    shell, in the helper's environment, with stdout and stderr kept apart and
    both the start and the end waited for at most HelperTools::toolTimeoutMs.
    A failure comes back as one text that reads the same wherever it happened.
*/

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ToolRunner
{
// Runs program with arguments. Standard input is empty, or carries
// standardInput when given: the only way a secret reaches a tool without
// showing in the process list. Returns true only when the tool exited with
// code 0; errorText is then null and output (when given) receives the trimmed
// standard output. Otherwise errorText says why and output is left alone.
bool run(const QString &program, const QStringList &arguments, QString &errorText, QString *output = nullptr, const QByteArray *standardInput = nullptr);
}
