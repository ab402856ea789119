// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The lock settings editor: what the constructor shows, the rule between
    deleting and locking the password, the global-limit hints and the limit's
    range.
*/

#include "locksettingsdialog.h"
#include "editorfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QSpinBox>

// Drives LockSettingsDialog through Qt Test: each slot builds the dialog from its four constructor
// arguments, finds widgets by object name, and checks either what the widgets show or what the
// getters return after Ok. The rows pin down three rules. A set delete flag greys the lock box,
// and a click on the delete box also ticks it. The failure limit is held within 0..32767.
// hideGlobalRestrictionHints hides the zero-value label and empties the spin box tooltip.
class LockSettingsDialogTest : public QObject
{
    Q_OBJECT

private:
    // findChild searches all descendants and returns null when no check box has that name; form()
    // verifies that all three exist, and the other slots use the result directly.
    static QCheckBox *box(LockSettingsDialog &dialog, const char *name)
    {
        return dialog.findChild<QCheckBox *>(QLatin1String(name));
    }

    static QSpinBox *spin(LockSettingsDialog &dialog)
    {
        return dialog.findChild<QSpinBox *>(QStringLiteral("failLogSpinBox"));
    }

private Q_SLOTS:
    void form()
    {
        LockSettingsDialog dialog(false, false, false, 0);
        QCOMPARE(dialog.objectName(), QStringLiteral("LockSettingsDialog"));
        QCOMPARE(dialog.size(), QSize(479, 195));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Lock Settings"));
        QCOMPARE(spin(dialog)->minimum(), 0);
        // The same 32767 is where the constructor rows clamp the limit, and it is the number named
        // in the tooltip that hints() checks.
        QCOMPARE(spin(dialog)->maximum(), 32767);
        for (const char *name : {"deletePasswordCheckBox", "lockPasswordCheckBox", "lockAccountCheckBox"}) {
            QVERIFY(box(dialog, name));
        }
    }

    // The first four columns are passed to the constructor. lockShown, lockEnabled and limitShown
    // are what the lock box and spin box must show, and what the getters must return after Ok.
    void constructor_data()
    {
        QTest::addColumn<bool>("deletePassword");
        QTest::addColumn<bool>("lockPassword");
        QTest::addColumn<bool>("lockAccount");
        QTest::addColumn<int>("maxFailLog");
        QTest::addColumn<bool>("lockShown");
        QTest::addColumn<bool>("lockEnabled");
        QTest::addColumn<int>("limitShown");

        QTest::newRow("all off") << false << false << false << 0 << false << true << 0;
        QTest::newRow("lock password only") << false << true << false << 5 << true << true << 5;
        // At construction a set delete flag only greys the lock box: the stored false stays
        // visible. A click on the delete box, by contrast, also ticks it.
        QTest::newRow("deleted, stored lock off wins") << true << false << true << 3 << false << false << 3;
        QTest::newRow("deleted and locked") << true << true << false << 32767 << true << false << 32767;
        // 40000 lies above the spin box's maximum and reads back as 32767; the next row's -4 reads
        // back as the minimum, 0.
        QTest::newRow("limit above range") << false << false << true << 40000 << false << true << 32767;
        QTest::newRow("limit below range") << false << false << false << -4 << false << true << 0;
    }

    void constructor()
    {
        QFETCH(bool, deletePassword);
        QFETCH(bool, lockPassword);
        QFETCH(bool, lockAccount);
        QFETCH(int, maxFailLog);
        QFETCH(bool, lockShown);
        QFETCH(bool, lockEnabled);
        QFETCH(int, limitShown);

        LockSettingsDialog dialog(deletePassword, lockPassword, lockAccount, maxFailLog);
        QCOMPARE(box(dialog, "deletePasswordCheckBox")->isChecked(), deletePassword);
        QCOMPARE(box(dialog, "lockPasswordCheckBox")->isChecked(), lockShown);
        QCOMPARE(box(dialog, "lockPasswordCheckBox")->isEnabled(), lockEnabled);
        QCOMPARE(box(dialog, "lockAccountCheckBox")->isChecked(), lockAccount);
        QCOMPARE(spin(dialog)->value(), limitShown);

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The getters report the widgets, not the raw arguments: in the limit-above-range row
        // maxFailLog() returns 32767, not 40000.
        QCOMPARE(dialog.deletePassword(), deletePassword);
        QCOMPARE(dialog.lockPassword(), lockShown);
        QCOMPARE(dialog.lockAccount(), lockAccount);
        QCOMPARE(dialog.maxFailLog(), limitShown);
    }

    void deleteTicksAndGreysLock()
    {
        LockSettingsDialog dialog(false, false, false, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCheckBox *deleteBox = box(dialog, "deletePasswordCheckBox");
        QCheckBox *lockBox = box(dialog, "lockPasswordCheckBox");

        // From the all-off state, one click on delete is enough to tick the lock box and grey it.
        clickBox(deleteBox);
        QVERIFY(lockBox->isChecked());
        QVERIFY(!lockBox->isEnabled());
        // A greyed-out box ignores clicks.
        clickBox(lockBox);
        QVERIFY(lockBox->isChecked());

        // Unticking delete gives the lock box back enabled but still ticked; only a separate click
        // on it clears the mark.
        clickBox(deleteBox);
        QVERIFY(lockBox->isEnabled());
        QVERIFY(lockBox->isChecked());
        clickBox(lockBox);
        QVERIFY(!lockBox->isChecked());
        QVERIFY(!dialog.deletePassword());
        QVERIFY(!dialog.lockPassword());

        // The keyboard goes the same way.
        deleteBox->setFocus();
        // Space toggles a focused check box, so this must give the same tick-and-grey result as
        // the mouse click above.
        QTest::keyClick(deleteBox, Qt::Key_Space);
        QVERIFY(dialog.deletePassword());
        QVERIFY(dialog.lockPassword());
        QVERIFY(!lockBox->isEnabled());
    }

    void hints_data()
    {
        QTest::addColumn<bool>("hide");
        QTest::newRow("global limit under the personal regime") << false;
        QTest::newRow("no global limit") << true;
    }

    void hints()
    {
        QFETCH(bool, hide);
        LockSettingsDialog dialog(false, false, false, 0);
        // The hints are hidden before show(), and the isVisible() check below only means something
        // once the dialog is shown.
        if (hide) {
            dialog.hideGlobalRestrictionHints();
        }
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("labelZeroValueTooltipLabel"));
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("The value '0' corresponds to the global value."));
        QCOMPARE(label->isVisible(), !hide);
        QCOMPARE(spin(dialog)->toolTip(),
                 hide ? QString() : QStringLiteral("Global restriction is enabled. To not limit this user, set a higher value, for example 32767."));
    }

    void typedLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value");

        QTest::newRow("in range") << QStringLiteral("12") << 12;
        QTest::newRow("highest") << QStringLiteral("32767") << 32767;
        // Each digit is validated as it is typed. 9999 fits under 32767, but a fifth 9 would make
        // 99999 and is refused, so 9999 remains.
        QTest::newRow("above is refused") << QStringLiteral("99999") << 9999;
        // A minimum of 0 leaves no room for a minus sign, so only the 5 is taken.
        QTest::newRow("no sign") << QStringLiteral("-5") << 5;
    }

    void typedLimit()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        LockSettingsDialog dialog(false, false, false, 7);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QSpinBox *box = spin(dialog);
        box->setFocus();
        // Selecting first makes the typed text replace the starting 7; otherwise the digits would
        // be added to it.
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Enter);
        QCOMPARE(box->value(), value);
        QCOMPARE(dialog.maxFailLog(), value);
    }
};

QTEST_MAIN(LockSettingsDialogTest)

#include "locksettingsdialogtest.moc"
