// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The removal confirmation: the force box follows the remove-home box and
    keeps its mark while greyed out; Yes, No and closing the window.
*/

#include "removeuserdialog.h"
#include "editorfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>

// Checks RemoveUserDialog, a Yes/No confirmation with a description label and two check boxes,
// remove home and force. form() checks the static layout and that setDescription replaces the
// label text. boxes() replays a scripted sequence of clicks, accepts with Yes, and compares
// removeHome(), force() and whether the force box is enabled. answers() runs the dialog modally
// and checks the exec() result for each way of leaving it.
class RemoveUserDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void form()
    {
        RemoveUserDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("RemoveUserDialog"));
        QCOMPARE(dialog.size(), QSize(430, 132));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Remove user"));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("descriptionLabel"));
        // The label shows three dots until setDescription replaces its text.
        QCOMPARE(label->text(), QStringLiteral("..."));
        dialog.setDescription(QStringLiteral("Remove \"ann\"?"));
        QCOMPARE(label->text(), QStringLiteral("Remove \"ann\"?"));
        auto *box = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        // Only Yes and No are offered, so the tests press those rather than Ok or Cancel.
        QCOMPARE(box->standardButtons(), QDialogButtonBox::Yes | QDialogButtonBox::No);
    }

    void boxes_data()
    {
        // clicks lists the boxes to click in order: home means removeHomeCheckBox, and any other
        // entry means forceCheckBox.
        QTest::addColumn<QByteArrayList>("clicks");
        QTest::addColumn<bool>("removeHome");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("forceEnabled");

        QTest::newRow("untouched") << QByteArrayList{} << false << false << false;
        // A click on the greyed force box is ignored, so it stays unticked.
        QTest::newRow("force is greyed out at first") << QByteArrayList{"force"} << false << false << false;
        QTest::newRow("home enables force") << QByteArrayList{"home"} << true << false << true;
        QTest::newRow("home and force") << QByteArrayList{"home", "force"} << true << true << true;
        QTest::newRow("home off again disables force") << QByteArrayList{"home", "home"} << false << false << false;
        // Unticking home greys force but leaves its mark, and force() still returns true.
        QTest::newRow("force keeps its mark while disabled") << QByteArrayList{"home", "force", "home"} << false << true << false;
        // Ticking home again enables force with the earlier mark still set.
        QTest::newRow("and shows it again") << QByteArrayList{"home", "force", "home", "home"} << true << true << true;
        QTest::newRow("force cleared") << QByteArrayList{"home", "force", "force"} << true << false << true;
    }

    void boxes()
    {
        QFETCH(QByteArrayList, clicks);
        QFETCH(bool, removeHome);
        QFETCH(bool, force);
        QFETCH(bool, forceEnabled);

        RemoveUserDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *home = dialog.findChild<QCheckBox *>(QStringLiteral("removeHomeCheckBox"));
        auto *forceBox = dialog.findChild<QCheckBox *>(QStringLiteral("forceCheckBox"));
        for (const QByteArray &click : clicks) {
            clickBox(click == "home" ? home : forceBox);
        }
        QCOMPARE(forceBox->isEnabled(), forceEnabled);
        clickButton(dialog, QDialogButtonBox::Yes);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.removeHome(), removeHome);
        QCOMPARE(dialog.force(), force);
    }

    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");

        QTest::newRow("yes") << QStringLiteral("yes") << int(QDialog::Accepted);
        QTest::newRow("no") << QStringLiteral("no") << int(QDialog::Rejected);
        QTest::newRow("escape") << QStringLiteral("escape") << int(QDialog::Rejected);
        QTest::newRow("window closed") << QStringLiteral("close") << int(QDialog::Rejected);
    }

    void answers()
    {
        QFETCH(QString, how);
        QFETCH(int, result);

        RemoveUserDialog dialog;
        // A zero-delay timer fires once exec() has entered its event loop, so the answer reaches a
        // running modal dialog. The captured references stay valid because exec() returns before
        // this slot ends.
        QTimer::singleShot(0, &dialog, [&] {
            if (how == QLatin1String("yes")) {
                clickButton(dialog, QDialogButtonBox::Yes);
            } else if (how == QLatin1String("no")) {
                clickButton(dialog, QDialogButtonBox::No);
            } else if (how == QLatin1String("escape")) {
                // Escape rejects a QDialog, as does close() below.
                QTest::keyClick(&dialog, Qt::Key_Escape);
            } else {
                dialog.close();
            }
        });
        // exec() returns the result code, Accepted or Rejected, compared here as an int.
        QCOMPARE(dialog.exec(), result);
    }
};

QTEST_MAIN(RemoveUserDialogTest)

#include "removeuserdialogtest.moc"
