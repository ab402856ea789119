// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Mode queries, label texts and privilege names of the security-label
    services stand-in. Every query reads the configuration file afresh, so a
    change of the file is seen at once by every process.

    Configuration (INI, "/etc/qor-standin.conf"):

        [Modes]
        SpecialEdition=1       edition with mandatory access control (0 or 1)
        MacEnabled=1           confidentiality labels on (0 or 1)
        TovralEnabled=1        vendor security mode on (0 or 1)
        StrictMode=0           strict mode when greater than 0
        MaxIntegrityLevel=63   highest integrity level, 0 = not in use

        [Levels]               confidentiality levels 0 up to the highest key
        0=Unclassified
        1=...

        [Categories]           one key per configured category bit (0..63)
        0=Personnel
        ...

        [IntegrityLevels]      optional names of integrity levels
        0=Low
        63=High

    A missing file, group or key, or a value that does not parse, gives the
    built-in default. Levels between named ones are called "Level N";
    integrity levels without a name are shown as their number.
*/

#include "qorconfigdata.h"
#include "qorstandin.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

namespace QorStandin
{
static std::string rootPrefix()
{
    const char *root = secure_getenv("QOR_STANDIN_ROOT");
    return root ? std::string(root) : std::string();
}

std::string stateDirectory()
{
    return rootPrefix() + "/var/lib/qor-standin";
}

std::string configPath()
{
    return rootPrefix() + "/etc/qor-standin.conf";
}

static std::string trimmed(const std::string &text)
{
    const char *blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return std::string();
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// Whole-string unsigned decimal; false when it is not one or exceeds limit.
static bool parseUnsigned(const std::string &text, unsigned long long limit, unsigned long long &value)
{
    if (text.empty() || text.size() > 20) {
        return false;
    }
    unsigned long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (result > (limit - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

static bool parseInt(const std::string &text, int &value)
{
    bool negative = false;
    std::string digits = text;
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
        negative = digits[0] == '-';
        digits.erase(0, 1);
    }
    unsigned long long magnitude = 0;
    const unsigned long long limit = negative ? 1ULL + std::numeric_limits<int>::max() : std::numeric_limits<int>::max();
    if (!parseUnsigned(digits, limit, magnitude)) {
        return false;
    }
    value = negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

using Groups = std::map<std::string, std::map<std::string, std::string>>;

static Groups readIni(const std::string &path)
{
    Groups groups;
    std::ifstream in(path);
    std::string line;
    std::string group;
    while (std::getline(in, line)) {
        line = trimmed(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            group = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        // The first occurrence of a key wins, as with QSettings.
        groups[group].emplace(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    return groups;
}

Config readConfig()
{
    Config config;
    const Groups groups = readIni(configPath());

    auto modes = groups.find("Modes");
    if (modes != groups.end()) {
        auto flag = [&](const char *key, bool &target) {
            auto it = modes->second.find(key);
            unsigned long long value;
            if (it != modes->second.end() && parseUnsigned(it->second, 1, value)) {
                target = value != 0;
            }
        };
        flag("SpecialEdition", config.specialEdition);
        flag("MacEnabled", config.macEnabled);
        flag("TovralEnabled", config.tovralEnabled);
        auto strict = modes->second.find("StrictMode");
        int strictValue;
        if (strict != modes->second.end() && parseInt(strict->second, strictValue)) {
            config.strictMode = strictValue;
        }
        auto maxIlev = modes->second.find("MaxIntegrityLevel");
        unsigned long long ilevValue;
        if (maxIlev != modes->second.end() && parseUnsigned(maxIlev->second, std::numeric_limits<uint32_t>::max(), ilevValue)) {
            config.maxIntegrityLevel = static_cast<uint32_t>(ilevValue);
        }
    }

    std::map<unsigned, std::string> levels;
    auto levelGroup = groups.find("Levels");
    if (levelGroup != groups.end()) {
        for (const auto &[key, name] : levelGroup->second) {
            unsigned long long number;
            if (parseUnsigned(key, 255, number) && !name.empty()) {
                levels[static_cast<unsigned>(number)] = name;
            }
        }
    }
    if (levels.empty()) {
        levels = {{0, "Unclassified"}, {1, "Restricted"}, {2, "Confidential"}, {3, "Secret"}};
    }
    const unsigned highestLevel = levels.rbegin()->first;
    config.levels.clear();
    for (unsigned level = 0; level <= highestLevel; ++level) {
        auto it = levels.find(level);
        config.levels.push_back(it != levels.end() ? it->second : "Level " + std::to_string(level));
    }

    auto categoryGroup = groups.find("Categories");
    if (categoryGroup != groups.end()) {
        for (const auto &[key, name] : categoryGroup->second) {
            unsigned long long bit;
            if (parseUnsigned(key, 63, bit) && !name.empty()) {
                config.categories[static_cast<unsigned>(bit)] = name;
            }
        }
    }
    if (config.categories.empty()) {
        const char *defaults[] = {"Personnel", "Finance", "Research", "Legal", "Operations", "Logistics", "Audit", "Archive"};
        for (unsigned bit = 0; bit < 8; ++bit) {
            config.categories[bit] = defaults[bit];
        }
    }

    auto ilevGroup = groups.find("IntegrityLevels");
    if (ilevGroup != groups.end()) {
        for (const auto &[key, name] : ilevGroup->second) {
            unsigned long long number;
            if (parseUnsigned(key, std::numeric_limits<uint32_t>::max(), number) && !name.empty()) {
                config.integrityNames[static_cast<uint32_t>(number)] = name;
            }
        }
    }
    return config;
}

mac_cat_t Config::categoryMask() const
{
    mac_cat_t mask = 0;
    for (const auto &category : categories) {
        mask |= mac_cat_t(1) << category.first;
    }
    return mask;
}

std::string Config::integrityName(uint32_t level) const
{
    auto it = integrityNames.find(level);
    return it != integrityNames.end() ? it->second : std::to_string(level);
}
}

using QorStandin::readConfig;

static char *copyText(const std::string &text)
{
    char *copy = strdup(text.c_str());
    if (!copy) {
        errno = ENOMEM;
    }
    return copy;
}

extern "C" {

int tovral_enabled(void)
{
    return readConfig().tovralEnabled ? 1 : 0;
}

int tovral_mac_enabled(void)
{
    return readConfig().macEnabled ? 1 : 0;
}

int morvel_info_is_special_edition(void)
{
    return readConfig().specialEdition ? 1 : 0;
}

int tovral_strict_mode(void)
{
    return readConfig().strictMode;
}

unsigned int qor_get_max_ilev(void)
{
    return readConfig().maxIntegrityLevel;
}

unsigned char qor_standin_max_level(void)
{
    return static_cast<unsigned char>(readConfig().levels.size() - 1);
}

mac_cat_t qor_standin_category_mask(void)
{
    return readConfig().categoryMask();
}

// Null for a level above the highest configured one.
char *qor_lev_get_text(unsigned char level, int flags)
{
    if (flags != 0) {
        errno = EINVAL;
        return nullptr;
    }
    const auto config = readConfig();
    if (level >= config.levels.size()) {
        errno = ERANGE;
        return nullptr;
    }
    return copyText(config.levels[level]);
}

// The names of the set categories in bit order, joined with ", "; a bit
// without a configured category is listed as "Category N" rather than
// dropped, so no granted category goes unseen. Null for the empty set.
char *qor_cat_get_text(mac_cat_t categories, int flags)
{
    if (flags != 0) {
        errno = EINVAL;
        return nullptr;
    }
    if (categories == 0) {
        return nullptr;
    }
    const auto config = readConfig();
    std::string text;
    for (unsigned bit = 0; bit < 64; ++bit) {
        if (!(categories & (mac_cat_t(1) << bit))) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        auto it = config.categories.find(bit);
        text += it != config.categories.end() ? it->second : "Category " + std::to_string(bit);
    }
    return copyText(text);
}

// Null for a level above the highest integrity level.
char *qor_ilev_get_text(unsigned int level, int flags)
{
    if (flags != 0) {
        errno = EINVAL;
        return nullptr;
    }
    const auto config = readConfig();
    if (level > config.maxIntegrityLevel) {
        errno = ERANGE;
        return nullptr;
    }
    return copyText(config.integrityName(level));
}

const char *const _mcap_names[] = {
    "TOVRAL_CAP_FILE_PRIVS",         "TOVRAL_CAP_AUDIT_POLICY",
    "TOVRAL_CAP_RELABEL_SELF",       "TOVRAL_CAP_RELABEL_FILES",
    "TOVRAL_CAP_BYPASS_LEVELS",      "TOVRAL_CAP_BYPASS_CATEGORIES",
    "TOVRAL_CAP_SIGNAL_ANY",         "TOVRAL_CAP_FILE_TIMES",
    "TOVRAL_CAP_LABELED_SOCKET",     "TOVRAL_CAP_READ_BYPASS",
    "TOVRAL_CAP_PROC_PRIVS",         "TOVRAL_CAP_RELABEL_MOUNT",
    "TOVRAL_CAP_RESTORE_LABELS",     "TOVRAL_CAP_BYPASS_INTEGRITY",
    "TOVRAL_CAP_MULTILEVEL_SESSION", "TOVRAL_CAP_KIOSK_EXEMPT",
    "TOVRAL_CAP_IPC_BYPASS",         "TOVRAL_CAP_INHERIT_INTEGRITY",
    "TOVRAL_CAP_NO_SIGNATURE_CHECK", "TOVRAL_CAP_PROC_BYPASS",
    "TOVRAL_CAP_GUARDED_DIR",        nullptr,
};
}
