// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Turns the fuzzer's bytes into one helper action: which slot, the state of
    the label services and the caller, and an argument map of random keys and
    variant values. Keys come mostly from the protocol's own names and string
    values often from a list of names and paths that mean something in the
    fuzzing world, so that mutations reach past the argument checks. The
    encoder writes the seed corpus in the same format.

    Format: action byte, world byte, then entries until the bytes run out:
    key (a byte below 0xf0 picks a protocol key; otherwise a length and UTF-8
    bytes follow), value type byte, value.
*/

#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantMap>

#include <cstddef>
#include <cstdint>

enum class HelperAction { Access, Change, Add, Remove };

// The state of the world an input runs against, beside the account files.
struct WorldModes {
    bool specialEdition = true;
    bool macEnabled = true;
    bool integrityInUse = true;
    bool tovralEnabled = true;
    enum class Caller { Root, Admin, Fixture, Unknown } caller = Caller::Root;
};

struct FuzzedAction {
    HelperAction action = HelperAction::Access;
    WorldModes modes;
    QVariantMap args;
};

namespace ArgumentMapCodec
{
FuzzedAction decode(const uint8_t *data, size_t size);

// Bytes that decode to an equal action (for the seed corpus).
QByteArray encode(const FuzzedAction &action);

// Strings that values pick by index: the fuzzing world's accounts, groups,
// paths and hashes, and values the helper must refuse.
const QStringList &dictionary();

// Every key the helper reads or answers, in a fixed order.
const QStringList &protocolKeys();
}
