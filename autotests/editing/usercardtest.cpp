// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The user card's HTML: which rows each system gets and in which order,
    the picture, and values that must print as text.
*/

#include "usercard.h"

#include <KLocalizedString>

#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>

namespace
{
using Rows = QVector<QPair<QString, QString>>;

// The table's rows as label and value, the HTML of each cell as it stands.
Rows rowsOf(const QString &html)
{
    Rows rows;
    // Non-greedy groups keep each match within one row; the label is the first cell's text before
    // its closing colon. Without dot-matches-newline, a row split across lines is not found. The
    // static pattern is compiled once for all calls.
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?):</td><td>(.*?)</td></tr>"));
    // globalMatch walks matches left to right, so rows come back in document order.
    auto it = row.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        rows.append({match.captured(1), match.captured(2)});
    }
    return rows;
}

// Labels alone, in order, for comparison with an expected list.
QStringList labelsOf(const Rows &rows)
{
    QStringList labels;
    for (const auto &row : rows) {
        labels.append(row.first);
    }
    return labels;
}

// Values for the rows every card has; levels, categories, integrity and capabilities stay unset,
// so the card of these values has only alwaysFirst plus Failed logins and Kiosk mode, twelve rows.
UserCardValues sample()
{
    UserCardValues values;
    // Trailing commas check that User takes only the part before the first comma while GECOS keeps
    // the whole field.
    values.gecos = QStringLiteral("Fiona Full,Room 12,,");
    values.login = QStringLiteral("fiona");
    values.uid = 1001;
    values.primaryGroup = QStringLiteral("users");
    values.home = QStringLiteral("/home/fiona");
    values.shell = QStringLiteral("/bin/bash");
    values.groups = QStringLiteral("users,morvel-admin");
    values.lastLogin = QStringLiteral("14/11/2023 22:13");
    values.status = QStringLiteral("Active");
    values.failedLogins = QStringLiteral("1/5");
    values.kiosk = QStringLiteral("Disabled");
    return values;
}

// The ten rows that open every card, in this order, whatever the modes.
const QStringList alwaysFirst = {QStringLiteral("User"),
                                 QStringLiteral("Login"),
                                 QStringLiteral("UID"),
                                 QStringLiteral("Primary group"),
                                 QStringLiteral("Home path"),
                                 QStringLiteral("Shell"),
                                 QStringLiteral("GECOS"),
                                 QStringLiteral("Groups"),
                                 QStringLiteral("Last login"),
                                 QStringLiteral("Account status")};
}

class UserCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        KLocalizedString::setLanguages({QStringLiteral("en_US")});
    }

    // Each flag sets one optional value; middle lists the rows it should add between Account
    // status and Failed logins, in the order levels, categories, integrity, capabilities.
    void rowsForModes_data()
    {
        QTest::addColumn<bool>("labels");
        QTest::addColumn<bool>("integrity");
        QTest::addColumn<bool>("capabilities");
        QTest::addColumn<QStringList>("middle");

        const QString levels = QStringLiteral("Confidentiality levels");
        const QString categories = QStringLiteral("Categories");
        const QString integrityLevel = QStringLiteral("Integrity level");
        const QString caps = QStringLiteral("Capabilities");
        QTest::newRow("every feature") << true << true << true << QStringList{levels, categories, integrityLevel, caps};
        QTest::newRow("labels without integrity levels") << true << false << true << QStringList{levels, categories, caps};
        QTest::newRow("integrity levels only") << false << true << true << QStringList{integrityLevel, caps};
        QTest::newRow("no labels") << false << false << true << QStringList{caps};
        QTest::newRow("edition without capabilities") << false << false << false << QStringList{};
    }

    void rowsForModes()
    {
        QFETCH(bool, labels);
        QFETCH(bool, integrity);
        QFETCH(bool, capabilities);
        QFETCH(QStringList, middle);

        UserCardValues values = sample();
        if (labels) {
            values.levels = QStringLiteral("Minimal: <b>Open</b>, maximal: <b>Secret</b>");
            // An empty minimal part still yields a Categories row whenever labels is set.
            values.categories = QStringLiteral("Minimal: <b></b>, maximal: <b>Finance</b>");
        }
        if (integrity) {
            values.integrity = QStringLiteral("63 - High");
        }
        if (capabilities) {
            values.capabilities = QStringLiteral("Linux: <b>0x3000</b>");
        }
        const Rows rows = rowsOf(userCardHtml(values));
        // E.g. for labels without integrity levels: the ten fixed labels, then Confidentiality
        // levels, Categories and Capabilities, then Failed logins and Kiosk mode.
        const QStringList expected = alwaysFirst + middle + QStringList{QStringLiteral("Failed logins"), QStringLiteral("Kiosk mode")};
        QCOMPARE(labelsOf(rows), expected);
        // The summaries keep their markup.
        for (const auto &row : rows) {
            if (row.first == QLatin1String("Capabilities")) {
                QCOMPARE(row.second, QStringLiteral("Linux: <b>0x3000</b>"));
            }
            if (row.first == QLatin1String("Confidentiality levels")) {
                QCOMPARE(row.second, *values.levels);
            }
        }
    }

    void values()
    {
        // Positions follow alwaysFirst: 0 User, 1 Login, 2 UID, 6 GECOS, 7 Groups; uid 1001 must
        // print in decimal.
        const Rows rows = rowsOf(userCardHtml(sample()));
        QCOMPARE(rows.at(0).second, QStringLiteral("Fiona Full"));
        QCOMPARE(rows.at(1).second, QStringLiteral("fiona"));
        QCOMPARE(rows.at(2).second, QStringLiteral("1001"));
        QCOMPARE(rows.at(6).second, QStringLiteral("Fiona Full,Room 12,,"));
        QCOMPARE(rows.at(7).second, QStringLiteral("users,morvel-admin"));
    }

    void picture_data()
    {
        QTest::addColumn<bool>("hasPicture");
        QTest::newRow("with picture") << true;
        QTest::newRow("without picture") << false;
    }

    void picture()
    {
        QFETCH(bool, hasPicture);
        UserCardValues values = sample();
        values.hasPicture = hasPicture;
        const QString html = userCardHtml(values);
        // The picture paragraph sits between the title and the table, and only when hasPicture is
        // set.
        const QString picturePiece = QStringLiteral("<p align=\"center\"><img width=64 height=64 src=\"icon://user.png\"></p><br>");
        const QString head = QStringLiteral("<body><h2 align = \"center\">User card</h2><br>");
        QCOMPARE(html.startsWith(head + (hasPicture ? picturePiece : QString()) + QStringLiteral("<table align = \"center\">")), true);
        QVERIFY(html.endsWith(QStringLiteral("</table></body>")));
        // The src used in picturePiece and this exported name must agree.
        QCOMPARE(userCardPictureName, QStringLiteral("icon://user.png"));
    }

    // Text the account's owner may set prints as text, never as markup.
    void plainValuesEscaped_data()
    {
        QTest::addColumn<QString>("gecos");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("status");
        // Expected text in this order; User is the GECOS part before the first comma and GECOS the
        // whole field.
        QTest::addColumn<QStringList>("printed"); // User, Login, GECOS, status

        QTest::newRow("image and link in the full name")
            << QStringLiteral("<img src=\"http://x/y.png\"><a href=\"http://evil\">Boss</a>,1,2,3")
            << QStringLiteral("eve") << QStringLiteral("Active")
            << QStringList{QStringLiteral("<img src=\"http://x/y.png\"><a href=\"http://evil\">Boss</a>"),
                           QStringLiteral("eve"),
                           QStringLiteral("<img src=\"http://x/y.png\"><a href=\"http://evil\">Boss</a>,1,2,3"),
                           QStringLiteral("Active")};
        // Text already written as entities must show those entities literally, so it has to be
        // escaped again rather than passed through as HTML.
        QTest::newRow("entities and ampersands") << QStringLiteral("A &amp; B &lt;b&gt;,,,") << QStringLiteral("ab") << QStringLiteral("Locked")
                                                 << QStringList{QStringLiteral("A &amp; B &lt;b&gt;"), QStringLiteral("ab"),
                                                                QStringLiteral("A &amp; B &lt;b&gt;,,,"), QStringLiteral("Locked")};
        // %1 and %2 must survive, so owner text must never serve as a format string for
        // placeholder substitution.
        QTest::newRow("placeholders") << QStringLiteral("%1 %2,,,") << QStringLiteral("p") << QStringLiteral("%1")
                                      << QStringList{QStringLiteral("%1 %2"), QStringLiteral("p"), QStringLiteral("%1 %2,,,"), QStringLiteral("%1")};
        // Closing tags in a value would end the table early unless escaped; the row count check
        // below catches that.
        QTest::newRow("table cells closed early") << QStringLiteral("</td></tr></table><h1>Fired</h1>") << QStringLiteral("x")
                                                  << QStringLiteral("Active")
                                                  << QStringList{QStringLiteral("</td></tr></table><h1>Fired</h1>"), QStringLiteral("x"),
                                                                 QStringLiteral("</td></tr></table><h1>Fired</h1>"), QStringLiteral("Active")};
    }

    void plainValuesEscaped()
    {
        QFETCH(QString, gecos);
        QFETCH(QString, login);
        QFETCH(QString, status);
        QFETCH(QStringList, printed);

        UserCardValues values = sample();
        values.gecos = gecos;
        values.login = login;
        values.status = status;
        // Failed logins is given as markup here; unlike the owner-set values it must stay markup,
        // as checked at the end.
        values.failedLogins = QStringLiteral("<b><font color=\"red\">3</font></b>/3");
        const QString html = userCardHtml(values);

        // Rendered, the document shows the values letter for letter.
        QTextDocument document;
        // Rendering turns escaped text back into its letters, so the plain text must contain each
        // value unchanged.
        document.setHtml(html);
        const QString text = document.toPlainText();
        for (const QString &value : printed) {
            QVERIFY2(text.contains(value), qPrintable(value + QLatin1String(" not in: ") + text));
        }
        // Twelve rows, as for sample(): injected closing tags neither end the table nor add rows.
        QCOMPARE(rowsOf(html).size(), alwaysFirst.size() + 2);
        // No markup got in: the only image is the picture, there is no link,
        // and the only heading is the title; the failed-login count stays red.
        QVERIFY(!html.contains(QLatin1String("<img")));
        QVERIFY(!html.contains(QLatin1String("<a ")));
        // Only the title's h2 tag counts; an escaped h1 no longer starts a tag.
        QCOMPARE(html.count(QLatin1String("<h")), 1);
        QVERIFY(html.contains(QLatin1String("<b><font color=\"red\">3</font></b>/3")));
        // That markup renders as 3/3, showing its tags were read as formatting.
        QVERIFY(text.contains(QLatin1String("3/3")));
    }
};

QTEST_MAIN(UserCardTest)

#include "usercardtest.moc"
