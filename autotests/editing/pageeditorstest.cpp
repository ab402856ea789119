// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The editors as the page runs them, on the offscreen platform: each dialog
    opens with the page as parent and the page's current values, an accepted
    one refreshes its text and marks the page as changed, a rejected one
    changes nothing. Also the administrator box, the picture, and the card
    printed from the preview.
*/

#include "pagefixture.h"

#include <KLocalizedString>

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include "TovralQt5/ilevelcombobox.h"
#include "TovralQt5/maccategorylistwidget.h"
#include "TovralQt5/maclevelcombobox.h"
#include "usericondialog.h"

using namespace PageFixture;

namespace
{
// Appended to every configuration that setModes writes, these names produce the expected texts:
// levels 1 and 3 read "Internal" and "Secret", category bits 1 and 2 read "Finance" and
// "Research", and integrity levels 5 and 63 read "Middle" and "High".
const QByteArray labelNames =
    "[Levels]\n0=Open\n1=Internal\n2=Confidential\n3=Secret\n"
    "[Categories]\n0=Personnel\n1=Finance\n2=Research\n"
    "[IntegrityLevels]\n0=Low\n5=Middle\n63=High\n";

// Sets a value in the dialog, or checks what the dialog was handed.
using DialogStep = std::function<void(QDialog *)>;

// One data row shared by acceptedEditor and rejectedEditor. The slot is invoked by name, the
// dialog name is compared with the run's result, and edit runs while the dialog is modal, before
// it is closed with OK or Cancel.
struct EditorCase {
    const char *tag;
    // Passed to QMetaObject::invokeMethod, so it must be the bare name of a slot or invokable
    // method of the page, with no argument list.
    const char *slot;
    // Compared with DialogRun::dialogName, which is the dialog's object name, or its class name
    // when the object name is empty.
    const char *dialog;
    // In rejectedEditor the same edit is made and then cancelled, so one lambda serves both tests.
    DialogStep edit;
    // Texts of the form after acceptance: object name to whole text.
    QMap<QString, QString> texts;
    // On the next opening the dialog shows the values taken back.
    DialogStep handedIn;
};

// Finds the row whose column 1 holds the given number and checks its column 0. The QVERIFY and
// QFAIL inside this void helper return only from the helper, so the caller goes on, but the test
// is still marked failed.
void tickRow(QTreeView *view, int number)
{
    QAbstractItemModel *model = view->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 1).data().toInt() == number) {
            // Only the first matching row is ticked. A model that refuses a check state through
            // setData returns false, which fails the test here.
            QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
            return;
        }
    }
    QFAIL("no such capability row");
}

// The function-local static is built on the first call and shared afterwards. The indices handed
// out by acceptedEditor_data therefore always point at the same cases.
const QVector<EditorCase> &editorCases()
{
    static const QVector<EditorCase> cases = {
        {"GECOS with home phone and other",
         "on_gecosButton_clicked",
         "GecosDialog",
         [](QDialog *d) {
             child<QLineEdit>(d, "fullNameLineEdit")->setText(QStringLiteral("Ann Lee"));
             child<QLineEdit>(d, "homePhoneLineEdit")->setText(QStringLiteral("555-2"));
             child<QLineEdit>(d, "otherLineEdit")->setText(QStringLiteral("note"));
         },
         {},
         [](QDialog *d) {
             // The reopened dialog shows the accepted fields, so the page kept them. This case
             // lists no label texts, because GECOS ends up in a line edit rather than a label.
             QCOMPARE(child<QLineEdit>(d, "homePhoneLineEdit")->text(), QStringLiteral("555-2"));
             QCOMPARE(child<QLineEdit>(d, "otherLineEdit")->text(), QStringLiteral("note"));
         }},
        {"confidentiality levels",
         "on_confidentialityButton_clicked",
         "MacLevelDialog",
         [](QDialog *d) {
             // With labelNames, minimum 1 and maximum 3 give "Internal" and "Secret" in the
             // expected description.
             child<TovralQt5::MacLevelComboBox>(d, "maxLevelComboBox")->setValue(3);
             child<TovralQt5::MacLevelComboBox>(d, "minLevelComboBox")->setValue(1);
         },
         {{QStringLiteral("confidentialityDescriptionLabel"), QStringLiteral("Minimal: <b>Internal</b>, maximal: <b>Secret</b>")}},
         [](QDialog *d) {
             // value() returns uchar, and QCOMPARE needs both sides to have the same type, hence
             // the cast.
             QCOMPARE(child<TovralQt5::MacLevelComboBox>(d, "minLevelComboBox")->value(), uchar(1));
             QCOMPARE(child<TovralQt5::MacLevelComboBox>(d, "maxLevelComboBox")->value(), uchar(3));
         }},
        {"categories",
         "on_categoriesButton_clicked",
         "MacCategoryDialog",
         [](QDialog *d) {
             // 0x6 sets bits 1 and 2 (Finance and Research), and 0x2 sets only bit 1 (Finance),
             // which gives the expected "Finance" and "Finance, Research".
             child<TovralQt5::MacCategoryListWidget>(d, "maxCategoryListWidget")->setValue(0x6);
             child<TovralQt5::MacCategoryListWidget>(d, "minCategoryListWidget")->setValue(0x2);
         },
         {{QStringLiteral("categoriesDescriptionLabel"), QStringLiteral("Minimal: <b>Finance</b>, maximal: <b>Finance, Research</b>")}},
         [](QDialog *d) {
             // The casts to ulong match the type that value() returns, as QCOMPARE requires.
             QCOMPARE(child<TovralQt5::MacCategoryListWidget>(d, "minCategoryListWidget")->value(), ulong(0x2));
             QCOMPARE(child<TovralQt5::MacCategoryListWidget>(d, "maxCategoryListWidget")->value(), ulong(0x6));
         }},
        {"integrity level",
         "on_micButton_clicked",
         "MacILevelDialog",
         [](QDialog *d) {
             // Level 5 is listed in labelNames as Middle, so the description reads "5 - Middle".
             child<TovralQt5::ILevelComboBox>(d, "iLevelComboBox")->setValue(5);
         },
         {{QStringLiteral("micDescriptionLabel"), QStringLiteral("5 - Middle")}},
         [](QDialog *d) {
             // The unsigned literal matches the type of value() for QCOMPARE.
             QCOMPARE(child<TovralQt5::ILevelComboBox>(d, "iLevelComboBox")->value(), 5u);
         }},
        {"capabilities",
         "on_capabilitiesButton_clicked",
         "CapabilitiesDialog",
         [](QDialog *d) {
             // The expected masks treat each ticked number as a bit: 1<<12 | 1<<33 = 0x1000 +
             // 0x200000000 = 0x200001000 for Linux, and 1<<0 = 0x1 for Tovral. Row 33 lies past 32
             // bits, so the mask needs 64 bits.
             tickRow(child<QTreeView>(d, "linuxCapsTreeView"), 12);
             tickRow(child<QTreeView>(d, "linuxCapsTreeView"), 33);
             tickRow(child<QTreeView>(d, "tovralCapsTreeView"), 0);
         },
         {{QStringLiteral("capabilitiesDescriptionLabel"), QStringLiteral("Linux: <b>0x200001000</b>; Tovral: <b>0x1</b>")}},
         [](QDialog *d) {
             // When reopened, the dialog's own labels show the same masks the page summarised, in
             // bold.
             QCOMPARE(child<QLabel>(d, "linuxCapsLabel")->text(), QStringLiteral("<b>0x200001000</b>"));
             QCOMPARE(child<QLabel>(d, "tovralCapsLabel")->text(), QStringLiteral("<b>0x1</b>"));
         }},
        {"lock settings",
         "on_lockSettingsButton_clicked",
         "LockSettingsDialog",
         [](QDialog *d) {
             // The expected "0/4" keeps the count before the slash at 0 and puts the edited limit
             // 4 after it. The password lock shows up both as "Assigned (locked)" and as the
             // account status "Locked".
             child<QSpinBox>(d, "failLogSpinBox")->setValue(4);
             child<QCheckBox>(d, "lockPasswordCheckBox")->setChecked(true);
         },
         {{QStringLiteral("passwordDescriptionLabel"), QStringLiteral("Assigned (locked)")},
          {QStringLiteral("accountStatusLabel"), QStringLiteral("Locked")},
          {QStringLiteral("failLogDescriptionLabel"), QStringLiteral("0/4")}},
         [](QDialog *d) {
             // The lock box is handed back as accepted.
             QVERIFY(child<QCheckBox>(d, "lockPasswordCheckBox")->isChecked());
             // The account's own limit as last read, not the edit.
             QCOMPARE(child<QSpinBox>(d, "failLogSpinBox")->value(), 0);
         }},
        {"password life",
         "on_expirationButton_clicked",
         "PasswordLifeDialog",
         [](QDialog *d) {
             // The expected label is built with the same Qt::TextDate call, so the test does not
             // depend on a hand-written date format.
             child<QCheckBox>(d, "expireAccountCheckBox")->setChecked(true);
             child<QDateEdit>(d, "expireAccountDateEdit")->setDate(QDate(2031, 3, 4));
             child<QCheckBox>(d, "maxCheckBox")->setChecked(true);
             child<QSpinBox>(d, "maxSpinBox")->setValue(90);
         },
         {{QStringLiteral("expirationDescriptionLabel"), QDate(2031, 3, 4).toString(Qt::TextDate)}},
         [](QDialog *d) {
             QVERIFY(child<QCheckBox>(d, "expireAccountCheckBox")->isChecked());
             QCOMPARE(child<QDateEdit>(d, "expireAccountDateEdit")->date(), QDate(2031, 3, 4));
             QVERIFY(child<QCheckBox>(d, "maxCheckBox")->isChecked());
             QCOMPARE(child<QSpinBox>(d, "maxSpinBox")->value(), 90);
             // Only the maximum was set, so the minimum must come back unticked and not be filled
             // in from the accepted values.
             QVERIFY(!child<QCheckBox>(d, "minCheckBox")->isChecked());
         }},
    };
    return cases;
}
}

// Each test writes the modes with setModes and then builds a fresh page. The page takes its rows
// from the configuration present when it is built, so the order of these two calls matters.
class PageEditorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void acceptedEditor_data();
    void acceptedEditor();
    void rejectedEditor_data();
    void rejectedEditor();
    void droppedRowsOpenNothing();
    void lockSettingsKeepComingExpiry_data();
    void lockSettingsKeepComingExpiry();
    void adminCheckBox_data();
    void adminCheckBox();
    void adminCheckBoxWithoutIntegrity();
    void picture_data();
    void picture();
    void printedCard_data();
    void printedCard();

private:
    // Rewrites the whole configuration file. It must run before page() for the modes to take
    // effect.
    void setModes(bool mac, int maxIntegrityLevel);
    // Returns null when the plugin cannot be loaded, so every caller checks the result with
    // QVERIFY.
    std::unique_ptr<KCModule> page();

    // Its path is exported as QOR_STANDIN_ROOT. The directory is removed when the test object is
    // destroyed.
    QTemporaryDir m_root;
};

// Runs once, before any test function.
void PageEditorsTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    // QFile does not create missing directories, so etc must exist before setModes opens the
    // configuration file for writing.
    QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("etc")));
    // QFile::encodeName turns the path into the local 8-bit encoding the environment expects.
    qputenv("QOR_STANDIN_ROOT", QFile::encodeName(m_root.path()));
    // Fixes the language so that expected English texts such as "Locked" and "Unlimited" match.
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
}

void PageEditorsTest::setModes(bool mac, int maxIntegrityLevel)
{
    QFile conf(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
    // Truncate means each call replaces the file instead of appending a second [Modes] section. A
    // failed open fails the test, but returns only from this helper.
    QVERIFY(conf.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // For example, setModes(true, 63) writes MacEnabled=1 and MaxIntegrityLevel=63, followed by
    // the label names.
    conf.write("[Modes]\nSpecialEdition=1\nTovralEnabled=1\nStrictMode=0\nMacEnabled=" + QByteArray::number(mac ? 1 : 0)
               + "\nMaxIntegrityLevel=" + QByteArray::number(maxIntegrityLevel) + "\n" + labelNames);
}

std::unique_ptr<KCModule> PageEditorsTest::page()
{
    // Not shown: the shell would load it, and no helper answers here.
    return createModule(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
}

// The column carries an index rather than the case itself. EditorCase holds std::function members,
// which a QTest column cannot carry without a metatype registration.
void PageEditorsTest::acceptedEditor_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < editorCases().size(); ++i) {
        QTest::newRow(editorCases().at(i).tag) << i;
    }
}

void PageEditorsTest::acceptedEditor()
{
    QFETCH(int, index);
    const EditorCase &editor = editorCases().at(index);
    // MAC on with integrity level 63 gives the page every row the cases edit.
    setModes(true, 63);
    const auto module = page();
    QVERIFY(module);
    // The spy is made before the run, so it sees the emission that the acceptance causes.
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));

    const DialogRun run = runSlot(module.get(), editor.slot, editor.edit, true);
    QCOMPARE(run.dialogName, QLatin1String(editor.dialog));
    // The dialog must be parented to the page itself, not to some other window.
    QVERIFY(run.parentIsPage);
    for (auto it = editor.texts.cbegin(); it != editor.texts.cend(); ++it) {
        QCOMPARE(textOf(module.get(), it.key()), it.value());
    }
    // Acceptance must signal exactly one change, and with the value true.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toBool(), true);

    // The values taken back are the ones the next opening starts from; a
    // rejected opening then changes nothing.
    QMap<QString, QString> before;
    // Snapshot of every summary label after acceptance. The reopen-and-cancel below must leave all
    // of them as they are.
    for (const char *name : {"confidentialityDescriptionLabel", "categoriesDescriptionLabel", "micDescriptionLabel", "capabilitiesDescriptionLabel",
                             "failLogDescriptionLabel", "accountStatusLabel", "passwordDescriptionLabel", "expirationDescriptionLabel"}) {
        before.insert(QLatin1String(name), textOf(module.get(), QLatin1String(name)));
    }
    const QString gecos = child<QLineEdit>(module.get(), "gecosLineEdit")->text();
    // Reopens with handedIn as the check and ends with Cancel.
    QCOMPARE(runSlot(module.get(), editor.slot, editor.handedIn, false).dialogName, QLatin1String(editor.dialog));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(textOf(module.get(), it.key()), it.value());
    }
    QCOMPARE(child<QLineEdit>(module.get(), "gecosLineEdit")->text(), gecos);
    // The count is still 1, so a cancelled dialog emits no change.
    QCOMPARE(changed.count(), 1);
}

void PageEditorsTest::rejectedEditor_data()
{
    acceptedEditor_data();
}

void PageEditorsTest::rejectedEditor()
{
    QFETCH(int, index);
    const EditorCase &editor = editorCases().at(index);
    setModes(true, 63);
    const auto module = page();
    QVERIFY(module);
    // textOf reads fullText for squeezed labels, so the snapshot holds whole texts, not elided
    // ones.
    const auto labels = module->findChildren<QLabel *>();
    QMap<QLabel *, QString> before;
    for (QLabel *label : labels) {
        before.insert(label, textOf(module.get(), label->objectName()));
    }
    // Set before the spy starts, so this edit is not counted. After the cancel, the line edit must
    // still hold exactly this value.
    child<QLineEdit>(module.get(), "gecosLineEdit")->setText(QStringLiteral("Bo,1,2,3,4"));
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));

    // The case's own edit is made and then cancelled.
    QCOMPARE(runSlot(module.get(), editor.slot, editor.edit, false).dialogName, QLatin1String(editor.dialog));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QCOMPARE(textOf(module.get(), it.key()->objectName()), it.value());
    }
    QCOMPARE(child<QLineEdit>(module.get(), "gecosLineEdit")->text(), QStringLiteral("Bo,1,2,3,4"));
    // Cancelling emits no change.
    QCOMPARE(changed.count(), 0);
    // Nothing was kept from the rejected edit either.
    QCOMPARE(runSlot(module.get(), editor.slot, nullptr, true).dialogName, QLatin1String(editor.dialog));
    // Accepting without edits must not yield the texts the cancelled edit would have given. The
    // GECOS case lists no texts, so this check is empty there.
    for (auto it = editor.texts.cbegin(); it != editor.texts.cend(); ++it) {
        QVERIFY(textOf(module.get(), it.key()) != it.value());
    }
}

// Without labels and integrity levels the page has no rows for them: their
// editors open nothing and change nothing.
void PageEditorsTest::droppedRowsOpenNothing()
{
    // MAC off and maximum integrity level 0 leave out the label and integrity rows when the page
    // is built.
    setModes(false, 0);
    const auto module = page();
    QVERIFY(module);
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));
    // Labels come on after the page was built: the rows stay gone.
    setModes(true, 63);
    for (const char *slot : {"on_confidentialityButton_clicked", "on_categoriesButton_clicked", "on_micButton_clicked"}) {
        // An empty name means no modal dialog appeared. runDialog's poll only fires while the slot
        // runs, so a slot that returns without opening a dialog leaves the name unset.
        QCOMPARE(runSlot(module.get(), slot, nullptr, true).dialogName, QString());
    }
    QCOMPARE(changed.count(), 0);
    for (const char *name : {"confidentialityDescriptionLabel", "categoriesDescriptionLabel", "micDescriptionLabel"}) {
        // The labels are not found at all, so textOf returns the absent marker.
        QCOMPARE(textOf(module.get(), QLatin1String(name)), absent);
    }
    // The rows that stay still edit.
    QCOMPARE(runSlot(module.get(), "on_capabilitiesButton_clicked", nullptr, true).dialogName, QStringLiteral("CapabilitiesDialog"));
    // An accepted capabilities dialog signals a change even with no edit made.
    QCOMPARE(changed.count(), 1);
}

void PageEditorsTest::lockSettingsKeepComingExpiry_data()
{
    QTest::addColumn<QDate>("expiry");
    QTest::addColumn<QString>("shown");

    // Relative to the current date, so the row stays in the future whenever the test runs. The
    // "today" row shows that today counts as not yet passed.
    const QDate coming = QDate::currentDate().addYears(3);
    QTest::newRow("expiry to come stays") << coming << coming.toString(Qt::TextDate);
    QTest::newRow("today stays") << QDate::currentDate() << QDate::currentDate().toString(Qt::TextDate);
    // It would lock the unlocked account again with the next save.
    QTest::newRow("passed expiry goes") << QDate(2020, 1, 2) << QStringLiteral("Unlimited");
}

// The lock dialog accepted with the account lock off, after the expiry was
// set: only an expiry that has passed is dropped.
void PageEditorsTest::lockSettingsKeepComingExpiry()
{
    QFETCH(QDate, expiry);
    QFETCH(QString, shown);
    setModes(true, 63);
    const auto module = page();
    QVERIFY(module);
    // Sets the expiry through the password-life dialog and accepts it, before the lock settings
    // are touched.
    runSlot(
        module.get(),
        "on_expirationButton_clicked",
        [expiry](QDialog *d) {
            child<QCheckBox>(d, "expireAccountCheckBox")->setChecked(true);
            child<QDateEdit>(d, "expireAccountDateEdit")->setDate(expiry);
        },
        true);
    QCOMPARE(textOf(module.get(), QStringLiteral("expirationDescriptionLabel")), expiry.toString(Qt::TextDate));

    // The account lock must be off. The limit is changed to 7 so that the acceptance has a visible
    // effect, checked below as "0/7".
    QCOMPARE(runSlot(
                 module.get(),
                 "on_lockSettingsButton_clicked",
                 [](QDialog *d) {
                     QVERIFY(!child<QCheckBox>(d, "lockAccountCheckBox")->isChecked());
                     child<QSpinBox>(d, "failLogSpinBox")->setValue(7);
                 },
                 true)
                 .dialogName,
             QStringLiteral("LockSettingsDialog"));
    // Either the date as set, or "Unlimited" when the expiry had passed.
    QCOMPARE(textOf(module.get(), QStringLiteral("expirationDescriptionLabel")), shown);
    QCOMPARE(textOf(module.get(), QStringLiteral("failLogDescriptionLabel")), QStringLiteral("0/7"));
    // What the page keeps is what the password-life dialog starts from.
    runSlot(
        module.get(),
        "on_expirationButton_clicked",
        [&](QDialog *d) {
            // "Unlimited" means the expiry was dropped, so the box must open unticked. The date is
            // compared only when it was kept.
            const bool kept = shown != QLatin1String("Unlimited");
            QCOMPARE(child<QCheckBox>(d, "expireAccountCheckBox")->isChecked(), kept);
            if (kept) {
                QCOMPARE(child<QDateEdit>(d, "expireAccountDateEdit")->date(), expiry);
            }
        },
        false);
}

// The box has three states. It is checked when the account is in the group morvel-admin and its
// integrity level is 63, partly checked when only one of the two holds, and unchecked when neither
// does. A click from unchecked or partly checked sets both; a click from checked removes both.
void PageEditorsTest::adminCheckBox_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("groupsAfterClick");
    QTest::addColumn<QString>("levelAfterClick");
    QTest::addColumn<int>("stateAfterClick");

    // A click appends the group at the end and raises the level to 63.
    QTest::newRow("neither") << QStringLiteral("users") << 0 << int(Qt::Unchecked) << QStringLiteral("users,morvel-admin") << QStringLiteral("63 - High")
                             << int(Qt::Checked);
    // A click on a partly checked box makes a full administrator; the group
    // is not added twice.
    QTest::newRow("group only") << QStringLiteral("users,morvel-admin") << 0 << int(Qt::PartiallyChecked) << QStringLiteral("users,morvel-admin")
                                << QStringLiteral("63 - High") << int(Qt::Checked);
    // Level alone is partly checked, and the click adds the missing group.
    QTest::newRow("level only") << QStringLiteral("users") << 63 << int(Qt::PartiallyChecked) << QStringLiteral("users,morvel-admin")
                                << QStringLiteral("63 - High") << int(Qt::Checked);
    // The click removes every copy of the group, here two, and lowers the level to 0 ("Low").
    QTest::newRow("both") << QStringLiteral("morvel-admin,users,morvel-admin") << 63 << int(Qt::Checked) << QStringLiteral("users")
                          << QStringLiteral("0 - Low") << int(Qt::Unchecked);
    // The group name must match exactly and with the same case, and level 5 is not 63. The box
    // therefore starts unchecked, and the click appends the real group after the look-alikes.
    QTest::newRow("admin-like names are not the group") << QStringLiteral("Morvel-admin,morvel-admins") << 5 << int(Qt::Unchecked)
                                                        << QStringLiteral("Morvel-admin,morvel-admins,morvel-admin") << QStringLiteral("63 - High")
                                                        << int(Qt::Checked);
}

void PageEditorsTest::adminCheckBox()
{
    QFETCH(QString, groups);
    QFETCH(int, level);
    QFETCH(int, state);
    QFETCH(QString, groupsAfterClick);
    QFETCH(QString, levelAfterClick);
    QFETCH(int, stateAfterClick);

    setModes(true, 63);
    const auto module = page();
    QVERIFY(module);
    // The group list is set straight on the label. The integrity acceptance that follows then
    // weighs it.
    child<KSqueezedTextLabel>(module.get(), "groupsLabel")->setText(groups);
    // The integrity editor's acceptance weighs both conditions again.
    runSlot(
        module.get(),
        "on_micButton_clicked",
        [level](QDialog *d) {
            child<TovralQt5::ILevelComboBox>(d, "iLevelComboBox")->setValue(uint(level));
        },
        true);
    auto *box = child<QCheckBox>(module.get(), "adminCheckBox");
    // The state as derived from the groups and the accepted level.
    QCOMPARE(int(box->checkState()), state);

    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));
    // Enabled by hand so the click reaches the box whatever state the page left it in.
    box->setEnabled(true);
    // Aimed at x = 8 on the left, where the indicator sits, not at the widget's centre.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QCOMPARE(textOf(module.get(), QStringLiteral("groupsLabel")), groupsAfterClick);
    QCOMPARE(textOf(module.get(), QStringLiteral("micDescriptionLabel")), levelAfterClick);
    QCOMPARE(int(box->checkState()), stateAfterClick);
    QCOMPARE(changed.count(), 1);
    // The integrity dialog now starts from the level the click set.
    runSlot(
        module.get(),
        "on_micButton_clicked",
        [levelAfterClick](QDialog *d) {
            // The number before the first space, e.g. 63 from "63 - High", must be the level the
            // dialog starts from.
            QCOMPARE(child<TovralQt5::ILevelComboBox>(d, "iLevelComboBox")->value(), levelAfterClick.section(QLatin1Char(' '), 0, 0).toUInt());
        },
        false);
}

// Without integrity levels the group alone decides.
void PageEditorsTest::adminCheckBoxWithoutIntegrity()
{
    // MAC on but no integrity levels, so only the group membership decides the box.
    setModes(true, 0);
    const auto module = page();
    QVERIFY(module);
    child<KSqueezedTextLabel>(module.get(), "groupsLabel")->setText(QStringLiteral("users"));
    auto *box = child<QCheckBox>(module.get(), "adminCheckBox");
    box->setEnabled(true);
    // A two-state toggle: the first click adds the group, and the second removes it again.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(textOf(module.get(), QStringLiteral("groupsLabel")), QStringLiteral("users,morvel-admin"));
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
    QCOMPARE(box->checkState(), Qt::Unchecked);
    QCOMPARE(textOf(module.get(), QStringLiteral("groupsLabel")), QStringLiteral("users"));
    // With a maximum level of 0 the integrity row is missing.
    QCOMPARE(textOf(module.get(), QStringLiteral("micDescriptionLabel")), absent);
}

void PageEditorsTest::picture_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void PageEditorsTest::picture()
{
    QFETCH(bool, accept);
    setModes(true, 63);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    // 600 by 300 scaled to a width of 256 gives a height of 300 * 256 / 600 = 128.
    QImage image(600, 300, QImage::Format_RGB32);
    // A single colour, so the pixel check does not depend on how the scaling samples.
    image.fill(QColor(200, 40, 40));
    QVERIFY(image.save(path));

    const auto module = page();
    QVERIFY(module);
    auto *button = child<QToolButton>(module.get(), "userIconButton");
    // The page starts with no picture, so the dialog must start with nothing selected.
    QVERIFY(button->icon().isNull());
    QSignalSpy changed(module.get(), QOverload<bool>::of(&KCModule::changed));
    const DialogRun run = runSlot(
        module.get(),
        "on_userIconButton_clicked",
        [&path](QDialog *d) {
            auto *dialog = qobject_cast<UserIconDialog *>(d);
            QVERIFY(dialog);
            QVERIFY(dialog->selectedPixmap().isNull());
            // selectFile reports whether the file could be taken.
            QVERIFY(dialog->selectFile(path));
        },
        accept);
    QVERIFY(run.parentIsPage);
    QCOMPARE(changed.count(), accept ? 1 : 0);
    // Only an accepted dialog sets the button's icon.
    QCOMPARE(button->icon().isNull(), !accept);
    if (!accept) {
        return;
    }
    // Kept at most 256 wide, the aspect ratio kept.
    const QSize kept = button->icon().availableSizes().value(0);
    // availableSizes().value(0) gives an invalid QSize when the icon has no sizes, which fails
    // this comparison.
    QCOMPARE(kept, QSize(256, 128));
    // The centre pixel, at half of 256 and half of 128.
    QCOMPARE(button->icon().pixmap(kept).toImage().pixelColor(128, 64), QColor(200, 40, 40));
    // The next opening starts from the picture shown.
    runSlot(
        module.get(),
        "on_userIconButton_clicked",
        [](QDialog *d) {
            // The reopened dialog is handed the current picture.
            QVERIFY(!qobject_cast<UserIconDialog *>(d)->selectedPixmap().isNull());
        },
        false);
    // The cancelled reopen adds no change.
    QCOMPARE(changed.count(), 1);
}

void PageEditorsTest::printedCard_data()
{
    QTest::addColumn<bool>("mac");
    QTest::addColumn<int>("maxIntegrityLevel");
    // These labels are removed from cardLabels to give the expected print order for the row.
    QTest::addColumn<QStringList>("absentRows");

    QTest::newRow("every feature") << true << 63 << QStringList();
    QTest::newRow("no labels, no integrity levels") << false << 0
                                                    << QStringList{QStringLiteral("Confidentiality levels"), QStringLiteral("Categories"),
                                                                   QStringLiteral("Integrity level")};
    QTest::newRow("labels without integrity levels") << true << 0 << QStringList{QStringLiteral("Integrity level")};
}

// The card as the preview prints it: its rows in order, the values of the
// form, and markup in the full name printed as text.
void PageEditorsTest::printedCard()
{
    QFETCH(bool, mac);
    QFETCH(int, maxIntegrityLevel);
    QFETCH(QStringList, absentRows);

    setModes(mac, maxIntegrityLevel);
    const auto module = page();
    QVERIFY(module);
    // The form is filled directly. Nothing here loads an account.
    child<QLineEdit>(module.get(), "userNameLineEdit")->setText(QStringLiteral("mallory"));
    // The first comma-separated field is the full name. It carries tags, a link and an ampersand,
    // which the card must print as literal text.
    child<QLineEdit>(module.get(), "gecosLineEdit")->setText(QStringLiteral("<b>Big</b> <a href=\"x\">Boss</a> & Co,R1,,"));
    child<QLineEdit>(module.get(), "homePathLineEdit")->setText(QStringLiteral("/home/mallory"));
    child<QLineEdit>(module.get(), "shellLineEdit")->setText(QStringLiteral("/bin/sh"));
    child<KSqueezedTextLabel>(module.get(), "groupsLabel")->setText(QStringLiteral("users,audio"));
    runSlot(
        module.get(),
        "on_capabilitiesButton_clicked",
        [](QDialog *d) {
            // Linux row 12 gives the mask 1<<12 = 0x1000, and nothing is ticked on the Tovral
            // side.
            tickRow(child<QTreeView>(d, "linuxCapsTreeView"), 12);
        },
        true);

    QTemporaryDir dir;
    // Invokes the slot rather than clicking the button. An empty result means the preview, the
    // printing or pdftotext failed.
    const QString text = printCard(module.get(), dir.filePath(QStringLiteral("card.pdf")), false);
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains(QLatin1String("User card")));

    // A line counts as a row only when it starts with a known label followed by a colon. Lines
    // wrapped by the layout are skipped.
    const auto rows = cardRows(text, cardLabels());
    QStringList expected = cardLabels();
    for (const QString &gone : absentRows) {
        expected.removeAll(gone);
    }
    QStringList printed;
    for (const auto &row : rows) {
        printed.append(row.first);
    }
    // On a mismatch the whole extracted text is printed, to show what was laid out.
    QVERIFY2(printed == expected, qPrintable(text));
    // The fixed indices 0 to 7 hold in every data row, because all the rows that can drop come
    // after Groups in cardLabels.
    QCOMPARE(rows.at(0).second, QStringLiteral("<b>Big</b> <a href=\"x\">Boss</a> & Co"));
    QCOMPARE(rows.at(1).second, QStringLiteral("mallory"));
    QCOMPARE(rows.at(4).second, QStringLiteral("/home/mallory"));
    QCOMPARE(rows.at(6).second, QStringLiteral("<b>Big</b> <a href=\"x\">Boss</a> & Co,R1,,"));
    QCOMPARE(rows.at(7).second, QStringLiteral("users,audio"));
    // The summary's markup is rendered, not printed.
    const int capabilities = printed.indexOf(QStringLiteral("Capabilities"));
    // The bold tags of the summary are rendered, so the text holds only the masks, and 1<<12
    // appears as 0x1000.
    QCOMPARE(rows.at(capabilities).second, QStringLiteral("Linux: 0x1000; Tovral: 0x0"));
}

QTEST_MAIN(PageEditorsTest)

#include "pageeditorstest.moc"
