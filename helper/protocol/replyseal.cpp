// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "replyseal.h"

#include <sodium.h>

namespace ReplySeal
{
namespace
{
// Caches sodium_init()'s result in a function-local static, so libsodium is initialised at most
// once and later calls only read the stored answer.
bool sodiumReady()
{
    // sodium_init() may be called any number of times; -1 means it cannot run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    // A buffer that randombytes_buf() never filled would be handed out as a key, so qFatal() ends
    // the process instead.
    if (!sodiumReady()) {
        qFatal("libsodium could not be initialised: no random keys");
    }
    randombytes_buf(bytes.data(), size_t(count));
    return bytes;
}
}

int keyBytes()
{
    return int(crypto_secretbox_KEYBYTES);
}

QByteArray newKey()
{
    return randomBytes(keyBytes());
}

QByteArray newIdentifier()
{
    return randomBytes(identifierBytes);
}

QByteArray seal(const QByteArray &plain, const QByteArray &key)
{
    if (key.size() != keyBytes() || !sodiumReady()) {
        return QByteArray();
    }
    // Layout: nonce, then MAC, then cipher text as long as plain. For example, 100 plain bytes
    // give 24 + 16 + 100 = 140 sealed bytes.
    QByteArray sealed(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A fresh nonce for each seal keeps a key from ever repeating one. Stored up front, it lets
    // open() read it back.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()),
                          size_t(plain.size()),
                          nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    return sealed;
}

bool open(const QByteArray &sealed, const QByteArray &key, QByteArray &plain)
{
    plain.clear();
    const int overhead = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    if (key.size() != keyBytes() || sealed.size() < overhead || !sodiumReady()) {
        return false;
    }
    // The size check above keeps this length from going negative. A sealed text of exactly the
    // overhead opens to an empty plain.
    QByteArray opened(sealed.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    // The length passed includes the MAC. A failed check returns non-zero before anything reaches
    // plain, which stays cleared.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(opened.data()),
                                   nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(sealed.size()) - crypto_secretbox_NONCEBYTES,
                                   nonce,
                                   reinterpret_cast<const unsigned char *>(key.constData()))
        != 0) {
        return false;
    }
    plain = opened;
    return true;
}

QByteArray sealReply(const KAuth::ActionReply &reply, const QByteArray &key)
{
    QByteArray plain = reply.serialized();
    const QByteArray sealed = seal(plain, key);
    // The plain form may hold an account's secrets (a picture, labels).
    wipe(plain);
    return sealed;
}

bool openReply(const QByteArray &sealed, const QByteArray &key, KAuth::ActionReply &reply)
{
    QByteArray plain;
    if (!open(sealed, key, plain)) {
        return false;
    }
    reply = KAuth::ActionReply::deserialize(plain);
    wipe(plain);
    return true;
}

void wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty()) {
        // Writes through constData() so the shared buffer is not detached. A detaching data()
        // would zero only a fresh copy.
        sodium_memzero(const_cast<char *>(bytes.constData()), size_t(bytes.size()));
    }
    bytes.clear();
}
}
