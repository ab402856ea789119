/*
    The error texts of an account tool run that failed. Every place that runs
    a tool builds them here, so that a failure reads the same wherever it
    happened.
*/

#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ToolTexts
{
// The tool did not start within the time limit.
QString notStarted(const QString &program, const QStringList &arguments, const QString &processError);

// The tool did not end within the time limit, or crashed.
QString notFinished(const QString &program, const QStringList &arguments, const QString &processError);

// The tool ended with a non-zero exit code; standardError is what it wrote
// there, shown trimmed.
QString exitCode(const QString &program, const QStringList &arguments, int code, const QByteArray &standardError);
}
