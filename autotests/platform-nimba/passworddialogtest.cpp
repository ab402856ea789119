// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    The password dialog as the administrator uses it, against the real
    chpasswd and shadow file: run as root inside the sandbox, offscreen.
*/

#include "passworddialog.h"
#include "sandboxfixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <crypt.h>
#include <stdlib.h>
#include <unistd.h>

using SandboxFixture::ToolResult;

namespace
{
// Drives PasswordDialog offscreen by sending key events to its line edits and clicking its
// buttons, then reads /etc/shadow directly to see what chpasswd stored. initTestCase writes a
// pwquality file into a temporary folder, and every dialog gets it as its rules. init locks the
// test account with usermod before each case, so every case starts from the same state. Stored
// hashes are checked with crypt and against the default method prefix from crypt_gensalt_ra. main
// selects the offscreen platform and the C locale before the QApplication exists.
const QByteArray account = QByteArrayLiteral("sbplain");

// The account's line of /etc/shadow, whole.
QByteArray shadowLine(const QByteArray &name)
{
    // Returns the line with its trailing newline, or an empty array when the file cannot be read
    // or holds no such account.
    QFile shadow(QStringLiteral("/etc/shadow"));
    if (!shadow.open(QIODevice::ReadOnly)) {
        return QByteArray();
    }
    while (!shadow.atEnd()) {
        const QByteArray line = shadow.readLine();
        // Matching on "name:" keeps "sbplain" from matching a longer name that starts with it.
        if (line.startsWith(name + ':')) {
            return line;
        }
    }
    return QByteArray();
}

QByteArray storedHash(const QByteArray &name)
{
    // Field 1 is the hash; value(1) gives an empty array when the line is missing.
    return shadowLine(name).split(':').value(1);
}

// Types text as key presses that carry it; unlike QTest::keyClicks this
// works for characters beyond Latin-1 as well.
void type(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        // The key code is 0 and only the event text carries the character, which the line edit
        // inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QByteArray defaultMethodPrefix()
{
    // With no prefix and a count of 0, the setting is for the library's default method; the _ra
    // variant allocates it, hence the free.
    char *setting = crypt_gensalt_ra(nullptr, 0, nullptr, 0);
    const QByteArray text(setting);
    free(setting);
    // Keeps everything up to the second '$', e.g. "$6$salt" gives indexOf = 2 and left(3) = "$6$".
    return text.left(text.indexOf('$', 1) + 1);
}
}

class PasswordDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void settingPassword_data();
    void settingPassword();
    void cancelLeavesShadowAlone();
    void failureKeepsDialogOpen();

private:
    // Rules the test controls: at least 9 characters, no account name, no
    // dictionary (this machine may have none).
    QString m_rules;
    QTemporaryDir m_folder;
};

void PasswordDialogTest::initTestCase()
{
    QVERIFY2(qEnvironmentVariable("ACCOUNTS_SANDBOX") == QLatin1String("1") && geteuid() == 0, "runs as root inside the sandbox only");
    // The account must exist and have a hash field before anything is changed.
    QVERIFY(!storedHash(account).isEmpty());
    m_rules = m_folder.filePath(QStringLiteral("pwquality.conf"));
    QFile rules(m_rules);
    QVERIFY(rules.open(QIODevice::WriteOnly));
    rules.write("minlen = 9\nusercheck = 1\ndictcheck = 0\n");
}

void PasswordDialogTest::init()
{
    // Every case starts from a locked password.
    const ToolResult locked = SandboxFixture::runTool(QStringLiteral("/usr/sbin/usermod"), {QStringLiteral("-L"), QString::fromUtf8(account)});
    QVERIFY2(locked.exitCode == 0, qPrintable(locked.errors));
    QVERIFY(storedHash(account).startsWith('!'));
}

void PasswordDialogTest::settingPassword_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<bool>("useWeak"); // tick "use this password anyway" when offered
    QTest::addColumn<bool>("weakOffered");
    QTest::addColumn<bool>("set");

    // weakOffered is true only when the pwquality rules reject a password; a mismatch or an empty
    // field blocks OK even when the weak password is accepted anyway.
    const QString strong = QStringLiteral("Wk4!rTz9#qLm2$");
    QTest::newRow("strong, twice") << strong << strong << false << false << true;
    QTest::newRow("UTF-8, twice") << QStringLiteral("Ωμέγα-Pässe-7391") << QStringLiteral("Ωμέγα-Pässe-7391") << false << false << true;
    QTest::newRow("mismatch") << strong << strong + QLatin1Char('x') << false << false << false;
    QTest::newRow("mismatch, weak used anyway") << QStringLiteral("abc") << QStringLiteral("abd") << true << true << false;
    QTest::newRow("too short") << QStringLiteral("abc") << QStringLiteral("abc") << false << true << false;
    QTest::newRow("too short, used anyway") << QStringLiteral("abc") << QStringLiteral("abc") << true << true << true;
    QTest::newRow("holds the account name") << QStringLiteral("my-sbplain-2026") << QStringLiteral("my-sbplain-2026") << false << true << false;
    QTest::newRow("empty") << QString() << QString() << false << false << false;
}

void PasswordDialogTest::settingPassword()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(bool, useWeak);
    QFETCH(bool, weakOffered);
    QFETCH(bool, set);

    const QByteArray before = shadowLine(account);
    PasswordDialog dialog(account, nullptr, m_rules);
    dialog.show();
    // The widgets are found by object name, so renaming them in the form breaks this test.
    auto *passwordEdit = dialog.findChild<QLineEdit *>(QStringLiteral("passwordLineEdit"));
    auto *confirmEdit = dialog.findChild<QLineEdit *>(QStringLiteral("confirmLineEdit"));
    auto *useWeakBox = dialog.findChild<QCheckBox *>(QStringLiteral("acceptWeakCheckBox"));
    auto *okButton = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
    QVERIFY(passwordEdit && confirmEdit && useWeakBox && okButton);

    type(passwordEdit, password);
    type(confirmEdit, confirmation);
    // The checkbox becomes visible only after both fields have been typed and the password was
    // judged weak.
    QCOMPARE(useWeakBox->isVisible(), weakOffered);
    if (useWeak && useWeakBox->isVisible()) {
        useWeakBox->click();
    }
    // OK must be enabled exactly in the rows that set a password.
    QCOMPARE(okButton->isEnabled(), set);

    // Clicking a disabled button does nothing, so the dialog stays open in those rows.
    QTest::mouseClick(okButton, Qt::LeftButton);
    // accept() that does not come from the button is checked the same way.
    if (dialog.isVisible()) {
        dialog.accept();
    }

    // The dialog closes as Accepted only when the password was set; otherwise it stays open.
    QCOMPARE(dialog.result() == QDialog::Accepted, set);
    QCOMPARE(dialog.isVisible(), !set);
    if (!set) {
        QCOMPARE(shadowLine(account), before);
        return;
    }
    const QByteArray hash = storedHash(account);
    QVERIFY2(hash.startsWith(defaultMethodPrefix()), hash.constData());
    // crypt, given the stored hash as its setting, reproduces that hash only for the same
    // password.
    QCOMPARE(QByteArray(crypt(password.toUtf8().constData(), hash.constData())), hash);
    // The lock mark is gone with the old hash, as the page assumes; besides
    // the day of the change no other field moved.
    QVERIFY(!hash.startsWith('!'));
    QList<QByteArray> fieldsAfter = shadowLine(account).split(':');
    QList<QByteArray> fieldsBefore = before.split(':');
    QCOMPARE(fieldsAfter.size(), fieldsBefore.size());
    // Field 1 (hash) and field 2 (day of the last change) are cleared in both lists; every other
    // field must still be equal.
    for (QList<QByteArray> *fields : {&fieldsAfter, &fieldsBefore}) {
        (*fields)[1].clear();
        (*fields)[2].clear();
    }
    QCOMPARE(fieldsAfter, fieldsBefore);
    // Nothing of the secret is left in the form.
    QVERIFY(passwordEdit->text().isEmpty() && confirmEdit->text().isEmpty());
}

void PasswordDialogTest::cancelLeavesShadowAlone()
{
    const QByteArray before = shadowLine(account);
    PasswordDialog dialog(account, nullptr, m_rules);
    dialog.show();
    const QString strong = QStringLiteral("Wk4!rTz9#qLm2$-cancel");
    auto *passwordEdit = dialog.findChild<QLineEdit *>(QStringLiteral("passwordLineEdit"));
    auto *confirmEdit = dialog.findChild<QLineEdit *>(QStringLiteral("confirmLineEdit"));
    type(passwordEdit, strong);
    type(confirmEdit, strong);
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();

    // Cancel closes the dialog as Rejected, leaves the shadow line as it was, and clears both
    // fields.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(shadowLine(account), before);
    QVERIFY(passwordEdit->text().isEmpty() && confirmEdit->text().isEmpty());
}

void PasswordDialogTest::failureKeepsDialogOpen()
{
    // chpasswd refuses an account that does not exist: the dialog must not
    // report success, and it says why.
    const QByteArray shadowBefore = QByteArray(shadowLine(account));
    // The dialog is built for an account that does not exist, so chpasswd fails.
    PasswordDialog dialog(QByteArrayLiteral("nimbaghost"), nullptr, m_rules);
    dialog.show();
    const QString strong = QStringLiteral("Wk4!rTz9#qLm2$");
    type(dialog.findChild<QLineEdit *>(QStringLiteral("passwordLineEdit")), strong);
    type(dialog.findChild<QLineEdit *>(QStringLiteral("confirmLineEdit")), strong);
    dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();

    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.result() != QDialog::Accepted);
    const QString message = dialog.findChild<QLabel *>(QStringLiteral("messageLabel"))->text();
    QVERIFY2(message.contains(QLatin1String("chpasswd")) && message.contains(QLatin1String("not changed")), qPrintable(message));
    // The failure must not create an entry for the missing account or touch the real one.
    QVERIFY(shadowLine("nimbaghost").isEmpty());
    QCOMPARE(shadowLine(account), shadowBefore);
}

int main(int argc, char **argv)
{
    // The platform has to be set before QApplication is built. LC_ALL=C fixes the locale for this
    // process and the programs it starts, so the text the tests look for does not depend on the
    // machine's language settings.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C");
    QApplication application(argc, argv);
    PasswordDialogTest test;
    // qExec runs the private slots in the order they are declared, with init before each test.
    return QTest::qExec(&test, argc, argv);
}

#include "passworddialogtest.moc"
