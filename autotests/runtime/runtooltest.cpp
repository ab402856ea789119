// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    UsersHelper::runTool and applyCallerLocale with real processes: the texts
    a failing tool turns into (translated through the installed catalogue),
    the output handed back, and what a tool inherits from the caller.
    Runs in the sandbox, where the catalogue is installed.
*/

#include "usershelper.h"
#include "actionkeys.h"

#include <QRegularExpression>
#include <QTest>

#include <unistd.h>

// Runs UsersHelper::runTool after applyCallerLocale against real programs, one data row per case.
// Each row sets the caller's languages and lcmessages, runs a program, and then matches the error
// text against a pattern on failure, or compares the returned output on success. initTestCase must
// come first: it swaps the test's stdin for a pipe that never ends, so that a tool inheriting it
// would hang. Every row also repeats the call without an output pointer and expects the same
// result and text.
class RunToolTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void runTool_data();
    void runTool();

private:
    // Write end of the stdin pipe, -1 until initTestCase sets it; it stays open so that the read
    // end never reaches end of file.
    int m_stdinWriter = -1;
};

void RunToolTest::initTestCase()
{
    if (!qEnvironmentVariableIsSet("ACCOUNTS_SANDBOX")) {
        QSKIP("needs the installed catalogue: run through ctest or scripts/sandbox.sh");
    }
    // Our stdin becomes a pipe that never ends: a tool that inherited it
    // instead of getting an empty stdin would hang here.
    int fds[2];
    // fds[0] is the read end and fds[1] the write end.
    QCOMPARE(pipe(fds), 0);
    // fd 0 now refers to the read end, and closing the original descriptor then leaves fd 0 as its
    // only handle in this process.
    QVERIFY(dup2(fds[0], STDIN_FILENO) >= 0);
    close(fds[0]);
    m_stdinWriter = fds[1];
}

// Escapes every regular-expression character and anchors both ends, so that a fixture path such as
// "a.sh" matches only itself and only as the whole error text, never "axsh" or a longer text.
static QString exact(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

void RunToolTest::runTool_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QVariantMap>("callerArgs");
    QTest::addColumn<bool>("succeeds");
    // On failure: a pattern for the error text. On success: the output.
    QTest::addColumn<QString>("expected");

    // lcmessages is given as a QByteArray in every row, and languages as a string list.
    const QVariantMap german{{ActionKey::languages, QStringList{QStringLiteral("de")}}, {ActionKey::lcmessages, QByteArray("de_DE.UTF-8")}};
    const QVariantMap english{{ActionKey::languages, QStringList{QStringLiteral("en_US")}}, {ActionKey::lcmessages, QByteArray("C.UTF-8")}};
    const auto withLcMessages = [](const QByteArray &lcMessages) {
        return QVariantMap{{ActionKey::lcmessages, lcMessages}};
    };

    const QString missing = QStringLiteral("/nonexistent/accounts-tool");
    const QString failWithX = QFINDTESTDATA("fixtures/fail-with-x.sh");
    const QString killed = QFINDTESTDATA("fixtures/killed.sh");
    const QString padded = QFINDTESTDATA("fixtures/padded-output.sh");
    const QString printLcAll = QFINDTESTDATA("fixtures/print-lc-all.sh");
    const QStringList someArguments{QStringLiteral("-a"), QStringLiteral("b c")};

    // The system's error wording is not fixed, so it is matched with ".+"; the arguments are
    // joined with spaces unquoted, so "b c" shows as plain b c.
    QTest::newRow("missing program, German") << missing << someArguments << german << false
                                             << QStringLiteral("^Prozess: \"/nonexistent/accounts-tool -a b c\"\\. Fehler: .+\\. \"Nicht gestartet\"\\.$");
    // With no arguments the command text still ends in a space before the closing quote.
    QTest::newRow("missing program, English") << missing << QStringList() << english << false
                                              << QStringLiteral("^Process: \"/nonexistent/accounts-tool \"\\. Error: .+\\. \"Not started\"\\.$");
    QTest::newRow("exit code 1, German") << failWithX << someArguments << german << false
                                         << exact(QStringLiteral("Prozess: \"%1 -a b c\". Exit-Code: 1. \"x\".").arg(failWithX));
    QTest::newRow("exit code 1, English") << failWithX << QStringList{QStringLiteral("--flag")} << english << false
                                          << exact(QStringLiteral("Process: \"%1 --flag\". Exit code: 1. \"x\".").arg(failWithX));
    // An empty caller map gives the English texts.
    QTest::newRow("exit code 1, no caller locale") << failWithX << QStringList() << QVariantMap() << false
                                                   << exact(QStringLiteral("Process: \"%1 \". Exit code: 1. \"x\".").arg(failWithX));
    // This pattern is built by hand, so the fixture path is escaped here rather than through
    // exact().
    QTest::newRow("killed by a signal, German")
        << killed << QStringList{QStringLiteral("x")} << german << false
        << QStringLiteral("^Prozess: \"%1 x\"\\. Fehler: .+\\. \"Nicht beendet\"\\.$").arg(QRegularExpression::escape(killed));

    QTest::newRow("output trimmed, stderr ignored") << padded << QStringList() << german << true << QStringLiteral("line one\nline two");
    QTest::newRow("stdin is empty") << QStringLiteral("/usr/bin/cat") << QStringList() << german << true << QString();
    QTest::newRow("caller's lcmessages as LC_ALL") << printLcAll << QStringList() << german << true << QStringLiteral("de_DE.UTF-8");
    QTest::newRow("lcmessages with modifier") << printLcAll << QStringList() << withLcMessages("sr_RS.UTF-8@latin") << true
                                              << QStringLiteral("sr_RS.UTF-8@latin");
    // Values holding '/', '..' or '=' expect empty output, the same as the row with no lcmessages
    // at all.
    QTest::newRow("lcmessages with '/' is dropped") << printLcAll << QStringList() << withLcMessages("de_DE/x") << true << QString();
    QTest::newRow("lcmessages with '..' is dropped") << printLcAll << QStringList() << withLcMessages("../../tmp/x") << true << QString();
    QTest::newRow("lcmessages with '=' is dropped") << printLcAll << QStringList() << withLcMessages("de_DE.UTF-8 LD_PRELOAD=x") << true << QString();
    QTest::newRow("no lcmessages") << printLcAll << QStringList() << QVariantMap() << true << QString();
}

void RunToolTest::runTool()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QVariantMap, callerArgs);
    QFETCH(bool, succeeds);
    QFETCH(QString, expected);

    UsersHelper helper;
    helper.applyCallerLocale(callerArgs);

    // Sentinel values show whether runTool resets errorText to null on success and leaves output
    // untouched on failure.
    QString errorText = QStringLiteral("stale");
    QString output = QStringLiteral("untouched");
    const bool ok = helper.runTool(program, arguments, errorText, &output);

    QVERIFY2(ok == succeeds, qPrintable(errorText));
    if (succeeds) {
        QVERIFY(errorText.isNull());
        QCOMPARE(output, expected);
    } else {
        QVERIFY2(QRegularExpression(expected).match(errorText).hasMatch(), qPrintable(errorText));
        QCOMPARE(output, QStringLiteral("untouched"));
    }

    // The same call without an output parameter behaves alike.
    QString secondErrorText;
    // secondErrorText starts empty and must end up as either an empty text or the same text as the
    // first call.
    QCOMPARE(helper.runTool(program, arguments, secondErrorText), succeeds);
    QCOMPARE(secondErrorText, succeeds ? QString() : errorText);
}

QTEST_GUILESS_MAIN(RunToolTest)

#include "runtooltest.moc"
