// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The label widgets, driven as a person would: keyboard on the combo boxes,
    Space on the category list, plus the bound wiring the level dialog uses.
*/

#include <TovralQt5/ilevelcombobox.h>
#include <TovralQt5/maccategorylistwidget.h>
#include <TovralQt5/maclevelcombobox.h>

#include <QDir>
#include <QFile>
#include <QListView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>

using namespace TovralQt5;

// Drives MacLevelComboBox, MacCategoryListWidget and ILevelComboBox against a config file written
// under a temporary root whose path is exported as QOR_STANDIN_ROOT. init rewrites that file
// before every test, and some tests rewrite it again and call rebuild to see how a live widget
// follows. Each test checks the current value, the rows still offered and the valueChanged
// emissions caught by QSignalSpy. uchar is declared and registered as a metatype so spy arguments
// of that type can be read back with value<uchar>().
Q_DECLARE_METATYPE(uchar)

namespace
{
// Levels the user could pick: enabled and shown rows.
QList<int> offeredLevels(QComboBox *box)
{
    // The row number is taken as the level, so this holds only while levels are numbered 0, 1, 2,
    // … by row; with the default config it yields 0..3 when nothing is bounded.
    QList<int> levels;
    // Both casts rely on the combo box keeping Qt's default QStandardItemModel and QListView; a
    // row counts as unoffered whether the widget disables it or hides it.
    auto *model = qobject_cast<QStandardItemModel *>(box->model());
    auto *view = qobject_cast<QListView *>(box->view());
    for (int row = 0; row < box->count(); ++row) {
        if (model->item(row)->isEnabled() && !view->isRowHidden(row)) {
            levels << row;
        }
    }
    return levels;
}

// Inclusive at both ends: range(2, 3) is {2, 3} and range(2, 2) is {2}; from > to gives an empty
// list.
QList<int> range(int from, int to)
{
    QList<int> result;
    for (int n = from; n <= to; ++n) {
        result << n;
    }
    return result;
}
}

class TovralWidgetsTest : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the path put into the environment stays valid for every
    // test.
    QTemporaryDir m_root;

    void writeConfig(const QByteArray &content)
    {
        // A fresh temporary directory has no etc subdirectory, so it is made before the file is
        // opened.
        QDir(m_root.path()).mkpath(QStringLiteral("etc"));
        QFile file(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
        // Truncate lets a shorter config fully replace the previous one, as levelRebuild and
        // categories rely on.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // Set before any widget is constructed, so every widget reads the temporary config and
        // none reads the machine's own.
        qputenv("QOR_STANDIN_ROOT", m_root.path().toLocal8Bit());
        qRegisterMetaType<uchar>("uchar");
    }

    void init()
    {
        // Default config: four levels 0..3, categories on bits 0, 1, 4 and 63, and integrity
        // levels up to 5 with a label only for 5.
        writeConfig(
            "[Levels]\n0=Open\n1=Internal\n2=Closed\n3=Sealed\n"
            "[Categories]\n0=North\n1=East\n4=South\n63=West\n"
            "[Modes]\nMaxIntegrityLevel=5\n[IntegrityLevels]\n5=Top\n");
    }

    void levelListAndSignals()
    {
        // The widget is filled at construction; no rebuild call is needed for the four rows.
        MacLevelComboBox box(nullptr);
        QCOMPARE(box.count(), 4);
        QCOMPARE(box.itemText(2), QStringLiteral("Closed"));
        QSignalSpy spy(&box, &MacLevelComboBox::valueChanged);

        // The second argument decides whether the change is reported: false moves silently, true
        // emits valueChanged.
        box.setValue(2, false);
        QCOMPARE(int(box.value()), 2);
        QCOMPARE(box.currentIndex(), 2);
        QCOMPARE(spy.count(), 0);

        box.setValue(1, true);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(int(spy.takeFirst().at(0).value<uchar>()), 1);

        // A keyboard step is a user change: it moves one row down and emits with the new level.
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(int(box.value()), 2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(int(spy.takeFirst().at(0).value<uchar>()), 2);

        // Levels beyond the list select the highest one.
        box.setValue(200, false);
        // 200 is past the last row, so the value clamps to count() - 1 = 3.
        QCOMPARE(int(box.value()), 3);
    }

    void levelBounds()
    {
        MacLevelComboBox box(nullptr);
        box.setValue(1, false);
        QSignalSpy spy(&box, &MacLevelComboBox::valueChanged);

        // Minimum 2 removes rows 0 and 1 from offer; the current value 1 lies below it and is
        // raised to 2 with one emission.
        box.setMinimumValue(2);
        QCOMPARE(offeredLevels(&box), range(2, 3));
        // The bound pushed the value up, and said so.
        QCOMPARE(int(box.value()), 2);
        QCOMPARE(spy.count(), 1);

        // Neither the keyboard nor a direct pick leaves the bounds.
        QTest::keyClick(&box, Qt::Key_Up);
        QTest::keyClick(&box, Qt::Key_Home);
        QCOMPARE(int(box.value()), 2);
        // A direct pick below the minimum is pulled back into the bounds, so both value and
        // current index stay at 2.
        box.setCurrentIndex(0);
        QCOMPARE(int(box.value()), 2);
        QCOMPARE(box.currentIndex(), 2);
        box.setValue(0, true);
        QCOMPARE(int(box.value()), 2);
        // setValue(0, true) clamps to 2, the value it already had, so no further emission is
        // counted.
        QCOMPARE(spy.count(), 1);

        box.setMaximumValue(2);
        // Minimum and maximum both 2 leave one row on offer.
        QCOMPARE(offeredLevels(&box), range(2, 2));
        // A maximum below the minimum wins over it.
        box.setMaximumValue(1);
        QCOMPARE(offeredLevels(&box), range(1, 1));
        // The lowered maximum drags the value from 2 down to 1.
        QCOMPARE(int(box.value()), 1);
        // 255 lies beyond the list and acts as no upper bound; with minimum 0 all four rows
        // return.
        box.setMaximumValue(255);
        box.setMinimumValue(0);
        QCOMPARE(offeredLevels(&box), range(0, 3));
    }

    // The level dialog's wiring: min.valueChanged -> max.setMinimumValue,
    // max.valueChanged -> min.setMaximumValue; opened with setValue(false)
    // then the bounds; the user then picks one level in one widget.
    void levelPair_data()
    {
        // Each row gives the values handed in, an optional pick, and the values and offered rows
        // expected once all emissions have crossed between the two boxes.
        QTest::addColumn<int>("minIn");
        QTest::addColumn<int>("maxIn");
        QTest::addColumn<char>("picked"); // 'n'one, 'l' minimum widget, 'h' maximum widget
        QTest::addColumn<int>("pick");
        QTest::addColumn<int>("minOut");
        QTest::addColumn<int>("maxOut");
        QTest::addColumn<QList<int>>("minOffered");
        QTest::addColumn<QList<int>>("maxOffered");

        QTest::newRow("opened as given") << 1 << 2 << 'n' << 0 << 1 << 2 << range(0, 2) << range(1, 3);
        // Picking 2 in the minimum widget emits 2, which the wiring sends to the maximum widget's
        // setMinimumValue, so that one offers 2..3 while the minimum widget, bounded by 3, still
        // offers 0..3.
        QTest::newRow("raising the minimum") << 0 << 3 << 'l' << 2 << 2 << 3 << range(0, 3) << range(2, 3);
        QTest::newRow("lowering the maximum") << 0 << 3 << 'h' << 1 << 0 << 1 << range(0, 1) << range(0, 3);
        // Row 3 lies above the minimum widget's maximum 1, so the pick is clamped to 1, not
        // returned to 0; the emitted 1 bounds the maximum widget to 1..3.
        QTest::newRow("minimum beyond the maximum refused") << 0 << 1 << 'l' << 3 << 1 << 1 << range(0, 1) << range(1, 3);
        QTest::newRow("maximum below the minimum refused") << 2 << 3 << 'h' << 0 << 2 << 2 << range(0, 2) << range(2, 3);
        // The maximum 1 pushes the minimum widget down to 1; the later minimum 3 pushes the
        // maximum widget up to 3, and that emission widens the minimum widget back to 0..3.
        QTest::newRow("inverted pair handed in") << 3 << 1 << 'n' << 0 << 1 << 3 << range(0, 3) << range(3, 3);
        // 250 clamps to the last level 3 in both boxes; a minimum beyond the list leaves only the
        // last row.
        QTest::newRow("levels beyond the list") << 250 << 250 << 'n' << 0 << 3 << 3 << range(0, 3) << range(3, 3);
    }

    void levelPair()
    {
        QFETCH(int, minIn);
        QFETCH(int, maxIn);
        QFETCH(char, picked);
        QFETCH(int, pick);

        MacLevelComboBox minBox(nullptr);
        MacLevelComboBox maxBox(nullptr);
        // Rebuilt before the connections are made, so any emission from rebuild reaches neither
        // box.
        minBox.rebuild();
        maxBox.rebuild();
        connect(&minBox, &MacLevelComboBox::valueChanged, &maxBox, &MacLevelComboBox::setMinimumValue);
        connect(&maxBox, &MacLevelComboBox::valueChanged, &minBox, &MacLevelComboBox::setMaximumValue);
        // Same order as the dialog: each box's silent setValue, then its bound; emissions caused
        // by the bounds cross to the other box through the connections.
        minBox.setValue(uchar(minIn), false);
        minBox.setMaximumValue(uchar(maxIn));
        maxBox.setValue(uchar(maxIn), false);
        maxBox.setMinimumValue(uchar(minIn));

        if (picked != 'n') {
            // The popup selects a row the way setCurrentIndex does.
            (picked == 'l' ? minBox : maxBox).setCurrentIndex(pick);
        }
        QTEST(int(minBox.value()), "minOut");
        QTEST(int(maxBox.value()), "maxOut");
        QTEST(offeredLevels(&minBox), "minOffered");
        QTEST(offeredLevels(&maxBox), "maxOffered");
    }

    void levelRebuild()
    {
        MacLevelComboBox box(nullptr);
        // Level 3 is then removed by the shorter config written below.
        box.setValue(3, false);
        QSignalSpy spy(&box, &MacLevelComboBox::valueChanged);
        writeConfig("[Levels]\n0=Open\n1=Internal\n");
        box.rebuild();
        QCOMPARE(box.count(), 2);
        // Only levels 0 and 1 remain, so the value clamps from 3 to 1, and because it changed, one
        // emission follows.
        QCOMPARE(int(box.value()), 1);
        QCOMPARE(spy.count(), 1);
    }

    void categories()
    {
        MacCategoryListWidget list(nullptr);
        // Items follow the config's key order 0, 1, 4, 63, so an item's index is not its bit: item
        // 2 is bit 4 and item 3 is bit 63.
        QCOMPARE(list.count(), 4);
        QCOMPARE(list.item(3)->text(), QStringLiteral("West"));
        QSignalSpy spy(&list, &MacCategoryListWidget::valueChanged);

        // setValue ticks exactly the given set and reports it once; bits
        // without a category are dropped.
        list.setValue(0x13UL | 1UL << 8);
        // 0x13 is bits 0, 1 and 4; bit 8 has no category and is dropped from both value and
        // emission.
        QCOMPARE(list.value(), 0x13UL);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<ulong>(), 0x13UL);
        QCOMPARE(list.item(2)->checkState(), Qt::Checked);
        // Setting the set it already holds emits nothing.
        list.setValue(0x13UL);
        QCOMPARE(spy.count(), 0);

        // Space on the current item toggles it, as a click on the box would.
        list.setFocus();
        // Row 3 is the bit-63 item.
        list.setCurrentRow(3);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(list.value(), 0x13UL | 1UL << 63);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.takeFirst().at(0).value<ulong>(), 0x13UL | 1UL << 63);

        // So does a tick set from outside, item by item.
        list.item(0)->setCheckState(Qt::Unchecked);
        QCOMPARE(spy.count(), 1);
        // Clearing item 0 removes bit 0: 0x13 becomes 0x12.
        QCOMPARE(spy.takeFirst().at(0).value<ulong>(), 0x12UL | 1UL << 63);

        list.setValue(0);
        QCOMPARE(list.value(), 0UL);
        QCOMPARE(spy.count(), 1);

        list.setValue(0x11UL);
        // Drops the emission of setValue(0x11) so the count below is only the rebuild's.
        spy.clear();
        writeConfig("[Categories]\n0=North\n1=East\n");
        list.rebuild();
        QCOMPARE(list.count(), 2);
        // 0x11 is bits 0 and 4; with only categories 0 and 1 left, bit 4 is gone and the changed
        // value 0x1 is reported once.
        QCOMPARE(list.value(), 0x1UL);
        QCOMPARE(spy.count(), 1);
    }

    void integrityLevels()
    {
        ILevelComboBox box(nullptr);
        // MaxIntegrityLevel 5 gives rows 0..5; rows without a label show the number alone, and a
        // labelled row shows the number, a dash and the label.
        QCOMPARE(box.count(), 6);
        QCOMPARE(box.itemText(4), QStringLiteral("4"));
        QCOMPARE(box.itemText(5), QStringLiteral("5 - Top"));
        QSignalSpy spy(&box, &ILevelComboBox::valueChanged);

        box.setValue(3, false);
        QCOMPARE(box.value(), 3U);
        QCOMPARE(spy.count(), 0);
        QTest::keyClick(&box, Qt::Key_Down);
        QCOMPARE(box.value(), 4U);
        QCOMPARE(spy.count(), 1);
        // 63 is above the configured maximum and clamps to 5; the value changed from 4, so the
        // emission count reaches 2.
        box.setValue(63, true);
        QCOMPARE(box.value(), 5U);
        QCOMPARE(spy.count(), 2);

        // The rewritten file has only a maximum of 63 and no labels; rebuild gives 64 rows and
        // keeps the selected 5.
        writeConfig("[Modes]\nMaxIntegrityLevel=63\n");
        box.rebuild();
        QCOMPARE(box.count(), 64);
        QCOMPARE(box.value(), 5U);
        box.setValue(63, false);
        QCOMPARE(box.value(), 63U);
    }
};

// QTEST_MAIN builds a full application object, which the widgets need.
QTEST_MAIN(TovralWidgetsTest)
#include "tovralwidgetstest.moc"
