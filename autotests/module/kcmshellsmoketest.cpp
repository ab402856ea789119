// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The installed page opens in the desktop's module shell: kcmshell5 finds
    accounts-kcm through its desktop file, loads the plug-in and shows the
    window. Runs in the sandbox under Xvfb; the screenshot is kept.
*/

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

namespace
{
// Standard deviation of the screen's pixels: 0 while nothing is drawn on the
// empty root window.
double screenVariation()
{
    QProcess shot;
    shot.start(QStringLiteral("/bin/sh"),
               {QStringLiteral("-c"), QStringLiteral("xwd -root -silent | /usr/bin/convert xwd:- -format '%[fx:standard_deviation]' info:")});
    if (!shot.waitForFinished(20000) || shot.exitStatus() != QProcess::NormalExit || shot.exitCode() != 0) {
        return -1;
    }
    return shot.readAllStandardOutput().trimmed().toDouble();
}
}

class KcmshellSmokeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensPage();
};

void KcmshellSmokeTest::opensPage()
{
    if (qEnvironmentVariableIsEmpty("ACCOUNTS_SANDBOX") || qEnvironmentVariableIsEmpty("DISPLAY")) {
        QSKIP("needs the sandbox with the page installed and Xvfb");
    }
    QCOMPARE(screenVariation(), 0.0);

    QProcess shell;
    shell.setProcessChannelMode(QProcess::MergedChannels);
    shell.start(QStringLiteral("kcmshell5"), {QStringLiteral("accounts-kcm")});
    QVERIFY2(shell.waitForStarted(10000), qPrintable(shell.errorString()));

    bool shown = false;
    for (QDeadlineTimer deadline(60000); !deadline.hasExpired() && shell.state() == QProcess::Running;) {
        if (screenVariation() > 0) {
            shown = true;
            break;
        }
        QTest::qWait(250);
    }
    // Let the page finish its first paint before the picture is taken.
    QTest::qWait(3000);
    const QString screenshot = QStringLiteral(SCREENSHOT_PATH);
    QFile::remove(screenshot);
    const int shotCode = QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), screenshot});
    const bool running = shell.state() == QProcess::Running;

    shell.terminate();
    if (!shell.waitForFinished(10000)) {
        shell.kill();
        shell.waitForFinished(5000);
    }
    const QByteArray output = shell.readAll();
    qInfo().noquote() << "kcmshell5 output:\n" << output;
    qInfo().noquote() << "screenshot:" << screenshot;

    QVERIFY2(running, "kcmshell5 ended before the screenshot");
    QVERIFY(shown);
    QVERIFY2(!output.contains("Could not load plugin"), output.constData());
    QVERIFY2(!output.contains("accounts-kcm") || !output.contains("not found"), output.constData());
    QCOMPARE(shotCode, 0);
    QVERIFY(QFile(screenshot).size() > 0);
}

QTEST_GUILESS_MAIN(KcmshellSmokeTest)

#include "kcmshellsmoketest.moc"
