// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The capability, label and integrity databases of the security-label
    services stand-in: one text file each in the state folder, one line per
    account, fields separated by ':':

        capdb   name:tovral:linux              both masks 16 hex digits
        macdb   name:minlevel:mincats:maxlevel:maxcats
                                               levels decimal, masks 16 hex digits
        micdb   name:level                     level decimal

    Every line ends with a line break. Only what the writer writes is read:
    a database with any other line (one cut short, one edited by hand) is
    damaged, and opening or writing it fails with EBADMSG rather than hand
    out values that mean something else.

    The databases decide who holds which privileges, so the folder and its
    files must belong to root (or to the user running the process) and must
    not be writable by anybody else; none of them may be a symbolic link.
    Otherwise opening and writing fail with EPERM.

    Opening reads a snapshot of the file; a missing folder or file is an empty
    database, any other failure to read makes the open fail with errno.
    Readers take no lock: a writer takes an exclusive flock on "<db>.lock",
    re-reads the file so that concurrent writers lose nothing, writes a
    temporary file in the same folder, syncs it and renames it over the
    database, so a reader sees either the old or the new file. The folder is
    created on the first write when it does not exist.

    Entries handed out belong to the handle and stay valid until it is closed,
    even across later writes through the same handle.
*/

#include "qorstandin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <list>
#include <map>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace QorStandin
{
bool validAccountName(const char *name)
{
    return name && *name && !std::strpbrk(name, ":\n\r");
}

static std::vector<std::string> splitFields(const std::string &line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    for (;;) {
        const auto colon = line.find(':', start);
        fields.push_back(line.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) {
            return fields;
        }
        start = colon + 1;
    }
}

bool parseNumber(const std::string &text, int base, uint64_t limit, uint64_t &value)
{
    if (text.empty() || text.size() > 20) {
        return false;
    }
    uint64_t result = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        if (result > (limit - digit) / static_cast<unsigned>(base)) {
            return false;
        }
        result = result * static_cast<unsigned>(base) + digit;
    }
    value = result;
    return true;
}

// The stored forms, exactly as the writer makes them: 16 lower-case hex
// digits for a mask, decimal without leading zeros for a level.
static bool parseStoredMask(const std::string &text, uint64_t &value)
{
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos) {
        return false;
    }
    return parseNumber(text, 16, UINT64_MAX, value);
}

static bool parseStoredDecimal(const std::string &text, uint64_t limit, uint64_t &value)
{
    if (text.size() > 1 && text[0] == '0') {
        return false;
    }
    return parseNumber(text, 10, limit, value);
}

static std::string hex64(uint64_t value)
{
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// One line format per database.
struct CapFormat {
    using Entry = capent;
    static constexpr const char *file = "capdb";
    static char *&name(Entry &e)
    {
        return e.cap_name;
    }
    static bool parse(const std::vector<std::string> &f, Entry &e)
    {
        uint64_t tovral, linux;
        if (f.size() != 3 || !parseStoredMask(f[1], tovral) || !parseStoredMask(f[2], linux)) {
            return false;
        }
        e.cap_tovral = tovral;
        e.cap_linux = linux;
        return true;
    }
    static std::string format(const Entry &e)
    {
        return hex64(e.cap_tovral) + ':' + hex64(e.cap_linux);
    }
    static bool valid(const Entry &)
    {
        return true;
    }
};

struct MacFormat {
    using Entry = macent;
    static constexpr const char *file = "macdb";
    static char *&name(Entry &e)
    {
        return e.mac_name;
    }
    static bool parse(const std::vector<std::string> &f, Entry &e)
    {
        uint64_t minLevel, minCats, maxLevel, maxCats;
        if (f.size() != 5 || !parseStoredDecimal(f[1], 255, minLevel) || !parseStoredMask(f[2], minCats) || !parseStoredDecimal(f[3], 255, maxLevel)
            || !parseStoredMask(f[4], maxCats)) {
            return false;
        }
        e.mac_min_level = static_cast<unsigned char>(minLevel);
        e.mac_min_categories = minCats;
        e.mac_max_level = static_cast<unsigned char>(maxLevel);
        e.mac_max_categories = maxCats;
        return true;
    }
    static std::string format(const Entry &e)
    {
        return std::to_string(e.mac_min_level) + ':' + hex64(e.mac_min_categories) + ':' + std::to_string(e.mac_max_level) + ':' + hex64(e.mac_max_categories);
    }
    // A label whose minimum lies above its maximum is refused.
    static bool valid(const Entry &e)
    {
        return e.mac_min_level <= e.mac_max_level && (e.mac_min_categories & ~e.mac_max_categories) == 0;
    }
};

struct MicFormat {
    using Entry = micent;
    static constexpr const char *file = "micdb";
    static char *&name(Entry &e)
    {
        return e.mic_name;
    }
    static bool parse(const std::vector<std::string> &f, Entry &e)
    {
        uint64_t level;
        if (f.size() != 2 || !parseStoredDecimal(f[1], UINT32_MAX, level)) {
            return false;
        }
        e.mic_level = static_cast<uint32_t>(level);
        return true;
    }
    static std::string format(const Entry &e)
    {
        return std::to_string(e.mic_level);
    }
    static bool valid(const Entry &)
    {
        return true;
    }
};

// True when a folder or file of the databases can be trusted: owned by root
// or by whoever runs this process, writable by nobody else.
static bool trustworthy(const struct stat &st)
{
    const bool ownerTrusted = st.st_uid == 0 || st.st_uid == ::geteuid();
    const bool groupMayWrite = (st.st_mode & S_IWGRP) && st.st_gid != 0 && st.st_gid != ::getegid();
    return ownerTrusted && !groupMayWrite && !(st.st_mode & S_IWOTH);
}

// Keeps fd when what it opened is trusted (and, for a file, a regular
// file); otherwise closes it and fails with EPERM. A failed open (fd < 0)
// is passed on, a link refused by O_NOFOLLOW counting as untrusted.
static int trustedDescriptor(int fd, bool regularFile)
{
    if (fd < 0) {
        if (errno == ELOOP) {
            errno = EPERM;
        }
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    if ((regularFile && !S_ISREG(st.st_mode)) || !trustworthy(st)) {
        ::close(fd);
        errno = EPERM;
        return -1;
    }
    return fd;
}

// Opens the state folder without following a link; -1 with errno set
// (ENOENT when it does not exist, EPERM when it cannot be trusted).
static int openStateDirectory(const std::string &directory)
{
    return trustedDescriptor(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC), false);
}

// Opens a file in the state folder without following a link and checks it
// is a regular file that can be trusted.
static int openStateFile(int directoryFd, const char *name, int flags, mode_t mode = 0)
{
    return trustedDescriptor(::openat(directoryFd, name, flags | O_NOFOLLOW | O_CLOEXEC, mode), true);
}

// Reads all lines of the database file. A missing folder or file gives no
// lines; a file that is not exactly what the writer writes fails with
// EBADMSG.
template<typename Parse>
static bool readLines(const std::string &directory, const char *file, std::vector<std::string> &lines, Parse parses)
{
    lines.clear();
    const int directoryFd = openStateDirectory(directory);
    if (directoryFd < 0) {
        return errno == ENOENT;
    }
    const int fd = openStateFile(directoryFd, file, O_RDONLY);
    const int openError = errno;
    ::close(directoryFd);
    if (fd < 0) {
        errno = openError;
        return openError == ENOENT;
    }
    std::string content;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int saved = errno;
            ::close(fd);
            errno = saved;
            return false;
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!content.empty() && content.back() != '\n') {
        errno = EBADMSG;
        return false;
    }
    std::string::size_type start = 0;
    while (start < content.size()) {
        const auto end = content.find('\n', start);
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (!parses(line)) {
            errno = EBADMSG;
            return false;
        }
        lines.push_back(std::move(line));
    }
    return true;
}

// Makes the state folder when it is missing; false with errno set when it
// cannot be made or cannot be trusted.
static bool makeDirectories(const std::string &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        const auto slash = path.find_last_of('/');
        if (slash != std::string::npos && slash > 0 && !makeDirectories(path.substr(0, slash))) {
            return false;
        }
        if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    const int fd = openStateDirectory(path);
    if (fd < 0) {
        return false;
    }
    ::close(fd);
    return true;
}

static bool writeAll(int fd, const std::string &data)
{
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file by lines: temporary file beside it, fsync, rename, fsync
// of the folder. The old file's permissions are kept, without any write
// permission for others.
static bool replaceFile(int directoryFd, const char *file, const std::vector<std::string> &lines)
{
    std::string data;
    for (const auto &line : lines) {
        data += line;
        data += '\n';
    }
    mode_t mode = 0644;
    struct stat st;
    if (::fstatat(directoryFd, file, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        mode = st.st_mode & 07755;
    }
    // A name no other writer uses; the folder is trusted, so nobody else can
    // place anything under it.
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%d.%d", static_cast<int>(::getpid()), attempt);
        temporary = std::string(file) + suffix;
        fd = ::openat(directoryFd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, data) || ::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        ::unlinkat(directoryFd, temporary.c_str(), 0);
        errno = saved;
        return false;
    }
    if (::close(fd) != 0 || ::renameat(directoryFd, temporary.c_str(), directoryFd, file) != 0) {
        const int saved = errno;
        ::unlinkat(directoryFd, temporary.c_str(), 0);
        errno = saved;
        return false;
    }
    ::fsync(directoryFd);
    return true;
}

template<typename Format>
class Store
{
public:
    using Entry = typename Format::Entry;

    bool load()
    {
        m_directory = stateDirectory();
        std::vector<std::string> lines;
        if (!readStored(lines)) {
            return false;
        }
        index(lines);
        return true;
    }

    Entry *find(const char *name)
    {
        if (!validAccountName(name)) {
            errno = EINVAL;
            return nullptr;
        }
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : it->second;
    }

    // Changes the account's entry under the lock: change gets the stored
    // entry (zeroed when there is none) and returns false to refuse, with
    // errno set.
    template<typename Change>
    int update(const char *name, Change change)
    {
        if (!validAccountName(name)) {
            errno = EINVAL;
            return -1;
        }
        if (!makeDirectories(m_directory)) {
            return -1;
        }
        const int directoryFd = openStateDirectory(m_directory);
        if (directoryFd < 0) {
            return -1;
        }
        const std::string lockName = std::string(Format::file) + ".lock";
        const int lockFd = openStateFile(directoryFd, lockName.c_str(), O_RDWR | O_CREAT, 0600);
        if (lockFd < 0) {
            const int saved = errno;
            ::close(directoryFd);
            errno = saved;
            return -1;
        }
        while (::flock(lockFd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int saved = errno;
                ::close(lockFd);
                ::close(directoryFd);
                errno = saved;
                return -1;
            }
        }
        const int result = updateLocked(directoryFd, name, change);
        const int saved = errno;
        ::close(lockFd); // releases the lock
        ::close(directoryFd);
        errno = saved;
        return result;
    }

private:
    bool readStored(std::vector<std::string> &lines) const
    {
        return readLines(m_directory, Format::file, lines, [](const std::string &line) {
            const auto fields = splitFields(line);
            Entry entry{};
            return validAccountName(fields[0].c_str()) && Format::parse(fields, entry);
        });
    }

    template<typename Change>
    int updateLocked(int directoryFd, const char *name, Change change)
    {
        std::vector<std::string> lines;
        if (!readStored(lines)) {
            return -1;
        }
        Entry entry{};
        for (const auto &line : lines) {
            const auto fields = splitFields(line);
            if (fields[0] == name && Format::parse(fields, entry)) {
                break;
            }
            entry = Entry{};
        }
        if (!change(entry)) {
            return -1;
        }
        if (!Format::valid(entry)) {
            errno = EINVAL;
            return -1;
        }
        const std::string newLine = std::string(name) + ':' + Format::format(entry);
        std::vector<std::string> result;
        bool placed = false;
        for (auto &line : lines) {
            if (splitFields(line)[0] != name) {
                result.push_back(std::move(line));
            } else if (!placed) {
                result.push_back(newLine);
                placed = true;
            }
        }
        if (!placed) {
            result.push_back(newLine);
        }
        if (!replaceFile(directoryFd, Format::file, result)) {
            return -1;
        }
        index(result);
        return 0;
    }

    // Earlier entries are kept alive: callers may still hold them.
    void index(const std::vector<std::string> &lines)
    {
        m_index.clear();
        for (const auto &line : lines) {
            const auto fields = splitFields(line);
            Entry entry{};
            if (!validAccountName(fields[0].c_str()) || m_index.count(fields[0]) || !Format::parse(fields, entry)) {
                continue;
            }
            m_records.push_back(Record{fields[0], entry});
            Record &record = m_records.back();
            Format::name(record.entry) = &record.name[0];
            m_index[record.name] = &record.entry;
        }
    }

    struct Record {
        std::string name;
        Entry entry;
    };
    std::string m_directory;
    std::list<Record> m_records;
    std::map<std::string, Entry *> m_index;
};

template<typename Handle>
static Handle *openStore()
{
    auto *handle = new (std::nothrow) Handle;
    if (!handle) {
        errno = ENOMEM;
        return nullptr;
    }
    if (!handle->store.load()) {
        const int saved = errno;
        delete handle;
        errno = saved;
        return nullptr;
    }
    return handle;
}
}

struct qor_capdb {
    QorStandin::Store<QorStandin::CapFormat> store;
};
struct qor_macdb {
    QorStandin::Store<QorStandin::MacFormat> store;
};
struct qor_micdb {
    QorStandin::Store<QorStandin::MicFormat> store;
};

int QorStandin::updateMacEntry(MACDB *db, const char *name, const std::function<bool(macent &)> &change)
{
    if (!db) {
        errno = EINVAL;
        return -1;
    }
    return db->store.update(name, change);
}

int QorStandin::updateMicEntry(MICDB *db, const char *name, const std::function<bool(micent &)> &change)
{
    if (!db) {
        errno = EINVAL;
        return -1;
    }
    return db->store.update(name, change);
}

extern "C" {

CAPDB *opencapdb_r(void)
{
    return QorStandin::openStore<qor_capdb>();
}

struct capent *getcapnam_r(CAPDB *db, const char *name)
{
    if (!db) {
        errno = EINVAL;
        return nullptr;
    }
    return db->store.find(name);
}

int putcapent_r(CAPDB *db, const struct capent *entry)
{
    if (!db || !entry) {
        errno = EINVAL;
        return -1;
    }
    const capent copy = *entry;
    return db->store.update(entry->cap_name, [&copy](capent &stored) {
        stored.cap_tovral = copy.cap_tovral;
        stored.cap_linux = copy.cap_linux;
        return true;
    });
}

void closecapdb_r(CAPDB *db)
{
    delete db;
}

MACDB *openmacdb_r(void)
{
    return QorStandin::openStore<qor_macdb>();
}

struct macent *getmacnam_r(MACDB *db, const char *name)
{
    if (!db) {
        errno = EINVAL;
        return nullptr;
    }
    return db->store.find(name);
}

int qor_standin_putmacent(MACDB *db, const struct macent *entry)
{
    if (!entry) {
        errno = EINVAL;
        return -1;
    }
    const macent copy = *entry;
    return QorStandin::updateMacEntry(db, entry->mac_name, [&copy](macent &stored) {
        char *name = stored.mac_name;
        stored = copy;
        stored.mac_name = name;
        return true;
    });
}

void closemacdb_r(MACDB *db)
{
    delete db;
}

MICDB *openmicdb_r(void)
{
    return QorStandin::openStore<qor_micdb>();
}

struct micent *getmicnam_r(MICDB *db, const char *name)
{
    if (!db) {
        errno = EINVAL;
        return nullptr;
    }
    return db->store.find(name);
}

int qor_standin_putmicent(MICDB *db, const struct micent *entry)
{
    if (!entry) {
        errno = EINVAL;
        return -1;
    }
    const uint32_t level = entry->mic_level;
    return QorStandin::updateMicEntry(db, entry->mic_name, [level](micent &stored) {
        stored.mic_level = level;
        return true;
    });
}

void closemicdb_r(MICDB *db)
{
    delete db;
}
}
