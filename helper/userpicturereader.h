// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    Reads an account's picture for the page. The helper runs as root but the
    path comes from the caller, so the file is opened with the caller's
    file-system identity: the helper shows nobody a file they could not read
    themselves. Only a regular file of reasonable size is read.
*/

#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

class UserPictureReader
{
public:
    enum class Outcome {
        Read, // bytes holds the picture
        Missing, // the caller sees no file at the path (or the path is empty)
        Refused, // something is there, but it is not a picture this caller may have
    };

    static constexpr qint64 maximumSize = 1024 * 1024;

    // caller: the user whose permissions decide what may be opened.
    explicit UserPictureReader(uid_t caller);

    Outcome read(const QString &path, QByteArray &bytes) const;

private:
    // Opens path read-only as the caller; -1 with errno set on failure.
    int openAsCaller(const QByteArray &path) const;

    uid_t m_caller;
};
