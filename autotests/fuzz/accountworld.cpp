// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "accountworld.h"

#include "calleridentity.h"
#include "qorsecurity.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Sets up and resets the system state that a fuzz run acts on. create() checks for root inside the
// sandbox and has makeFixtures add fzgroup and the fzalpha, fzbeta and fzlegacy accounts with
// their data. It then snapshots the state files (content, mode and owner), a sorted listing of
// /home, a full copy of /home, and the names in the scratch folders. changedPaths(),
// damageBeside() and restore() all work against that snapshot, so create() has to run before them.
// apply() rewrites the modes file when it changes and sets the UID that CallerIdentity uses for
// direct calls; every failing step ends the process through giveUp.
const QString worldDirectory = QStringLiteral("/run/fuzz-world");
// Filled by create() with a copy of /home taken after the fixtures exist; restore() copies it
// back.
const QString pristineHomes = worldDirectory + QStringLiteral("/homes");
// An empty folder passed as --skel, so the fixture homes start with no copied files.
const QString emptySkeleton = worldDirectory + QStringLiteral("/skel");
const QString modesPath = QStringLiteral("/etc/qor-standin.conf");

// Single files, and folders whose every file counts.
const QStringList stateFiles{QStringLiteral("/etc/passwd"),
                             QStringLiteral("/etc/shadow"),
                             QStringLiteral("/etc/group"),
                             QStringLiteral("/etc/gshadow"),
                             QStringLiteral("/etc/subuid"),
                             QStringLiteral("/etc/subgid"),
                             QStringLiteral("/var/log/faillog")};
const QStringList stateFolders{QStringLiteral("/var/lib/qor-standin"), QStringLiteral("/run/faillock")};
// Folders where an added account or a moved home leaves new entries.
const QStringList scratchFolders{QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/var/mail")};

// Fixed IDs, so that seeds can name them.
constexpr int alphaUid = 2001;

// Prints the reason and ends the whole process with status 2. Because it never returns, callers go
// on using results, such as the admin entry, without a further check.
[[noreturn]] void giveUp(const QString &why)
{
    std::fprintf(stderr, "fuzz world: %s\n", qPrintable(why));
    std::exit(2);
}

// Runs a program to completion, allowing 30 seconds to start and 60 to finish. A timeout, a crash
// or a nonzero exit ends the process, with the program's standard error in the message.
void run(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        giveUp(program + QStringLiteral(" did not start"));
    }
    process.write(input);
    // Closing the write channel gives the program end of input, which chpasswd needs before it
    // stops reading its name:value lines.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        giveUp(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError()));
    }
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        giveUp(QStringLiteral("cannot write ") + path);
    }
}

// Failure records as pam_faillock keeps them, one 64-byte record each.
QByteArray failLockTally(int count)
{
    QByteArray tally;
    const quint64 now = quint64(QDateTime::currentSecsSinceEpoch());
    for (int i = 0; i < count; ++i) {
        char record[64] = {};
        // strncpy copies the four letters and fills the rest of the first 51 bytes with zeros.
        std::strncpy(record, "tty1", 51);
        const quint16 status = 0x1 | 0x4; // valid, from a terminal
        // Record i is i + 1 minutes old: for a count of 3 the times are now - 60, now - 120 and
        // now - 180 seconds.
        const quint64 time = now - 60 * quint64(i + 1);
        // The status goes to offset 54 and the time to offset 56, both copied in host byte order.
        std::memcpy(record + 54, &status, sizeof status);
        std::memcpy(record + 56, &time, sizeof time);
        tally.append(record, sizeof record);
    }
    return tally;
}

// name -> whole line, first entry of each name.
QMap<QByteArray, QByteArray> entriesByName(const QByteArray &content)
{
    QMap<QByteArray, QByteArray> entries;
    for (const QByteArray &line : content.split('\n')) {
        const QByteArray name = line.left(line.indexOf(':'));
        if (!line.isEmpty() && !entries.contains(name)) {
            entries.insert(name, line);
        }
    }
    return entries;
}

QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // A symbolic link, even one to a folder, is removed as a link, so its target is left alone.
    if (info.isDir() && !info.isSymLink()) {
        QDir(path).removeRecursively();
    } else {
        QFile::remove(path);
    }
}
}

void AccountWorld::create()
{
    // Refuses to touch the system unless ACCOUNTS_SANDBOX is exactly 1 and the real user ID is
    // root.
    if (qgetenv("ACCOUNTS_SANDBOX") != "1" || getuid() != 0) {
        giveUp(QStringLiteral("runs only as root inside scripts/sandbox.sh"));
    }
    if (getpwnam("fzalpha")) {
        giveUp(QStringLiteral("the fixture accounts exist already; start a fresh sandbox"));
    }
    const struct passwd *admin = getpwnam(qgetenv("SANDBOX_ADMIN_USER").constData());
    if (!admin) {
        giveUp(QStringLiteral("the sandbox's administrator is missing"));
    }
    m_adminUid = admin->pw_uid;

    // The fixtures come before the snapshot, so restore() returns to a state that includes them.
    makeFixtures();

    m_files = readStateFiles();
    m_homes = listHomes();
    QDir().mkpath(pristineHomes);
    // The trailing /. makes cp copy the contents of /home, and -a keeps modes, owners and links.
    run(QStringLiteral("/usr/bin/cp"), {QStringLiteral("-a"), QStringLiteral("/home/."), pristineHomes});
    for (const QString &folder : scratchFolders) {
        m_scratchEntries.insert(folder, entryNames(folder));
    }
}

void AccountWorld::makeFixtures()
{
    // Writing the default modes also records their text in m_modesText, so a later apply() with
    // equal modes does not rewrite the file.
    writeModes(WorldModes());
    QDir().mkpath(emptySkeleton);
    const QString useradd = QStringLiteral("/usr/sbin/useradd");
    run(QStringLiteral("/usr/sbin/groupadd"), {QStringLiteral("--gid"), QStringLiteral("2100"), QStringLiteral("fzgroup")});
    run(useradd,
        {QStringLiteral("--uid"),
         QString::number(alphaUid),
         QStringLiteral("--user-group"),
         QStringLiteral("--create-home"),
         QStringLiteral("--skel"),
         emptySkeleton,
         QStringLiteral("--shell"),
         QStringLiteral("/bin/sh"),
         QStringLiteral("--comment"),
         QStringLiteral("Fuzz Alpha,,,"),
         QStringLiteral("fzalpha")});
    run(useradd,
        {QStringLiteral("--uid"),
         QStringLiteral("2002"),
         QStringLiteral("--user-group"),
         QStringLiteral("--create-home"),
         QStringLiteral("--skel"),
         emptySkeleton,
         QStringLiteral("--shell"),
         QStringLiteral("/bin/bash"),
         QStringLiteral("--groups"),
         QStringLiteral("fzgroup"),
         QStringLiteral("fzbeta")});
    run(useradd,
        {QStringLiteral("--uid"),
         QStringLiteral("2003"),
         QStringLiteral("--user-group"),
         QStringLiteral("--create-home"),
         QStringLiteral("--skel"),
         emptySkeleton,
         QStringLiteral("fzlegacy")});
    // With -e, chpasswd stores each value after the colon as an already encrypted password; input
    // is one name:value pair per line.
    run(QStringLiteral("/usr/sbin/chpasswd"),
        {QStringLiteral("-e")},
        "fzalpha:$6$fuzzsalt$Q0L7yT2vN4mUeA5pHc8kZ1\nfzbeta:!$6$fuzzsalt$Bz9\nfzlegacy:$6$fuzzsalt$Lg1\n");
    // fzbeta's account expired long ago.
    run(QStringLiteral("/usr/bin/chage"), {QStringLiteral("--expiredate"), QStringLiteral("1"), QStringLiteral("fzbeta")});

    // Labels and capabilities for fzalpha.
    CAPDB *capabilities = opencapdb_r();
    char alphaName[] = "fzalpha";
    const struct capent entry = {alphaName, 0x5, 0x3000};
    if (!capabilities || putcapent_r(capabilities, &entry) != 0) {
        giveUp(QStringLiteral("cannot write the capability database"));
    }
    closecapdb_r(capabilities);
    run(QStringLiteral("/usr/sbin/qorl-user"),
        {QStringLiteral("-i"),
         QStringLiteral("2"),
         QStringLiteral("-l"),
         QStringLiteral("0:1"),
         QStringLiteral("-c"),
         QStringLiteral("0x0:0x3"),
         QStringLiteral("fzalpha")});

    writeFile(QStringLiteral("/run/faillock/fzalpha"), failLockTally(3));
    writeFile(QStringLiteral("/etc/nimba-kiosk/fzalpha/nimba-kiosk.conf"), "[General]\nIsGroup=false\n");
    writeFile(QStringLiteral("/home/fzalpha/.face"), QByteArray("\x89PNG\r\n\x1a\n", 8));
    if (chown("/home/fzalpha/.face", alphaUid, alphaUid) != 0) {
        giveUp(QStringLiteral("cannot give fzalpha its picture"));
    }

    // fzlegacy keeps its hash in the password file, as before shadow files.
    QFile passwd(QStringLiteral("/etc/passwd"));
    if (!passwd.open(QIODevice::ReadOnly)) {
        giveUp(QStringLiteral("cannot read /etc/passwd"));
    }
    QByteArray content = passwd.readAll();
    passwd.close();
    // The leading newline ties the match to the start of fzlegacy's line, and the x in the second
    // field is replaced by the hash.
    content.replace("\nfzlegacy:x:", "\nfzlegacy:$6$fuzzsalt$Lg1:");
    writeFile(passwd.fileName(), content);
}

void AccountWorld::writeModes(const WorldModes &modes)
{
    const QByteArray text = QByteArrayLiteral("[Modes]\nSpecialEdition=") + QByteArray::number(int(modes.specialEdition)) + QByteArrayLiteral("\nMacEnabled=")
        + QByteArray::number(int(modes.macEnabled)) + QByteArrayLiteral("\nTovralEnabled=") + QByteArray::number(int(modes.tovralEnabled))
        + QByteArrayLiteral("\nStrictMode=0\nMaxIntegrityLevel=") + QByteArray(modes.integrityInUse ? "63" : "0") + '\n';
    // An unchanged text is not written again, so repeated apply() calls with equal modes leave the
    // file alone.
    if (text != m_modesText) {
        writeFile(modesPath, text);
        m_modesText = text;
    }
}

void AccountWorld::apply(const WorldModes &modes)
{
    writeModes(modes);
    // Each caller kind maps to a UID for direct calls: 0 for root, the sandbox admin's UID,
    // fzalpha's 2001, or -1 for Unknown.
    switch (modes.caller) {
    case WorldModes::Caller::Root:
        CallerIdentity::setUidForDirectCalls(0);
        break;
    case WorldModes::Caller::Admin:
        CallerIdentity::setUidForDirectCalls(int(m_adminUid));
        break;
    case WorldModes::Caller::Fixture:
        CallerIdentity::setUidForDirectCalls(alphaUid);
        break;
    case WorldModes::Caller::Unknown:
        CallerIdentity::setUidForDirectCalls(-1);
        break;
    }
}

QMap<QString, AccountWorld::StoredFile> AccountWorld::readStateFiles()
{
    QStringList paths = stateFiles;
    for (const QString &folder : stateFolders) {
        for (const QString &name : entryNames(folder)) {
            paths.append(folder + QLatin1Char('/') + name);
        }
    }
    QMap<QString, StoredFile> files;
    for (const QString &path : paths) {
        QFile file(path);
        struct stat status;
        // Files that cannot be opened or stat-ed are left out, so one that has vanished is missing
        // from the map rather than stored as empty.
        if (!file.open(QIODevice::ReadOnly) || fstat(file.handle(), &status) != 0) {
            continue;
        }
        files.insert(path, {file.readAll(), status.st_mode & 07777, status.st_uid, status.st_gid});
    }
    return files;
}

QStringList AccountWorld::listHomes()
{
    QStringList entries;
    QDirIterator it(QStringLiteral("/home"), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status;
        if (lstat(QFile::encodeName(path).constData(), &status) == 0) {
            // Each line is the path, the full st_mode in octal and uid:gid, so a folder with mode
            // 0755 shows as 40755.
            entries.append(QStringLiteral("%1 %2 %3:%4").arg(path).arg(status.st_mode, 0, 8).arg(status.st_uid).arg(status.st_gid));
        }
    }
    entries.sort();
    return entries;
}

QStringList AccountWorld::changedPaths() const
{
    QStringList changed;
    const QMap<QString, StoredFile> now = readStateFiles();
    // A path in the snapshot counts as changed when it is gone, or when its content, mode, owner
    // or group differs.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        const auto current = now.constFind(it.key());
        if (current == now.cend() || current->content != it->content || current->mode != it->mode || current->owner != it->owner
            || current->group != it->group) {
            changed.append(it.key());
        }
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        if (!m_files.contains(it.key())) {
            changed.append(it.key());
        }
    }
    if (listHomes() != m_homes) {
        // Any difference under /home collapses into this one token, which restore() treats as a
        // reset of the whole tree.
        changed.append(QStringLiteral("/home"));
    }
    return changed;
}

// Returns an empty string when nothing outside target's entries broke; otherwise returns a message
// for the first problem found.
QString AccountWorld::damageBeside(const QByteArray &target) const
{
    const QMap<QString, StoredFile> now = readStateFiles();
    struct FileShape {
        const char *path;
        int fields;
        bool perAccount; // one entry per account, that only its own action may touch
    };
    for (const FileShape &shape :
         {FileShape{"/etc/passwd", 7, true}, FileShape{"/etc/shadow", 9, true}, FileShape{"/etc/group", 4, false}, FileShape{"/etc/gshadow", 4, false}}) {
        const QString path = QLatin1String(shape.path);
        // value() yields an empty StoredFile for a path missing from either snapshot, so a missing
        // file compares as empty content.
        const QByteArray before = m_files.value(path).content;
        const QByteArray after = now.value(path).content;
        if (before == after) {
            continue;
        }
        const QList<QByteArray> oldLines = before.split('\n');
        for (const QByteArray &line : after.split('\n')) {
            // Only lines absent before are checked; for example, a line with 5 colons newly added
            // to /etc/shadow is reported.
            if (!line.isEmpty() && !oldLines.contains(line) && line.count(':') != shape.fields - 1) {
                return QStringLiteral("%1: a line with the wrong number of fields: %2").arg(path, QString::fromLatin1(line.toPercentEncoding(" :$/,!*")));
            }
        }
        if (!shape.perAccount) {
            continue;
        }
        const QMap<QByteArray, QByteArray> oldEntries = entriesByName(before);
        const QMap<QByteArray, QByteArray> newEntries = entriesByName(after);
        for (auto it = oldEntries.cbegin(); it != oldEntries.cend(); ++it) {
            if (it.key() != target && newEntries.value(it.key()) != it.value()) {
                return QStringLiteral("%1: the entry of %2 changed").arg(path, QString::fromLatin1(it.key().toPercentEncoding()));
            }
        }
        for (auto it = newEntries.cbegin(); it != newEntries.cend(); ++it) {
            // A new name other than target is reported; target itself may be added, changed or
            // removed freely.
            if (it.key() != target && !oldEntries.contains(it.key())) {
                return QStringLiteral("%1: a new entry for %2").arg(path, QString::fromLatin1(it.key().toPercentEncoding()));
            }
        }
    }
    return QString();
}

bool AccountWorld::hasAccount(const QByteArray &name) const
{
    QFile passwd(QStringLiteral("/etc/passwd"));
    return passwd.open(QIODevice::ReadOnly) && entriesByName(passwd.readAll()).contains(name);
}

void AccountWorld::restore()
{
    const QStringList changed = changedPaths();
    for (const QString &path : changed) {
        // /home is emptied entry by entry and then refilled from the pristine copy; the /. copies
        // that copy's contents, not the folder itself.
        if (path == QLatin1String("/home")) {
            for (const QString &name : entryNames(path)) {
                removeEntry(path + QLatin1Char('/') + name);
            }
            run(QStringLiteral("/usr/bin/cp"), {QStringLiteral("-a"), pristineHomes + QStringLiteral("/."), QStringLiteral("/home/")});
            continue;
        }
        const auto stored = m_files.constFind(path);
        // A path absent from the snapshot is new and is deleted; this also covers new files in the
        // state folders.
        if (stored == m_files.cend()) {
            QFile::remove(path);
            continue;
        }
        // Written in place: the tools replaced the file by a rename, a copy
        // of the first state is all that counts here.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(stored->content) != stored->content.size()) {
            giveUp(QStringLiteral("cannot restore ") + path);
        }
        file.close();
        // The owner and mode are set again because a file recreated by a tool, or by open() after
        // a deletion, need not carry the stored ones.
        if (chmod(QFile::encodeName(path).constData(), stored->mode) != 0 || chown(QFile::encodeName(path).constData(), stored->owner, stored->group) != 0) {
            giveUp(QStringLiteral("cannot restore the owner and mode of ") + path);
        }
    }
    // Entries in the scratch folders whose names were not listed at create() time are removed.
    for (auto it = m_scratchEntries.cbegin(); it != m_scratchEntries.cend(); ++it) {
        for (const QString &name : entryNames(it.key())) {
            if (!it->contains(name)) {
                removeEntry(it.key() + QLatin1Char('/') + name);
            }
        }
    }
}
