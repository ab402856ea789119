// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "nimbaadmin/packagemanager.h"

#include <QTest>

using NimbaAdmin::PackageManager;

class PackageManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void isPackageInstalled_data();
    void isPackageInstalled();
};

void PackageManagerTest::isPackageInstalled_data()
{
    // %1 in the pattern receives the package name. The rows use dpkg's state prefixes: ii for
    // installed, rc for removed with configuration left.
    QTest::addColumn<QString>("package");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("expected");

    // dbus is a run-time dependency of this project, so it is installed here.
    QTest::newRow("installed") << "dbus"
                               << "ii\\s%1" << true;
    QTest::newRow("installed, other state asked") << "dbus"
                                                  << "rc\\s%1" << false;
    QTest::newRow("not known to dpkg") << "no-such-package-x"
                                       << "ii\\s%1" << false;
    // A prefix of an installed name must not match, so only the whole name counts.
    QTest::newRow("prefix of an installed name") << "dbu"
                                                 << "ii\\s%1" << false;
    // A name beginning with a dash must be taken as a name, not as an option.
    QTest::newRow("option-like name") << "-Wdbus"
                                      << "ii\\s%1" << false;
    // A glob character must not be expanded to the installed dbus package.
    QTest::newRow("glob") << "dbu*"
                          << "ii\\s%1" << false;
    // The plus signs must count as literal characters, not as regular-expression repetition.
    QTest::newRow("regular-expression characters in the name") << "g++-no-such"
                                                               << "ii\\s%1" << false;
}

void PackageManagerTest::isPackageInstalled()
{
    QFETCH(QString, package);
    QFETCH(QString, pattern);
    QFETCH(bool, expected);

    // The check runs against the real system, so the rows assume that dbus is installed and the
    // other names are not.
    QCOMPARE(PackageManager::isPackageInstalled(package, pattern), expected);
}

QTEST_GUILESS_MAIN(PackageManagerTest)

#include "packagemanagertest.moc"
