// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Writes the seed corpus: the maps the page sends for each action on the
    fuzzing world's accounts, and a few it must have refused.

        fuzzseeds FOLDER
*/

#include "argumentmapcodec.h"

#include "actionkeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace
{
// The language keys most seeds carry next to their own arguments.
QVariantMap locale()
{
    return {{ActionKey::languages, QStringList{QStringLiteral("de"), QStringLiteral("en_US")}}, {ActionKey::lcmessages, QStringLiteral("de_DE.UTF-8")}};
}

// Takes base by value and lets entries of more replace those with the same key. For example,
// with(alphaArgs, {{uid, 0u}}) is the full fzalpha save with only uid set to 0.
QVariantMap with(QVariantMap base, const QVariantMap &more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it) {
        base.insert(it.key(), it.value());
    }
    return base;
}

// All a save of fzalpha carries, its labels and capabilities included.
QVariantMap alphaChange()
{
    // Each number keeps its own QVariant type: unsigned for uid, qlonglong for intervals, ulong
    // and uchar for labels. encode therefore writes each with its matching type byte, and the
    // decoded map has the same types.
    return with(locale(),
                {{ActionKey::user, QStringLiteral("fzalpha")},
                 {ActionKey::uid, 2001u},
                 {ActionKey::gid, 2001u},
                 {ActionKey::home, QStringLiteral("/home/fzalpha")},
                 {ActionKey::moveHome, false},
                 {ActionKey::shell, QStringLiteral("/bin/bash")},
                 {ActionKey::gecos, QStringLiteral("Fuzz Alpha,1,2,3")},
                 {ActionKey::groups, QStringList{QStringLiteral("users"), QStringLiteral("nosuchgroup")}},
                 {ActionKey::maxFailLog, 5},
                 {ActionKey::resetFailLogCount, true},
                 {ActionKey::emptyPassword, false},
                 {ActionKey::lockPassword, true},
                 {ActionKey::lockAccount, false},
                 {ActionKey::linuxCapabilities, QVariant::fromValue<ulong>(0x3000)},
                 {ActionKey::tovralCapabilities, 5u},
                 {ActionKey::iLevel, 3u},
                 {ActionKey::minLevel, QVariant::fromValue<uchar>(0)},
                 {ActionKey::maxLevel, QVariant::fromValue<uchar>(2)},
                 {ActionKey::minCategory, QVariant::fromValue<ulong>(0)},
                 {ActionKey::maxCategory, QVariant::fromValue<ulong>(1)},
                 {ActionKey::maxInterval, qlonglong(90)},
                 {ActionKey::minInterval, qlonglong(1)},
                 {ActionKey::warningInterval, qlonglong(7)},
                 {ActionKey::inactiveInterval, qlonglong(-1)},
                 {ActionKey::expireDate, qlonglong(-1)}});
}

// An add reuses every field of the fzalpha save under a new name and home, plus skelDir and
// password.
QVariantMap newAccount()
{
    QVariantMap args = with(alphaChange(),
                            {{ActionKey::user, QStringLiteral("fznew")},
                             {ActionKey::home, QStringLiteral("/home/fznew")},
                             {ActionKey::skelDir, QStringLiteral("/etc/skel")},
                             {ActionKey::password, QStringLiteral("$6$fuzzsalt$Q0L7yT2vN4mUeA5pHc8kZ1")}});
    // Drops uid, gid, moveHome and resetFailLogCount from the add seeds. add-existing-home puts
    // uid and gid back with its own values.
    args.remove(ActionKey::uid);
    args.remove(ActionKey::gid);
    args.remove(ActionKey::moveHome);
    args.remove(ActionKey::resetFailLogCount);
    return args;
}

// name becomes the corpus file's name. modes falls back to all modes on with Root as caller when a
// seed gives only three fields.
struct Seed {
    const char *name;
    HelperAction action;
    QVariantMap args;
    WorldModes modes = WorldModes();
};
}

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    // Exactly one argument, the output folder, is accepted.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzzseeds FOLDER\n");
        return 1;
    }
    // Turns off specialEdition, macEnabled and integrityInUse but leaves tovralEnabled on.
    WorldModes plainEdition;
    plainEdition.specialEdition = false;
    plainEdition.macEnabled = false;
    plainEdition.integrityInUse = false;
    // Used only by access-password-in-passwd.
    WorldModes adminCaller;
    adminCaller.caller = WorldModes::Caller::Admin;
    // Used only by remove-own-account, which removes fzalpha.
    WorldModes alphaCaller;
    alphaCaller.caller = WorldModes::Caller::Fixture;

    const QString alpha = QStringLiteral("fzalpha");
    const QVariantMap alphaArgs = alphaChange();
    // Strings found in the dictionary encode as two bytes. Others, such as nosuchuser,
    // /home/fzalpha2 and the password with a line break, go out as UTF-8 with a length byte.
    const QList<Seed> seeds{
        {"access-labelled", HelperAction::Access, with(locale(), {{ActionKey::user, alpha}, {ActionKey::userIconPath, QStringLiteral("/home/fzalpha/.face")}})},
        {"access-plain-edition", HelperAction::Access, with(locale(), {{ActionKey::user, QStringLiteral("fzbeta")}}), plainEdition},
        {"access-password-in-passwd",
         HelperAction::Access,
         {{ActionKey::user, QStringLiteral("fzlegacy")}, {ActionKey::userIconPath, QStringLiteral("/etc/shadow")}},
         adminCaller},
        {"access-unknown", HelperAction::Access, {{ActionKey::user, QStringLiteral("nosuchuser")}}},
        {"change-everything", HelperAction::Change, alphaArgs},
        {"change-move-home",
         HelperAction::Change,
         with(alphaArgs, {{ActionKey::home, QStringLiteral("/home/fzalpha2")}, {ActionKey::moveHome, true}, {ActionKey::lockAccount, true}})},
        {"change-unlock-expired",
         HelperAction::Change,
         with(alphaArgs,
              {{ActionKey::user, QStringLiteral("fzbeta")},
               {ActionKey::uid, 2002u},
               {ActionKey::gid, 2002u},
               {ActionKey::lockPassword, false},
               {ActionKey::emptyPassword, true},
               {ActionKey::expireDate, qlonglong(30000)}}),
         plainEdition},
        {"change-wrong-uid", HelperAction::Change, with(alphaArgs, {{ActionKey::uid, 0u}})},
        {"change-option-as-home", HelperAction::Change, with(alphaArgs, {{ActionKey::home, QStringLiteral("-R/tmp")}})},
        {"change-password-line-break", HelperAction::Change, with(alphaArgs, {{ActionKey::password, QStringLiteral("x\nroot:y")}})},
        {"add-own-group", HelperAction::Add, newAccount()},
        {"add-existing-home",
         HelperAction::Add,
         with(newAccount(), {{ActionKey::home, QStringLiteral("/home/fzbeta")}, {ActionKey::gid, 2100u}, {ActionKey::uid, 2050u}})},
        {"add-existing-name", HelperAction::Add, with(newAccount(), {{ActionKey::user, QStringLiteral("fzbeta")}})},
        {"remove-keep-home", HelperAction::Remove, with(locale(), {{ActionKey::user, QStringLiteral("fzbeta")}, {ActionKey::force, true}})},
        {"remove-with-home",
         HelperAction::Remove,
         with(locale(), {{ActionKey::user, QStringLiteral("fzbeta")}, {ActionKey::removeHome, true}, {ActionKey::force, true}})},
        {"remove-own-account", HelperAction::Remove, {{ActionKey::user, alpha}, {ActionKey::removeHome, true}}, alphaCaller},
        {"remove-root", HelperAction::Remove, {{ActionKey::user, QStringLiteral("root")}, {ActionKey::removeHome, true}}},
    };

    // Creates the folder and any parents. If this fails, the failure surfaces when the first file
    // cannot be written.
    QDir().mkpath(QString::fromLocal8Bit(argv[1]));
    for (const Seed &seed : seeds) {
        // Each seed becomes one file named after it.
        QFile file(QDir(QString::fromLocal8Bit(argv[1])).filePath(QString::fromLatin1(seed.name)));
        const QByteArray bytes = ArgumentMapCodec::encode({seed.action, seed.modes, seed.args});
        // Truncate overwrites a seed left from an earlier run. The loop stops at the first failure
        // and leaves the files already written in place.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    return 0;
}
