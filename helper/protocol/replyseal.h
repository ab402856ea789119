// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Private replies between the page and the helper. KAuth broadcasts every
    reply on the system bus, where any local account may listen; so a caller
    sends a fresh secret key with its call, and the helper answers with the
    whole reply (data, error code and text) sealed with that key
    (XSalsa20-Poly1305 secretbox under a random nonce). Only the caller can
    open it, and a reply that does not open with the caller's key is not its
    answer.
*/

#pragma once

#include <KAuth/ActionReply>

#include <QByteArray>

namespace ReplySeal
{
// Bytes of a key, and of a key or request identifier.
int keyBytes();
constexpr int identifierBytes = 16;

// A fresh random key; wipe it with wipe() once no reply can need it any more.
QByteArray newKey();
// A fresh random identifier. Not secret: it only tells replies apart.
QByteArray newIdentifier();

// The random nonce followed by the authenticated cipher text of plain.
// Empty when the key does not have keyBytes().
QByteArray seal(const QByteArray &plain, const QByteArray &key);
// Opens what seal() made with key. False when sealed was made with another
// key, was altered or is cut short; plain is then left empty.
bool open(const QByteArray &sealed, const QByteArray &key, QByteArray &plain);

// The same for a whole reply of the helper.
QByteArray sealReply(const KAuth::ActionReply &reply, const QByteArray &key);
bool openReply(const QByteArray &sealed, const QByteArray &key, KAuth::ActionReply &reply);

// Overwrites the bytes of a key in place, for every copy that shares them,
// then empties it. Only for bytes on the heap (never a literal).
void wipe(QByteArray &bytes);
}
