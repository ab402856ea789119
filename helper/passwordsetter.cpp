#include "passwordsetter.h"

#include "helpertools.h"
#include "tooltexts.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace PasswordSetter
{
bool setHashedPassword(const QString &name, const QString &hash, QString &errorText)
{
    const QString &program = HelperTools::chpasswd;
    const QStringList arguments{QStringLiteral("-e")};

    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);

    if (!process.waitForStarted(HelperTools::toolTimeoutMs)) {
        errorText = ToolTexts::notStarted(program, arguments, process.errorString());
        return false;
    }
    process.write(QStringLiteral("%1:%2\n").arg(name, hash).toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(HelperTools::toolTimeoutMs) || process.exitStatus() != QProcess::NormalExit) {
        errorText = ToolTexts::notFinished(program, arguments, process.errorString());
        return false;
    }
    // chpasswd reports a line it could not apply only through its exit code.
    if (process.exitCode() != 0) {
        errorText = ToolTexts::exitCode(program, arguments, process.exitCode(), process.readAllStandardError());
        return false;
    }
    errorText = QString();
    return true;
}
}
