// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    qor-standin label tool: sets the confidentiality label and the integrity
    level of an account in the databases of the security-label services.

        qorl-user [-i LEVEL] [-l MIN:MAX] [-c 0xMIN:0xMAX] NAME

    -i sets the integrity level (decimal, at most the highest integrity
    level); -l the minimal and maximal confidentiality level (decimal, within
    the configured levels, MIN <= MAX); -c the minimal and maximal category
    masks (hexadecimal, 0x optional, within the configured categories, MIN a
    subset of MAX). An option left out keeps the stored value (zero for a new
    entry). NAME must be an existing account. Exit code 0 on success, 1 for bad
    usage or values, 2 when a database cannot be written.
*/

#include "qorstandin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace
{
const char *program = "qorl-user";

int fail(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\n", program, message.c_str());
    return 1;
}

void usage()
{
    // The installer recognises this tool by the words in parentheses.
    std::fprintf(stderr, "usage: %s [-i LEVEL] [-l MIN:MAX] [-c 0xMIN:0xMAX] NAME (qor-standin label tool)\n", program);
}

// Like the databases' numbers, but a hexadecimal one may carry "0x".
bool parseNumber(const std::string &text, int base, uint64_t limit, uint64_t &value)
{
    std::string digits = text;
    if (base == 16 && digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        digits.erase(0, 2);
    }
    return QorStandin::parseNumber(digits, base, limit, value);
}

bool parsePair(const char *text, int base, uint64_t limit, uint64_t &first, uint64_t &second)
{
    const std::string value(text);
    const auto colon = value.find(':');
    return colon != std::string::npos && parseNumber(value.substr(0, colon), base, limit, first) && parseNumber(value.substr(colon + 1), base, limit, second);
}

std::string hex(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}
}

int main(int argc, char **argv)
{
    bool haveIlevel = false, haveLevels = false, haveCategories = false;
    uint64_t ilevel = 0, minLevel = 0, maxLevel = 0, minCats = 0, maxCats = 0;

    opterr = 0;
    int option;
    // '+': options end at the first non-option, so the name is always last.
    while ((option = getopt(argc, argv, "+i:l:c:")) != -1) {
        switch (option) {
        case 'i':
            if (haveIlevel) {
                return fail("option -i given twice");
            }
            if (!parseNumber(optarg, 10, UINT32_MAX, ilevel)) {
                return fail(std::string("invalid integrity level: ") + optarg);
            }
            haveIlevel = true;
            break;
        case 'l':
            if (haveLevels) {
                return fail("option -l given twice");
            }
            if (!parsePair(optarg, 10, 255, minLevel, maxLevel)) {
                return fail(std::string("invalid level range (MIN:MAX expected): ") + optarg);
            }
            haveLevels = true;
            break;
        case 'c':
            if (haveCategories) {
                return fail("option -c given twice");
            }
            if (!parsePair(optarg, 16, UINT64_MAX, minCats, maxCats)) {
                return fail(std::string("invalid category range (0xMIN:0xMAX expected): ") + optarg);
            }
            haveCategories = true;
            break;
        default:
            usage();
            if (optopt == 'i' || optopt == 'l' || optopt == 'c') {
                return fail(std::string("option -") + static_cast<char>(optopt) + " needs a value");
            }
            return fail(std::string("unknown option -") + static_cast<char>(optopt));
        }
    }
    if (optind != argc - 1) {
        usage();
        return fail(optind >= argc ? "missing account name" : "exactly one account name expected");
    }
    const char *name = argv[optind];
    if (!QorStandin::validAccountName(name) || name[0] == '-') {
        return fail(std::string("invalid account name: ") + name);
    }
    if (!getpwnam(name)) {
        return fail(std::string("no such account: ") + name);
    }
    if (!haveIlevel && !haveLevels && !haveCategories) {
        usage();
        return fail("nothing to set");
    }

    if (haveIlevel && ilevel > qor_get_max_ilev()) {
        return fail("integrity level " + std::to_string(ilevel) + " above the highest integrity level " + std::to_string(qor_get_max_ilev()));
    }
    if (haveLevels) {
        const unsigned highest = qor_standin_max_level();
        if (minLevel > maxLevel) {
            return fail("minimal level " + std::to_string(minLevel) + " above maximal level " + std::to_string(maxLevel));
        }
        if (maxLevel > highest) {
            return fail("level " + std::to_string(maxLevel) + " above the highest level " + std::to_string(highest));
        }
    }
    if (haveCategories) {
        const mac_cat_t known = qor_standin_category_mask();
        if ((minCats | maxCats) & ~known) {
            return fail("unknown categories " + hex((minCats | maxCats) & ~known));
        }
        if (minCats & ~maxCats) {
            return fail("minimal categories " + hex(minCats) + " not within maximal categories " + hex(maxCats));
        }
    }

    if (haveLevels || haveCategories) {
        MACDB *db = openmacdb_r();
        if (!db) {
            std::fprintf(stderr, "%s: cannot open the label database: %s\n", program, std::strerror(errno));
            return 2;
        }
        const int result = QorStandin::updateMacEntry(db, name, [&](macent &entry) {
            if (haveLevels) {
                entry.mac_min_level = static_cast<unsigned char>(minLevel);
                entry.mac_max_level = static_cast<unsigned char>(maxLevel);
            }
            if (haveCategories) {
                entry.mac_min_categories = minCats;
                entry.mac_max_categories = maxCats;
            }
            return true;
        });
        const int saved = errno;
        closemacdb_r(db);
        if (result != 0) {
            std::fprintf(stderr, "%s: cannot write the label of %s: %s\n", program, name, std::strerror(saved));
            return saved == EINVAL ? 1 : 2;
        }
    }
    if (haveIlevel) {
        MICDB *db = openmicdb_r();
        if (!db) {
            std::fprintf(stderr, "%s: cannot open the integrity database: %s\n", program, std::strerror(errno));
            return 2;
        }
        const int result = QorStandin::updateMicEntry(db, name, [&](micent &entry) {
            entry.mic_level = static_cast<uint32_t>(ilevel);
            return true;
        });
        const int saved = errno;
        closemicdb_r(db);
        if (result != 0) {
            std::fprintf(stderr, "%s: cannot write the integrity level of %s: %s\n", program, name, std::strerror(saved));
            return 2;
        }
    }
    return 0;
}
