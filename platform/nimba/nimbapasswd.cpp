// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

/*
    nimba-passwd NAME

    Sets the password of the account NAME after asking for it in a dialog.
    Runs as root (through nimba-su). Exits 0 only when the password was set.
*/

#include "accountname.h"
#include "exitcodes.h"
#include "passworddialog.h"

#include <KLocalizedString>

#include <QApplication>

#include <pwd.h>
#include <stdio.h>
#include <unistd.h>

static void complain(const QString &text)
{
    fprintf(stderr, "nimba-passwd: %s\n", text.toLocal8Bit().constData());
}

int main(int argc, char **argv)
{
    // Every check comes before the GUI: none of them needs a display.
    if (argc != 2) {
        complain(i18n("usage: nimba-passwd ACCOUNT"));
        return NimbaPasswdExit::Usage;
    }
    if (geteuid() != 0) {
        complain(i18n("only root can set the password of an account; start it through nimba-su."));
        return NimbaPasswdExit::NotRoot;
    }
    const QByteArray accountName(argv[1]);
    if (!AccountName::isSane(accountName)) {
        complain(i18n("\"%1\" is not a valid account name.", QString::fromLocal8Bit(accountName)));
        return NimbaPasswdExit::Usage;
    }
    if (!getpwnam(accountName.constData())) {
        complain(i18n("there is no account \"%1\".", QString::fromUtf8(accountName)));
        return NimbaPasswdExit::NoSuchAccount;
    }

    QApplication application(argc, argv);
    PasswordDialog dialog(accountName);
    return dialog.exec() == QDialog::Accepted ? NimbaPasswdExit::PasswordSet : NimbaPasswdExit::NotSet;
}
