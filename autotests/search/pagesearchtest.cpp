// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The account search on the page, built through its plug-in over accounts
    made with the real tools and read through KAuth and the installed helper:
    typed texts against names, full names with letters beyond ASCII and UIDs,
    and every flow that uses list rows while a search is active. Runs as root
    in the sandbox, under X.
*/

#include "pagefixture.h"
#include "sandboxfixture.h"
#include "userlistmodel.h"

#include <KLocalizedString>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

using namespace SandboxFixture;
using PageFixture::textOf;

namespace
{
struct Account {
    const char *name;
    int uid;
    QString fullName;
};

// Accounts of their own: none of the sandbox's accounts matches these texts.
const QVector<Account> accounts = {
    {"srchalice", 3101, QStringLiteral("Alice Liddell")},
    {"srchjoerg", 3102, QStringLiteral("J\u00f6rg M\u00fcller")},
    {"srchzoe", 3103, QStringLiteral("Zo\u00eb \u00d6stlund")},
    {"srchbob", 3104, QString()},
    {"srchsys", 990, QStringLiteral("\u00c9mile Service")},
};

const QString ordinary = QStringLiteral("srchalice,srchjoerg,srchzoe,srchbob");

// Pairs for removals under a search; no other text of these tests lists them.
const QVector<Account> removable = {
    {"findrmxa", 3211, QString()},
    {"findrmxb", 3212, QString()},
    {"findrmya", 3221, QString()},
    {"findrmyb", 3222, QString()},
};
}

class PageSearchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void typedText_data();
    void typedText();
    void readsTheRowChosen();
    void keepsAccountWhileListed();
    void hiddenAccountGivesWay();
    void selectUserClearsSearch();
    void newAccountRowStays();
    void removedAccountLeavesSearch();
    void filterWithinSearch();
    void keys();
    void addWhileSearching_data();
    void addWhileSearching();
    void removeWhileSearching_data();
    void removeWhileSearching();

private:
    QStringList shownNames() const;
    QString shownAccount() const;
    QString currentName() const;
    // Types into the search field as a person would.
    void type(const QString &text);
    void choose(const QString &name);
    bool waitForRead(const QString &name);
    // The account is current, no longer being created, and read.
    bool waitForShown(const QString &name);
    QStringList accountListNames() const;

    std::unique_ptr<KCModule> m_page;
    QLineEdit *m_search = nullptr;
    QListView *m_list = nullptr;
    QTemporaryDir m_programs;
};

void PageSearchTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1"), "runs only inside scripts/sandbox.sh");
    KLocalizedString::setLanguages({QStringLiteral("en_US")});
    for (const Account &account : accounts) {
        QStringList arguments = {QStringLiteral("--uid"), QString::number(account.uid), QStringLiteral("--no-user-group"), QString::fromLatin1(account.name)};
        if (!account.fullName.isEmpty()) {
            arguments.prepend(account.fullName);
            arguments.prepend(QStringLiteral("--comment"));
        }
        run(QStringLiteral("/usr/sbin/useradd"), arguments);
    }
    for (const Account &account : removable) {
        run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--uid"), QString::number(account.uid), QStringLiteral("--no-user-group"), QString::fromLatin1(account.name)});
    }
    // After an add the page runs the password program; this one sets nothing.
    QVERIFY(m_programs.isValid());
    writeFile(m_programs.filePath(QStringLiteral("nimba-su")), "#!/bin/sh\nexit 1\n", 0755);
    qputenv("PATH", m_programs.path().toUtf8() + ':' + qgetenv("PATH"));
}

void PageSearchTest::init()
{
    m_page = PageFixture::createModule(QStringLiteral(ACCOUNTS_KCM_PLUGIN));
    QVERIFY(m_page);
    m_page->resize(1000, 700);
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    m_page->load();
    m_search = m_page->findChild<QLineEdit *>(QStringLiteral("userSearchLineEdit"));
    m_list = m_page->findChild<QListView *>(QStringLiteral("usersListView"));
    QVERIFY(m_search && m_list);
    QCOMPARE(m_search->placeholderText(), QStringLiteral("Search"));
    QVERIFY(m_search->isClearButtonEnabled());
}

void PageSearchTest::cleanup()
{
    m_page.reset();
}

QStringList PageSearchTest::shownNames() const
{
    QStringList names;
    for (int row = 0; row < m_list->model()->rowCount(); ++row) {
        names << m_list->model()->index(row, 0).data(UserListModel::NameRole).toString();
    }
    return names;
}

QString PageSearchTest::currentName() const
{
    return m_list->currentIndex().data(UserListModel::NameRole).toString();
}

QString PageSearchTest::shownAccount() const
{
    return m_page->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"))->text();
}

void PageSearchTest::type(const QString &text)
{
    m_search->clear();
    for (const QChar c : text) {
        // Letters beyond ASCII have no key code of their own.
        QTest::sendKeyEvent(QTest::Click, m_search, Qt::Key_unknown, c, Qt::NoModifier);
    }
    QCOMPARE(m_search->text(), text);
}

void PageSearchTest::choose(const QString &name)
{
    const QModelIndexList found = m_list->model()->match(m_list->model()->index(0, 0), UserListModel::NameRole, name, 1, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    m_list->scrollTo(found.first());
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, m_list->visualRect(found.first()).center());
    QCOMPARE(currentName(), name);
}

// The form shows the account and the helper's reply for it has arrived.
bool PageSearchTest::waitForRead(const QString &name)
{
    return QTest::qWaitFor(
        [&]() {
            return shownAccount() == name && !textOf(m_page.get(), QStringLiteral("passwordDescriptionLabel")).isEmpty();
        },
        30000);
}

bool PageSearchTest::waitForShown(const QString &name)
{
    auto *nameEdit = m_page->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit"));
    auto *lockSettings = m_page->findChild<QWidget *>(QStringLiteral("lockSettingsButton"));
    return QTest::qWaitFor(
        [&]() {
            return currentName() == name && !m_list->currentIndex().data(UserListModel::NewUserRole).toBool() && nameEdit->text() == name
                && !nameEdit->isEnabled() && lockSettings->isEnabled();
        },
        60000);
}

// The names of the account list behind the search, in its order.
QStringList PageSearchTest::accountListNames() const
{
    const auto *accountList = m_page->findChild<UserListModel *>();
    QStringList names;
    for (int row = 0; row < accountList->rowCount(); ++row) {
        names << accountList->index(row, 0).data(UserListModel::NameRole).toString();
    }
    return names;
}

void PageSearchTest::typedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("common part of the names") << QStringLiteral("srch") << QStringLiteral("srchalice,srchjoerg,srchzoe,srchbob,srchsys");
    QTest::newRow("name, upper case") << QStringLiteral("SRCHBOB") << QStringLiteral("srchbob");
    QTest::newRow("full name") << QStringLiteral("liddell") << QStringLiteral("srchalice");
    QTest::newRow("umlaut in the full name") << QStringLiteral("j\u00f6rg") << QStringLiteral("srchjoerg");
    QTest::newRow("umlaut, upper case") << QStringLiteral("M\u00dcLLER") << QStringLiteral("srchjoerg");
    QTest::newRow("upper-case umlaut, typed in lower case") << QStringLiteral("\u00f6stlund") << QStringLiteral("srchzoe");
    QTest::newRow("diaeresis") << QStringLiteral("ZO\u00cb") << QStringLiteral("srchzoe");
    QTest::newRow("accent, system account") << QStringLiteral("\u00e9mile") << QStringLiteral("srchsys");
    QTest::newRow("UID") << QStringLiteral("3103") << QStringLiteral("srchzoe");
    QTest::newRow("part of UIDs") << QStringLiteral("310") << ordinary;
    QTest::newRow("nothing") << QStringLiteral("srchnobody") << QString();
}

void PageSearchTest::typedText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    type(text);
    QCOMPARE(shownNames().join(QLatin1Char(',')), shown);
    // The filter still offers every account.
    QCOMPARE(m_page->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"))->currentData().toInt(), int(UserListModel::All));
}

// The row the administrator picks in a searched list is the account read,
// though its row in the view is not its row in the list.
void PageSearchTest::readsTheRowChosen()
{
    type(QStringLiteral("srch"));
    for (const int index : {2, 4, 0}) {
        const Account &account = accounts.at(index);
        choose(QString::fromLatin1(account.name));
        QVERIFY2(waitForRead(QString::fromLatin1(account.name)), account.name);
        QCOMPARE(m_page->findChild<QSpinBox *>(QStringLiteral("uidSpinBox"))->value(), account.uid);
        QCOMPARE(m_page->findChild<QLineEdit *>(QStringLiteral("gecosLineEdit"))->text(), account.fullName);
        QVERIFY(!m_page->findChild<QLabel *>(QStringLiteral("accountStatusLabel"))->toolTip().isEmpty());
    }
}

// A new text that still lists the account shown keeps it current and
// starts no read: its values stay on screen.
void PageSearchTest::keepsAccountWhileListed()
{
    type(QStringLiteral("srch"));
    choose(QStringLiteral("srchzoe"));
    QVERIFY(waitForRead(QStringLiteral("srchzoe")));
    for (const QString &text : {QStringLiteral("srchz"), QStringLiteral("3103"), QStringLiteral("zo\u00eb"), QString()}) {
        type(text);
        QCOMPARE(currentName(), QStringLiteral("srchzoe"));
        QCOMPARE(shownAccount(), QStringLiteral("srchzoe"));
        QVERIFY2(!textOf(m_page.get(), QStringLiteral("passwordDescriptionLabel")).isEmpty(), qPrintable(text));
        QVERIFY(m_list->selectionModel()->isSelected(m_list->currentIndex()));
    }
    QVERIFY(m_list->visualRect(m_list->currentIndex()).intersects(m_list->viewport()->rect()));
}

// A text that hides the account shown makes the first match current, as a
// new filter does; a text that matches nothing empties the form.
void PageSearchTest::hiddenAccountGivesWay()
{
    type(QStringLiteral("srch"));
    choose(QStringLiteral("srchzoe"));
    QVERIFY(waitForRead(QStringLiteral("srchzoe")));
    type(QStringLiteral("\u00fcller"));
    QCOMPARE(currentName(), QStringLiteral("srchjoerg"));
    QVERIFY(waitForRead(QStringLiteral("srchjoerg")));

    type(QStringLiteral("srchnobody"));
    QVERIFY(!m_list->currentIndex().isValid());
    QCOMPARE(shownAccount(), QString());
    QVERIFY(!m_page->findChild<QGroupBox *>(QStringLiteral("userGeneralGroupBox"))->isEnabled());
    // No late reply fills the emptied form.
    QTest::qWait(1000);
    QCOMPARE(textOf(m_page.get(), QStringLiteral("passwordDescriptionLabel")), QString());

    type(QString());
    QVERIFY(m_list->currentIndex().isValid());
    QVERIFY(waitForRead(currentName()));
}

// selectUser names an account the search hides: the search goes after the
// next read and the account is shown.
void PageSearchTest::selectUserClearsSearch()
{
    type(QStringLiteral("liddell"));
    QVERIFY(waitForRead(QStringLiteral("srchalice")));
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "selectUser", Q_ARG(QString, QStringLiteral("srchbob"))));
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "access"));
    QTRY_COMPARE_WITH_TIMEOUT(currentName(), QStringLiteral("srchbob"), 30000);
    QVERIFY(waitForRead(QStringLiteral("srchbob")));
    QCOMPARE(m_search->text(), QString());
    QVERIFY(shownNames().size() > accounts.size());

    // An account the search lists keeps the search.
    type(QStringLiteral("srch"));
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "selectUser", Q_ARG(QString, QStringLiteral("srchjoerg"))));
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "access"));
    QTRY_COMPARE_WITH_TIMEOUT(currentName(), QStringLiteral("srchjoerg"), 30000);
    QCOMPARE(m_search->text(), QStringLiteral("srch"));
}

// The row of an account being created shows whatever the search says.
void PageSearchTest::newAccountRowStays()
{
    type(QStringLiteral("srchnobody"));
    auto *accountList = m_page->findChild<UserListModel *>();
    QVERIFY(accountList);
    accountList->setNewUserName(QStringLiteral("newcomer"));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("newcomer")});
    QVERIFY(m_list->model()->index(0, 0).data(UserListModel::NewUserRole).toBool());
    type(QStringLiteral("srch"));
    QCOMPARE(shownNames().last(), QStringLiteral("newcomer"));
    accountList->removeNewUser();
    QCOMPARE(shownNames(), QStringLiteral("srchalice,srchjoerg,srchzoe,srchbob,srchsys").split(QLatin1Char(',')));
}

// An account removed while the search lists it leaves the list; a
// neighbour that the search lists becomes current and is read.
void PageSearchTest::removedAccountLeavesSearch()
{
    run(QStringLiteral("/usr/sbin/useradd"), {QStringLiteral("--uid"), QStringLiteral("3199"), QStringLiteral("srchgone")});
    init();
    type(QStringLiteral("srch"));
    choose(QStringLiteral("srchgone"));
    QVERIFY(waitForRead(QStringLiteral("srchgone")));
    run(QStringLiteral("/usr/sbin/userdel"), {QStringLiteral("srchgone")});
    m_page->findChild<UserListModel *>()->reloadUser(QStringLiteral("srchgone"));
    QVERIFY(!shownNames().contains(QStringLiteral("srchgone")));
    QVERIFY(currentName().startsWith(QLatin1String("srch")));
    QVERIFY(waitForRead(currentName()));
}

void PageSearchTest::filterWithinSearch()
{
    auto *filter = m_page->findChild<QComboBox *>(QStringLiteral("userFilterComboBox"));
    type(QStringLiteral("srch"));
    filter->setCurrentIndex(filter->findData(int(UserListModel::System)));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("srchsys")});
    QVERIFY(waitForRead(QStringLiteral("srchsys")));
    filter->setCurrentIndex(filter->findData(int(UserListModel::Ordinary)));
    QCOMPARE(shownNames().join(QLatin1Char(',')), ordinary);
    QCOMPARE(m_search->text(), QStringLiteral("srch"));
    QVERIFY(waitForRead(QStringLiteral("srchalice")));
    type(QStringLiteral("\u00e9mile"));
    QCOMPARE(shownNames(), QStringList());
    QCOMPARE(shownAccount(), QString());
}

// Ctrl+F reaches the search from anywhere on the page; Escape empties it.
void PageSearchTest::keys()
{
    m_page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_page.get()));
    auto *gecos = m_page->findChild<QLineEdit *>(QStringLiteral("gecosLineEdit"));
    gecos->setFocus();
    QTRY_VERIFY(gecos->hasFocus());
    QTest::keyClick(gecos, Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(m_search->hasFocus());
    QTest::keyClicks(m_search, QStringLiteral("liddell"));
    QCOMPARE(shownNames(), QStringList{QStringLiteral("srchalice")});
    QTest::keyClick(m_search, Qt::Key_Escape);
    QCOMPARE(m_search->text(), QString());
    QVERIFY(shownNames().size() > accounts.size());
    QCOMPARE(currentName(), QStringLiteral("srchalice"));
}

void PageSearchTest::addWhileSearching_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("searchAfter");

    QTest::newRow("the search lists the new account") << QStringLiteral("findadd") << QStringLiteral("findadda") << QStringLiteral("findadd");
    QTest::newRow("the search hides the new account") << QStringLiteral("liddell") << QStringLiteral("findaddb") << QString();
}

// Add with a search active: the new account's row is shown and current
// while it is typed, and once saved the account is made, current and read.
void PageSearchTest::addWhileSearching()
{
    QFETCH(QString, search);
    QFETCH(QString, name);
    QFETCH(QString, searchAfter);

    type(search);
    const QStringList listed = shownNames();
    QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("addUserButton")), Qt::LeftButton);
    QVERIFY(m_list->currentIndex().data(UserListModel::NewUserRole).toBool());
    QCOMPARE(shownNames(), listed + QStringList{QString()});

    QTest::keyClicks(m_page->findChild<QLineEdit *>(QStringLiteral("userNameLineEdit")), name);
    QCOMPARE(shownNames(), listed + QStringList{name});
    QVERIFY(m_list->currentIndex().data(UserListModel::NewUserRole).toBool());

    m_page->save();
    QVERIFY2(waitForShown(name), qPrintable(currentName()));
    QCOMPARE(runTool(QStringLiteral("/usr/bin/getent"), {QStringLiteral("passwd"), name}).exitCode, 0);
    QCOMPARE(m_search->text(), searchAfter);
    QCOMPARE(shownNames().count(name), 1);
    QCOMPARE(accountListNames().count(name), 1);
    QVERIFY(!accountListNames().contains(QString()));
    QVERIFY(m_list->selectionModel()->isSelected(m_list->currentIndex()));
}

void PageSearchTest::removeWhileSearching_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("next");

    QTest::newRow("the first match") << QStringLiteral("findrmx") << QStringLiteral("findrmxa") << QStringLiteral("findrmxb");
    QTest::newRow("the last match") << QStringLiteral("findrmy") << QStringLiteral("findrmyb") << QStringLiteral("findrmya");
}

// Remove the account shown with a search active: its row goes, and no other
// row of the list behind the search; the match left is current and read.
void PageSearchTest::removeWhileSearching()
{
    QFETCH(QString, search);
    QFETCH(QString, removed);
    QFETCH(QString, next);

    type(search);
    choose(removed);
    QVERIFY(waitForShown(removed));
    QStringList expected = accountListNames();
    expected.removeOne(removed);

    const PageFixture::DialogRun dialog = PageFixture::runDialog(
        m_page.get(),
        [this]() {
            QTest::mouseClick(m_page->findChild<QPushButton *>(QStringLiteral("removeUserButton")), Qt::LeftButton);
        },
        [&removed](QDialog *dialog) {
            QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("descriptionLabel"))->text().contains(removed));
        },
        true);
    QCOMPARE(dialog.dialogName, QStringLiteral("RemoveUserDialog"));

    QCOMPARE(runTool(QStringLiteral("/usr/bin/getent"), {QStringLiteral("passwd"), removed}).exitCode, 2);
    QCOMPARE(accountListNames(), expected);
    QCOMPARE(m_search->text(), search);
    QCOMPARE(shownNames(), QStringList{next});
    QVERIFY(waitForShown(next));
}

QTEST_MAIN(PageSearchTest)
#include "pagesearchtest.moc"
