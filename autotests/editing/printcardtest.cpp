// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The user card of accounts read through the installed helper, printed
    from the page's preview into a PDF and read back with pdftotext: the rows
    each system keeps, in order, and a full name with markup printed as text.
    Under X it also keeps the card as a picture for the documentation.

    Runs as root in the sandbox.
*/

#include "accountserviceclient.h"
#include "pagefixture.h"
#include "sandboxfixture.h"

#include <KLocalizedString>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QToolButton>

using namespace PageFixture;
using namespace SandboxFixture;

namespace
{
// Short enough for one line of the card's table.
const QString markupName = QStringLiteral("<img src=\"/a.png\"><b>Boss</b> & <a href=\"//e\">Co</a>");
// Solid colour of the account picture set in initTestCase; printedRows searches the rendered card
// for it.
const QColor pictureColour(20, 120, 200);

// Label setups the test switches between; writeModes maps each onto writeStandinModes' arguments.
enum class Modes {
    Full,
    NoLabels,
    PlainEdition,
};

// Full passes true, true, 63, true; NoLabels keeps only the first argument true, with 0 in place
// of 63; PlainEdition makes every flag false. The level, category and integrity name tables are
// the same in all three.
void writeModes(Modes modes)
{
    const bool labels = modes == Modes::Full;
    writeStandinModes(modes != Modes::PlainEdition,
                      labels,
                      labels ? 63 : 0,
                      labels,
                      "[Levels]\n0=Unclassified\n1=Restricted\n2=Confidential\n"
                      "[Categories]\n0=Personnel\n1=Finance\n2=Research\n"
                      "[IntegrityLevels]\n0=Low\n63=High\n");
}
}

// Prints the card of two accounts, set up once in initTestCase, under each label setup, and checks
// the rows and values read back from the PDF.
class PrintCardTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void printedRows_data();
    void printedRows();

private:
    // Holds each printed PDF and the PNG made from it; the directory and its files go when the
    // test object is destroyed.
    QTemporaryDir m_output;
};

void PrintCardTest::initTestCase()
{
    // The test adds system users and groups, so it stops unless the sandbox variable is exactly 1.
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("morvel-admin")});
    // The first comma-separated part of the comment, Fiona Full, is what the card prints as User;
    // the GECOS row gets the whole string.
    run(QStringLiteral("/usr/sbin/useradd"),
        {QStringLiteral("--create-home"), QStringLiteral("--no-user-group"), QStringLiteral("--groups"), QStringLiteral("users,morvel-admin"),
         QStringLiteral("--comment"), QStringLiteral("Fiona Full,Room 12,555-1,555-2"), QStringLiteral("pcfull")});
    // The account's owner may set such a name with chfn.
    run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--create-home"), QStringLiteral("--no-user-group"), QStringLiteral("--comment"),
                                              markupName + QStringLiteral(",,,"), QStringLiteral("pcmarkup")});
    // chpasswd -e stores the given value as an already-encrypted password for each account.
    for (const char *name : {"pcfull", "pcmarkup"}) {
        run(QStringLiteral("/usr/sbin/chpasswd"), {QStringLiteral("-e")}, QByteArray(name) + ":$6$cardsalt$CardTestsHashNotARealOne\n");
    }
    // Read back through these tables, integrity 63 prints as 63 - High and levels 0:2 as
    // Unclassified to Confidential, as printedRows checks.
    writeModes(Modes::Full);
    run(QStringLiteral("/usr/sbin/qorl-user"),
        {QStringLiteral("-i"), QStringLiteral("63"), QStringLiteral("-l"), QStringLiteral("0:2"), QStringLiteral("-c"), QStringLiteral("0x0:0x6"),
         QStringLiteral("pcfull")});
    // Going by the expected Capabilities row, the second argument ends up as Tovral 0x1 and the
    // third as Linux 1 << 21 = 0x200000.
    putCapabilities(QStringLiteral("pcfull"), 1, quint64(1) << 21);
    // A single-colour picture, so any card pixel close to pictureColour shows it was printed.
    QImage picture(300, 300, QImage::Format_RGB32);
    picture.fill(pictureColour);
    QString errorText;
    QVERIFY2(setUserIcon(QStringLiteral("pcfull"), QPixmap::fromImage(picture), errorText), qPrintable(errorText));
}

void PrintCardTest::printedRows_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("modes");
    QTest::addColumn<QStringList>("absentRows");
    QTest::addColumn<QString>("fullName");
    QTest::addColumn<QString>("picture"); // where to keep the card as a picture

    const QString levels = QStringLiteral("Confidentiality levels");
    const QString categories = QStringLiteral("Categories");
    const QString integrity = QStringLiteral("Integrity level");
    // Only this row names a picture path, so only the fully featured card is kept as a picture.
    QTest::newRow("every feature") << QStringLiteral("pcfull") << int(Modes::Full) << QStringList() << QStringLiteral("Fiona Full")
                                   << QStringLiteral(USERCARD_PICTURE_PATH);
    QTest::newRow("labels off") << QStringLiteral("pcfull") << int(Modes::NoLabels) << QStringList{levels, categories, integrity}
                                << QStringLiteral("Fiona Full") << QString();
    // The helper tells this edition's page to drop the capabilities row.
    QTest::newRow("edition without labels") << QStringLiteral("pcfull") << int(Modes::PlainEdition)
                                            << QStringList{levels, categories, integrity, QStringLiteral("Capabilities")} << QStringLiteral("Fiona Full")
                                            << QString();
    // The expected User value is the markup letter for letter: it must print as text, not be
    // rendered.
    QTest::newRow("markup in the full name") << QStringLiteral("pcmarkup") << int(Modes::Full) << QStringList() << markupName << QString();
}

void PrintCardTest::printedRows()
{
    QFETCH(QString, account);
    QFETCH(int, modes);
    QFETCH(QStringList, absentRows);
    QFETCH(QString, fullName);
    QFETCH(QString, picture);

    // Each row rewrites the setup before the module is created and loaded.
    writeModes(Modes(modes));
    const auto module = createModule(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    QVERIFY(module);
    module->resize(1000, 780);
    module->show();
    module->load();
    auto *list = child<QListView>(module.get(), "usersListView");
    // Looks the account up by role UserRole + 1 with an exact match; value(0) gives an invalid
    // index when nothing matches, which the next check catches.
    const QModelIndex row = list->model()->match(list->model()->index(0, 0), Qt::UserRole + 1, account, 1, Qt::MatchExactly).value(0);
    QVERIFY(row.isValid());
    list->setCurrentIndex(row);
    // The button comes on with the helper's reply.
    auto *button = child<QPushButton>(module.get(), "printUserCardButton");
    // Waits up to 30 seconds for the print button and a non-empty password description, so the
    // card holds the helper's data rather than an empty form.
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled() && !textOf(module.get(), QStringLiteral("passwordDescriptionLabel")).isEmpty(), 30000);
    QCOMPARE(child<QLineEdit>(module.get(), "userNameLineEdit")->text(), account);

    // Account name plus mode number keeps each row's PDF apart, e.g. pcfull0.pdf and pcfull1.pdf.
    const QString pdf = m_output.filePath(account + QString::number(modes) + QStringLiteral(".pdf"));
    const QString text = printCard(module.get(), pdf, true);
    QVERIFY(!text.isEmpty());
    const auto rows = cardRows(text, cardLabels());
    // The rows every setup prints, less those this row expects dropped; removeAll keeps the order
    // of the rest.
    QStringList expected = cardLabels();
    for (const QString &gone : absentRows) {
        expected.removeAll(gone);
    }
    QStringList printed;
    // printed keeps order and any duplicates for the comparison; the map only serves lookups by
    // label.
    QMap<QString, QString> values;
    for (const auto &printedRow : rows) {
        printed.append(printedRow.first);
        values.insert(printedRow.first, printedRow.second);
    }
    QCOMPARE(printed, expected);
    QCOMPARE(values.value(QStringLiteral("User")), fullName);
    QCOMPARE(values.value(QStringLiteral("Login")), account);
    QCOMPARE(values.value(QStringLiteral("GECOS")), child<QLineEdit>(module.get(), "gecosLineEdit")->text());
    QCOMPARE(values.value(QStringLiteral("Account status")), QStringLiteral("Active"));
    // Only pcfull in Full mode has groups, levels, integrity and capabilities set and every row
    // printed, so only that case checks their values.
    if (account == QLatin1String("pcfull") && Modes(modes) == Modes::Full) {
        QCOMPARE(values.value(QStringLiteral("Groups")), QStringLiteral("users,morvel-admin"));
        QCOMPARE(values.value(QStringLiteral("Integrity level")), QStringLiteral("63 - High"));
        QCOMPARE(values.value(QStringLiteral("Confidentiality levels")), QStringLiteral("Minimal: Unclassified, maximal: Confidential"));
        QCOMPARE(values.value(QStringLiteral("Capabilities")), QStringLiteral("Linux: 0x200000; Tovral: 0x1"));
    }

    if (!picture.isEmpty()) {
        // The card as a picture, with the account's own picture on it.
        const QString prefix = m_output.filePath(QStringLiteral("card"));
        // -singlefile writes prefix.png without a page number suffix; 60 dots per inch keeps the
        // image small.
        run(QStringLiteral("/usr/bin/pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-singlefile"), pdf, prefix});
        const QImage card(prefix + QStringLiteral(".png"));
        QVERIFY(!card.isNull());
        bool pictureShown = false;
        // Samples every second pixel in each direction and stops at the first close match.
        for (int y = 0; y < card.height() && !pictureShown; y += 2) {
            for (int x = 0; x < card.width() && !pictureShown; x += 2) {
                // The PDF may keep the picture as JPEG: close is enough.
                const QColor c = card.pixelColor(x, y);
                // Sum of channel differences under 12; e.g. a pixel of (24, 118, 203) gives 4 + 2
                // + 3 = 9 and counts.
                pictureShown = qAbs(c.red() - pictureColour.red()) + qAbs(c.green() - pictureColour.green()) + qAbs(c.blue() - pictureColour.blue()) < 12;
            }
        }
        QVERIFY(pictureShown);
        // QFile::copy does not overwrite, so any earlier picture is removed first.
        QFile::remove(picture);
        QVERIFY(QFile::copy(prefix + QStringLiteral(".png"), picture));
    }
}

QTEST_MAIN(PrintCardTest)

#include "printcardtest.moc"
