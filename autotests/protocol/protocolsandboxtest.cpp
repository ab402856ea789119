// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Replies that reach only their caller, through the real stack: the
    installed helper activated on the system bus, polkitd with the shipped
    rules, and the page's own HelperJob as the client.

    The test program is also its own client: run as another account with
    --client it reads jobs (a QDataStream of verb and argument maps) on stdin,
    runs them all at once through HelperJob like a second page would, and
    writes their ends to stdout; with --listen MS it records every broadcast
    of the helper for that long, as any local account may.
*/

#include "accountfixture.h"
#include "actionkeys.h"
#include "helperclient.h"
#include "helperjob.h"
#include "kauthcall.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace AccountFixture;

namespace
{
// Runs as root inside the sandbox and checks the installed helper end to end; main either runs the
// QTest suite or, with --client or --listen, acts as one of its own child processes started under
// another account through SANDBOX_RUN_AS. Jobs and their ends cross the process boundary as a
// base64 QDataStream of a QVariantList on stdin and stdout. JobRunner starts all its jobs at once
// through HelperClient and stores each end with its elapsed time in job order. The tests then
// compare ends, account fields, account files and the pwck and grpck reports with what the jobs
// should have left.
const QString admin = QStringLiteral("sbadmin");
// The tests expect this account's jobs to be refused with AuthorizationDeniedError, while admin's
// jobs succeed.
const QString plain = QStringLiteral("sbplain");

// verb is the helper action ("access", "change", "add" or "remove") and args its argument map.
struct Job {
    QString verb;
    QVariantMap args;
};

struct End {
    // -1 marks an end not yet filled in; elapsedMs counts from the runner's start, not from this
    // job's start.
    int error = -1;
    QString errorText;
    QVariantMap data;
    qint64 elapsedMs = 0;
};

QByteArray encode(const QVariantList &list)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << list;
    // Base64 keeps the payload on one line, so a single trailing newline can end it.
    return bytes.toBase64();
}

QVariantList decode(const QByteArray &base64)
{
    QVariantList list;
    // Trimmed first so the trailing newline does not reach the base64 decoder.
    QByteArray bytes = QByteArray::fromBase64(base64.trimmed());
    QDataStream stream(&bytes, QIODevice::ReadOnly);
    stream >> list;
    return list;
}

// Runs the jobs at once through HelperJob in this process; calls done with
// their ends, in job order, once the last one ended.
class JobRunner : public QObject
{
public:
    // m_ends is sized up front so each result fills its own slot by index, keeping job order
    // whatever order the jobs finish in.
    explicit JobRunner(const QList<Job> &jobs)
        : m_ends(jobs.size())
        , m_pending(jobs.size())
    {
        // Started before the first job, so elapsed times include any wait behind the other jobs.
        m_clock.start();
        for (int i = 0; i < jobs.size(); ++i) {
            HelperJob *job = m_client.execute(HelperClient::action(jobs[i].verb, jobs[i].args));
            connect(job, &KJob::result, this, [this, i, job]() {
                m_ends[i] = End{job->error(), job->errorText(), job->data(), m_clock.elapsed()};
                --m_pending;
            });
            // Started only after the result connection exists, so an early end is not missed.
            job->start();
        }
    }
    bool done() const
    {
        return m_pending == 0;
    }
    QVector<End> ends() const
    {
        return m_ends;
    }

private:
    // All jobs share one client object.
    HelperClient m_client;
    QElapsedTimer m_clock;
    QVector<End> m_ends;
    int m_pending;
};

int runClient(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QFile input;
    // Reads all of stdin before any job starts; startAs closes the write channel, so readAll
    // returns once the input is sent.
    input.open(stdin, QIODevice::ReadOnly);
    QList<Job> jobs;
    for (const QVariant &item : decode(input.readAll())) {
        const QVariantMap map = item.toMap();
        jobs.append({map.value(QStringLiteral("verb")).toString(), map.value(QStringLiteral("args")).toMap()});
    }
    JobRunner runner(jobs);
    QTimer poll;
    // JobRunner has no finished signal, so a 20 ms timer polls it; there is no timeout here, the
    // parent bounds the wait.
    QObject::connect(&poll, &QTimer::timeout, &app, [&]() {
        if (runner.done()) {
            app.quit();
        }
    });
    poll.start(20);
    app.exec();
    QVariantList ends;
    for (const End &end : runner.ends()) {
        // Ends are written in job order, matching the order of the jobs read in.
        ends.append(QVariantMap{{QStringLiteral("error"), end.error},
                                {QStringLiteral("errorText"), end.errorText},
                                {QStringLiteral("data"), end.data},
                                {QStringLiteral("elapsedMs"), end.elapsedMs}});
    }
    QFile output;
    output.open(stdout, QIODevice::WriteOnly);
    output.write(encode(ends) + '\n');
    return 0;
}

class Listener : public QObject
{
    Q_OBJECT
public:
    QVariantList heard;
public Q_SLOTS:
    // Keeps every remoteSignal broadcast as a map of its type, action name and raw blob.
    void remoteSignal(int type, const QString &action, const QByteArray &blob)
    {
        heard.append(QVariantMap{{QStringLiteral("type"), type}, {QStringLiteral("action"), action}, {QStringLiteral("blob"), blob}});
    }
};

int runListener(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Listener listener;
    // What any account may ask for: every broadcast of the helper's interface.
    if (!QDBusConnection::systemBus().connect(QString(),
                                              QString(),
                                              QStringLiteral("org.kde.kf5auth"),
                                              QStringLiteral("remoteSignal"),
                                              &listener,
                                              SLOT(remoteSignal(int, QString, QByteArray)))) {
        return 1;
    }
    // The bus handles one connection's messages in order: once this call
    // returns, the match above is in force.
    QDBusConnection::systemBus().interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    // The parent waits for this line before making any call, so no broadcast is sent before the
    // match is active.
    fputs("listening\n", stdout);
    fflush(stdout);
    // argv[2] is the listening time in ms; main only takes this path when that argument is
    // present.
    QTimer::singleShot(QByteArray(argv[2]).toInt(), &app, &QCoreApplication::quit);
    app.exec();
    const QByteArray heard = encode(listener.heard) + '\n';
    fputs(heard.constData(), stdout);
    return 0;
}

QString selfAsSeenBy()
{
    // The binary's path under SANDBOX_BUILD_DIR, as the other account runs it.
    return QDir(qEnvironmentVariable("SANDBOX_BUILD_DIR")).filePath(QStringLiteral("bin/protocolsandboxtest"));
}

// This program as another account, with the given mode and stdin.
QProcess *startAs(const QString &user, const QStringList &mode, const QByteArray &input = QByteArray())
{
    // The caller owns the returned process; the tests hold it in a QScopedPointer.
    auto *process = new QProcess;
    // Started from / so the child runs in a directory every account can enter.
    process->setWorkingDirectory(QStringLiteral("/"));
    process->start(qEnvironmentVariable("SANDBOX_RUN_AS"), QStringList{user, selfAsSeenBy()} + mode);
    process->waitForStarted();
    // Written only after the process has started; closing the write channel then gives the child
    // end-of-file on stdin.
    process->write(input);
    process->closeWriteChannel();
    return process;
}

// waitForFinished() says false for a process that has ended already.
bool ended(QProcess *process, int timeoutMs)
{
    return process->state() == QProcess::NotRunning || process->waitForFinished(timeoutMs);
}

QVector<End> endsOf(QProcess *process)
{
    QVector<End> ends;
    // An empty or unreadable output gives no ends, which the tests catch by comparing sizes with
    // the jobs.
    for (const QVariant &item : decode(process->readAllStandardOutput())) {
        const QVariantMap map = item.toMap();
        ends.append(End{map.value(QStringLiteral("error")).toInt(),
                        map.value(QStringLiteral("errorText")).toString(),
                        map.value(QStringLiteral("data")).toMap(),
                        map.value(QStringLiteral("elapsedMs")).toLongLong()});
    }
    return ends;
}

QByteArray jobsInput(const QList<Job> &jobs)
{
    QVariantList list;
    for (const Job &job : jobs) {
        list.append(QVariantMap{{QStringLiteral("verb"), job.verb}, {QStringLiteral("args"), job.args}});
    }
    return encode(list);
}

QVariantMap accessArgs(const QString &name, const QString &iconPath = QString())
{
    return {{ActionKey::user, name}, {ActionKey::userIconPath, iconPath}, {ActionKey::lcmessages, QStringLiteral("C")}};
}

QVariantMap saveArgs(const QString &name, qlonglong maxInterval)
{
    // Starts from the account's unchanged arguments, so the maximum password age is the only thing
    // the save alters.
    QVariantMap args = unchangedArguments(name);
    args.insert(ActionKey::maxInterval, maxInterval);
    return args;
}

QVariantMap removeArgs(const QString &name)
{
    // Keeps the home directory and does not force the removal.
    return {{ActionKey::user, name}, {ActionKey::removeHome, false}, {ActionKey::force, false}, {ActionKey::lcmessages, QStringLiteral("C")}};
}

bool exists(const QString &name)
{
    return !entry(QStringLiteral("passwd"), name).isEmpty();
}

QString grpckReport()
{
    // -r only reads; output and errors are joined so any complaint changes the report.
    const Run result = run(QStringLiteral("/usr/sbin/grpck"), {QStringLiteral("-r")});
    return result.output + result.errors;
}

// The access reply of an account has no name in it: its maximum password
// age, set apart for every account read here, tells whose it is.
qlonglong ageMark(int number)
{
    return 100 + number;
}
}

class ProtocolSandboxTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void listenerSeesNoReplyValue();
    void concurrentCallersGetTheirOwnReplies_data();
    void concurrentCallersGetTheirOwnReplies();
    void refusedAccountDoesNotHoldUpAdministrator();
    void lateAnswerIsUnknownResult();
    void auditRecords();

private:
    // Baselines taken in initTestCase and compared after the concurrency rounds.
    QString m_pwckBefore;
    QString m_grpckBefore;
    // Its trailing marker text is searched for in every broadcast the listener hears.
    const QByteArray m_picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + "only-for-the-administrator-7f3a91";
};

void ProtocolSandboxTest::initTestCase()
{
    QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
    QVERIFY2(QFile::exists(QStringLiteral("/usr/share/polkit-1/rules.d/70-" ACCOUNTS_HELPER_ID ".rules")), "the rules file is installed");
    QVERIFY(createAccount(QStringLiteral("pictured")));
    // Mode 0600 keeps the picture readable only by root, so it can reach a caller only through the
    // helper's reply.
    SandboxFixture::writeFile(QStringLiteral("/home/pictured/.face"), m_picture, 0600);
    m_pwckBefore = pwckReport();
    m_grpckBefore = grpckReport();
}

void ProtocolSandboxTest::listenerSeesNoReplyValue()
{
    // The listener runs for 8 s; the sealed page call and the keyless call below have to fall
    // inside that window.
    QScopedPointer<QProcess> listener(startAs(plain, {QStringLiteral("--listen"), QStringLiteral("8000")}));
    QVERIFY(listener->waitForReadyRead(10000));
    QCOMPARE(listener->readLine().trimmed(), QByteArray("listening"));

    // The page's way: sealed.
    JobRunner page({{QStringLiteral("access"), accessArgs(QStringLiteral("pictured"), QStringLiteral("/home/pictured/.face"))}});
    QTRY_VERIFY_WITH_TIMEOUT(page.done(), 30000);
    const End end = page.ends().first();
    QVERIFY2(end.error == 0, qPrintable(end.errorText));
    // The page opened the sealed reply and got the picture back byte for byte.
    QCOMPARE(end.data.value(ActionKey::userIcon).toByteArray(), m_picture);

    // A caller without a key still gets the plain reply, which the listener
    // must see: proof that it hears the helper at all.
    const KauthCall::Result keyless = KauthCall::execute(QStringLiteral("access"), accessArgs(QStringLiteral("pictured")));
    QVERIFY2(keyless.ran && keyless.error == 0, qPrintable(keyless.failure + keyless.errorText));

    // Up to 20 s for the listener's 8 s to run out and its output to be written.
    QVERIFY(ended(listener.data(), 20000));
    const QByteArray output = listener->readAllStandardOutput();
    const QVariantList heard = decode(output);
    qInfo("the listener heard %d broadcasts", int(heard.size()));
    int sealedReplies = 0;
    int plainReplies = 0;
    for (const QVariant &item : heard) {
        const QVariantMap signal = item.toMap();
        const QByteArray blob = signal.value(QStringLiteral("blob")).toByteArray();
        // Checked on every broadcast, before the type filter, so the picture cannot leak in any
        // kind of message.
        QVERIFY2(!blob.contains("only-for-the-administrator"), "the picture went out readable");
        if (signal.value(QStringLiteral("type")).toInt() != 1) {
            continue;
        }
        // Only broadcasts whose type field is 1 are parsed as replies.
        const QVariantMap data = KAuth::ActionReply::deserialize(blob).data();
        if (data.contains(ReplyKey::sealed)) {
            ++sealedReplies;
            QCOMPARE(data.keys(), (QStringList{ReplyKey::keyId, ReplyKey::sealed}));
        } else if (data.contains(ActionKey::maxInterval)) {
            ++plainReplies;
        }
    }
    // Exactly one of each: the page's sealed reply and the keyless caller's plain one.
    QCOMPARE(sealedReplies, 1);
    QCOMPARE(plainReplies, 1);
}

void ProtocolSandboxTest::concurrentCallersGetTheirOwnReplies_data()
{
    QTest::addColumn<QString>("prefix");
    for (int round = 1; round <= 3; ++round) {
        // Three rounds with prefixes r1, r2 and r3, so each round creates its own accounts.
        QTest::newRow(qPrintable(QStringLiteral("round %1").arg(round))) << QStringLiteral("r%1").arg(round);
    }
}

void ProtocolSandboxTest::concurrentCallersGetTheirOwnReplies()
{
    QFETCH(QString, prefix);
    auto name = [&prefix](const char *part) -> QString {
        return prefix + QLatin1String(part);
    };
    for (int i = 1; i <= 8; ++i) {
        const QString account = prefix + QStringLiteral("read%1").arg(i);
        QVERIFY(createAccount(account));
        // Gives each read account its own maximum age, ageMark(i), so replies can be told apart.
        QCOMPARE(run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("--maxdays"), QString::number(ageMark(i)), account}).exitCode, 0);
    }
    for (const char *part : {"save1", "save2", "savex", "del1", "del2", "delx"}) {
        QVERIFY(createAccount(name(part)));
    }

    // Two pages at once, root's here and the administrator's in a process of
    // its own: reads of different accounts and of one account, saves of
    // different accounts and of one, adds and removes likewise.
    QList<Job> rootJobs;
    QList<Job> adminJobs;
    // Root reads read1..read5 and the administrator read4..read8, so read4 and read5 are read by
    // both pages at once.
    for (int i = 1; i <= 5; ++i) {
        rootJobs.append({QStringLiteral("access"), accessArgs(prefix + QStringLiteral("read%1").arg(i))});
        adminJobs.append({QStringLiteral("access"), accessArgs(prefix + QStringLiteral("read%1").arg(i + 3))});
    }
    rootJobs.append({QStringLiteral("change"), saveArgs(name("save1"), 201)});
    adminJobs.append({QStringLiteral("change"), saveArgs(name("save2"), 202)});
    // Each x-named account gets the same kind of call from both pages; the others get one call
    // each.
    rootJobs.append({QStringLiteral("change"), saveArgs(name("savex"), 301)});
    adminJobs.append({QStringLiteral("change"), saveArgs(name("savex"), 302)});
    rootJobs.append({QStringLiteral("add"), newAccountArguments(name("new1"))});
    adminJobs.append({QStringLiteral("add"), newAccountArguments(name("new2"))});
    rootJobs.append({QStringLiteral("add"), newAccountArguments(name("newx"))});
    adminJobs.append({QStringLiteral("add"), newAccountArguments(name("newx"))});
    rootJobs.append({QStringLiteral("remove"), removeArgs(name("del1"))});
    adminJobs.append({QStringLiteral("remove"), removeArgs(name("del2"))});
    rootJobs.append({QStringLiteral("remove"), removeArgs(name("delx"))});
    adminJobs.append({QStringLiteral("remove"), removeArgs(name("delx"))});

    QScopedPointer<QProcess> adminPage(startAs(admin, {QStringLiteral("--client")}, jobsInput(adminJobs)));
    JobRunner rootPage(rootJobs);
    // Allows the client's full busy give-up time plus 30 s before a page counts as hung.
    const int limitMs = HelperJob::busyGiveUpMs + 30000;
    QTRY_VERIFY_WITH_TIMEOUT(rootPage.done(), limitMs);
    QVERIFY(ended(adminPage.data(), limitMs));
    const QVector<End> adminEnds = endsOf(adminPage.data());
    QCOMPARE(adminEnds.size(), adminJobs.size());
    const QVector<End> rootEnds = rootPage.ends();

    qint64 slowest = 0;
    auto check = [&](const QList<Job> &jobs, const QVector<End> &ends, QMap<QString, int> &successes) {
        for (int i = 0; i < jobs.size(); ++i) {
            const Job &job = jobs[i];
            const End &end = ends[i];
            const QString account = job.args.value(ActionKey::user).toString();
            const QString what = job.verb + QLatin1Char(' ') + account + QLatin1String(": ") + end.errorText;
            slowest = std::max(slowest, end.elapsedMs);
            // Neither an unknown result nor giving up on a busy helper is acceptable under this
            // load.
            QVERIFY2(end.error != HelperJob::ResultUnknownError && end.error != HelperJob::BusyGaveUpError, qPrintable(what));
            if (end.error == 0) {
                successes[job.verb + account] += 1;
            }
            if (job.verb == QLatin1String("access")) {
                QVERIFY2(end.error == 0, qPrintable(what));
                // Skips the prefix and "read": with prefix "r2", "r2read7" gives 7 and the
                // expected age 107.
                const int number = account.mid(prefix.size() + 4).toInt();
                QCOMPARE(end.data.value(ActionKey::maxInterval).toLongLong(), ageMark(number));
            } else if (job.verb == QLatin1String("change") && end.error == 0) {
                // A successful save returns only its warnings entry.
                QCOMPARE(end.data.keys(), QStringList{ActionKey::warnings});
            } else if (job.verb == QLatin1String("add") && end.error == 0) {
                QCOMPARE(end.data.value(ActionKey::user).toString(), account);
            }
        }
    };
    QMap<QString, int> successes;
    check(rootJobs, rootEnds, successes);
    check(adminJobs, adminEnds, successes);
    qInfo("%s: %d callers, slowest answer after %lld ms", qPrintable(prefix), int(rootJobs.size() + adminJobs.size()), slowest);

    // Every success was applied; of two calls that can succeed only once,
    // exactly one did, and the other left things as they were.
    QCOMPARE(successes.value(QStringLiteral("change") + name("save1")), 1);
    QCOMPARE(dayField(name("save1"), 4), qlonglong(201));
    QCOMPARE(dayField(name("save2"), 4), qlonglong(202));
    // Both saves of savex succeed and the later one wins, so the stored age is 301 or 302.
    QCOMPARE(successes.value(QStringLiteral("change") + name("savex")), 2);
    QVERIFY(QList<qlonglong>({301, 302}).contains(dayField(name("savex"), 4)));
    for (const char *part : {"new1", "new2"}) {
        QCOMPARE(successes.value(QStringLiteral("add") + name(part)), 1);
        QVERIFY(exists(name(part)));
    }
    // The two adds of newx race; exactly one creates it and the other fails.
    QCOMPARE(successes.value(QStringLiteral("add") + name("newx")), 1);
    QVERIFY(exists(name("newx")));
    for (const char *part : {"del1", "del2", "delx"}) {
        QCOMPARE(successes.value(QStringLiteral("remove") + name(part)), 1);
        QVERIFY(!exists(name(part)));
    }
    // The reads changed nothing: every read account keeps its own age mark.
    for (int i = 1; i <= 8; ++i) {
        QCOMPARE(dayField(prefix + QStringLiteral("read%1").arg(i), 4), ageMark(i));
    }
    QCOMPARE(pwckReport(), m_pwckBefore);
    QCOMPARE(grpckReport(), m_grpckBefore);
}

void ProtocolSandboxTest::refusedAccountDoesNotHoldUpAdministrator()
{
    QVERIFY(createAccount(QStringLiteral("steady")));
    // Age 77 lets the administrator's access replies be checked against this account.
    QCOMPARE(run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("--maxdays"), QStringLiteral("77"), QStringLiteral("steady")}).exitCode, 0);
    // Snapshot of the account files; the refused removal must leave them identical.
    const QMap<QString, QByteArray> filesBefore = accountFiles();

    // An ordinary account keeps asking, for reads and for a removal; the
    // shipped rule refuses it at once instead of holding the helper behind
    // an authentication prompt.
    QList<Job> plainJobs;
    for (int i = 0; i < 4; ++i) {
        plainJobs.append({QStringLiteral("access"), accessArgs(QStringLiteral("steady"))});
    }
    plainJobs.append({QStringLiteral("remove"), removeArgs(QStringLiteral("steady"))});
    QList<Job> adminJobs;
    for (int i = 0; i < 4; ++i) {
        adminJobs.append({QStringLiteral("access"), accessArgs(QStringLiteral("steady"))});
    }
    QScopedPointer<QProcess> plainPage(startAs(plain, {QStringLiteral("--client")}, jobsInput(plainJobs)));
    QScopedPointer<QProcess> adminPage(startAs(admin, {QStringLiteral("--client")}, jobsInput(adminJobs)));
    QVERIFY(ended(plainPage.data(), 30000));
    QVERIFY(ended(adminPage.data(), 30000));

    for (const End &end : endsOf(plainPage.data())) {
        QCOMPARE(end.error, int(KAuth::ActionReply::AuthorizationDeniedError));
        // 10 s is the bound taken as refused at once, without a prompt.
        QVERIFY2(end.elapsedMs < 10000, "refused at once, without a prompt");
    }
    const QVector<End> adminEnds = endsOf(adminPage.data());
    QCOMPARE(adminEnds.size(), adminJobs.size());
    for (const End &end : adminEnds) {
        QVERIFY2(end.error == 0, qPrintable(end.errorText));
        QCOMPARE(end.data.value(ActionKey::maxInterval).toLongLong(), qlonglong(77));
    }
    QCOMPARE(accountFiles(), filesBefore);
}

void ProtocolSandboxTest::lateAnswerIsUnknownResult()
{
    // A limit no helper can keep: the job must not wait on, and must not
    // claim a failure either.
    KAuth::Action action = HelperClient::action(QStringLiteral("access"), accessArgs(QStringLiteral("pictured")));
    // A 1 ms timeout on the action.
    action.setTimeout(1);
    HelperClient client;
    HelperJob *job = client.execute(action);
    QSignalSpy ended(job, &KJob::result);
    job->start();
    QVERIFY(ended.wait(10000));
    QCOMPARE(job->error(), int(HelperJob::ResultUnknownError));
    QVERIFY2(job->errorText().contains(QLatin1String("unknown")), qPrintable(job->errorText()));
    // An unknown result carries no reply data.
    QVERIFY(job->data().isEmpty());
}

void ProtocolSandboxTest::auditRecords()
{
    // A syslog socket of our own at /dev/log, visible only in this mount
    // namespace: a fresh /dev that lends the device nodes of the real one.
    const QString view = QStringLiteral("/run/accounts-sandbox/dev-view");
    const QString script =
        QStringLiteral(
            "set -e; mkdir -p %1; mount --rbind /dev %1; mount -t tmpfs -o mode=0755 audit-dev /dev;"
            "for n in null zero full random urandom tty ptmx; do touch /dev/$n; mount --bind %1/$n /dev/$n; done;"
            "for d in pts shm mqueue; do mkdir -p /dev/$d; mount --rbind %1/$d /dev/$d 2>/dev/null || true; done;"
            "ln -s /proc/self/fd /dev/fd; ln -s /proc/self/fd/0 /dev/stdin; ln -s /proc/self/fd/1 /dev/stdout; ln -s /proc/self/fd/2 /dev/stderr")
            .arg(view);
    // set -e stops at the first failing command, except the pts, shm and mqueue binds, which may
    // fail without stopping the script.
    const Run mounted = run(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
    QVERIFY2(mounted.exitCode == 0, qPrintable(mounted.errors));

    // Non-blocking, so recv returns at once when no record is waiting and the loop below sleeps
    // instead.
    const int logSocket = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    QVERIFY(logSocket >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    qstrncpy(address.sun_path, "/dev/log", sizeof address.sun_path);
    QCOMPARE(bind(logSocket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Opened to every account so that any process can send its records to this socket.
    QCOMPARE(chmod("/dev/log", 0666), 0);

    // A success, a failure with the tool it ran, and a refusal.
    QVERIFY(createAccount(QStringLiteral("audited")));
    JobRunner rootPage(
        {{QStringLiteral("access"), accessArgs(QStringLiteral("audited"))}, {QStringLiteral("add"), newAccountArguments(QStringLiteral("audited"))}});
    QTRY_VERIFY_WITH_TIMEOUT(rootPage.done(), 60000);
    QCOMPARE(rootPage.ends().at(0).error, 0);
    QVERIFY(rootPage.ends().at(1).error != 0);
    QScopedPointer<QProcess> plainPage(
        startAs(plain, {QStringLiteral("--client")}, jobsInput({{QStringLiteral("remove"), removeArgs(QStringLiteral("audited"))}})));
    QVERIFY(ended(plainPage.data(), 30000));
    QCOMPARE(endsOf(plainPage.data()).value(0).error, int(KAuth::ActionReply::AuthorizationDeniedError));

    QStringList records;
    QElapsedTimer waited;
    waited.start();
    // Reads until three helper records have arrived or 10 s have passed.
    while (records.size() < 3 && waited.elapsed() < 10000) {
        char buffer[8192];
        const ssize_t got = recv(logSocket, buffer, sizeof buffer - 1, 0);
        // A failed recv returns -1; clamping to 0 makes an empty record, which falls through to
        // the wait below.
        const QString record = QString::fromUtf8(buffer, int(std::max<ssize_t>(got, 0)));
        // A late run of an earlier test's call may still be recorded.
        if (record.contains(QLatin1String(" accounts-helper[")) && !record.contains(QLatin1String("account=\"pictured\""))) {
            // The account tools keep records of their own; only the helper's count.
            records.append(record);
        } else if (got > 0) {
            // A foreign record was read: try the next one at once without waiting.
            continue;
        } else {
            QTest::qWait(50);
        }
    }
    close(logSocket);
    qInfo() << records;
    QCOMPARE(records.size(), 3);
    for (const QString &record : records) {
        // authpriv (10) and notice (5), under the helper's own name.
        QVERIFY2(record.startsWith(QLatin1String("<85>")) && record.contains(QLatin1String(" accounts-helper[")), qPrintable(record));
    }
    // The refusal record carries the plain account's uid.
    const uint plainUid = getpwnam("sbplain")->pw_uid;
    QVERIFY2(records[0].contains(QLatin1String("action=access account=\"audited\" caller-uid=0 commands=[\"/usr/bin/faillog --user audited\""))
                 && records[0].endsWith(QLatin1String("outcome=\"success\"")),
             qPrintable(records[0]));
    QVERIFY2(records[1].contains(QLatin1String("action=add account=\"audited\" caller-uid=0 commands=[\"/usr/sbin/useradd "))
                 && records[1].contains(QLatin1String("outcome=\"failure: Process: ")),
             qPrintable(records[1]));
    // The refused call names no account and ran no command.
    QVERIFY2(records[2].contains(QStringLiteral("action=remove account=- caller-uid=%1 commands=[] outcome=\"refused: not authorised\"").arg(plainUid)),
             qPrintable(records[2]));
}

int main(int argc, char **argv)
{
    // Child modes are checked before any QTest setup, so the suite's own options never reach them.
    if (argc >= 2 && qstrcmp(argv[1], "--client") == 0) {
        return runClient(argc, argv);
    }
    // --listen needs its duration in argv[2], hence at least three arguments.
    if (argc >= 3 && qstrcmp(argv[1], "--listen") == 0) {
        return runListener(argc, argv);
    }
    // Without a mode this is the root test run.
    QCoreApplication app(argc, argv);
    ProtocolSandboxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "protocolsandboxtest.moc"
