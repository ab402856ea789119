// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userutils.h"

#ifdef HAVE_HELPER_RULE
#include "argumentcheck.h"
#endif

#include <QTest>
#include <QValidator>

// Runs the user-name and GECOS validators that UserUtils builds against tables of inputs: each
// data function fills rows of text and expected outcome, and QTest calls the matching test
// function once per row. The user-name test also checks that the validator is parented to the
// object passed in, and that UserUtils::isValidUserName is true exactly when the validator answers
// Acceptable. When HAVE_HELPER_RULE is defined, it further demands the same verdict from
// ArgumentCheck::isValidAccountName. The GECOS test only tells Acceptable from Invalid.
class ValidatorsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userName_data();
    void userName();
    void gecos_data();
    void gecos();
};

void ValidatorsTest::userName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // The expected column is int, so each QValidator::State is stored as an int; QTest checks
    // every streamed value's type against its column.
    const int ok = QValidator::Acceptable;
    const int bad = QValidator::Invalid;
    // An empty name counts as still being typed rather than refused, so the field can be cleared;
    // isValidUserName still reports it as not valid, since only Acceptable maps to true.
    QTest::newRow("empty is still being typed") << QString() << int(QValidator::Intermediate);
    QTest::newRow("plain") << "alice" << ok;
    QTest::newRow("digits, dot, dash, underscore, dollar") << "a.b-c_d9$" << ok;
    // Digits alone are refused, while a single letter among them is enough to pass.
    QTest::newRow("all digits") << "1234" << bad;
    QTest::newRow("digits and a letter") << "1234a" << ok;
    QTest::newRow("tag character outside the basic plane") << QString(QStringLiteral("root") + QString::fromUcs4(U"\U000E0041")) << bad;
    QTest::newRow("private use outside the basic plane") << QString(QStringLiteral("a") + QString::fromUcs4(U"\U000F0001")) << bad;
    QTest::newRow("private use") << QStringLiteral("a\ue000") << bad;
    QTest::newRow("unassigned") << QStringLiteral("a\u0378") << bad;
    QTest::newRow("letter outside the basic plane") << QString(QStringLiteral("a") + QString::fromUcs4(U"\U00010400")) << ok;
    // These two rows and the two below expect the limit in UTF-8 bytes, not characters: 32 ASCII
    // letters pass and 33 fail, just as 16 two-byte letters pass and 17 fail.
    QTest::newRow("32 bytes") << QString(32, QLatin1Char('a')) << ok;
    QTest::newRow("33 bytes") << QString(33, QLatin1Char('a')) << bad;
    // 16 two-byte characters are 32 bytes; 17 are 34.
    QTest::newRow("32 bytes of UTF-8") << QString(16, QChar(0x00e9)) << ok;
    QTest::newRow("34 bytes of UTF-8") << QString(17, QChar(0x00e9)) << bad;
    // A dot is allowed inside a name, but a name made only of dots is not.
    QTest::newRow("dot") << "." << bad;
    QTest::newRow("dot dot") << ".." << bad;
    // A dash is refused only at the start; at the end it passes.
    QTest::newRow("leading dash") << "-R" << bad;
    QTest::newRow("inner dash") << "a-" << ok;
    QTest::newRow("colon") << "a:b" << bad;
    QTest::newRow("comma") << "a,b" << bad;
    QTest::newRow("slash") << "a/b" << bad;
    // Every kind of separator is refused, from ASCII whitespace through the no-break space to
    // control and format characters.
    QTest::newRow("space") << "a b" << bad;
    QTest::newRow("tab") << "a\tb" << bad;
    QTest::newRow("newline") << "a\nb" << bad;
    QTest::newRow("no-break space") << QStringLiteral("a\u00a0b") << bad;
    QTest::newRow("control") << QStringLiteral("a\u0001b") << bad;
    QTest::newRow("format character") << QStringLiteral("a\u200eb") << bad;
}

void ValidatorsTest::userName()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    // The validator is parented to this stack object, so it is destroyed with it at the end of
    // each row.
    QObject owner;
    QValidator *validator = UserUtils::createUserNameValidator(&owner);
    QCOMPARE(validator->parent(), &owner);
    QString input = text;
    // The cursor sits after the last character, as after typing; validate may change its
    // arguments, so it gets a copy and text stays intact for isValidUserName.
    int pos = input.size();
    QCOMPARE(int(validator->validate(input, pos)), expected);
    QCOMPARE(UserUtils::isValidUserName(text), expected == QValidator::Acceptable);
#ifdef HAVE_HELPER_RULE
    // The page must refuse exactly what the root helper refuses.
    QCOMPARE(UserUtils::isValidUserName(text), ArgumentCheck::isValidAccountName(text));
#endif
}

void ValidatorsTest::gecos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("acceptable");

    // Unlike a user name, an empty GECOS field is acceptable.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("five fields") << "Alice Doe,Room 1,123,456,other" << true;
    QTest::newRow("non-ASCII") << QStringLiteral("J\u00fcrgen M\u00fcller") << true;
    // Colons, every kind of line break and NUL must be refused.
    QTest::newRow("colon") << "Alice:Doe" << false;
    QTest::newRow("newline") << "Alice\nroot::0:0::/:/bin/sh" << false;
    QTest::newRow("carriage return") << "Alice\r" << false;
    QTest::newRow("line separator") << QStringLiteral("Alice\u2028") << false;
    QTest::newRow("NUL") << QString(QChar(0)) << false;
}

void ValidatorsTest::gecos()
{
    QFETCH(QString, text);
    QFETCH(bool, acceptable);

    QObject owner;
    QValidator *validator = UserUtils::createGecosValidator(&owner);
    QString input = text;
    // Only the returned state is checked, so the cursor position does not matter here.
    int pos = 0;
    QCOMPARE(validator->validate(input, pos), acceptable ? QValidator::Acceptable : QValidator::Invalid);
}

QTEST_GUILESS_MAIN(ValidatorsTest)

#include "validatorstest.moc"
