// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The parsed configuration of the security-label services stand-in.
*/

#pragma once

#include "qorsecurity.h"

#include <map>
#include <string>
#include <vector>

namespace QorStandin
{
struct Config {
    bool specialEdition = true;
    bool macEnabled = true;
    bool tovralEnabled = true;
    int strictMode = 0;
    uint32_t maxIntegrityLevel = 63;
    // Names of levels 0 up to the highest one; never empty.
    std::vector<std::string> levels;
    // Category bit to name.
    std::map<unsigned, std::string> categories;
    std::map<uint32_t, std::string> integrityNames;

    mac_cat_t categoryMask() const;
    std::string integrityName(uint32_t level) const;
};

Config readConfig();
}
