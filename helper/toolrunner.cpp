// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "toolrunner.h"

#include "helpertools.h"

#include <KLocalizedString>

#include <QProcess>
#include <QProcessEnvironment>

namespace ToolRunner
{
// The frames of a tool that did not start or end: %1 and %2 name the run,
// %3 is the process's error string.
static QString failureText(const KLocalizedString &frame, const QString &program, const QStringList &arguments, const QString &detail)
{
    return frame.subs(program).subs(arguments.join(QLatin1Char(' '))).subs(detail).toString();
}

static int usualLimit = HelperTools::toolTimeoutMs;
static bool recording = false;
static QStringList recordedCommandLines;

void recordCommandLines(bool on)
{
    recording = on;
    recordedCommandLines.clear();
}

QStringList takeCommandLines()
{
    QStringList taken;
    taken.swap(recordedCommandLines);
    return taken;
}

void setUsualLimitMsForTests(int milliseconds)
{
    usualLimit = milliseconds;
}

bool run(const QString &program,
         const QStringList &arguments,
         QString &errorText,
         QString *output,
         const QByteArray *standardInput,
         int *exitCode,
         int finishLimitMs)
{
    if (exitCode) {
        *exitCode = -1;
    }
    if (finishLimitMs == usualTimeLimit) {
        finishLimitMs = usualLimit;
    }
    if (recording) {
        recordedCommandLines.append((QStringList{program} + arguments).join(QLatin1Char(' ')));
    }
    QProcess process;
    // Carries the caller's LC_ALL, so the tools speak the caller's language.
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (standardInput) {
        process.start(program, arguments);
    } else {
        // A tool never reads the helper's stdin: the bus owns that.
        process.setStandardInputFile(QProcess::nullDevice());
        process.start(program, arguments, QIODevice::ReadOnly);
    }

    if (!process.waitForStarted(usualLimit)) {
        errorText = failureText(ki18n("Process: \"%1 %2\". Error: %3. \"Not started\"."), program, arguments, process.errorString());
        return false;
    }
    if (standardInput) {
        process.write(*standardInput);
        process.closeWriteChannel();
    }
    // A tool still running after the limit is killed when process goes.
    if (!process.waitForFinished(finishLimitMs) || process.exitStatus() != QProcess::NormalExit) {
        errorText = failureText(ki18n("Process: \"%1 %2\". Error: %3. \"Not finished\"."), program, arguments, process.errorString());
        return false;
    }
    if (exitCode) {
        *exitCode = process.exitCode();
    }
    if (process.exitCode() != 0) {
        errorText = ki18n("Process: \"%1 %2\". Exit code: %3. \"%4\".")
                        .subs(program)
                        .subs(arguments.join(QLatin1Char(' ')))
                        .subs(QString::number(process.exitCode()))
                        .subs(QString::fromUtf8(process.readAllStandardError()).trimmed())
                        .toString();
        return false;
    }

    errorText = QString();
    const QByteArray standardOutput = process.readAllStandardOutput();
    if (output) {
        *output = QString::fromLocal8Bit(standardOutput).trimmed();
    }
    return true;
}
}
