// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The capabilities editor as the administrator uses it: master boxes,
    single ticks, header sorting and the masks handed back.
*/

#include "capabilitiesdialog.h"
#include "capabilitiesmodel.h"
#include "editorfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>

// Drives a CapabilitiesDialog with clicks and keys and checks its master boxes, hex labels and
// masks; each test builds its own dialog.
class CapabilitiesDialogTest : public QObject
{
    Q_OBJECT

private:
    // Writes the modes the dialog reads; init rewrites them before every test.
    StandinRoot m_root;

    // The check box, label and tree view of one half of the dialog.
    struct Half {
        QCheckBox *master;
        QLabel *label;
        QTreeView *view;
    };

    // Object names are the prefix plus a fixed suffix, e.g. linux gives linuxCapsCheckBox; a
    // missing widget comes back as null, which form() checks.
    static Half half(CapabilitiesDialog &dialog, const QString &prefix)
    {
        return {dialog.findChild<QCheckBox *>(prefix + QStringLiteral("CapsCheckBox")),
                dialog.findChild<QLabel *>(prefix + QStringLiteral("CapsLabel")),
                dialog.findChild<QTreeView *>(prefix + QStringLiteral("CapsTreeView"))};
    }

    // Scans every row for the one whose column 1 holds the capability number and returns its
    // column 0 cell, which carries the tick; works in any sort order, and an unknown number gives
    // an invalid index.
    static QModelIndex rowOf(QTreeView *view, int number)
    {
        const QAbstractItemModel *model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toInt() == number) {
                return model->index(row, 0);
            }
        }
        return QModelIndex();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
    }

    void init()
    {
        // Tovral half shown and strict mode off, unless a test writes its own.
        QVERIFY(m_root.writeModes(true, 0));
    }

    void form()
    {
        CapabilitiesDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("CapabilitiesDialog"));
        QCOMPARE(dialog.size(), QSize(711, 565));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Capabilities"));
        for (const QString &prefix : {QStringLiteral("linux"), QStringLiteral("tovral")}) {
            const Half h = half(dialog, prefix);
            QVERIFY(h.master && h.label && h.view);
            QVERIFY(!h.view->rootIsDecorated());
            QVERIFY(h.view->isSortingEnabled());
            QCOMPARE(h.view->header()->sortIndicatorSection(), 0);
            // Masks print as bold hexadecimal; nothing is set yet, so both read 0x0.
            QCOMPARE(h.label->text(), QStringLiteral("<b>0x0</b>"));
            QCOMPARE(h.master->checkState(), Qt::Unchecked);
            // Sorted by name from the start.
            const QString first = h.view->model()->index(0, 0).data().toString();
            const QString second = h.view->model()->index(1, 0).data().toString();
            // Only the first two rows are compared, as a sign of the initial sort by name.
            QVERIFY(QString::localeAwareCompare(first, second) <= 0);
        }
    }

    void masterBox_data()
    {
        QTest::addColumn<quint64>("linuxMask");
        QTest::addColumn<Qt::CheckState>("state");
        QTest::addColumn<QString>("label");
        // Master box states after each click, starting from the mask.
        QTest::addColumn<QList<Qt::CheckState>>("afterClicks");
        QTest::addColumn<QStringList>("labelsAfterClicks");

        // 41 bits, 0 to 40, one per Linux row.
        const QString all = QStringLiteral("<b>0x1ffffffffff</b>");
        const QString none = QStringLiteral("<b>0x0</b>");
        QTest::newRow("none") << quint64(0) << Qt::Unchecked << none << QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked} << QStringList{all, none};
        // 0x5 sets bits 0 and 2, some but not all, so partial; a click from partial checks
        // everything rather than clearing.
        QTest::newRow("some") << quint64(0x5) << Qt::PartiallyChecked << QStringLiteral("<b>0x5</b>")
                              << QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked} << QStringList{all, none, all};
        // All 64 bits go in, but only the 41 known ones are kept, so the label reads the full
        // 41-bit value.
        QTest::newRow("all, stray bits dropped") << ~quint64(0) << Qt::Checked << all << QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked}
                                                 << QStringList{none, all};
    }

    void masterBox()
    {
        QFETCH(quint64, linuxMask);
        QFETCH(Qt::CheckState, state);
        QFETCH(QString, label);
        QFETCH(QList<Qt::CheckState>, afterClicks);
        QFETCH(QStringList, labelsAfterClicks);

        CapabilitiesDialog dialog;
        dialog.setMasks(linuxMask, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Half linux = half(dialog, QStringLiteral("linux"));
        QCOMPARE(linux.master->checkState(), state);
        QCOMPARE(linux.label->text(), label);

        for (int i = 0; i < afterClicks.size(); ++i) {
            clickBox(linux.master);
            QCOMPARE(linux.master->checkState(), afterClicks.at(i));
            QCOMPARE(linux.label->text(), labelsAfterClicks.at(i));
        }
        // The mask follows the last master state: every bit or none.
        QCOMPARE(dialog.linuxMask(), afterClicks.last() == Qt::Checked ? Q_UINT64_C(0x1ffffffffff) : quint64(0));
        // Changes in the Linux half leave the Tovral mask at zero.
        QCOMPARE(half(dialog, QStringLiteral("tovral")).label->text(), QStringLiteral("<b>0x0</b>"));
    }

    void rowTicksFollowMasterBox()
    {
        CapabilitiesDialog dialog;
        dialog.setMasks(0, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Half vendor = half(dialog, QStringLiteral("tovral"));

        // A click on a row's check box, then Space on another row.
        clickCheckIndicator(vendor.view, rowOf(vendor.view, 4));
        QCOMPARE(vendor.label->text(), QStringLiteral("<b>0x10</b>"));
        QCOMPARE(vendor.master->checkState(), Qt::PartiallyChecked);
        // Space toggles the current row only once the view has focus.
        vendor.view->setFocus();
        vendor.view->setCurrentIndex(rowOf(vendor.view, 20));
        QTest::keyClick(vendor.view, Qt::Key_Space);
        // Row 20 adds 1 << 20 = 0x100000, giving 0x100010.
        QCOMPARE(vendor.label->text(), QStringLiteral("<b>0x100010</b>"));
        QCOMPARE(dialog.tovralMask(), quint32(0x100010));

        // Ticking the remaining rows one by one ends with a checked master box.
        for (int number = 0; number <= 20; ++number) {
            if (number != 4 && number != 20) {
                clickCheckIndicator(vendor.view, rowOf(vendor.view, number));
            }
        }
        QCOMPARE(vendor.master->checkState(), Qt::Checked);
        QCOMPARE(dialog.tovralMask(), quint32(0x1fffff));
        // Clearing any one row drops the master back to partial.
        clickCheckIndicator(vendor.view, rowOf(vendor.view, 0));
        QCOMPARE(vendor.master->checkState(), Qt::PartiallyChecked);
        // Ticks in the Tovral half never touch the Linux mask.
        QCOMPARE(dialog.linuxMask(), quint64(0));
    }

    void headerSortKeepsTicks()
    {
        CapabilitiesDialog dialog;
        // Bits 0, 5, 10, 39 and 40, spread out so ticks lost or moved by sorting would show.
        const quint64 mask = Q_UINT64_C(0x18000000421);
        dialog.setMasks(mask, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const Half linux = half(dialog, QStringLiteral("linux"));
        QHeaderView *header = linux.view->header();

        // Middle of the number column's header section, in header viewport coordinates.
        const QPoint digitSection(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, digitSection);
        QCOMPARE(header->sortIndicatorSection(), 1);
        const QAbstractItemModel *model = linux.view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const int number = model->index(row, 1).data().toInt();
            // The direction after one click is not fixed, so both are accepted: ascending, row n
            // holds number n; descending, 40 - n over the 41 rows.
            QCOMPARE(number, header->sortIndicatorOrder() == Qt::AscendingOrder ? row : 40 - row);
            const bool set = mask & (Q_UINT64_C(1) << number);
            // Each row's tick must still match its own bit after the rows moved.
            QCOMPARE(model->index(row, 0).data(Qt::CheckStateRole).toInt(), int(set ? Qt::Checked : Qt::Unchecked));
        }
        QCOMPARE(dialog.linuxMask(), mask);
        QCOMPARE(linux.master->checkState(), Qt::PartiallyChecked);
    }

    void vendorHalf_data()
    {
        QTest::addColumn<bool>("tovralEnabled");
        QTest::addColumn<int>("strictMode");
        QTest::addColumn<quint32>("tovralMask");
        QTest::addColumn<quint32>("expected");

        // Tovral keeps 21 bits, so 0xffffffff comes back as 0x1fffff.
        QTest::newRow("shown") << true << 0 << quint32(0xffffffff) << quint32(0x1fffff);
        QTest::newRow("hidden, mask still passes") << false << 0 << quint32(0xffffffff) << quint32(0x1fffff);
        // Hidden with strict mode clears bit 13 (0x2000) as well: 0x1fffff becomes 0x1fdfff.
        QTest::newRow("hidden, strict") << false << 1 << quint32(0xffffffff) << quint32(0x1fdfff);
        // 0x102401 is bits 0, 10, 13 and 20; without strict mode bit 13 stays.
        QTest::newRow("hidden, some bits") << false << 0 << quint32(0x102401) << quint32(0x102401);
    }

    void vendorHalf()
    {
        QFETCH(bool, tovralEnabled);
        QFETCH(int, strictMode);
        QFETCH(quint32, tovralMask);
        QFETCH(quint32, expected);
        QVERIFY(m_root.writeModes(tovralEnabled, strictMode));

        CapabilitiesDialog dialog;
        // 0xfe0000000003 has bits 41 to 47 beyond the Linux rows plus bits 0 and 1, so only 0x3
        // remains.
        dialog.setMasks(Q_UINT64_C(0xfe0000000003), tovralMask);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QGroupBox *box = dialog.findChild<QGroupBox *>(QStringLiteral("tovralGroupBox"));
        QVERIFY(box);
        // The Linux group box shows in every row, the Tovral one only when enabled.
        QCOMPARE(box->isVisible(), tovralEnabled);
        QVERIFY(dialog.findChild<QGroupBox *>(QStringLiteral("linuxGroupBox"))->isVisible());

        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.tovralMask(), expected);
        QCOMPARE(dialog.linuxMask(), Q_UINT64_C(0x3));
    }
};

QTEST_MAIN(CapabilitiesDialogTest)

#include "capabilitiesdialogtest.moc"
