#include "usershelper.h"

#include "argumentcheck.h"
#include "helpertools.h"

#include <KLocalizedString>

#include <QProcess>
#include <QProcessEnvironment>

#include <clocale>

UsersHelper::UsersHelper(QObject *parent)
    : QObject(parent)
{
}

void UsersHelper::applyCallerLocale(const QVariantMap &args)
{
    // Both values come from the caller and end up in a root process's locale
    // and in the environment of every tool it starts: take only what looks
    // like a locale name.
    const QByteArray lcMessages = ArgumentCheck::plausibleLocaleName(args.value(QStringLiteral("lcmessages")).toByteArray());
    const QStringList languages = ArgumentCheck::plausibleLanguages(args.value(QStringLiteral("languages")).toStringList());

    setlocale(LC_ALL, lcMessages.constData());
    qputenv("LC_ALL", lcMessages);
    KLocalizedString::setLanguages(languages);
}

static QString runnerText(const KLocalizedString &frame, const QString &program, const QStringList &arguments, const QString &detail)
{
    return frame.subs(program).subs(arguments.join(QLatin1Char(' '))).subs(detail).toString();
}

bool UsersHelper::runTool(const QString &program, const QStringList &arguments, QString &errorText, QString *output)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A tool never reads the helper's stdin: the bus owns that.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);

    if (!process.waitForStarted(HelperTools::toolTimeoutMs)) {
        errorText = runnerText(ki18n("Process: \"%1 %2\". Error: %3. \"Not started\"."), program, arguments, process.errorString());
        return false;
    }
    if (!process.waitForFinished(HelperTools::toolTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        errorText = runnerText(ki18n("Process: \"%1 %2\". Error: %3. \"Not finished\"."), program, arguments, process.errorString());
        return false;
    }
    if (process.exitCode() != 0) {
        const QString standardError = QString::fromUtf8(process.readAllStandardError()).trimmed();
        errorText = ki18n("Process: \"%1 %2\". Exit code: %3. \"%4\".")
                        .subs(program)
                        .subs(arguments.join(QLatin1Char(' ')))
                        .subs(QString::number(process.exitCode()))
                        .subs(standardError)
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
