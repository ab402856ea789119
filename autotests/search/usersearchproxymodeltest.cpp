// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The account search between the account list and its view: which rows a
    typed text shows, and that the rows stay right while the list below
    changes (accounts added, removed, renamed, the unsaved account's row, a
    reset), checked by Qt's model tester on every step.
*/

#include "usersearchproxymodel.h"
#include "userlistmodel.h"

#include <QAbstractItemModelTester>
#include <QStandardItemModel>
#include <QTest>

namespace
{
struct Account {
    QString name;
    QString fullName;
    uint uid;
};

// Names with letters beyond ASCII, in upper and lower case, one of them
// with its accent as a separate combining character.
const QVector<Account> accounts = {
    {QStringLiteral("alice"), QStringLiteral("Alice Liddell"), 1001},
    {QStringLiteral("bob"), QString(), 1002},
    {QStringLiteral("joerg"), QStringLiteral("J\u00f6rg M\u00fcller"), 1003},
    {QStringLiteral("zoe"), QStringLiteral("Zoe\u0308 Salda\u00f1a"), 2100},
    {QStringLiteral("erik"), QStringLiteral("\u00c9RIK \u00c5STR\u00d6M"), 21001},
    {QStringLiteral("root"), QStringLiteral("root"), 0},
};

// Builds a row as the account list gives it: the name also as display text, the full name, the UID
// and NewUserRole false; the model takes the item once appended.
QStandardItem *accountItem(const Account &account)
{
    auto *item = new QStandardItem(account.name);
    item->setData(account.name, UserListModel::NameRole);
    item->setData(account.fullName, UserListModel::FullNameRole);
    item->setData(account.uid, UserListModel::UidRole);
    item->setData(false, UserListModel::NewUserRole);
    return item;
}

// An unsaved account's row carries only a name and NewUserRole true, with no full name or UID to
// match.
QStandardItem *newUserItem(const QString &name)
{
    auto *item = new QStandardItem(name);
    item->setData(name, UserListModel::NameRole);
    item->setData(true, UserListModel::NewUserRole);
    return item;
}

// Reads NameRole from column 0 of each row in order, so the list and the search over it can be
// compared the same way.
QStringList shownNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row) {
        names << model.index(row, 0).data(UserListModel::NameRole).toString();
    }
    return names;
}

// Every row of the view maps to its own row of the list and back.
void verifyMapping(const UserSearchProxyModel &proxy)
{
    for (int row = 0; row < proxy.rowCount(); ++row) {
        const QModelIndex shown = proxy.index(row, 0);
        // The round trip must land on the same row, and the row must show the same account as the
        // list row behind it.
        QCOMPARE(proxy.mapFromSource(proxy.mapToSource(shown)), shown);
        QCOMPARE(shown.data(UserListModel::NameRole), proxy.mapToSource(shown).data(UserListModel::NameRole));
    }
}
}

class UserSearchProxyModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void typedText_data();
    void typedText();
    void typingOnAndBack();
    void listChangesWhileSearching();
    void resetKeepsSearch();

private:
    // Members are destroyed in reverse order: the tester goes before the search it watches, and
    // the search before the list it reads.
    std::unique_ptr<QStandardItemModel> m_list;
    std::unique_ptr<UserSearchProxyModel> m_proxy;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void UserSearchProxyModelTest::init()
{
    // The old tester and search go before the old list is replaced, so neither is left pointing at
    // a destroyed model.
    m_tester.reset();
    m_proxy.reset();
    m_list = std::make_unique<QStandardItemModel>();
    for (const Account &account : accounts) {
        m_list->appendRow(accountItem(account));
    }
    m_proxy = std::make_unique<UserSearchProxyModel>();
    m_proxy->setSourceModel(m_list.get());
    // The tester checks each signal and state of the search and fails the running test through
    // QtTest.
    m_tester = std::make_unique<QAbstractItemModelTester>(m_proxy.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void UserSearchProxyModelTest::typedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    // Matches keep the list's order.
    const QStringList all =
        {QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("joerg"), QStringLiteral("zoe"), QStringLiteral("erik"), QStringLiteral("root")};
    QTest::newRow("empty") << QString() << all;
    // A text of blanks shows everything, and blanks around a text are ignored, while a blank
    // inside one is kept: "e l" matches "Alice Liddell".
    QTest::newRow("only blanks") << QStringLiteral("   ") << all;
    QTest::newRow("name") << QStringLiteral("ali") << QStringList{QStringLiteral("alice")};
    QTest::newRow("name, other case") << QStringLiteral("BOB") << QStringList{QStringLiteral("bob")};
    QTest::newRow("blanks around") << QStringLiteral("  bob ") << QStringList{QStringLiteral("bob")};
    QTest::newRow("full name") << QStringLiteral("liddell") << QStringList{QStringLiteral("alice")};
    QTest::newRow("full name with a blank") << QStringLiteral("e l") << QStringList{QStringLiteral("alice")};
    QTest::newRow("umlaut") << QStringLiteral("j\u00f6rg") << QStringList{QStringLiteral("joerg")};
    QTest::newRow("umlaut, upper case") << QStringLiteral("M\u00dcLLER") << QStringList{QStringLiteral("joerg")};
    // The lower-case text matches the upper-case full name "ÉRIK ÅSTRÖM".
    QTest::newRow("accents, lower case of upper") << QStringLiteral("\u00e9rik \u00e5str\u00f6m") << QStringList{QStringLiteral("erik")};
    // The composed ë matches zoe's full name, stored as e with a separate combining diaeresis.
    QTest::newRow("composed letter, decomposed name") << QStringLiteral("zo\u00eb") << QStringList{QStringLiteral("zoe")};
    QTest::newRow("decomposed letter, upper case") << QStringLiteral("ZOE\u0308") << QStringList{QStringLiteral("zoe")};
    // Accents are not dropped: "mull" does not match "Müller".
    QTest::newRow("letter without its accent") << QStringLiteral("mull") << QStringList();
    QTest::newRow("UID") << QStringLiteral("1002") << QStringList{QStringLiteral("bob")};
    // "100" lies inside 1001, 1002, 1003, 2100 and 21001, but not inside root's 0.
    QTest::newRow("part of UIDs") << QStringLiteral(
        "100") << QStringList{QStringLiteral("alice"), QStringLiteral("bob"), QStringLiteral("joerg"), QStringLiteral("zoe"), QStringLiteral("erik")};
    // Every UID here holds a 0, so all six rows match.
    QTest::newRow("UID 0") << QStringLiteral("0")
                           << QStringList{QStringLiteral("alice"),
                                          QStringLiteral("bob"),
                                          QStringLiteral("joerg"),
                                          QStringLiteral("zoe"),
                                          QStringLiteral("erik"),
                                          QStringLiteral("root")};
    // Each field is matched on its own, never joined with another.
    QTest::newRow("across name and full name") << QStringLiteral("bobbob") << QStringList();
    QTest::newRow("across name and UID") << QStringLiteral("alice1001") << QStringList();
    QTest::newRow("nothing") << QStringLiteral("x") << QStringList();
}

void UserSearchProxyModelTest::typedText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    m_proxy->setSearchText(text);
    // The text is kept as set, blanks included: "  bob " reads back unchanged.
    QCOMPARE(m_proxy->searchText(), text);
    QCOMPARE(shownNames(*m_proxy), shown);
    verifyMapping(*m_proxy);
}

// Typing narrows what the shorter text showed; deleting widens it again.
void UserSearchProxyModelTest::typingOnAndBack()
{
    // "e" skips bob and root; "er" keeps joerg and erik; "r" adds root back.
    const QVector<QPair<QString, QStringList>> steps = {
        {QStringLiteral("e"), {QStringLiteral("alice"), QStringLiteral("joerg"), QStringLiteral("zoe"), QStringLiteral("erik")}},
        {QStringLiteral("er"), {QStringLiteral("joerg"), QStringLiteral("erik")}},
        {QStringLiteral("eri"), {QStringLiteral("erik")}},
        {QStringLiteral("er"), {QStringLiteral("joerg"), QStringLiteral("erik")}},
        {QStringLiteral("r"), {QStringLiteral("joerg"), QStringLiteral("erik"), QStringLiteral("root")}},
        {QString(), shownNames(*m_list)},
    };
    for (const auto &step : steps) {
        m_proxy->setSearchText(step.first);
        QCOMPARE(shownNames(*m_proxy), step.second);
        verifyMapping(*m_proxy);
    }
}

void UserSearchProxyModelTest::listChangesWhileSearching()
{
    // "o" skips alice and erik, whose full name has only Ö.
    m_proxy->setSearchText(QStringLiteral("o"));
    QCOMPARE(shownNames(*m_proxy), (QStringList{QStringLiteral("bob"), QStringLiteral("joerg"), QStringLiteral("zoe"), QStringLiteral("root")}));
    // zoe is the search's third row; the persistent index must follow it through the inserts.
    const QPersistentModelIndex zoe = m_proxy->index(2, 0);

    // An account that matches, added before the ones shown.
    m_list->insertRow(0, accountItem({QStringLiteral("otto"), QString(), 1500}));
    // One that does not, between shown rows.
    m_list->insertRow(3, accountItem({QStringLiteral("carl"), QString(), 1600}));
    // otto matches and comes first, as in the list; carl is hidden.
    QCOMPARE(shownNames(*m_proxy),
             (QStringList{QStringLiteral("otto"), QStringLiteral("bob"), QStringLiteral("joerg"), QStringLiteral("zoe"), QStringLiteral("root")}));
    QCOMPARE(zoe.data(UserListModel::NameRole).toString(), QStringLiteral("zoe"));
    verifyMapping(*m_proxy);

    // The row of an unsaved account shows whatever its name.
    m_list->appendRow(newUserItem(QString()));
    // The five matches and the new row, whose name is still empty.
    QCOMPARE(m_proxy->rowCount(), 6);
    m_list->item(m_list->rowCount() - 1)->setData(QStringLiteral("xavier"), UserListModel::NameRole);
    QCOMPARE(shownNames(*m_proxy).last(), QStringLiteral("xavier"));
    m_proxy->setSearchText(QStringLiteral("nobody has this"));
    // A text that matches no account still shows the unsaved row.
    QCOMPARE(shownNames(*m_proxy), QStringList{QStringLiteral("xavier")});
    // A new text resets the view's rows.
    QVERIFY(!zoe.isValid());
    m_proxy->setSearchText(QStringLiteral("o"));
    // Row 3 after otto, bob and joerg.
    const QPersistentModelIndex zoeAgain = m_proxy->index(3, 0);

    // A new full name takes the account out of the search, or brings it in.
    m_list->item(1)->setData(QStringLiteral("Robert"), UserListModel::FullNameRole); // alice
    // In the list, row 1 is alice and row 2 is bob after otto's insert. "Robert" brings alice in;
    // bob still matches by name.
    m_list->item(2)->setData(QStringLiteral("Bert"), UserListModel::FullNameRole); // bob
    QCOMPARE(shownNames(*m_proxy),
             (QStringList{QStringLiteral("otto"),
                          QStringLiteral("alice"),
                          QStringLiteral("bob"),
                          QStringLiteral("joerg"),
                          QStringLiteral("zoe"),
                          QStringLiteral("root"),
                          QStringLiteral("xavier")}));
    // "Alice" has no o, so alice leaves the search.
    m_list->item(1)->setData(QStringLiteral("Alice"), UserListModel::FullNameRole);
    QVERIFY(!shownNames(*m_proxy).contains(QStringLiteral("alice")));

    // Removals of shown and hidden rows, the shown one before a kept row.
    const int joergRow = m_list->findItems(QStringLiteral("joerg")).first()->row();
    // carl was inserted just above joerg, so these two rows are one hidden and one shown.
    m_list->removeRows(joergRow - 1, 2); // carl (hidden) and joerg (shown)
    QCOMPARE(shownNames(*m_proxy),
             (QStringList{QStringLiteral("otto"), QStringLiteral("bob"), QStringLiteral("zoe"), QStringLiteral("root"), QStringLiteral("xavier")}));
    // The rows below the removal keep their persistent indexes.
    QCOMPARE(zoeAgain.data(UserListModel::NameRole).toString(), QStringLiteral("zoe"));
    verifyMapping(*m_proxy);

    m_proxy->setSearchText(QString());
    QCOMPARE(shownNames(*m_proxy), shownNames(*m_list));
    verifyMapping(*m_proxy);
}

// A list read again (another filter, or the accounts reread) is searched
// with the text typed before.
void UserSearchProxyModelTest::resetKeepsSearch()
{
    m_proxy->setSearchText(QStringLiteral("li"));
    QCOMPARE(shownNames(*m_proxy), QStringList{QStringLiteral("alice")});
    // Clearing resets the list below; the search must empty without losing its text.
    m_list->clear();
    QCOMPARE(m_proxy->rowCount(), 0);
    m_list->appendRow(accountItem({QStringLiteral("lisa"), QString(), 1700}));
    m_list->appendRow(accountItem({QStringLiteral("alice"), QStringLiteral("Alice Other"), 1001}));
    m_list->appendRow(accountItem({QStringLiteral("bob"), QString(), 1002}));
    // "li" is still applied: lisa by name and alice by "Alice Other", while bob stays hidden.
    QCOMPARE(shownNames(*m_proxy), (QStringList{QStringLiteral("lisa"), QStringLiteral("alice")}));
    verifyMapping(*m_proxy);
}

// The search needs no windows, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(UserSearchProxyModelTest)
#include "usersearchproxymodeltest.moc"
