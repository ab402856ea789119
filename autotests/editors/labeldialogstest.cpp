// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The confidentiality level, category and integrity editors on the label
    widgets: the bound rules, and that the minimum stays within the maximum
    whatever the administrator does.
*/

#include "editorfixture.h"
#include "maccategorydialog.h"
#include "macileveldialog.h"
#include "macleveldialog.h"

#include <QComboBox>
#include <QListWidget>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <TovralQt5/ilevelcombobox.h>
#include <TovralQt5/maccategorylistwidget.h>
#include <TovralQt5/maclevelcombobox.h>

namespace
{
// Rows a person can choose in a combo box.
QList<int> offered(const QComboBox *box)
{
    // Disabled rows are levels the widget refuses for the current pair, so the first and last
    // enabled rows give the range a person can pick.
    QList<int> rows;
    for (int row = 0; row < box->count(); ++row) {
        if (box->model()->index(row, 0).flags() & Qt::ItemIsEnabled) {
            rows.append(row);
        }
    }
    return rows;
}

// Keys that move a combo box's current item; levelRandomEdits picks among them.
const int levelKeys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_PageDown};
}

class LabelDialogsTest : public QObject
{
    Q_OBJECT

private:
    // Created with the test object, so the services see the scratch root in every slot.
    StandinRoot m_root;

    static QComboBox *combo(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QComboBox *>(QLatin1String(name));
    }

    // Toggles one category the way a person does, by mouse or by keyboard.
    static void toggle(QListWidget *list, int row, bool byMouse)
    {
        // By mouse it clicks the check indicator. By keyboard it focuses the list, makes row
        // current and presses Space, which toggles the current item.
        if (byMouse) {
            clickCheckIndicator(list, list->model()->index(row, 0));
        } else {
            list->setFocus();
            list->setCurrentRow(row);
            QTest::keyClick(list, Qt::Key_Space);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Names levels 0 to 3 and 7; levelForm expects 8 entries, one for each level 0 to 7.
        QVERIFY(m_root.writeModes(true, 0, "[Levels]\n0=Open\n1=Internal\n2=Confidential\n3=Secret\n7=Top\n"));
    }

    void levelForm()
    {
        MacLevelDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("MacLevelDialog"));
        QCOMPARE(dialog.size(), QSize(324, 144));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select Confidentiality Levels"));
        QVERIFY(qobject_cast<TovralQt5::MacLevelComboBox *>(combo(dialog, "minLevelComboBox")));
        QVERIFY(qobject_cast<TovralQt5::MacLevelComboBox *>(combo(dialog, "maxLevelComboBox")));
        QCOMPARE(combo(dialog, "minLevelComboBox")->count(), 8);
    }

    // Keys move a box only over its enabled rows. Down twice from 0 reaches 2 and raises the
    // maximum's floor. End on the minimum stops at the maximum 3, and a further Down stays there.
    // An upside-down pair (3, 1) comes out as (1, 1), with the minimum brought down to the
    // maximum.
    void levelBounds_data()
    {
        QTest::addColumn<int>("minIn");
        QTest::addColumn<int>("maxIn");
        QTest::addColumn<QByteArray>("box");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("minOut");
        QTest::addColumn<int>("maxOut");

        const QList<int> none;
        QTest::newRow("untouched") << 1 << 5 << QByteArray() << none << 1 << 5;
        QTest::newRow("minimum 2 raises the maximum's floor") << 0 << 3 << QByteArray("min") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 2 << 3;
        QTest::newRow("maximum 1 lowers the minimum's ceiling") << 0 << 3 << QByteArray("max") << QList<int>{Qt::Key_Up, Qt::Key_Up} << 0 << 1;
        QTest::newRow("minimum stops at the maximum") << 0 << 3 << QByteArray("min") << QList<int>{Qt::Key_End, Qt::Key_Down} << 3 << 3;
        QTest::newRow("maximum stops at the minimum") << 2 << 6 << QByteArray("max") << QList<int>{Qt::Key_Home, Qt::Key_Up} << 2 << 2;
        QTest::newRow("pair handed in upside down") << 3 << 1 << QByteArray() << none << 1 << 1;
    }

    void levelBounds()
    {
        QFETCH(int, minIn);
        QFETCH(int, maxIn);
        QFETCH(QByteArray, box);
        QFETCH(QList<int>, keys);
        QFETCH(int, minOut);
        QFETCH(int, maxOut);

        MacLevelDialog dialog;
        dialog.setLevels(uchar(minIn), uchar(maxIn));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *minBox = combo(dialog, "minLevelComboBox");
        QComboBox *maxBox = combo(dialog, "maxLevelComboBox");
        // Rows without a box name fall to the maximum box but send no keys.
        QComboBox *target = box == "min" ? minBox : maxBox;
        for (int key : keys) {
            QTest::keyClick(target, Qt::Key(key));
        }
        QCOMPARE(int(dialog.minLevel()), minOut);
        QCOMPARE(int(dialog.maxLevel()), maxOut);
        // Each widget offers exactly the levels that keep the pair ordered.
        QCOMPARE(offered(maxBox).first(), minOut);
        // The maximum can always reach the highest level, 7, and the minimum can always reach 0.
        QCOMPARE(offered(maxBox).last(), 7);
        QCOMPARE(offered(minBox).first(), 0);
        QCOMPARE(offered(minBox).last(), maxOut);

        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void levelRandomEdits()
    {
        // A fixed seed, so a failing step repeats exactly on every run.
        QRandomGenerator random(20240607);
        MacLevelDialog dialog;
        dialog.setLevels(2, 5);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QComboBox *boxes[] = {combo(dialog, "minLevelComboBox"), combo(dialog, "maxLevelComboBox")};

        for (int step = 0; step < 400; ++step) {
            // Each step sends one random key to a random box, then checks the pair.
            QComboBox *target = boxes[random.bounded(2)];
            const int key = levelKeys[random.bounded(int(std::size(levelKeys)))];
            QTest::keyClick(target, Qt::Key(key));
            const int minimum = dialog.minLevel();
            const int maximum = dialog.maxLevel();
            QVERIFY2(minimum <= maximum, qPrintable(QStringLiteral("step %1: %2 > %3").arg(step).arg(minimum).arg(maximum)));
            // The current row equals the level, so both boxes list every level in order from 0.
            QCOMPARE(boxes[0]->currentIndex(), minimum);
            QCOMPARE(boxes[1]->currentIndex(), maximum);
            QCOMPARE(offered(boxes[1]).first(), minimum);
            QCOMPARE(offered(boxes[0]).last(), maximum);
        }
    }

    // Bit n is category row n. A tick in the minimum also ticks the maximum, and an untick in the
    // maximum also unticks the minimum, keeping the minimum inside the maximum. The two other
    // edits touch one list only. A minimum outside the maximum is cut to the overlap, 0b0110 &
    // 0b0011 = 0b0010, and bits 40 and 50 have no row.
    void categoryRules_data()
    {
        QTest::addColumn<quint64>("minIn");
        QTest::addColumn<quint64>("maxIn");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<quint64>("minOut");
        QTest::addColumn<quint64>("maxOut");

        QTest::newRow("tick in the minimum joins the maximum")
            << quint64(0b0001) << quint64(0b1001) << QByteArray("min") << 2 << quint64(0b0101) << quint64(0b1101);
        QTest::newRow("untick in the maximum leaves the minimum")
            << quint64(0b0101) << quint64(0b1101) << QByteArray("max") << 2 << quint64(0b0001) << quint64(0b1001);
        QTest::newRow("untick in the minimum only") << quint64(0b0101) << quint64(0b1101) << QByteArray("min") << 0 << quint64(0b0100) << quint64(0b1101);
        QTest::newRow("tick in the maximum only") << quint64(0b0001) << quint64(0b0001) << QByteArray("max") << 5 << quint64(0b0001) << quint64(0b100001);
        QTest::newRow("minimum outside the maximum handed in")
            << quint64(0b0110) << quint64(0b0011) << QByteArray() << -1 << quint64(0b0010) << quint64(0b0011);
        QTest::newRow("bits without a category dropped")
            << (Q_UINT64_C(1) << 40 | 1) << (Q_UINT64_C(1) << 50 | 3) << QByteArray() << -1 << quint64(1) << quint64(3);
    }

    void categoryRules()
    {
        QFETCH(quint64, minIn);
        QFETCH(quint64, maxIn);
        QFETCH(QByteArray, list);
        QFETCH(int, row);
        QFETCH(quint64, minOut);
        QFETCH(quint64, maxOut);

        MacCategoryDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("MacCategoryDialog"));
        QCOMPARE(dialog.size(), QSize(417, 336));
        dialog.setCategories(minIn, maxIn);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Row -1 means no toggle: only the reading of the pair handed in is checked.
        if (row >= 0) {
            auto *widget = dialog.findChild<TovralQt5::MacCategoryListWidget *>(list == "min" ? QStringLiteral("minCategoryListWidget")
                                                                                              : QStringLiteral("maxCategoryListWidget"));
            QVERIFY(widget);
            // Always by mouse here; the random test uses the keyboard as well.
            toggle(widget, row, true);
        }
        QCOMPARE(quint64(dialog.minCategories()), minOut);
        QCOMPARE(quint64(dialog.maxCategories()), maxOut);
    }

    void categoryRandomEdits()
    {
        // A fixed seed gives a repeatable sequence of 300 toggles.
        QRandomGenerator random(7);
        MacCategoryDialog dialog;
        // Minimum bits 1, 4 and 5 lie inside the maximum's 1, 2, 4, 5 and 6, so the starting pair
        // already keeps the rule.
        dialog.setCategories(0b00110010, 0b01110110);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QListWidget *lists[] = {dialog.findChild<QListWidget *>(QStringLiteral("minCategoryListWidget")),
                                dialog.findChild<QListWidget *>(QStringLiteral("maxCategoryListWidget"))};
        // Eight categories, so random rows cover bits 0 to 7.
        QCOMPARE(lists[0]->count(), 8);

        for (int step = 0; step < 300; ++step) {
            const int which = random.bounded(2);
            const int row = random.bounded(lists[which]->count());
            const quint64 minBefore = dialog.minCategories();
            const quint64 maxBefore = dialog.maxCategories();
            // Mouse or keyboard is chosen at random, so both input paths must keep the rule.
            toggle(lists[which], row, random.bounded(2) == 0);
            const quint64 minimum = dialog.minCategories();
            const quint64 maximum = dialog.maxCategories();
            // Any minimum bit missing from the maximum fails the step; both masks are printed in
            // binary.
            QVERIFY2((minimum & ~maximum) == 0, qPrintable(QStringLiteral("step %1: %2 / %3").arg(step).arg(minimum, 0, 2).arg(maximum, 0, 2)));
            // Exactly the toggled bit moved in the edited list.
            const quint64 edited = which == 0 ? minimum ^ minBefore : maximum ^ maxBefore;
            QCOMPARE(edited, Q_UINT64_C(1) << row);
        }
        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // The rule still holds for the values read after the dialog is accepted.
        QCOMPARE(dialog.minCategories() & ~dialog.maxCategories(), mac_cat_t(0));
    }

    // A level beyond the list is clamped to the highest entry, 63. Cancelling still leaves the
    // level that was set, since the value is read from the dialog either way.
    void integrityLevel_data()
    {
        QTest::addColumn<uint>("level");
        QTest::addColumn<uint>("expected");
        QTest::addColumn<bool>("accept");

        QTest::newRow("lowest") << 0u << 0u << true;
        QTest::newRow("some") << 17u << 17u << true;
        QTest::newRow("highest") << 63u << 63u << true;
        QTest::newRow("beyond the list") << 1000u << 63u << true;
        QTest::newRow("cancel") << 5u << 5u << false;
    }

    void integrityLevel()
    {
        QFETCH(uint, level);
        QFETCH(uint, expected);
        QFETCH(bool, accept);

        MacILevelDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("MacILevelDialog"));
        QCOMPARE(dialog.size(), QSize(290, 105));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Select User Integrity Level"));
        auto *box = dialog.findChild<TovralQt5::ILevelComboBox *>(QStringLiteral("iLevelComboBox"));
        QVERIFY(box);
        QCOMPARE(box->count(), 64);
        // setILevel must change the combo box without emitting valueChanged.
        QSignalSpy reported(box, &TovralQt5::ILevelComboBox::valueChanged);
        dialog.setILevel(level);
        QCOMPARE(reported.count(), 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        clickButton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(accept ? QDialog::Accepted : QDialog::Rejected));
        // Read after the dialog has closed; it gives the set level whether the dialog was accepted
        // or cancelled.
        QCOMPARE(dialog.iLevel(), expected);
    }
};

QTEST_MAIN(LabelDialogsTest)

#include "labeldialogstest.moc"
