// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userpicturereader.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>

#include <linux/capability.h>
#include <linux/magic.h>
#include <unistd.h>

namespace
{
// The credentials are switched with the raw system calls: the kernel keeps
// them per thread, whereas the C library's setgroups() would change the
// groups of every thread of the process (the bus thread included). Only this
// thread opens a file while they are switched.
long setThreadFsUid(uid_t uid)
{
    return syscall(SYS_setfsuid, uid);
}

long setThreadFsGid(gid_t gid)
{
    return syscall(SYS_setfsgid, gid);
}

long setThreadGroups(const std::vector<gid_t> &groups)
{
    return syscall(SYS_setgroups, groups.size(), groups.data());
}

// The capability sets of this thread. Capabilities are per thread too, and
// setfsuid() clears only the file-system ones: ptrace, system
// administration and the like would still open files the caller cannot
// (memory maps of root daemons under /proc, files inside another process's
// mount namespace).
struct ThreadCapabilities {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool readThreadCapabilities(ThreadCapabilities &capabilities)
{
    return syscall(SYS_capget, &capabilities.header, capabilities.data) == 0;
}

bool writeThreadCapabilities(ThreadCapabilities capabilities)
{
    return syscall(SYS_capset, &capabilities.header, capabilities.data) == 0;
}

bool noEffectiveCapabilities()
{
    ThreadCapabilities current;
    if (!readThreadCapabilities(current)) {
        return false;
    }
    for (const auto &set : current.data) {
        if (set.effective != 0) {
            return false;
        }
    }
    return true;
}

struct CallerCredentials {
    bool known = false;
    gid_t gid = 0;
    std::vector<gid_t> groups;
};

CallerCredentials lookUpCaller(uid_t uid)
{
    CallerCredentials identity;
    struct passwd entry;
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
        return identity;
    }
    identity.gid = found->pw_gid;
    int count = 32;
    identity.groups.resize(count);
    if (getgrouplist(found->pw_name, found->pw_gid, identity.groups.data(), &count) < 0) {
        identity.groups.resize(count);
        if (getgrouplist(found->pw_name, found->pw_gid, identity.groups.data(), &count) < 0) {
            return identity;
        }
    }
    identity.groups.resize(count);
    identity.known = true;
    return identity;
}
}

UserPictureReader::UserPictureReader(uid_t caller)
    : m_caller(caller)
{
}

int UserPictureReader::openAsCaller(const QByteArray &path) const
{
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (m_caller == geteuid()) {
        return open(path.constData(), flags);
    }
    if (geteuid() != 0) {
        errno = EPERM;
        return -1;
    }

    const CallerCredentials identity = lookUpCaller(m_caller);
    if (!identity.known) {
        errno = EPERM;
        return -1;
    }

    const long savedCount = syscall(SYS_getgroups, 0, nullptr);
    std::vector<gid_t> savedGroups(savedCount > 0 ? size_t(savedCount) : 0);
    if (savedCount < 0 || syscall(SYS_getgroups, savedGroups.size(), savedGroups.data()) != savedCount) {
        errno = EPERM;
        return -1;
    }
    const uid_t savedFsUid = uid_t(setThreadFsUid(uid_t(-1)));
    const gid_t savedFsGid = gid_t(setThreadFsGid(gid_t(-1)));
    ThreadCapabilities savedCapabilities;
    if (!readThreadCapabilities(savedCapabilities)) {
        errno = EPERM;
        return -1;
    }

    // Groups and group first: once the user id is dropped the right to change
    // them is gone until it comes back.
    int fd = -1;
    int openError = EPERM;
    if (setThreadGroups(identity.groups) == 0) {
        setThreadFsGid(identity.gid);
        setThreadFsUid(m_caller);
        // Switching the identity needs capabilities; the open must have none.
        ThreadCapabilities withoutEffective = savedCapabilities;
        for (auto &set : withoutEffective.data) {
            set.effective = 0;
        }
        if (uid_t(setThreadFsUid(uid_t(-1))) == m_caller && gid_t(setThreadFsGid(gid_t(-1))) == identity.gid
            && writeThreadCapabilities(withoutEffective) && noEffectiveCapabilities()) {
            fd = open(path.constData(), flags);
            openError = errno;
        }
    }

    // The permitted set is untouched, so the effective one can come back.
    const bool capabilitiesRestored = writeThreadCapabilities(savedCapabilities);
    setThreadFsUid(savedFsUid);
    setThreadFsGid(savedFsGid);
    const bool restored = capabilitiesRestored && setThreadGroups(savedGroups) == 0 && uid_t(setThreadFsUid(uid_t(-1))) == savedFsUid && gid_t(setThreadFsGid(gid_t(-1))) == savedFsGid;
    if (!restored) {
        // A root helper left with someone else's identity would act on the
        // wrong files from here on; ending it is the only safe way out.
        abort();
    }
    errno = openError;
    return fd;
}

UserPictureReader::Outcome UserPictureReader::read(const QString &path, QByteArray &bytes) const
{
    bytes.clear();
    if (path.isEmpty()) {
        return Outcome::Missing;
    }
    const int fd = openAsCaller(QFile::encodeName(path));
    if (fd < 0) {
        // Only what the caller could learn with stat() themselves.
        return (errno == ENOENT || errno == ENOTDIR) ? Outcome::Missing : Outcome::Refused;
    }

    // No picture lives under /proc or /sys, and there a file such as
    // /proc/self/maps is the helper's own, which the caller may not see.
    struct statfs fileSystem;
    if (fstatfs(fd, &fileSystem) != 0 || fileSystem.f_type == PROC_SUPER_MAGIC || fileSystem.f_type == SYSFS_MAGIC) {
        close(fd);
        return Outcome::Refused;
    }
    struct stat fileStat;
    if (fstat(fd, &fileStat) != 0 || !S_ISREG(fileStat.st_mode) || fileStat.st_size > maximumSize) {
        close(fd);
        return Outcome::Refused;
    }

    QByteArray content;
    content.resize(int(maximumSize) + 1);
    qint64 total = 0;
    while (total < content.size()) {
        const ssize_t count = ::read(fd, content.data() + total, size_t(content.size() - total));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            close(fd);
            return Outcome::Refused;
        }
        if (count == 0) {
            break;
        }
        total += count;
    }
    close(fd);
    // A file that grew past the limit while it was read is refused as well.
    if (total > maximumSize) {
        return Outcome::Refused;
    }
    content.truncate(int(total));
    bytes = content;
    return Outcome::Read;
}
