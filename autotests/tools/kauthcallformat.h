// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
/*
    What kauth-call and its test-side client agree on when a reply value
    crosses as JSON: which variant types are integers, and which of them a
    double cannot hold exactly (those travel as decimal text).
*/

#pragma once

#include <QMetaType>
#include <QtGlobal>

namespace KauthCallFormat
{
enum class IntegerKind { None, Signed, Unsigned };

inline IntegerKind integerKind(int type)
{
    switch (type) {
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return IntegerKind::Unsigned;
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return IntegerKind::Signed;
    default:
        return IntegerKind::None;
    }
}

// Integers beyond this magnitude are sent as decimal text.
constexpr qint64 exactDoubleLimit = qint64(1) << 53;
}
