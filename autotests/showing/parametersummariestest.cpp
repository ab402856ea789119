// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "parametersummaries.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The label services' configuration lives under a temporary root; each case
// writes the modes it needs.
class ParameterSummariesTest : public QObject
{
    Q_OBJECT

private:
    // Temporary root that QOR_STANDIN_ROOT points at; the summaries read etc/qor-standin.conf
    // below it.
    QTemporaryDir m_root;

    // Truncates and rewrites the whole file on each call, and only the TovralEnabled line depends
    // on the argument. Levels 0 to 2, categories 0, 1 and 5, and integrity levels 0 and 63 have
    // names; every other value does not.
    void writeConfig(bool tovralEnabled)
    {
        QFile file(m_root.filePath(QStringLiteral("etc/qor-standin.conf")));
        // In this void helper a failed QVERIFY returns from the helper only, but the case is still
        // marked as failed.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(
            "[Modes]\n"
            "SpecialEdition=1\n"
            "MacEnabled=1\n");
        file.write(tovralEnabled ? "TovralEnabled=1\n" : "TovralEnabled=0\n");
        file.write(
            "MaxIntegrityLevel=63\n"
            "\n[Levels]\n"
            "0=Unclassified\n"
            "1=\xc3\x96"
            "ffentlich\n"
            "2=Top <Secret> & %1\n"
            "\n[Categories]\n"
            "0=Personnel\n"
            "1=Finance\n"
            "5=R<D>\n"
            "\n[IntegrityLevels]\n"
            "0=Low\n"
            "63=High\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        // The etc folder must exist before writeConfig opens the file inside it.
        QVERIFY(QDir(m_root.path()).mkpath(QStringLiteral("etc")));
        qputenv("QOR_STANDIN_ROOT", QFile::encodeName(m_root.path()));
        KLocalizedString::setLanguages({QStringLiteral("en_US")});
        // Starts with the vendor mode on; capabilities rewrites the file for each of its rows.
        writeConfig(true);
    }

    void levelRange_data()
    {
        QTest::addColumn<uint>("minLevel");
        QTest::addColumn<uint>("maxLevel");
        QTest::addColumn<QString>("expected");

        // Each name is wrapped in bold, with the minimum first and the maximum second.
        QTest::newRow("plain") << 0u << 1u << QStringLiteral("Minimal: <b>Unclassified</b>, maximal: <b>\u00d6ffentlich</b>");
        // Markup in a name shows as written; a "%1" in it is not substituted again.
        QTest::newRow("markup in name") << 2u << 2u
                                        << QStringLiteral("Minimal: <b>Top &lt;Secret&gt; &amp; %1</b>, maximal: <b>Top &lt;Secret&gt; &amp; %1</b>");
        // Only the low 8 bits count.
        QTest::newRow("wide argument") << 0x100u << 0x301u << QStringLiteral("Minimal: <b>Unclassified</b>, maximal: <b>\u00d6ffentlich</b>");
        // A level with no name gives empty bold text, not a number.
        QTest::newRow("unknown level") << 1u << 255u << QStringLiteral("Minimal: <b>\u00d6ffentlich</b>, maximal: <b></b>");
    }

    void levelRange()
    {
        QFETCH(uint, minLevel);
        QFETCH(uint, maxLevel);
        QFETCH(QString, expected);
        QCOMPARE(levelRangeText(minLevel, maxLevel), expected);
    }

    void categoryRange_data()
    {
        QTest::addColumn<quint64>("minCategories");
        QTest::addColumn<quint64>("maxCategories");
        QTest::addColumn<QString>("expected");

        QTest::newRow("none") << quint64(0) << quint64(0) << QStringLiteral("Minimal: <b></b>, maximal: <b></b>");
        // 0x23 has bits 0, 1 and 5, so the names appear in bit order, joined by ", ", and the
        // markup in the names is escaped.
        QTest::newRow("some") << quint64(0x1) << quint64(0x23) << QStringLiteral("Minimal: <b>Personnel</b>, maximal: <b>Personnel, Finance, R&lt;D&gt;</b>");
        // An unnamed category falls back to "Category" plus its bit number, unlike an unnamed
        // level, which stays empty.
        QTest::newRow("top bit") << quint64(0) << (quint64(1) << 63) << QStringLiteral("Minimal: <b></b>, maximal: <b>Category 63</b>");
    }

    void categoryRange()
    {
        QFETCH(quint64, minCategories);
        QFETCH(quint64, maxCategories);
        QFETCH(QString, expected);
        QCOMPARE(categoryRangeText(minCategories, maxCategories), expected);
    }

    void fullCategoryMask()
    {
        // All 64 bits set: categories 0 and 1 have names, and unnamed bits such as 2 fall back to
        // numbered names.
        const QString text = categoryRangeText(0, ~quint64(0));
        QVERIFY(text.startsWith(QLatin1String("Minimal: <b></b>, maximal: <b>Personnel, Finance, Category 2, ")));
        QVERIFY(text.endsWith(QLatin1String(", Category 63</b>")));
        // 64 names need 63 separators, and the ", " before "maximal" adds one more: 1 + 63.
        QCOMPARE(text.count(QLatin1String(", ")), 1 + 63);
    }

    void integrityLevel_data()
    {
        QTest::addColumn<quint32>("level");
        QTest::addColumn<QString>("expected");

        QTest::newRow("lowest") << quint32(0) << QStringLiteral("0 - Low");
        // An unnamed level at or below MaxIntegrityLevel 63 repeats its number as the name, while
        // anything above 63 gets an empty name; the full 32-bit value is printed without overflow.
        QTest::newRow("unnamed") << quint32(5) << QStringLiteral("5 - 5");
        QTest::newRow("highest") << quint32(63) << QStringLiteral("63 - High");
        QTest::newRow("above the highest") << quint32(64) << QStringLiteral("64 - ");
        QTest::newRow("full width") << quint32(0xffffffff) << QStringLiteral("4294967295 - ");
    }

    void integrityLevel()
    {
        QFETCH(quint32, level);
        QFETCH(QString, expected);
        QCOMPARE(integrityLevelText(level), expected);
    }

    void capabilities_data()
    {
        QTest::addColumn<bool>("tovralEnabled");
        QTest::addColumn<quint64>("linuxMask");
        QTest::addColumn<quint32>("tovralMask");
        QTest::addColumn<QString>("expected");

        QTest::newRow("on, zero") << true << quint64(0) << quint32(0) << QStringLiteral("Linux: <b>0x0</b>; Tovral: <b>0x0</b>");
        QTest::newRow("on, some bits") << true << quint64(0x3000) << quint32(0x1a) << QStringLiteral("Linux: <b>0x3000</b>; Tovral: <b>0x1a</b>");
        QTest::newRow("on, full") << true << ~quint64(0) << ~quint32(0) << QStringLiteral("Linux: <b>0xffffffffffffffff</b>; Tovral: <b>0xffffffff</b>");
        QTest::newRow("off, zero") << false << quint64(0) << quint32(0) << QStringLiteral("Linux: <b>0x0</b>");
        // With the vendor mode off, the second mask is left out even when all its bits are set.
        QTest::newRow("off, vendor mask ignored") << false << quint64(0x3000) << ~quint32(0) << QStringLiteral("Linux: <b>0x3000</b>");
        QTest::newRow("off, full") << false << ~quint64(0) << quint32(0) << QStringLiteral("Linux: <b>0xffffffffffffffff</b>");
    }

    void capabilities()
    {
        QFETCH(bool, tovralEnabled);
        QFETCH(quint64, linuxMask);
        QFETCH(quint32, tovralMask);
        QFETCH(QString, expected);
        // The rows switch TovralEnabled on and off, so they pass only if the text follows the file
        // as it was written just before.
        writeConfig(tovralEnabled);
        QCOMPARE(capabilitiesText(linuxMask, tovralMask), expected);
    }

    void cleanupTestCase()
    {
        // Clears the root variable once all cases are done.
        qunsetenv("QOR_STANDIN_ROOT");
    }
};

// No widgets are involved, so no GUI application is needed.
QTEST_GUILESS_MAIN(ParameterSummariesTest)

#include "parametersummariestest.moc"
