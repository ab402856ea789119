#include "usershelper.h"

#include "argumentcheck.h"
#include "helpertools.h"
#include "tooltexts.h"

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

bool UsersHelper::runTool(const QString &program, const QStringList &arguments, QString &errorText, QString *output)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // A tool never reads the helper's stdin: the bus owns that.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);

    if (!process.waitForStarted(HelperTools::toolTimeoutMs)) {
        errorText = ToolTexts::notStarted(program, arguments, process.errorString());
        return false;
    }
    if (!process.waitForFinished(HelperTools::toolTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        errorText = ToolTexts::notFinished(program, arguments, process.errorString());
        return false;
    }
    if (process.exitCode() != 0) {
        errorText = ToolTexts::exitCode(program, arguments, process.exitCode(), process.readAllStandardError());
        return false;
    }

    errorText = QString();
    const QByteArray standardOutput = process.readAllStandardOutput();
    if (output) {
        *output = QString::fromLocal8Bit(standardOutput).trimmed();
    }
    return true;
}
