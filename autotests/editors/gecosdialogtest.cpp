// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The GECOS editor: reading a comment field into five parts and joining
    them back, and what a person may type.
*/

#include "gecosdialog.h"
#include "editorfixture.h"

#include <QLineEdit>
#include <QTimer>

namespace
{
// Object names of the five line edits in the order name, room, work phone, home phone, other;
// typedFields picks an edit by its position here.
const char *const fieldNames[] = {"fullNameLineEdit", "roomLineEdit", "workPhoneLineEdit", "homePhoneLineEdit", "otherLineEdit"};
}

class GecosDialogTest : public QObject
{
    Q_OBJECT

private:
    // Reads the five edits' texts in fieldNames order, for comparison with a row's expected list.
    static QStringList fields(GecosDialog &dialog)
    {
        QStringList texts;
        for (const char *name : fieldNames) {
            texts.append(dialog.findChild<QLineEdit *>(QLatin1String(name))->text());
        }
        return texts;
    }

private Q_SLOTS:
    void form()
    {
        GecosDialog dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("GecosDialog"));
        QCOMPARE(dialog.size(), QSize(383, 258));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("GECOS"));
        QVERIFY(dialog.isModal());
        for (const char *name : fieldNames) {
            QVERIFY2(dialog.findChild<QLineEdit *>(QLatin1String(name)), name);
        }
    }

    // Four parts mean no home phone. With more than five parts, everything after the fourth comma
    // goes into other as it is; otherwise each part is simplified. Joining always writes at least
    // three commas and leaves out an empty home phone unless other contains a comma.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown"); // name, room, work, home, other
        QTest::addColumn<QString>("joined");

        const QString empty;
        QTest::newRow("five parts")
            << QStringLiteral("Ann Lee,12,555-1,555-2,note")
            << QStringList{QStringLiteral("Ann Lee"), QStringLiteral("12"), QStringLiteral("555-1"), QStringLiteral("555-2"), QStringLiteral("note")}
            << QStringLiteral("Ann Lee,12,555-1,555-2,note");
        QTest::newRow("four parts: no home phone") << QStringLiteral(
            "Ann,12,555-1,note") << QStringList{QStringLiteral("Ann"), QStringLiteral("12"), QStringLiteral("555-1"), empty, QStringLiteral("note")}
                                                   << QStringLiteral("Ann,12,555-1,note");
        QTest::newRow("one part") << QStringLiteral("Ann") << QStringList{QStringLiteral("Ann"), empty, empty, empty, empty} << QStringLiteral("Ann,,,");
        QTest::newRow("empty") << QString() << QStringList{empty, empty, empty, empty, empty} << QStringLiteral(",,,");
        QTest::newRow("two parts") << QStringLiteral("Ann,12") << QStringList{QStringLiteral("Ann"), QStringLiteral("12"), empty, empty, empty}
                                   << QStringLiteral("Ann,12,,");
        QTest::newRow("five parts, empty home phone left out")
            << QStringLiteral("Ann,12,555-1,,note")
            << QStringList{QStringLiteral("Ann"), QStringLiteral("12"), QStringLiteral("555-1"), empty, QStringLiteral("note")}
            << QStringLiteral("Ann,12,555-1,note");
        QTest::newRow("seven parts")
            << QStringLiteral("Ann,12,555-1,555-2,a,b,c")
            << QStringList{QStringLiteral("Ann"), QStringLiteral("12"), QStringLiteral("555-1"), QStringLiteral("555-2"), QStringLiteral("a,b,c")}
            << QStringLiteral("Ann,12,555-1,555-2,a,b,c");
        // Leaving the empty home phone out here would make "a" the home
        // phone when the text is read again.
        QTest::newRow("seven parts, empty home phone kept")
            << QStringLiteral("Ann,12,555-1,,a,b,c")
            << QStringList{QStringLiteral("Ann"), QStringLiteral("12"), QStringLiteral("555-1"), empty, QStringLiteral("a,b,c")}
            << QStringLiteral("Ann,12,555-1,,a,b,c");
        QTest::newRow("blanks simplified")
            << QStringLiteral("  Ann   Lee ,\t12 , 555  1,  ,x  y")
            << QStringList{QStringLiteral("Ann Lee"), QStringLiteral("12"), QStringLiteral("555 1"), empty, QStringLiteral("x y")}
            << QStringLiteral("Ann Lee,12,555 1,x y");
        QTest::newRow("tail kept as it is, then simplified")
            << QStringLiteral("A,B,C,D, e ,  f")
            << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral(" e ,  f")}
            << QStringLiteral("A,B,C,D,e , f");
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        QFETCH(QString, joined);

        GecosDialog dialog;
        // A six-part text first fills every field, so each row also checks that setGecos clears
        // what it does not set.
        dialog.setGecos(QStringLiteral("old,old,old,old,old,old"));
        dialog.setGecos(text);
        QCOMPARE(fields(dialog), shown);
        QCOMPARE(dialog.gecos(), joined);

        // The joined text reads back as the same fields.
        GecosDialog again;
        again.setGecos(joined);
        QStringList simplified;
        for (const QString &field : shown) {
            simplified.append(field.simplified());
        }
        QCOMPARE(fields(again), simplified);
        QCOMPARE(again.gecos(), joined);
    }

    // A blanks-only home phone still counts as present and keeps its empty part. Commas typed into
    // any field are dropped by the edit, so "1,2" arrives as 12 and "a,,b" as ab, and the empty
    // home phone is then left out again.
    void typedFields_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("joined");

        QTest::newRow("blanks only in the home phone stay a part") << 3 << QStringLiteral("   ") << QStringLiteral("Ann,12,555-1,,note");
        QTest::newRow("comma refused in the name") << 0 << QStringLiteral("Lee, Ann") << QStringLiteral("Lee Ann,12,555-1,note");
        QTest::newRow("comma refused in the home phone") << 3 << QStringLiteral("1,2") << QStringLiteral("Ann,12,555-1,12,note");
        QTest::newRow("comma refused in other") << 4 << QStringLiteral("a,,b") << QStringLiteral("Ann,12,555-1,ab");
        QTest::newRow("doubled blanks simplified") << 1 << QStringLiteral(" 4  B ") << QStringLiteral("Ann,4 B,555-1,note");
    }

    void typedFields()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, joined);

        GecosDialog dialog;
        // Four parts, so the home phone starts empty.
        dialog.setGecos(QStringLiteral("Ann,12,555-1,note"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *edit = dialog.findChild<QLineEdit *>(QLatin1String(fieldNames[field]));
        // The click gives the edit focus so the key clicks reach it; selectAll makes the typing
        // replace the old text.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        // The edit refused each comma as it was typed.
        QVERIFY(!edit->text().contains(QLatin1Char(',')));
        // Accepts through the button box as a person would; the joined text is read afterwards.
        clickButton(dialog, QDialogButtonBox::Ok);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.gecos(), joined);
    }

    void execSelectsFullName_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("ok") << true;
        QTest::newRow("cancel") << false;
    }

    // exec runs its own event loop, so the zero-delay timer fires inside it. The timer records
    // whether the full name edit has focus with its whole text selected, then presses a button so
    // exec returns.
    void execSelectsFullName()
    {
        QFETCH(bool, accept);
        GecosDialog dialog;
        dialog.setGecos(QStringLiteral("Ann Lee,12"));
        auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fullNameLineEdit"));
        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            checked = dialog.focusWidget() == name && name->selectedText() == QLatin1String("Ann Lee");
            clickButton(dialog, accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        });
        QCOMPARE(dialog.exec(), int(accept ? QDialog::Accepted : QDialog::Rejected));
        // Checked after exec, since a QVERIFY failing inside the lambda would only return from the
        // lambda.
        QVERIFY(checked);
    }
};

QTEST_MAIN(GecosDialogTest)

#include "gecosdialogtest.moc"
