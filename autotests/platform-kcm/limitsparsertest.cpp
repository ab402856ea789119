// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "limitsparser.h"

#include <QTest>

class LimitsParserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void getItem_data();
    void getItem();
    void missingFilesAreNoError();
};

void LimitsParserTest::getItem_data()
{
    // A null expected value means no limit applies: either the item is unlimited or no line
    // matches.
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QVariant>("expected");

    // "*" of limits.d (12) comes after the one of limits.conf (10).
    QTest::newRow("wildcard, last one wins") << "mail"
                                             << "maxlogins" << QVariant(12);
    // A line naming the user wins over group lines both before and after it.
    QTest::newRow("user beats earlier and later group lines") << "daemon"
                                                              << "maxlogins" << QVariant(2);
    QTest::newRow("exact uid") << "bin"
                               << "maxlogins" << QVariant(7);
    // sys: "@3:3" (group) in limits.conf, "-1" (user) in limits.d.
    QTest::newRow("user unlimited beats group value") << "sys"
                                                      << "maxlogins" << QVariant();
    // A group's unlimited value overrides the "*" wildcard line.
    QTest::newRow("group unlimited beats wildcard") << "games"
                                                    << "maxlogins" << QVariant();
    QTest::newRow("other item") << "games"
                                << "nofile" << QVariant(1024);
    QTest::newRow("later file wins, trailing comment, short line") << "nobody"
                                                                   << "maxlogins" << QVariant(6);
    // root gets 1, not the wildcard's 12, so the wildcard does not apply to root.
    QTest::newRow("root takes only its own line") << "root"
                                                  << "maxlogins" << QVariant(1);
    QTest::newRow("item without lines") << "daemon"
                                        << "maxsyslogins" << QVariant();
    // Item names match regardless of case: MaxLogins finds the maxlogins value.
    QTest::newRow("item case") << "daemon"
                               << "MaxLogins" << QVariant(2);
    // An account with no database entry still gets the wildcard value.
    QTest::newRow("unknown account gets the wildcard") << "no-such-account-x"
                                                       << "maxlogins" << QVariant(12);
}

void LimitsParserTest::getItem()
{
    QFETCH(QString, user);
    QFETCH(QString, item);
    QFETCH(QVariant, expected);

    // The parser takes the main file and the drop-in directory. QFINDTESTDATA finds both next to
    // the test sources.
    LimitsParser parser(QFINDTESTDATA("limits/limits.conf"), QFINDTESTDATA("limits/limits.d"));
    QString errorText;
    QVERIFY(parser.readLimitsConf(errorText));
    QVERIFY(errorText.isEmpty());

    const QVariant value = parser.getItem(user, item);
    // Nullness is compared first. toInt of a null QVariant is 0, so comparing values alone would
    // not tell an unlimited result from 0.
    QCOMPARE(value.isNull(), expected.isNull());
    if (!expected.isNull()) {
        QCOMPARE(value.toInt(), expected.toInt());
    }
}

void LimitsParserTest::missingFilesAreNoError()
{
    // A main file that does not exist and an empty drop-in directory both read without error, and
    // a query then gives null.
    LimitsParser parser(QStringLiteral("/nonexistent/limits.conf"), QFINDTESTDATA("limits/empty.d"));
    QString errorText;
    QVERIFY(parser.readLimitsConf(errorText));
    QVERIFY(errorText.isEmpty());
    QVERIFY(parser.getItem(QStringLiteral("daemon"), QStringLiteral("maxlogins")).isNull());
}

QTEST_GUILESS_MAIN(LimitsParserTest)

#include "limitsparsertest.moc"
