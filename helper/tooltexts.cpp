/*
 * Builds the three failure texts of a tool run from translatable frames. notStarted and
 * notFinished share frameText, which fills in the program, the arguments and the process's error
 * string. exitCode also fills in the code and the standard error, decoded as UTF-8 and trimmed.
 */
#include "tooltexts.h"

#include <KLocalizedString>

namespace ToolTexts
{
// Arguments are joined with single spaces, so an argument that holds a space reads as two.
static QString frameText(const KLocalizedString &frame, const QString &program, const QStringList &arguments, const QString &detail)
{
    return frame.subs(program).subs(arguments.join(QLatin1Char(' '))).subs(detail).toString();
}

QString notStarted(const QString &program, const QStringList &arguments, const QString &processError)
{
    return frameText(ki18n("Process: \"%1 %2\". Error: %3. \"Not started\"."), program, arguments, processError);
}

QString notFinished(const QString &program, const QStringList &arguments, const QString &processError)
{
    return frameText(ki18n("Process: \"%1 %2\". Error: %3. \"Not finished\"."), program, arguments, processError);
}

QString exitCode(const QString &program, const QStringList &arguments, int code, const QByteArray &standardError)
{
    return ki18n("Process: \"%1 %2\". Exit code: %3. \"%4\".")
        .subs(program)
        .subs(arguments.join(QLatin1Char(' ')))
        .subs(QString::number(code))
        .subs(QString::fromUtf8(standardError).trimmed())
        .toString();
}
}
