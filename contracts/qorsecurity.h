// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    The operating system's security-label services: mode queries, label texts,
    the vendor privilege names and the capability, label and integrity
    databases. Plain C, callable from the helper (root) and from the page.
*/

#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A set of confidentiality categories, one bit per category. */
typedef uint64_t mac_cat_t;

/* Mode and edition queries: non-zero means yes. */
int tovral_enabled(void);
int tovral_mac_enabled(void);
int morvel_info_is_special_edition(void);
/* Strict mode when the result is greater than 0. */
int tovral_strict_mode(void);
/* Highest integrity level; 0 means integrity levels are not in use. */
unsigned int qor_get_max_ilev(void);

/* Label texts: newly allocated, released by the caller with free(); null when
   there is nothing to show. flags is reserved and must be 0. */
char *qor_lev_get_text(unsigned char level, int flags);
char *qor_cat_get_text(mac_cat_t categories, int flags);
char *qor_ilev_get_text(unsigned int level, int flags);

/* Names of the vendor privileges, indexed by privilege number; the array ends
   with a null entry after the last one. */
extern const char *const _mcap_names[];

/* Capability entry of one account. When writing, the caller owns cap_name. */
struct capent {
    char *cap_name;
    uint64_t cap_tovral;
    uint64_t cap_linux;
};

/* Confidentiality label entry of one account. */
struct macent {
    char *mac_name;
    unsigned char mac_min_level;
    mac_cat_t mac_min_categories;
    unsigned char mac_max_level;
    mac_cat_t mac_max_categories;
};

/* Integrity level entry of one account. */
struct micent {
    char *mic_name;
    uint32_t mic_level;
};

typedef struct qor_capdb CAPDB;
typedef struct qor_macdb MACDB;
typedef struct qor_micdb MICDB;

/* Each open returns null with errno set on failure. Entries returned by the
   get functions belong to the handle and stay valid until it is closed; a
   get returns null when the account has no entry. put creates or replaces the
   account's entry and returns 0, or non-zero with errno set. */
CAPDB *opencapdb_r(void);
struct capent *getcapnam_r(CAPDB *db, const char *name);
int putcapent_r(CAPDB *db, const struct capent *entry);
void closecapdb_r(CAPDB *db);

MACDB *openmacdb_r(void);
struct macent *getmacnam_r(MACDB *db, const char *name);
void closemacdb_r(MACDB *db);

MICDB *openmicdb_r(void);
struct micent *getmicnam_r(MICDB *db, const char *name);
void closemicdb_r(MICDB *db);

#ifdef __cplusplus
}
#endif
