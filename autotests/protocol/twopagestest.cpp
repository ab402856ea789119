// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Two real pages at once, each on its own account: one as root, one as the
    sandbox's non-root administrator, both talking to the one installed
    helper. Each page reads its account again and again (switching to the
    other account and back), checks that every value only the helper knows is
    its own account's, and saves a GECOS of its own. Afterwards each account
    holds only its own values.

    The program is also the page: with --page it shows one account for a
    number of rounds and prints what it found wrong on stdout.
*/

#include "accountfixture.h"
#include "kcmframework/messagesmanager.h"
#include "kcmframework/morvelkcmodule.h"
#include "kcmframework/statewidget.h"
#include "pagefixture.h"

#include <KLocalizedString>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>

#include <functional>

using namespace PageFixture;
using namespace AccountFixture;

namespace
{
// Path of the built plugin, set at compile time; the administrator's page gets a path mapped into
// the sandbox build folder instead.
const QString pluginPath = QStringLiteral(ACCOUNTS_KCM_PLUGIN);
// Rounds each page plays; the final check expects the marker of the last round, e.g. "TwoA
// r15,,,".
const int rounds = 15;

// The two accounts and the tag every GECOS of each carries.
struct Account {
    // Login name, matched exactly against the list's Qt::UserRole + 1 data.
    QString name;
    // Prefix of every GECOS this account is given, so the other account's GECOS is easy to spot.
    QString tag;
};
const Account first{QStringLiteral("tpa"), QStringLiteral("TwoA")};
const Account second{QStringLiteral("tpb"), QStringLiteral("TwoB")};

// The labels whose texts come from the helper's read of the account.
const QStringList helperLabels{QStringLiteral("micDescriptionLabel"),
                               QStringLiteral("confidentialityDescriptionLabel"),
                               QStringLiteral("categoriesDescriptionLabel"),
                               QStringLiteral("capabilitiesDescriptionLabel"),
                               QStringLiteral("expirationDescriptionLabel"),
                               QStringLiteral("failLogDescriptionLabel"),
                               QStringLiteral("passwordDescriptionLabel"),
                               QStringLiteral("accountStatusLabel")};

// Returns null when the module is not a MorvelKCModule, so callers rely on the plugin building
// that class.
KCMMV::MorvelKCModule *pageOf(KCModule *module)
{
    return qobject_cast<KCMMV::MorvelKCModule *>(module);
}

// Polls every 5 ms through QTest::qWait, which runs the event loop so replies and form updates
// arrive while waiting. The condition is tested before the clock, so a condition already true
// succeeds even at the deadline; false comes back only once more than timeoutMs has passed.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

// Collects the current text of each helper label into a map keyed by the label's object name, the
// shape of the expected maps.
QVariantMap helperTexts(QWidget *module)
{
    QVariantMap texts;
    for (const QString &label : helperLabels) {
        texts.insert(label, textOf(module, label));
    }
    return texts;
}

QString marker(const Account &account, int round)
{
    // Pads the round to two digits and keeps the ",,," the accounts were created with, e.g. TwoA
    // and round 7 give "TwoA r07,,,".
    return QStringLiteral("%1 r%2,,,").arg(account.tag).arg(round, 2, 10, QLatin1Char('0'));
}

// One page process on its own account. Every line it prints is a fault.
class PageRun
{
public:
    // m_out writes to stdout, which the parent test reads for the ready, FAULT, done and span
    // lines.
    PageRun(const Account &own, const Account &other, const QVariantMap &expected)
        : m_own(own)
        , m_other(other)
        , m_expected(expected)
        , m_out(stdout)
    {
    }

    // Builds and loads the page, finds its widgets, shows its own account as round 0, then waits
    // for the go file before playing the rounds. Returns 2 when the page cannot be built, 1 when
    // any fault was printed, else 0.
    int run(const QString &plugin, const QString &goFile)
    {
        m_module = createModule(plugin);
        if (!m_module) {
            fault(0, QStringLiteral("the page was not built"));
            return 2;
        }
        m_module->resize(1000, 780);
        m_module->show();
        m_module->load();
        m_list = child<QAbstractItemView>(m_module.get(), "usersListView");
        m_lockButton = child<QWidget>(m_module.get(), "lockSettingsButton");
        m_name = child<QLineEdit>(m_module.get(), "userNameLineEdit");
        m_gecos = child<QLineEdit>(m_module.get(), "gecosLineEdit");
        // Round 0 labels faults from this first read, before any round runs.
        show(0, m_own);
        // Both pages start their rounds together.
        m_out << "ready" << Qt::endl;
        // On timeout the fault is counted, so the loop below plays no rounds at all.
        if (!waitUntil([&goFile]() { return QFile::exists(goFile); }, 120000)) {
            fault(0, QStringLiteral("no start signal"));
        }
        const qint64 start = QDateTime::currentMSecsSinceEpoch();
        // Stops after the first round that printed a fault; later rounds would only repeat it.
        for (int round = 1; round <= rounds && m_faults == 0; ++round) {
            playRound(round);
        }
        // The parent looks for "done" followed by the account name to know the page finished its
        // rounds.
        m_out << "done " << m_own.name << " reads " << m_reads << " faults " << m_faults << Qt::endl;
        // When the rounds ran, to show that the two pages ran at once.
        m_out << "span " << start << ' ' << QDateTime::currentMSecsSinceEpoch() << Qt::endl;
        return m_faults == 0 ? 0 : 1;
    }

private:
    // Each fault is one stdout line starting with "FAULT", the word the parent searches for.
    void fault(int round, const QString &text)
    {
        ++m_faults;
        m_out << "FAULT " << m_own.name << " round " << round << ": " << text << Qt::endl;
    }

    // Makes the account current and waits for the helper's read of it.
    bool show(int round, const Account &account, bool waitForRead = true)
    {
        // Looks up the first row whose Qt::UserRole + 1 value equals the name; value(0) yields an
        // invalid index when nothing matched.
        const QModelIndex row = m_list->model()->match(m_list->model()->index(0, 0), Qt::UserRole + 1, account.name, 1, Qt::MatchExactly).value(0);
        if (!row.isValid()) {
            fault(round, QStringLiteral("no row for ") + account.name);
            return false;
        }
        m_list->setCurrentIndex(row);
        // Counts each selection, whether or not its read is awaited.
        ++m_reads;
        if (!waitForRead) {
            return true;
        }
        // A read counts as arrived once the lock button is enabled and the name field shows this
        // account; up to 60 s.
        if (!waitUntil([&]() { return m_lockButton->isEnabled() && m_name->text() == account.name; }, 60000)) {
            fault(round, QStringLiteral("the read of %1 did not come").arg(account.name));
            return false;
        }
        return true;
    }

    // Prints one fault per helper label whose text differs from the expected map of this account,
    // plus one if the name field shows another name; when tells which step of the round it was.
    void compareForm(int round, const Account &account, const QString &when)
    {
        const QVariantMap shown = helperTexts(m_module.get());
        const QVariantMap expected = m_expected.value(account.name).toMap();
        for (const QString &label : helperLabels) {
            if (shown.value(label) != expected.value(label)) {
                fault(round,
                      QStringLiteral("%1, %2 of %3 shows \"%4\", expected \"%5\"")
                          .arg(when, label, account.name, shown.value(label).toString(), expected.value(label).toString()));
            }
        }
        if (m_name->text() != account.name) {
            fault(round, QStringLiteral("%1, the name shows %2 instead of %3").arg(when, m_name->text(), account.name));
        }
    }

    void playRound(int round)
    {
        // Away to the other account: every other round its values are on the
        // form before coming back, otherwise its read is still on the way.
        const bool settle = round % 2 == 0;
        if (!show(round, m_other, settle)) {
            return;
        }
        if (settle) {
            compareForm(round, m_other, QStringLiteral("away"));
        }
        if (!show(round, m_own)) {
            return;
        }
        compareForm(round, m_own, QStringLiteral("read"));
        // A GECOS not starting with the own tag would be the other account's value left on the
        // form.
        if (!m_gecos->text().startsWith(m_own.tag)) {
            fault(round, QStringLiteral("the GECOS shows \"%1\"").arg(m_gecos->text()));
        }

        const QString typed = marker(m_own, round);
        // Selecting all first makes the typed marker replace the whole GECOS instead of being
        // appended.
        m_gecos->selectAll();
        QTest::keyClicks(m_gecos, typed);
        // Cleared so only errors of this save are counted below.
        pageOf(m_module.get())->messagesManager()->clearMessages();
        m_module->save();
        // The save is taken as finished once the state widget is back in NormalState; up to 2
        // minutes.
        if (!waitUntil([this]() { return pageOf(m_module.get())->stateWidget()->state() == KCMMV::NormalState; }, 120000)) {
            fault(round, QStringLiteral("the save did not end"));
            return;
        }
        const auto messages = pageOf(m_module.get())->messagesManager()->messages();
        for (const auto &message : messages) {
            if (message.type == KCMMV::MessagesManager::Error) {
                fault(round, QStringLiteral("save error: ") + message.text);
            }
        }
        // Field 4 of the passwd entry is the GECOS as the system stored it, checked against what
        // was typed.
        const QString stored = passwdField(m_own.name, 4);
        if (stored != typed) {
            fault(round, QStringLiteral("the saved GECOS is \"%1\", typed \"%2\"").arg(stored, typed));
        }
        // A reply of another read arriving late must not have changed the form.
        compareForm(round, m_own, QStringLiteral("saved"));
        // The form must still show the typed marker, not a value reloaded from another read.
        if (m_gecos->text() != typed) {
            fault(round, QStringLiteral("after the save the GECOS shows \"%1\"").arg(m_gecos->text()));
        }
    }

    const Account m_own;
    const Account m_other;
    const QVariantMap m_expected;
    QTextStream m_out;
    // Owns the page; the widget pointers below point into it and are set in run after load.
    std::unique_ptr<KCModule> m_module;
    QAbstractItemView *m_list = nullptr;
    QWidget *m_lockButton = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_gecos = nullptr;
    // Number of selections made, printed in the done line.
    int m_reads = 0;
    int m_faults = 0;
};

// Entry of --page mode. Any name other than the first account's is run as the second account, with
// the first as the one to switch to.
int runPage(const QString &plugin, const QString &ownName, const QString &expectedFile, const QString &goFile)
{
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    const bool isFirst = ownName == first.name;
    // The JSON object maps each account name to its map of label texts, as the parent wrote it.
    const QVariantMap expected = QJsonDocument::fromJson(SandboxFixture::readAll(expectedFile)).object().toVariantMap();
    PageRun page(isFirst ? first : second, isFirst ? second : first, expected);
    return page.run(plugin, goFile);
}

// The lines of the file that start with "NAME:".
QByteArrayList linesOf(const QString &path, const QString &name)
{
    QByteArrayList found;
    // The colon keeps one name from matching a longer one that starts with it, e.g. prefix "tpa:"
    // skips a line starting "tpab:".
    const QByteArray prefix = name.toUtf8() + ':';
    const QByteArrayList lines = SandboxFixture::readAll(path).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(prefix)) {
            found.append(line);
        }
    }
    return found;
}

// Files whose lines starting with the account's name belong to the account's record.
const QStringList labelDatabases{QStringLiteral("/var/lib/qor-standin/capdb"), QStringLiteral("/var/lib/qor-standin/macdb"), QStringLiteral("/var/lib/qor-standin/micdb")};

// Everything the system keeps about the account but its GECOS.
QStringList accountRecord(const QString &name)
{
    QStringList record;
    // The GECOS is replaced by a placeholder because the pages change it; every other passwd field
    // must stay as it was.
    QStringList passwd = entry(QStringLiteral("passwd"), name);
    if (passwd.size() > 4) {
        passwd[4] = QStringLiteral("<gecos>");
    }
    record << passwd.join(QLatin1Char(':')) << entry(QStringLiteral("shadow"), name).join(QLatin1Char(':'));
    for (const QString &database : labelDatabases) {
        for (const QByteArray &line : linesOf(database, name)) {
            record << QString::fromUtf8(line);
        }
    }
    // Fail counts from faillog and faillock are part of the record, trimmed so whitespace alone
    // does not count as a change.
    record << run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), name}).output.trimmed();
    record << run(QStringLiteral("/usr/sbin/faillock"), {QStringLiteral("--user"), name}).output.trimmed();
    return record;
}

// Runs grpck -r in read-only mode; output and errors together, so any change in what it reports is
// caught.
QString grpckReport()
{
    const Run result = run(QStringLiteral("/usr/sbin/grpck"), {QStringLiteral("-r")});
    return result.output + result.errors;
}
}

class TwoPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void onePageShowsItsAccount();
    void twoPagesAtOnce();

private:
    void prepare(const Account &account, const QStringList &labels, quint64 tovral, quint64 linuxMask, int failLimit, int failures, bool lockedPassword, int expireIn);

    QVariantMap m_expected;
    QMap<QString, QStringList> m_recordsBefore;
    QString m_pwckBefore;
    QString m_grpckBefore;
};

// Creates the account with GECOS tag plus ",,,", sets its shadow hash, labels, capabilities, fail
// limit, fail records and expiry. A failing QVERIFY returns only from this method, so the caller
// checks currentTestFailed afterwards.
void TwoPagesTest::prepare(const Account &account, const QStringList &labels, quint64 tovral, quint64 linuxMask, int failLimit, int failures, bool lockedPassword, int expireIn)
{
    QVERIFY(createAccount(account.name, {QStringLiteral("--comment"), account.tag + QStringLiteral(",,,")}));
    // A fixed hash per tag; the locked variant puts '!' in front of the same hash.
    const QString hash = QStringLiteral("$6$tpsalt$TwoPagesTestHashOf") + account.tag;
    QVERIFY(setShadowPassword(account.name, lockedPassword ? QLatin1Char('!') + hash : hash));
    SandboxFixture::run(QStringLiteral("/usr/sbin/qorl-user"), labels + QStringList{account.name});
    SandboxFixture::putCapabilities(account.name, tovral, linuxMask);
    SandboxFixture::run(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), account.name, QStringLiteral("--maximum"), QString::number(failLimit)});
    SandboxFixture::writeFailLockRecords(account.name, failures);
    // -E sets the expiry day count today() + expireIn, -M sets the maximum password age to 30 +
    // expireIn.
    SandboxFixture::run(QStringLiteral("/usr/bin/chage"),
                        {QStringLiteral("-E"), QString::number(today() + expireIn), QStringLiteral("-M"), QString::number(30 + expireIn), account.name});
}

void TwoPagesTest::initTestCase()
{
    // Changes real system accounts, so it refuses to run outside the sandbox.
    QVERIFY2(insideSandbox(), "runs only as root inside scripts/sandbox.sh");
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    // The level names here are the ones the expected confidentiality and integrity texts below
    // use.
    writeStandinModes(true, true, 63, true, "[Levels]\n0=Open\n1=Internal\n2=Secret\n3=Sealed\n[IntegrityLevels]\n5=Medium\n9=Raised\n");
    // Reports taken before any account is made; the accounts must leave them unchanged.
    m_pwckBefore = pwckReport();
    m_grpckBefore = grpckReport();

    // Every value the helper reads differs between the two.
    prepare(first, {QStringLiteral("-i"), QStringLiteral("5"), QStringLiteral("-l"), QStringLiteral("1:2"), QStringLiteral("-c"), QStringLiteral("0x1:0x3")}, 0x5, 0x3000, 4, 1, false, 100);
    // Stops here if prepare failed, since its own QVERIFY only left prepare.
    QVERIFY(!QTest::currentTestFailed());
    prepare(second, {QStringLiteral("-i"), QStringLiteral("9"), QStringLiteral("-l"), QStringLiteral("0:3"), QStringLiteral("-c"), QStringLiteral("0x4:0xc")}, 0x2, 0x1, 7, 2, true, 200);
    QVERIFY(!QTest::currentTestFailed());

    // Records are taken after preparing, so later comparisons only see what the pages changed.
    for (const Account &account : {first, second}) {
        m_recordsBefore.insert(account.name, accountRecord(account.name));
    }
    // Every text differs between the two, so a value shown on the wrong
    // account's form cannot pass for the right one.
    const QString expiryA = QDate(1970, 1, 1).addDays(today() + 100).toString(Qt::TextDate);
    const QString expiryB = QDate(1970, 1, 1).addDays(today() + 200).toString(Qt::TextDate);
    const QList<QStringList> texts{
        {QStringLiteral("micDescriptionLabel"), QStringLiteral("5 - Medium"), QStringLiteral("9 - Raised")},
        {QStringLiteral("confidentialityDescriptionLabel"),
         QStringLiteral("Minimal: <b>Internal</b>, maximal: <b>Secret</b>"),
         QStringLiteral("Minimal: <b>Open</b>, maximal: <b>Sealed</b>")},
        {QStringLiteral("categoriesDescriptionLabel"),
         QStringLiteral("Minimal: <b>Personnel</b>, maximal: <b>Personnel, Finance</b>"),
         QStringLiteral("Minimal: <b>Research</b>, maximal: <b>Research, Legal</b>")},
        {QStringLiteral("capabilitiesDescriptionLabel"), QStringLiteral("Linux: <b>0x3000</b>; Tovral: <b>0x5</b>"), QStringLiteral("Linux: <b>0x1</b>; Tovral: <b>0x2</b>")},
        {QStringLiteral("expirationDescriptionLabel"), expiryA, expiryB},
        {QStringLiteral("failLogDescriptionLabel"), QStringLiteral("1/4"), QStringLiteral("2/7")},
        {QStringLiteral("passwordDescriptionLabel"), QStringLiteral("Assigned"), QStringLiteral("Assigned (locked)")},
        {QStringLiteral("accountStatusLabel"), QStringLiteral("Active"), QStringLiteral("Locked")},
    };
    QVariantMap a;
    QVariantMap b;
    // Column 1 holds the first account's text, column 2 the second's.
    for (const QStringList &row : texts) {
        a.insert(row.at(0), row.at(1));
        b.insert(row.at(0), row.at(2));
    }
    // QVariantMap keys come out sorted, so the sorted label list shows the table covers exactly
    // the helper labels.
    QStringList labels = helperLabels;
    labels.sort();
    QCOMPARE(a.keys(), labels);
    m_expected.insert(first.name, a);
    m_expected.insert(second.name, b);
}

// One page alone shows each account's own values; a value of another
// account (a stale read of the first row, say) would show here already.
void TwoPagesTest::onePageShowsItsAccount()
{
    for (const Account &account : {first, second}) {
        const auto module = showAccount(pluginPath, account.name);
        QVERIFY(module);
        // The same sign of an arrived read that PageRun waits for.
        QVERIFY(child<QWidget>(module.get(), "lockSettingsButton")->isEnabled());
        const QVariantMap shown = helperTexts(module.get());
        const QVariantMap expected = m_expected.value(account.name).toMap();
        for (const QString &label : helperLabels) {
            QCOMPARE(shown.value(label).toString(), expected.value(label).toString());
        }
    }
}

void TwoPagesTest::twoPagesAtOnce()
{
    const QString buildDir = qEnvironmentVariable("SANDBOX_BUILD_DIR");
    const QString runAs = qEnvironmentVariable("SANDBOX_RUN_AS");
    QVERIFY2(!buildDir.isEmpty() && !runAs.isEmpty(), "needs the sandbox's build folder and run-as tool");
    const QDir builtHere(QStringLiteral(ACCOUNTS_BUILD_DIR));
    // Maps this program and the plugin into the sandbox build folder by their paths relative to
    // this build folder.
    const QString programAsAdmin = buildDir + QLatin1Char('/') + builtHere.relativeFilePath(QCoreApplication::applicationFilePath());
    const QString pluginAsAdmin = buildDir + QLatin1Char('/') + builtHere.relativeFilePath(pluginPath);

    // Readable by the administrator's page too.
    QTemporaryDir shared;
    QVERIFY(shared.isValid());
    // Owner gets full access, others only read and enter, so the administrator's page can read
    // expected.json and see the go file.
    QVERIFY(QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
    const QString expectedFile = shared.filePath(QStringLiteral("expected.json"));
    SandboxFixture::writeFile(expectedFile, QJsonDocument(QJsonObject::fromVariantMap(m_expected)).toJson());
    const QString goFile = shared.filePath(QStringLiteral("go"));

    QProcess asRoot;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    asRoot.setProcessEnvironment(environment);
    // The root page is this same program in --page mode, run offscreen.
    asRoot.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--page"), pluginPath, first.name, expectedFile, goFile});
    QProcess asAdmin;
    asAdmin.setWorkingDirectory(QStringLiteral("/"));
    // The administrator's page goes through the run-as tool, with env setting the offscreen
    // platform for it.
    asAdmin.start(runAs,
                  {qEnvironmentVariable("SANDBOX_ADMIN_USER"),
                   QStringLiteral("env"),
                   QStringLiteral("QT_QPA_PLATFORM=offscreen"),
                   programAsAdmin,
                   QStringLiteral("--page"),
                   pluginAsAdmin,
                   second.name,
                   expectedFile,
                   goFile});
    QVERIFY(asRoot.waitForStarted(30000));
    QVERIFY(asAdmin.waitForStarted(30000));

    QByteArray rootOutput;
    QByteArray adminOutput;
    const auto collect = [&]() {
        rootOutput += asRoot.readAllStandardOutput();
        adminOutput += asAdmin.readAllStandardOutput();
    };
    // Collects output on each poll; also stops when either page has already ended, so an early
    // exit does not wait the whole timeout.
    QTRY_VERIFY_WITH_TIMEOUT((collect(), rootOutput.contains("ready\n") && adminOutput.contains("ready\n"))
                                 || asRoot.state() == QProcess::NotRunning || asAdmin.state() == QProcess::NotRunning,
                             120000);
    // Writing the go file releases both pages at once.
    SandboxFixture::writeFile(goFile, "go\n");

    // Up to 10 minutes for both pages to finish all their rounds.
    QTRY_VERIFY_WITH_TIMEOUT(asRoot.state() == QProcess::NotRunning && asAdmin.state() == QProcess::NotRunning, 600000);
    collect();
    // Both pages' stdout and stderr, shown as the failure message of each check below.
    const QByteArray report = "as root:\n" + rootOutput + asRoot.readAllStandardError() + "as administrator:\n" + adminOutput + asAdmin.readAllStandardError();
    qInfo().noquote() << rootOutput.trimmed() << '\n' << adminOutput.trimmed();
    QVERIFY2(asRoot.exitStatus() == QProcess::NormalExit && asRoot.exitCode() == 0, report.constData());
    QVERIFY2(asAdmin.exitStatus() == QProcess::NormalExit && asAdmin.exitCode() == 0, report.constData());
    QVERIFY2(!rootOutput.contains("FAULT") && !adminOutput.contains("FAULT"), report.constData());
    QVERIFY2(rootOutput.contains("done tpa"), report.constData());
    QVERIFY2(adminOutput.contains("done tpb"), report.constData());
    // The rounds overlapped: each page began before the other had finished.
    const auto span = [](const QByteArray &output) {
        // Takes the line starting at "span " and splits it on spaces: "span 1000 2500" gives the
        // pair 1000 and 2500.
        const QByteArrayList fields = output.mid(output.indexOf("span ")).split('\n').value(0).split(' ');
        return qMakePair(fields.value(1).toLongLong(), fields.value(2).toLongLong());
    };
    const auto rootSpan = span(rootOutput);
    const auto adminSpan = span(adminOutput);
    // Two spans overlap when each starts before the other ends, e.g. 1000–2500 and 2000–3000 pass
    // while 1000–2000 and 2500–3000 do not.
    QVERIFY2(rootSpan.first < adminSpan.second && adminSpan.first < rootSpan.second, report.constData());

    // Each account holds its own last GECOS and nothing else changed.
    for (const Account &account : {first, second}) {
        const Account &other = account.name == first.name ? second : first;
        // The saved GECOS must be the marker of the last round, e.g. "TwoB r15,,," for the second
        // account.
        QCOMPARE(passwdField(account.name, 4), marker(account, rounds));
        const QStringList record = accountRecord(account.name);
        // With the GECOS masked, passwd, shadow, label and fail records must equal those taken
        // before the pages ran.
        QCOMPARE(record, m_recordsBefore.value(account.name));
        // No line of the record may carry the other account's tag.
        QVERIFY2(!record.join(QLatin1Char('\n')).contains(other.tag), qPrintable(record.join(QLatin1Char('\n'))));
    }
    QCOMPARE(pwckReport(), m_pwckBefore);
    QCOMPARE(grpckReport(), m_grpckBefore);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // --page mode needs exactly plugin, account name, expected file and go file after the program
    // name; anything else runs the tests.
    if (arguments.size() == 6 && arguments.at(1) == QLatin1String("--page")) {
        return runPage(arguments.at(2), arguments.at(3), arguments.at(4), arguments.at(5));
    }
    TwoPagesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "twopagestest.moc"
