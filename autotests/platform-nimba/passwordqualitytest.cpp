// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    Rating with libpwquality under rules the test writes itself, so the
    verdicts do not depend on this machine's configuration or dictionary.
*/

#include "passwordquality.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Rates passwords with PasswordQuality under rules files that the test writes into its own
// temporary folder. Each file names a dictionary path that is never created. rating checks
// verdict, score and message across a table, and the last two slots show how the missing
// dictionary is handled with dictcheck on and off.
class PasswordQualityTest : public QObject
{
    Q_OBJECT

public:
    // libpwquality's reasons are compared in English.
    static void initMain()
    {
        // QTEST_GUILESS_MAIN calls initMain before building the application object, so the C
        // locale is in place before any message is produced.
        qputenv("LC_ALL", "C");
        qputenv("LANGUAGE", "C");
    }

private Q_SLOTS:
    void initTestCase();
    void rating_data();
    void rating();
    void unloadableDictionaryIsLeftOut();
    void dictionaryCheckOffNeedsNoDictionary();

private:
    // A rules file in the temporary folder; its dictionary does not exist.
    QString writeRules(const QByteArray &rules);

    QTemporaryDir m_folder;
};

void PasswordQualityTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

QString PasswordQualityTest::writeRules(const QByteArray &rules)
{
    // The counter gives every call its own file (pwquality-1.conf, pwquality-2.conf and so on), so
    // the rules of an earlier PasswordQuality are never overwritten.
    static int count = 0;
    const QString path = m_folder.filePath(QStringLiteral("pwquality-%1.conf").arg(++count));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        // dictpath comes after the caller's rules and names a file in the folder that is never
        // created.
        file.write(rules + "\ndictpath = " + QFile::encodeName(m_folder.filePath(QStringLiteral("no-dictionary"))) + '\n');
    }
    return path;
}

void PasswordQualityTest::rating_data()
{
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("acceptable");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("strong") << QByteArray("Wk4!rTz9#qLm2$") << true << QString();
    QTest::newRow("strong, UTF-8") << QStringLiteral("Ωμέγα-Pässe-7391").toUtf8() << true << QString();
    QTest::newRow("too short") << QByteArray("aB3!") << false << QStringLiteral("shorter");
    // The password contains sbalice, the account passed to rate, which usercheck = 1 rejects.
    QTest::newRow("contains the account name") << QByteArray("xx-sbalice-2026!Q") << false << QStringLiteral("user name");
    // The empty messagePart here and below matches any message, since contains with an empty
    // string is true.
    QTest::newRow("one character repeated") << QByteArray("aaaaaaaaaaaaaa") << false << QString();
    QTest::newRow("a sequence") << QByteArray("abcdefghijklmn") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
}

void PasswordQualityTest::rating()
{
    QFETCH(QByteArray, password);
    QFETCH(bool, acceptable);
    QFETCH(QString, messagePart);

    // minlen 9 rejects the four-character row, maxrepeat 3 the run of a and maxsequence 4 the
    // alphabet run.
    const PasswordQuality quality(writeRules("minlen = 9\nmaxrepeat = 3\nmaxsequence = 4\nusercheck = 1\n"));
    const PasswordQuality::Rating rating = quality.rate(password, QByteArrayLiteral("sbalice"));
    QCOMPARE(rating.acceptable, acceptable);
    if (acceptable) {
        // Accepted passwords carry a score from 1 to 100 and no message; rejected ones score 0 and
        // carry a reason.
        QVERIFY2(rating.score > 0 && rating.score <= 100, qPrintable(QString::number(rating.score)));
        QVERIFY(rating.message.isEmpty());
    } else {
        QCOMPARE(rating.score, 0);
        QVERIFY(!rating.message.isEmpty());
        QVERIFY2(rating.message.contains(messagePart), qPrintable(rating.message));
    }
}

void PasswordQualityTest::unloadableDictionaryIsLeftOut()
{
    // libpwquality alone would reject even a strong password here, so every
    // password would need the administrator's confirmation.
    const PasswordQuality quality(writeRules("dictcheck = 1\n"));
    QVERIFY(!quality.dictionaryAvailable());
    QVERIFY(quality.rate(QByteArrayLiteral("Wk4!rTz9#qLm2$"), QByteArrayLiteral("sbalice")).acceptable);
    // The other rules still apply.
    QVERIFY(!quality.rate(QByteArrayLiteral("aB3!"), QByteArrayLiteral("sbalice")).acceptable);
}

void PasswordQualityTest::dictionaryCheckOffNeedsNoDictionary()
{
    const PasswordQuality quality(writeRules("dictcheck = 0\n"));
    // With dictcheck off, the missing file does not count against dictionaryAvailable.
    QVERIFY(quality.dictionaryAvailable());
    QVERIFY(quality.rate(QByteArrayLiteral("Wk4!rTz9#qLm2$"), QByteArrayLiteral("sbalice")).acceptable);
}

QTEST_GUILESS_MAIN(PasswordQualityTest)
#include "passwordqualitytest.moc"
