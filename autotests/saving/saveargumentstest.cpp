// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The arguments a save sends: which keys each kind of save carries, and the
    variant type of each value, which the helper converts by.
*/

#include "savearguments.h"
#include "actionkeys.h"

#include <QTest>

// Lets SaveValues be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(SaveValues)

namespace
{
// Every field is set. Both 64-bit masks have their top bit set, so a cut to 32 bits or a signed
// conversion would change them.
SaveValues existingAccount()
{
    SaveValues values;
    values.user = QStringLiteral("ann");
    values.home = QStringLiteral("/home/ann");
    values.shell = QStringLiteral("/bin/sh");
    values.gecos = QStringLiteral("Ann Lee,,,");
    values.groups = QStringList{QStringLiteral("users"), QStringLiteral("audio")};
    values.uid = 1001;
    // gid is optional: reset() clears it in the rows where no group is named.
    values.gid = 100u;
    values.moveHome = true;
    values.skelDir = QStringLiteral("/etc/skel");
    values.personal = true;
    values.failLimit = 5;
    values.resetFailLogCount = true;
    values.linuxCapabilities = Q_UINT64_C(0x8000000000001000);
    values.tovralCapabilities = 0x80000001u;
    values.iLevel = 7;
    values.minLevel = 1;
    values.maxLevel = 3;
    values.minCategory = 0x2;
    values.maxCategory = Q_UINT64_C(0xF000000000000006);
    values.maxInterval = 90;
    values.minInterval = 0;
    values.warningInterval = 7;
    // Negative, so the conversion must keep the sign.
    values.inactiveInterval = -1;
    values.expireDate = 20000;
    values.integrityLevels = true;
    values.mandatoryAccessControl = true;
    return values;
}

// Turns the existing account into an add. uid -1 is the "UID auto" case, together with a new
// primary group and a locked password.
SaveValues newAccount()
{
    SaveValues values = existingAccount();
    values.newAccount = true;
    values.uid = -1;
    values.createPrimaryGroup = true;
    values.lockPassword = true;
    return values;
}

// Sixteen keys that each row expects, whatever the verb.
const QStringList alwaysSent = {ActionKey::user,
                                ActionKey::home,
                                ActionKey::shell,
                                ActionKey::gecos,
                                ActionKey::groups,
                                ActionKey::emptyPassword,
                                ActionKey::lockPassword,
                                ActionKey::lockAccount,
                                ActionKey::maxInterval,
                                ActionKey::minInterval,
                                ActionKey::warningInterval,
                                ActionKey::inactiveInterval,
                                ActionKey::expireDate,
                                ActionKey::maxFailLog,
                                ActionKey::linuxCapabilities,
                                ActionKey::tovralCapabilities};
// These follow mandatoryAccessControl, and iLevel follows integrityLevels. The rows below turn the
// two flags off separately.
const QStringList labelKeys = {ActionKey::minLevel, ActionKey::maxLevel, ActionKey::minCategory, ActionKey::maxCategory};
}

class SaveArgumentsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keys_data();
    void keys();
    void types();
    void values();
    void failLimitOnlyWhenPersonal_data();
    void failLimitOnlyWhenPersonal();
};

void SaveArgumentsTest::keys_data()
{
    QTest::addColumn<SaveValues>("values");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("extraKeys");

    // A change also sends uid, gid, moveHome, resetFailLogCount and, with integrity levels,
    // iLevel.
    QTest::newRow("change") << existingAccount() << QStringLiteral("change")
                            << QStringList{ActionKey::uid, ActionKey::gid, ActionKey::moveHome, ActionKey::resetFailLogCount, ActionKey::iLevel} + labelKeys;

    // With no gid, only the gid key is dropped.
    SaveValues noGroup = existingAccount();
    noGroup.gid.reset();
    QTest::newRow("change, GID names no group: the group stays")
        << noGroup << QStringLiteral("change") << QStringList{ActionKey::uid, ActionKey::moveHome, ActionKey::resetFailLogCount, ActionKey::iLevel} + labelKeys;

    SaveValues plain = existingAccount();
    plain.integrityLevels = false;
    plain.mandatoryAccessControl = false;
    QTest::newRow("change without labels or integrity levels")
        << plain << QStringLiteral("change") << QStringList{ActionKey::uid, ActionKey::gid, ActionKey::moveHome, ActionKey::resetFailLogCount};

    // An add with an automatic UID and a new group sends neither uid nor gid, and no moveHome or
    // resetFailLogCount. It sends skelDir instead.
    QTest::newRow("add, UID auto, new group") << newAccount() << QStringLiteral("add") << QStringList{ActionKey::skelDir, ActionKey::iLevel} + labelKeys;

    // A chosen UID and no new group: both uid and gid are sent.
    SaveValues chosen = newAccount();
    chosen.uid = 1500;
    chosen.createPrimaryGroup = false;
    QTest::newRow("add, UID and group chosen") << chosen << QStringLiteral("add")
                                               << QStringList{ActionKey::uid, ActionKey::gid, ActionKey::skelDir, ActionKey::iLevel} + labelKeys;

    // With UID 0 and no group, neither uid nor gid is sent. integrityLevels false drops iLevel,
    // while the label keys stay.
    SaveValues zeroUid = chosen;
    zeroUid.uid = 0;
    zeroUid.gid.reset();
    zeroUid.integrityLevels = false;
    QTest::newRow("add, UID 0, no group selected") << zeroUid << QStringLiteral("add") << QStringList{ActionKey::skelDir} + labelKeys;
}

void SaveArgumentsTest::keys()
{
    QFETCH(SaveValues, values);
    QFETCH(QString, verb);
    QFETCH(QStringList, extraKeys);

    // The verb follows newAccount: "add" for newAccount(), "change" for existingAccount().
    QCOMPARE(saveVerb(values), verb);
    QStringList expected = alwaysSent + extraKeys;
    QStringList sent = saveArguments(values).keys();
    // Both lists are sorted, so the order of the keys does not matter. A missing or extra key
    // still fails.
    expected.sort();
    sent.sort();
    QCOMPARE(sent, expected);
}

void SaveArgumentsTest::types()
{
    const QVariantMap arguments = saveArguments(existingAccount());
    // Only the keys in this table have their type checked. The failure text names the actual type.
    const QHash<QString, int> types = {
        {ActionKey::user, QMetaType::QString},
        {ActionKey::groups, QMetaType::QStringList},
        {ActionKey::uid, QMetaType::UInt},
        {ActionKey::gid, QMetaType::UInt},
        {ActionKey::moveHome, QMetaType::Bool},
        {ActionKey::resetFailLogCount, QMetaType::Bool},
        {ActionKey::lockPassword, QMetaType::Bool},
        {ActionKey::maxFailLog, QMetaType::Int},
        {ActionKey::expireDate, QMetaType::LongLong},
        {ActionKey::inactiveInterval, QMetaType::LongLong},
        {ActionKey::linuxCapabilities, QMetaType::ULong},
        {ActionKey::tovralCapabilities, QMetaType::UInt},
        {ActionKey::iLevel, QMetaType::UInt},
        {ActionKey::minLevel, QMetaType::UChar},
        {ActionKey::maxLevel, QMetaType::UChar},
        {ActionKey::minCategory, QMetaType::ULong},
        {ActionKey::maxCategory, QMetaType::ULong},
    };
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        QVERIFY2(arguments.value(it.key()).userType() == it.value(),
                 qPrintable(it.key() + QLatin1String(": ") + QLatin1String(arguments.value(it.key()).typeName())));
    }
}

// Values pass unchanged, the 64-bit masks to their top bit.
void SaveArgumentsTest::values()
{
    const QVariantMap arguments = saveArguments(existingAccount());
    QCOMPARE(arguments.value(ActionKey::gecos).toString(), QStringLiteral("Ann Lee,,,"));
    QCOMPARE(arguments.value(ActionKey::groups).toStringList(), (QStringList{QStringLiteral("users"), QStringLiteral("audio")}));
    QCOMPARE(arguments.value(ActionKey::uid).toUInt(), 1001u);
    QCOMPARE(arguments.value(ActionKey::gid).toUInt(), 100u);
    // The mask keeps its top bit through the ULong variant.
    QCOMPARE(arguments.value(ActionKey::linuxCapabilities).toULongLong(), Q_UINT64_C(0x8000000000001000));
    QCOMPARE(arguments.value(ActionKey::tovralCapabilities).toUInt(), 0x80000001u);
    QCOMPARE(arguments.value(ActionKey::maxCategory).toULongLong(), Q_UINT64_C(0xF000000000000006));
    QCOMPARE(arguments.value(ActionKey::maxLevel).value<uchar>(), uchar(3));
    QCOMPARE(arguments.value(ActionKey::expireDate).toLongLong(), 20000);
    // -1 comes back as -1, not as a large unsigned value.
    QCOMPARE(arguments.value(ActionKey::inactiveInterval).toLongLong(), -1);

    SaveValues chosen = newAccount();
    chosen.uid = 1500;
    chosen.createPrimaryGroup = false;
    const QVariantMap added = saveArguments(chosen);
    // A chosen UID of 1500 is sent unchanged for an add.
    QCOMPARE(added.value(ActionKey::uid).toUInt(), 1500u);
    QCOMPARE(added.value(ActionKey::skelDir).toString(), QStringLiteral("/etc/skel"));
    QCOMPARE(added.value(ActionKey::lockPassword).toBool(), true);
}

void SaveArgumentsTest::failLimitOnlyWhenPersonal_data()
{
    QTest::addColumn<bool>("personal");
    QTest::addColumn<int>("failLimit");
    QTest::addColumn<int>("sent");

    QTest::newRow("own limit") << true << 4 << 4;
    // A personal limit of 0 and the system's limit both send 0.
    QTest::newRow("own limit of 0") << true << 0 << 0;
    QTest::newRow("system's limit") << false << 4 << 0;
}

void SaveArgumentsTest::failLimitOnlyWhenPersonal()
{
    QFETCH(bool, personal);
    QFETCH(int, failLimit);
    QFETCH(int, sent);
    // Each iteration works on a copy, so both kinds of save are checked with the same row. The
    // QVariant comparison also requires the value to be an int.
    for (SaveValues values : {existingAccount(), newAccount()}) {
        values.personal = personal;
        values.failLimit = failLimit;
        QCOMPARE(saveArguments(values).value(ActionKey::maxFailLog), QVariant(sent));
    }
}

// Runs without widgets, since only argument maps are built.
QTEST_GUILESS_MAIN(SaveArgumentsTest)

#include "saveargumentstest.moc"
