// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The capability list model: rows of both sets, the mask encoding, check
    edits, sorting and the answers a view relies on.
*/

#include "capabilitiesmodel.h"
#include "editorfixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <qorsecurity.h>
#include <sys/capability.h>

// Slots that build a vendor model write the modes first. Slots that skip writing use the Linux
// set, whose rows the strict mode does not change (see rows), so the file an earlier slot left
// behind does not matter.
class CapabilitiesModelTest : public QObject
{
    Q_OBJECT

private:
    // Created with the test object, so the scratch root and its environment variable are in place
    // before any slot runs and stay until the object is destroyed.
    StandinRoot m_root;

    // Lists the capability numbers in the order the rows are currently shown, read from the digit
    // column, for checking order and comparing it before and after a sort.
    static QList<int> numbers(const CapabilitiesModel &model)
    {
        QList<int> result;
        for (int row = 0; row < model.rowCount(); ++row) {
            result.append(model.index(row, CapabilitiesModel::DigitColumn).data().toInt());
        }
        return result;
    }

    // Finds the row by scanning the digit column for number, so it works under any sort order, and
    // returns that row's cell in column. An invalid index means the number has no row, e.g. 13 in
    // the strict vendor set.
    static QModelIndex rowOf(const CapabilitiesModel &model, int number, int column = CapabilitiesModel::NameColumn)
    {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.index(row, CapabilitiesModel::DigitColumn).data().toInt() == number) {
                return model.index(row, column);
            }
        }
        return QModelIndex();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Without the temporary directory every later writeModes call would fail.
        QVERIFY(m_root.isValid());
    }

    // Linux always lists 0 to 40, which is 41 rows. The vendor set lists 0 to 20, which is 21
    // rows. Only a strict mode above zero removes capability 13 and leaves 20 rows; -1 counts as
    // off.
    void rows_data()
    {
        QTest::addColumn<bool>("tovralSet");
        QTest::addColumn<int>("strictMode");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("has13");

        QTest::newRow("linux") << false << 0 << 41 << true;
        QTest::newRow("linux, strict mode has no say") << false << 1 << 41 << true;
        QTest::newRow("vendor") << true << 0 << 21 << true;
        QTest::newRow("vendor, strict") << true << 1 << 20 << false;
        QTest::newRow("vendor, strict result below 0 is off") << true << -1 << 21 << true;
    }

    void rows()
    {
        QFETCH(bool, tovralSet);
        QFETCH(int, strictMode);
        QFETCH(int, count);
        QFETCH(bool, has13);
        // Tovral stays enabled in every row; only the strict mode varies.
        QVERIFY(m_root.writeModes(true, strictMode));

        CapabilitiesModel model(tovralSet);
        QCOMPARE(model.rowCount(), count);
        QCOMPARE(model.columnCount(), 2);
        // A flat list: no row claims rows of its own.
        QCOMPARE(model.rowCount(model.index(0, 0)), 0);
        QCOMPARE(model.columnCount(model.index(0, 0)), 0);
        QVERIFY(!static_cast<QAbstractItemModel &>(model).hasChildren(model.index(0, 0)));
        // A new model starts with nothing selected.
        QCOMPARE(model.selectedMask(), quint64(0));

        const QList<int> listed = numbers(model);
        // With no sort call the rows come in ascending capability order.
        QVERIFY(std::is_sorted(listed.begin(), listed.end()));
        QCOMPARE(listed.contains(13), has13);
        QCOMPARE(listed.first(), 0);
        // The last row is the highest number: 20 for the vendor set, 40 for Linux.
        QCOMPARE(listed.last(), tovralSet ? 20 : 40);

        // Names come from the matching library: the vendor table indexed by number, or libcap's
        // cap_to_name, whose returned string must be released with cap_free.
        for (int number : listed) {
            const QString name = rowOf(model, number).data().toString();
            if (tovralSet) {
                QCOMPARE(name, QString::fromLatin1(_mcap_names[number]));
            } else {
                char *expected = cap_to_name(number);
                QCOMPARE(name, QString::fromLatin1(expected));
                cap_free(expected);
            }
        }
    }

    // Bits without a row are dropped on the way in. All 64 bits give 0x1ffffffffff for Linux,
    // which is bits 0 to 40. They give 0x1fffff for the vendor set, bits 0 to 20, and 0x1fdfff
    // under strict mode, the same less bit 13.
    void maskRoundTrip_data()
    {
        QTest::addColumn<bool>("tovralSet");
        QTest::addColumn<int>("strictMode");
        QTest::addColumn<quint64>("mask");
        QTest::addColumn<quint64>("expected");

        QTest::newRow("linux, all 64 bits") << false << 0 << ~quint64(0) << Q_UINT64_C(0x1ffffffffff);
        // Bit 63 has no Linux row and is lost, while bits 40 and 0 survive.
        QTest::newRow("linux, first, last and a stray bit") << false << 0 << (Q_UINT64_C(1) << 63 | Q_UINT64_C(1) << 40 | 1) << (Q_UINT64_C(1) << 40 | 1);
        QTest::newRow("linux, only stray bits") << false << 0 << (Q_UINT64_C(0xffffff) << 41) << quint64(0);
        QTest::newRow("vendor, all 64 bits") << true << 0 << ~quint64(0) << Q_UINT64_C(0x1fffff);
        QTest::newRow("vendor, strict drops 13") << true << 1 << ~quint64(0) << Q_UINT64_C(0x1fdfff);
        // Only 0x2020 from the low word, bits 5 and 13, are vendor rows; the whole upper half is
        // dropped.
        QTest::newRow("vendor, high word ignored") << true << 0 << (Q_UINT64_C(0xffffffff00000000) | 0x2020) << quint64(0x2020);
        QTest::newRow("empty") << true << 0 << quint64(0) << quint64(0);
    }

    void maskRoundTrip()
    {
        QFETCH(bool, tovralSet);
        QFETCH(int, strictMode);
        QFETCH(quint64, mask);
        QFETCH(quint64, expected);
        QVERIFY(m_root.writeModes(true, strictMode));

        CapabilitiesModel model(tovralSet);
        // The spies are made just before setSelectedMask, so their counts cover only that call and
        // what follows it.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &CapabilitiesModel::selectedMaskChanged);
        model.setSelectedMask(mask);
        QCOMPARE(model.selectedMask(), expected);
        // One selected capability for each set bit of the filtered mask.
        QCOMPARE(model.selectedCapabilities().size(), qPopulationCount(expected));
        // Setting a mask is reported as one model reset, not as per-row dataChanged.
        QCOMPARE(reset.count(), 1);
        QCOMPARE(changed.count(), 1);

        // What the check boxes show is what the mask says.
        for (int row = 0; row < model.rowCount(); ++row) {
            const int number = model.index(row, 1).data().toInt();
            const bool set = expected & (Q_UINT64_C(1) << number);
            QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), int(set ? Qt::Checked : Qt::Unchecked));
        }

        // A second pass over the result is stable.
        model.setSelectedMask(model.selectedMask());
        QCOMPARE(model.selectedMask(), expected);

        model.selectAll();
        QCOMPARE(model.selectedCapabilities().size(), model.rowCount());
        model.deselectAll();
        QCOMPARE(model.selectedMask(), quint64(0));
        // One emission each from the two setSelectedMask calls, selectAll and deselectAll, even
        // when the value does not change. In the empty row all four calls leave the mask at 0 and
        // still count.
        QCOMPARE(changed.count(), 4);
    }

    // Only a check-state edit on the name column is accepted. Any check state other than
    // Qt::Checked, PartiallyChecked included, clears the bit, and checking an already checked row
    // is still accepted.
    void setData_data()
    {
        QTest::addColumn<bool>("selectedBefore");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("selectedAfter");

        const int check = Qt::CheckStateRole;
        QTest::newRow("check") << false << 0 << check << QVariant(int(Qt::Checked)) << true << true;
        QTest::newRow("check again") << true << 0 << check << QVariant(int(Qt::Checked)) << true << true;
        QTest::newRow("uncheck") << true << 0 << check << QVariant(int(Qt::Unchecked)) << true << false;
        QTest::newRow("partially checked deselects") << true << 0 << check << QVariant(int(Qt::PartiallyChecked)) << true << false;
        // A Qt::CheckState enum value in the variant is read the same as its int.
        QTest::newRow("check state enum") << false << 0 << check << QVariant::fromValue(Qt::Checked) << true << true;
        QTest::newRow("digit column refused") << false << 1 << check << QVariant(int(Qt::Checked)) << false << false;
        // A refused edit leaves the bit as it was; here it stays set.
        QTest::newRow("edit role refused") << true << 0 << int(Qt::EditRole) << QVariant(int(Qt::Unchecked)) << false << true;
        QTest::newRow("display role refused") << false << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("x")) << false << false;
    }

    void setData()
    {
        QFETCH(bool, selectedBefore);
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(bool, selectedAfter);

        // Capability 21 is a Linux row under any strict mode, so the modes left by earlier slots
        // do not matter.
        CapabilitiesModel model(false);
        // The rows are reordered by name first, so the edited row is found by its digit rather
        // than by position.
        model.sort(CapabilitiesModel::NameColumn, Qt::DescendingOrder);
        const quint64 bit = Q_UINT64_C(1) << 21;
        model.setSelectedMask(selectedBefore ? bit : 0);
        const QModelIndex target = rowOf(model, 21, column);

        QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy maskChanged(&model, &CapabilitiesModel::selectedMaskChanged);
        // An accepted edit emits selectedMaskChanged even when the bit is already in that state,
        // as in the check again row.
        QCOMPARE(model.setData(target, value, role), accepted);
        QCOMPARE(model.selectedMask(), selectedAfter ? bit : 0);
        QCOMPARE(maskChanged.count(), accepted ? 1 : 0);
        QCOMPARE(dataChanged.count(), accepted ? 1 : 0);
        // dataChanged covers just the edited cell and names only the check-state role.
        if (accepted) {
            const QList<QVariant> arguments = dataChanged.first();
            QCOMPARE(arguments.at(0).toModelIndex(), target);
            QCOMPARE(arguments.at(1).toModelIndex(), target);
            QCOMPARE(arguments.at(2).value<QVector<int>>(), QVector<int>{Qt::CheckStateRole});
        }
        // An invalid index is refused whatever the value and role.
        QVERIFY(!model.setData(QModelIndex(), int(Qt::Checked), Qt::CheckStateRole));
    }

    // The Linux mask 0x10000a00105 holds bits 0, 2, 8, 21, 23 and 40, including the first and last
    // rows. The vendor mask 0x12345 holds bits 0, 2, 6, 8, 9, 13 and 16, all of which have rows
    // with strict mode off.
    void sortKeepsSelection_data()
    {
        QTest::addColumn<bool>("tovralSet");
        QTest::addColumn<quint64>("mask");

        QTest::newRow("linux") << false << Q_UINT64_C(0x10000a00105);
        QTest::newRow("vendor") << true << quint64(0x12345);
    }

    void sortKeepsSelection()
    {
        QFETCH(bool, tovralSet);
        QFETCH(quint64, mask);
        // Strict mode 0 keeps vendor capability 13, which the vendor mask uses.
        QVERIFY(m_root.writeModes(true, 0));

        CapabilitiesModel model(tovralSet);
        model.setSelectedMask(mask);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy maskChanged(&model, &CapabilitiesModel::selectedMaskChanged);

        const struct {
            int column;
            Qt::SortOrder order;
        } steps[] = {{0, Qt::AscendingOrder}, {0, Qt::DescendingOrder}, {1, Qt::DescendingOrder}, {1, Qt::AscendingOrder}};
        for (const auto &step : steps) {
            model.sort(step.column, step.order);
            for (int row = 1; row < model.rowCount(); ++row) {
                const QModelIndex before = model.index(row - 1, step.column);
                const QModelIndex after = model.index(row, step.column);
                // Names are compared in locale-aware order and digits numerically; equal
                // neighbours pass in either direction.
                const int comparison = step.column == 0 ? QString::localeAwareCompare(before.data().toString(), after.data().toString())
                                                        : before.data().toInt() - after.data().toInt();
                QVERIFY2(step.order == Qt::AscendingOrder ? comparison <= 0 : comparison >= 0, qPrintable(before.data().toString()));
            }
            // The selection belongs to capabilities, not rows, so reordering keeps the mask and
            // each check box follows its number.
            QCOMPARE(model.selectedMask(), mask);
            for (int row = 0; row < model.rowCount(); ++row) {
                const bool set = mask & (Q_UINT64_C(1) << model.index(row, 1).data().toInt());
                QCOMPARE(model.index(row, 0).data(Qt::CheckStateRole).toInt(), int(set ? Qt::Checked : Qt::Unchecked));
            }
        }
        // Each sort is reported as one model reset and never as a layout change. Sorting never
        // emits selectedMaskChanged.
        QCOMPARE(reset.count(), 4);
        QCOMPARE(layout.count(), 0);
        QCOMPARE(maskChanged.count(), 0);
        // After the final ascending digit sort, capability 0 is first again.
        QCOMPARE(numbers(model).first(), 0);
    }

    // Columns 2 and -1 name no column, and sort must ignore them without changing the order or
    // emitting anything.
    void sortOnThirdColumnDoesNothing()
    {
        CapabilitiesModel model(false);
        model.sort(CapabilitiesModel::NameColumn, Qt::DescendingOrder);
        const QList<int> before = numbers(model);

        QList<QSignalSpy *> spies;
        // Old-style signal strings pick the exact overloads with parameters; isValid fails the
        // slot if a signature does not exist.
        for (const char *signal : {SIGNAL(modelAboutToBeReset()),
                                   SIGNAL(modelReset()),
                                   SIGNAL(layoutAboutToBeChanged(QList<QPersistentModelIndex>, QAbstractItemModel::LayoutChangeHint)),
                                   SIGNAL(layoutChanged(QList<QPersistentModelIndex>, QAbstractItemModel::LayoutChangeHint)),
                                   SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)),
                                   SIGNAL(selectedMaskChanged())}) {
            // The spies are held as pointers because QSignalSpy cannot be copied into the list;
            // qDeleteAll frees them afterwards.
            spies.append(new QSignalSpy(&model, signal));
            QVERIFY(spies.last()->isValid());
        }
        model.sort(2, Qt::AscendingOrder);
        model.sort(-1, Qt::AscendingOrder);
        for (QSignalSpy *spy : qAsConst(spies)) {
            QCOMPARE(spy->count(), 0);
        }
        qDeleteAll(spies);
        // The order from the earlier descending name sort is kept.
        QCOMPARE(numbers(model), before);
    }

    void flagsAndCells()
    {
        CapabilitiesModel model(false);
        // Mask 1 selects capability 0, whose cells are found by digit.
        model.setSelectedMask(1);
        const QModelIndex name = rowOf(model, 0, 0);
        const QModelIndex digit = rowOf(model, 0, 1);

        // The name cell's flags are compared as a raw integer, so they must match that exact
        // combination; this is the cell that carries the check box.
        QCOMPARE(int(model.flags(name)), 49);
        // The digit cell cannot be checked.
        QCOMPARE(model.flags(digit), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren);
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
        // Row 41 is one past the last Linux row.
        QCOMPARE(model.flags(model.index(41, 0)), Qt::NoItemFlags);

        QCOMPARE(name.data(Qt::CheckStateRole), QVariant(int(Qt::Checked)));
        // Only the name column answers the check-state role.
        QVERIFY(!digit.data(Qt::CheckStateRole).isValid());
        QCOMPARE(digit.data(), QVariant(0));
        // The digit is an int, not text, so views and sorting see a number.
        QCOMPARE(digit.data().userType(), int(QMetaType::Int));
        // Unhandled roles return an invalid variant, EditRole included, so the name offers no text
        // to edit.
        for (int role : {int(Qt::DecorationRole), int(Qt::TextAlignmentRole), int(Qt::FontRole), int(Qt::EditRole)}) {
            QVERIFY(!name.data(role).isValid());
        }
        QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
        // Column 2 lies past the model's two columns.
        QVERIFY(!model.data(model.index(0, 2), Qt::DisplayRole).isValid());
    }

    // Both orientations use the column labels. Section 2 and unhandled roles fall to
    // QAbstractItemModel::headerData, which gives section + 1 for DisplayRole (here 3) and an
    // invalid variant otherwise.
    void headerData_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<Qt::Orientation>("orientation");
        QTest::addColumn<int>("role");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("name") << 0 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Capability"));
        QTest::newRow("digit") << 1 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(QStringLiteral("Digit"));
        QTest::newRow("vertical alike") << 1 << Qt::Vertical << int(Qt::DisplayRole) << QVariant(QStringLiteral("Digit"));
        QTest::newRow("third section: base answer") << 2 << Qt::Horizontal << int(Qt::DisplayRole) << QVariant(3);
        QTest::newRow("other role: base answer") << 0 << Qt::Horizontal << int(Qt::ToolTipRole) << QVariant();
    }

    void headerData()
    {
        QFETCH(int, section);
        QFETCH(Qt::Orientation, orientation);
        QFETCH(int, role);
        QFETCH(QVariant, expected);
        CapabilitiesModel model(false);
        QCOMPARE(model.headerData(section, orientation, role), expected);
    }

    // Vendor tooltips may span lines: those of 8 and 20 hold a newline between their two parts.
    void tooltips_data()
    {
        QTest::addColumn<bool>("tovralSet");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("tooltip");

        QTest::newRow("linux 0") << false << 0
                                 << QStringLiteral(
                                        "In a system with the [_POSIX_CHOWN_RESTRICTED] option defined, this overrides the restriction of changing file "
                                        "ownership and group ownership");
        QTest::newRow("linux 40") << false << 40 << QStringLiteral("Allow checkpoint/restore related operations");
        QTest::newRow("vendor 8, two lines") << true << 8
                                             << QStringLiteral(
                                                    "Allows to create a privileged socket and change its mandatory label.\nPrivileged socket allows "
                                                    "networking by ignoring mandatory policy");
        QTest::newRow("vendor 20") << true << 20
                                   << QStringLiteral(
                                          "Allows to perform operations in a directory with the ccnr attribute set (create, delete, etc.)\non nested "
                                          "files and directories with integrity levels not higher than the integrity level of this directory");
    }

    void tooltips()
    {
        QFETCH(bool, tovralSet);
        QFETCH(int, number);
        QFETCH(QString, tooltip);
        // Strict mode off, so vendor capability 13 has a row and its tooltip is checked too.
        QVERIFY(m_root.writeModes(true, 0));

        CapabilitiesModel model(tovralSet);
        QCOMPARE(rowOf(model, number, 0).data(Qt::ToolTipRole).toString(), tooltip);
        // Every row has its own text, the same in both columns.
        QSet<QString> texts;
        for (int row = 0; row < model.rowCount(); ++row) {
            const QString text = model.index(row, 0).data(Qt::ToolTipRole).toString();
            QCOMPARE(model.index(row, 1).data(Qt::ToolTipRole).toString(), text);
            QVERIFY(!text.isEmpty());
            // The placeholder text is refused outright.
            QVERIFY(text != QLatin1String("This tooltip is under construction"));
            texts.insert(text);
        }
        // The set being as large as the row count means no two rows share a text.
        QCOMPARE(texts.size(), model.rowCount());
    }

    void modelTester_data()
    {
        QTest::addColumn<bool>("tovralSet");
        QTest::newRow("linux") << false;
        QTest::newRow("vendor") << true;
    }

    // QAbstractItemModelTester watches every signal the model sends and turns any inconsistency
    // into a test failure while the edits below run.
    void modelTester()
    {
        QFETCH(bool, tovralSet);
        // Strict mode 1 removes vendor capability 13, so the vendor model runs with a gap in its
        // numbers.
        QVERIFY(m_root.writeModes(true, 1));
        CapabilitiesModel model(tovralSet);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setSelectedMask(0x5555);
        model.sort(0, Qt::DescendingOrder);
        // Row 3 after the descending name sort, whichever capability it holds.
        QVERIFY(model.setData(model.index(3, 0), int(Qt::Checked), Qt::CheckStateRole));
        model.sort(1, Qt::AscendingOrder);
        model.selectAll();
        model.deselectAll();
    }
};

QTEST_GUILESS_MAIN(CapabilitiesModelTest)

#include "capabilitiesmodeltest.moc"
