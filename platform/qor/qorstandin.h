// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Internal interface of the security-label services stand-in, shared by its
    label tool and the widget library. Not part of the public contract.

    State locations: the configuration "/etc/qor-standin.conf" and the database
    folder "/var/lib/qor-standin/". When the environment variable
    QOR_STANDIN_ROOT is set (read with secure_getenv, so setuid and similar
    programs ignore it), its value is prefixed to both paths; unit tests use it
    to work in a temporary folder. The helper is started by the system bus with
    a clean environment, so it always uses the real locations.
*/

#pragma once

#include "qorsecurity.h"

#include <cstdint>
#include <functional>
#include <string>

#ifdef __cplusplus
extern "C" {
#endif

/* Highest configured confidentiality level. */
unsigned char qor_standin_max_level(void);
/* Mask of the configured categories. */
mac_cat_t qor_standin_category_mask(void);

/* Label writes for the label tool: create or replace the account's entry;
   0 on success, else -1 with errno set. */
int qor_standin_putmacent(MACDB *db, const struct macent *entry);
int qor_standin_putmicent(MICDB *db, const struct micent *entry);

#ifdef __cplusplus
}

namespace QorStandin
{
// Folder of the databases and path of the configuration, with the test root
// prefix applied.
std::string stateDirectory();
std::string configPath();

// Account names are non-empty and hold no ':' or line break.
bool validAccountName(const char *name);

// Parses text as a number in base 10 or 16 (digits only, no prefix or sign)
// that is at most limit. False, with value untouched, for anything else.
bool parseNumber(const std::string &text, int base, uint64_t limit, uint64_t &value);

// Changes the account's entry under the database's write lock, so that a
// partial change (only levels, only categories) cannot race with another
// writer. change receives the stored entry, zeroed when there is none, and
// returns false (errno set) to abandon the write. 0 on success, else -1 with
// errno set; a label whose minimum lies above its maximum gives EINVAL.
int updateMacEntry(MACDB *db, const char *name, const std::function<bool(macent &)> &change);
int updateMicEntry(MICDB *db, const char *name, const std::function<bool(micent &)> &change);
}
#endif
