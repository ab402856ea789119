// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The small pieces the sandbox tests share: reading and writing files, the
    real tools, the label stand-in's modes and capability entries, and
    pam_faillock's tally records.

    The QTest macros in here return from the helper only: a caller that must
    not go on after a failed step checks QTest::currentTestFailed().
*/

#pragma once

#include "qorsecurity.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

#include <cstdint>
#include <cstring>

#include <sys/stat.h>

namespace SandboxFixture
{
// The file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the file, making its folder first, and gives it the mode.
inline void writeFile(const QString &path, const QByteArray &content, mode_t mode = 0644)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(content), qint64(content.size()));
    file.close();
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);
}

struct ToolResult {
    int exitCode = -1; // -1 when the tool did not start, crashed or hung
    QString output;
    QString errors;
};

// Runs a tool to its end and collects what it printed.
inline ToolResult runTool(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(), int timeoutMs = 60000)
{
    QProcess process;
    process.start(program, arguments);
    ToolResult result;
    if (!process.waitForStarted(30000)) {
        result.errors = process.errorString();
        return result;
    }
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        // A tool still running has no exit code yet: never report it as 0.
        process.kill();
        process.waitForFinished(5000);
        result.errors = QStringLiteral("did not finish within %1 ms").arg(timeoutMs);
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

// Runs a tool that must succeed; fails the test with the tool's complaint otherwise.
inline void run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    const ToolResult result = runTool(program, arguments, input);
    QVERIFY2(result.exitCode == 0, qPrintable(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QLatin1String(": ") + result.errors));
}

// The [Modes] of the label stand-in's configuration; extra follows it (for
// example the names of levels and categories).
inline void writeStandinModes(bool specialEdition, bool macEnabled, int maxIntegrityLevel, bool tovralEnabled = true, const QByteArray &extra = QByteArray())
{
    writeFile(QStringLiteral("/etc/qor-standin.conf"),
              QStringLiteral("[Modes]\nSpecialEdition=%1\nMacEnabled=%2\nTovralEnabled=%3\nStrictMode=0\nMaxIntegrityLevel=%4\n")
                      .arg(int(specialEdition))
                      .arg(int(macEnabled))
                      .arg(int(tovralEnabled))
                      .arg(maxIntegrityLevel)
                      .toLatin1()
                  + extra);
}

// The account's capability entry, written through the stand-in's library.
inline void putCapabilities(const QString &name, quint64 tovralMask, quint64 linuxMask)
{
    CAPDB *db = opencapdb_r();
    QVERIFY(db);
    QByteArray nameBytes = name.toLatin1();
    const struct capent entry = {nameBytes.data(), tovralMask, linuxMask};
    const int written = putcapent_r(db, &entry);
    closecapdb_r(db);
    QCOMPARE(written, 0);
}

// One failure record as pam_faillock stores it in /run/faillock/<account>.
struct FailLockRecord {
    char source[52];
    uint16_t reserved;
    uint16_t status;
    uint64_t time;
};
static_assert(sizeof(FailLockRecord) == 64, "pam_faillock's record layout");

// Where a failure came from: the source text and the status bit that says
// what kind of source it is.
struct FailLockSource {
    QByteArray name;
    uint16_t kind;
};

inline FailLockSource terminal(const QByteArray &tty)
{
    return {tty, 0x4};
}

inline FailLockSource remoteHost(const QByteArray &host)
{
    return {host, 0x2};
}

// Writes count valid failure records for the account. The newest is
// newestAge seconds old, each further one spacing seconds older.
inline void writeFailLockRecords(const QString &account,
                                 int count,
                                 const FailLockSource &source = terminal("tty1"),
                                 qint64 newestAge = 0,
                                 qint64 spacing = 0,
                                 mode_t mode = 0644)
{
    QByteArray content;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
        FailLockRecord record{};
        std::strncpy(record.source, source.name.constData(), sizeof record.source - 1);
        record.status = 0x1 | source.kind; // valid
        record.time = uint64_t(now - newestAge - spacing * i);
        content.append(reinterpret_cast<const char *>(&record), sizeof record);
    }
    writeFile(QStringLiteral("/run/faillock/") + account, content, mode);
}
}
