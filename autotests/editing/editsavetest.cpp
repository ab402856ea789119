// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Editing through the page, end to end: accounts prepared with the real
    tools are read through the installed helper, edited in the dialogs that
    their buttons open, saved, and read back with the real tools and from the
    label databases. A rejected dialog leaves the system as it was.

    Runs as root in the sandbox.
*/

#include "kcmframework/morvelkcmodule.h"
#include "pagefixture.h"
#include "sandboxfixture.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeView>

#include "TovralQt5/ilevelcombobox.h"
#include "TovralQt5/maccategorylistwidget.h"
#include "TovralQt5/maclevelcombobox.h"

#include <grp.h>
#include <pwd.h>

using namespace PageFixture;
using namespace SandboxFixture;

namespace
{
using DialogStep = std::function<void(QDialog *)>;

// One field of the account's line in a colon-separated account file.
QString accountField(const QString &file, const QString &account, int field)
{
    // Lines are split on newlines and fields on colons, and field 0 is the account name. When no
    // line matches, a marker text is returned so a failed comparison shows it instead of an empty
    // field.
    const QStringList lines = QString::fromUtf8(readAll(file)).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QStringList fields = line.split(QLatin1Char(':'));
        if (fields.first() == account) {
            return fields.value(field);
        }
    }
    return QStringLiteral("<no such account>");
}

QStringList groupsOf(const QString &account)
{
    // id -nG prints group names separated by spaces; trimmed() drops the trailing newline before
    // the split.
    const ToolResult result = runTool(QStringLiteral("/usr/bin/id"), {QStringLiteral("-nG"), account});
    return result.output.trimmed().split(QLatin1Char(' '));
}

quint32 integrityLevelOf(const QString &account)
{
    // The database is opened read-only and closed only if it was opened. With no database or no
    // entry the result is 0, so a missing entry reads the same as level 0.
    MICDB *db = openmicdb_r();
    const micent *entry = db ? getmicnam_r(db, account.toUtf8().constData()) : nullptr;
    const quint32 level = entry ? entry->mic_level : 0;
    if (db) {
        closemicdb_r(db);
    }
    return level;
}

// "min max minCategories maxCategories" of the account's label entry.
QString labelsOf(const QString &account)
{
    MACDB *db = openmacdb_r();
    const macent *entry = db ? getmacnam_r(db, account.toUtf8().constData()) : nullptr;
    // Categories are printed in hex without a prefix: masks 0x2 and 0x6 become "2 6". The text is
    // "none" when there is no entry.
    const QString text = entry ? QStringLiteral("%1 %2 %3 %4")
                                     .arg(entry->mac_min_level)
                                     .arg(entry->mac_max_level)
                                     .arg(quint64(entry->mac_min_categories), 0, 16)
                                     .arg(quint64(entry->mac_max_categories), 0, 16)
                               : QStringLiteral("none");
    if (db) {
        closemacdb_r(db);
    }
    return text;
}

// "vendor linux" masks of the account's capability entry.
QString capabilitiesOf(const QString &account)
{
    CAPDB *db = opencapdb_r();
    const capent *entry = db ? getcapnam_r(db, account.toUtf8().constData()) : nullptr;
    // The vendor mask comes first, then the Linux mask, both in hex; bit 12 alone prints as 1000.
    const QString text = entry ? QStringLiteral("%1 %2").arg(quint64(entry->cap_tovral), 0, 16).arg(quint64(entry->cap_linux), 0, 16) : QStringLiteral("none");
    if (db) {
        closecapdb_r(db);
    }
    return text;
}

// The account's own fail-log limit, as faillog lists it.
QString failLogLimitOf(const QString &account)
{
    const QStringList lines = runTool(QStringLiteral("/usr/bin/faillog"), {QStringLiteral("--user"), account}).output.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // simplified() collapses runs of spaces, so column 0 is the login and column 2 the Maximum
        // column of faillog's table. The result is empty when no line starts with the account.
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        if (columns.first() == account) {
            return columns.value(2);
        }
    }
    return QString();
}

void tickRow(QTreeView *view, int number)
{
    // The row whose column 1 holds the number gets its column-0 box checked through the model, as
    // a click would. If no row matches, the test fails.
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toInt() == number) {
            QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
            return;
        }
    }
    QFAIL("no such capability row");
}

// One editor dialog to drive: the tag names the data row, button is the object name that opens the
// dialog, edit fills the dialog, and saved is the exact text readBack must give after Apply.
struct EditorCase {
    const char *tag;
    const char *button;
    DialogStep edit;
    // What the system holds afterwards, read with the tools.
    std::function<QString(const QString &account)> readBack;
    QString saved;
};

const QVector<EditorCase> &editorCases()
{
    // The list is a function-local static, built once on first use, so initTestCase and both data
    // functions see the same order. Index i also names the account ed<i> that the case edits.
    static const QVector<EditorCase> cases = {
        {"GECOS, all five parts",
         "gecosButton",
         [](QDialog *d) {
             child<QLineEdit>(d, "fullNameLineEdit")->setText(QStringLiteral("Ann Lee"));
             child<QLineEdit>(d, "roomLineEdit")->setText(QStringLiteral("R1"));
             child<QLineEdit>(d, "workPhoneLineEdit")->setText(QStringLiteral("555-1"));
             child<QLineEdit>(d, "homePhoneLineEdit")->setText(QStringLiteral("555-2"));
             child<QLineEdit>(d, "otherLineEdit")->setText(QStringLiteral("note"));
         },
         [](const QString &account) -> QString {
             return accountField(QStringLiteral("/etc/passwd"), account, 4);
         },
         QStringLiteral("Ann Lee,R1,555-1,555-2,note")},
        {"confidentiality levels",
         "confidentialityButton",
         [](QDialog *d) {
             child<TovralQt5::MacLevelComboBox>(d, "maxLevelComboBox")->setValue(3);
             child<TovralQt5::MacLevelComboBox>(d, "minLevelComboBox")->setValue(1);
         },
         labelsOf,
         QStringLiteral("1 3 0 0")},
        {"categories",
         "categoriesButton",
         [](QDialog *d) {
             child<TovralQt5::MacCategoryListWidget>(d, "maxCategoryListWidget")->setValue(0x6);
             child<TovralQt5::MacCategoryListWidget>(d, "minCategoryListWidget")->setValue(0x2);
         },
         labelsOf,
         QStringLiteral("0 0 2 6")},
        {"integrity level",
         "micButton",
         [](QDialog *d) {
             child<TovralQt5::ILevelComboBox>(d, "iLevelComboBox")->setValue(5);
         },
         [](const QString &account) {
             return QString::number(integrityLevelOf(account));
         },
         QStringLiteral("5")},
        {"capabilities",
         "capabilitiesButton",
         [](QDialog *d) {
             tickRow(child<QTreeView>(d, "linuxCapsTreeView"), 12);
             tickRow(child<QTreeView>(d, "tovralCapsTreeView"), 0);
         },
         capabilitiesOf,
         QStringLiteral("1 1000")},
        {"lock settings",
         "lockSettingsButton",
         [](QDialog *d) {
             child<QSpinBox>(d, "failLogSpinBox")->setValue(4);
             child<QCheckBox>(d, "lockPasswordCheckBox")->setChecked(true);
         },
         [](const QString &account) -> QString {
             // The first character of the shadow password field is "!" when the password is
             // locked; the fail-log limit follows it.
             return accountField(QStringLiteral("/etc/shadow"), account, 1).left(1) + QLatin1Char(' ') + failLogLimitOf(account);
         },
         QStringLiteral("! 4")},
        {"password life",
         "expirationButton",
         [](QDialog *d) {
             child<QCheckBox>(d, "expireAccountCheckBox")->setChecked(true);
             child<QDateEdit>(d, "expireAccountDateEdit")->setDate(QDate(2031, 3, 4));
             child<QCheckBox>(d, "maxCheckBox")->setChecked(true);
             child<QSpinBox>(d, "maxSpinBox")->setValue(90);
         },
         [](const QString &account) -> QString {
             // Shadow field 4 is the maximum age in days and field 7 the expiry in days since
             // 1970-01-01, which is how the expected number below is computed.
             return accountField(QStringLiteral("/etc/shadow"), account, 4) + QLatin1Char(' ') + accountField(QStringLiteral("/etc/shadow"), account, 7);
         },
         QStringLiteral("90 %1").arg(QDate(1970, 1, 1).daysTo(QDate(2031, 3, 4)))},
    };
    return cases;
}

QString accountFor(int index)
{
    // For example, index 0 gives "ed0".
    return QStringLiteral("ed%1").arg(index);
}

// A separate account for adminCheckBox, which systemState leaves out.
const QString adminAccount = QStringLiteral("edadmin");
}

class EditSaveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void editAndSave_data();
    void editAndSave();
    void rejectChangesNothing_data();
    void rejectChangesNothing();
    void adminCheckBox_data();
    void adminCheckBox();

private:
    std::unique_ptr<KCModule> showAccount(const QString &account);
    void save(KCModule *module);
    QByteArray systemState() const;
};

void EditSaveTest::initTestCase()
{
    // Only the sandbox script sets this variable; outside it the tests would write to the real
    // account files.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    // Forces English so that the error texts and the names in the table below match.
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    // The names table gives labels to every value the cases use: level 3, categories 1 and 2 (mask
    // 0x6), and integrity level 5.
    writeStandinModes(true,
                      true,
                      63,
                      true,
                      "[Levels]\n0=Open\n1=Internal\n2=Confidential\n3=Secret\n"
                      "[Categories]\n0=Personnel\n1=Finance\n2=Research\n"
                      "[IntegrityLevels]\n0=Low\n5=Middle\n63=High\n");
    // adminCheckBox moves adminAccount into and out of this group.
    run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("morvel-admin")});
    QStringList accounts{adminAccount};
    for (int i = 0; i < editorCases().size(); ++i) {
        accounts.append(accountFor(i));
    }
    for (const QString &account : accounts) {
        // --no-user-group keeps every account in the default group instead of one of its own.
        run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--create-home"), QStringLiteral("--no-user-group"), account});
        // chpasswd -e reads "name:hash" from stdin and stores the hash as given, so every account
        // starts with an unlocked hashed password.
        run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, account.toUtf8() + ":$6$edsalt$EditingTestsHashNotARealOne\n");
    }
}

std::unique_ptr<KCModule> EditSaveTest::showAccount(const QString &account)
{
    auto module = PageFixture::showAccount(QStringLiteral(ACCOUNTS_KCM_PLUGIN), account);
    // A page whose lock settings button is disabled is treated as not loaded: null makes the
    // caller's QVERIFY fail.
    if (module && !child<QWidget>(module.get(), "lockSettingsButton")->isEnabled()) {
        return nullptr;
    }
    return module;
}

// Apply, as the shell does it, and the wait for the helper's answer.
void EditSaveTest::save(KCModule *module)
{
    auto *page = qobject_cast<KCMMV::MorvelKCModule *>(module);
    QVERIFY(page);
    // save() returns before the helper has answered. The state widget returning to NormalState,
    // for up to 60 seconds, marks the end of the save.
    module->save();
    QTRY_COMPARE_WITH_TIMEOUT(page->stateWidget()->state(), KCMMV::NormalState, 60000);
    const auto messages = page->messagesManager()->messages();
    // Any error message from the save fails the test, and its text becomes the failure message.
    for (const auto &message : messages) {
        QVERIFY2(message.type != KCMMV::MessagesManager::Error, qPrintable(message.text));
    }
}

QByteArray EditSaveTest::systemState() const
{
    QByteArray state;
    // Concatenates the three account files, then label, integrity, capability and fail-log text
    // for every case account; a change to any of them changes the bytes.
    for (const char *file : {"/etc/passwd", "/etc/shadow", "/etc/group"}) {
        state += readAll(QLatin1String(file));
    }
    for (int i = 0; i < editorCases().size(); ++i) {
        state += (labelsOf(accountFor(i)) + QString::number(integrityLevelOf(accountFor(i))) + capabilitiesOf(accountFor(i)) + failLogLimitOf(accountFor(i)))
                     .toUtf8();
    }
    return state;
}

void EditSaveTest::editAndSave_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < editorCases().size(); ++i) {
        QTest::newRow(editorCases().at(i).tag) << i;
    }
}

void EditSaveTest::editAndSave()
{
    QFETCH(int, index);
    const EditorCase &editor = editorCases().at(index);
    const QString account = accountFor(index);
    const auto module = showAccount(account);
    QVERIFY(module);

    auto *button = child<QToolButton>(module.get(), editor.button);
    QVERIFY(button && button->isEnabled());
    // The true argument accepts the dialog after the edit; parentIsPage checks that the dialog was
    // opened as a child of the page.
    const DialogRun run = runDialog(
        module.get(),
        [button]() {
            QTest::mouseClick(button, Qt::LeftButton);
        },
        editor.edit,
        true);
    QVERIFY(run.parentIsPage);
    save(module.get());
    QCOMPARE(editor.readBack(account), editor.saved);

    // Read afresh, the account opens its editor with the saved values: for
    // GECOS the home phone and Other both come back.
    const auto again = showAccount(account);
    QVERIFY(again);
    // Only the GECOS editor is reopened; its dialog is rejected (false) after the check, so
    // nothing is saved a second time.
    if (QLatin1String(editor.button) == QLatin1String("gecosButton")) {
        runDialog(
            again.get(),
            [&again]() {
                QTest::mouseClick(child<QToolButton>(again.get(), "gecosButton"), Qt::LeftButton);
            },
            [](QDialog *d) {
                QCOMPARE(child<QLineEdit>(d, "homePhoneLineEdit")->text(), QStringLiteral("555-2"));
                QCOMPARE(child<QLineEdit>(d, "otherLineEdit")->text(), QStringLiteral("note"));
            },
            false);
    }
}

void EditSaveTest::rejectChangesNothing_data()
{
    // Uses the same rows, so every editor is also rejected once.
    editAndSave_data();
}

void EditSaveTest::rejectChangesNothing()
{
    QFETCH(int, index);
    const EditorCase &editor = editorCases().at(index);
    const auto module = showAccount(accountFor(index));
    QVERIFY(module);
    const QByteArray before = systemState();
    // Spies on changed(bool). Rejecting the dialog must neither mark the page as changed nor touch
    // the system.
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));
    runDialog(
        module.get(),
        [&]() {
            QTest::mouseClick(child<QToolButton>(module.get(), editor.button), Qt::LeftButton);
        },
        editor.edit,
        false);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(systemState(), before);
}

void EditSaveTest::adminCheckBox_data()
{
    QTest::addColumn<bool>("inGroup");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("adminAfterClick");

    // Both conditions held show Checked and one alone shows PartiallyChecked. A click makes the
    // account an administrator unless it was fully checked, in which case it removes both.
    QTest::newRow("neither") << false << 0 << int(Qt::Unchecked) << true;
    QTest::newRow("group only") << true << 0 << int(Qt::PartiallyChecked) << true;
    QTest::newRow("level only") << false << 63 << int(Qt::PartiallyChecked) << true;
    QTest::newRow("both") << true << 63 << int(Qt::Checked) << false;
}

// The box against the group and the integrity level read from the system,
// a click, a save, and both conditions read back.
void EditSaveTest::adminCheckBox()
{
    QFETCH(bool, inGroup);
    QFETCH(int, level);
    QFETCH(int, shown);
    QFETCH(bool, adminAfterClick);

    // --groups replaces the whole supplementary list, so users is always kept and morvel-admin is
    // present only when inGroup is set.
    run(QStringLiteral("/usr/sbin/usermod"),
        {QStringLiteral("--groups"), inGroup ? QStringLiteral("users,morvel-admin") : QStringLiteral("users"), adminAccount});
    run(QStringLiteral("/usr/sbin/qorl-user"), {QStringLiteral("-i"), QString::number(level), adminAccount});

    const auto module = showAccount(adminAccount);
    QVERIFY(module);
    auto *box = child<QCheckBox>(module.get(), "adminCheckBox");
    QCOMPARE(int(box->checkState()), shown);
    QVERIFY(box->isEnabled());
    // The click lands 8 pixels from the left edge at half the height, on the indicator rather than
    // on the label text.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QCOMPARE(box->checkState(), adminAfterClick ? Qt::Checked : Qt::Unchecked);
    save(module.get());

    // After the save, group membership and integrity level 63 both follow the click, and the users
    // group survives.
    QCOMPARE(groupsOf(adminAccount).contains(QStringLiteral("morvel-admin")), adminAfterClick);
    QVERIFY(groupsOf(adminAccount).contains(QStringLiteral("users")));
    QCOMPARE(integrityLevelOf(adminAccount), adminAfterClick ? 63u : 0u);
}

QTEST_MAIN(EditSaveTest)

#include "editsavetest.moc"
