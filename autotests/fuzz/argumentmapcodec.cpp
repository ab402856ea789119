// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later

#include "argumentmapcodec.h"

#include "actionkeys.h"

#include <QtEndian>

#include <cstring>

namespace ArgumentMapCodec
{
namespace
{
// These values are the wire's type bytes. decode picks a type as a byte modulo ValueTypeCount, so
// reordering or inserting a member changes what every stored input decodes to, and ValueTypeCount
// must stay last. Invalid is 0 and reads no value bytes.
enum ValueType : uint8_t {
    Invalid,
    Utf8String,
    Utf16String, // raw code units: lone surrogates, nulls, anything
    DictionaryString,
    Bytes,
    Int,
    UInt,
    LongLong,
    ULongLong,
    Double,
    Bool,
    UChar,
    ULong,
    StringList,
    VariantList,
    ValueTypeCount
};

// A key byte at or above this marker starts a free key, with a length byte and UTF-8 after it. A
// byte below it picks a protocol key. encode writes 0xff for free keys.
constexpr uint8_t randomKeyMarker = 0xf0;
// decode reads list lengths modulo this, so a list holds 0 to 7 entries. writeValue cuts lists to
// 7 so the count byte survives the round trip.
constexpr int maxListLength = 8;

// Reads from the front; past the end every read gives zeros.
class ByteReader
{
public:
    ByteReader(const uint8_t *data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool atEnd() const
    {
        return m_position >= m_size;
    }

    uint8_t byte()
    {
        return atEnd() ? 0 : m_data[m_position++];
    }

    QByteArray bytes(size_t count)
    {
        // Clamps count to what is left, so m_position never passes m_size and a short tail gives a
        // shorter array rather than a read past the buffer.
        count = std::min(count, m_size - std::min(m_position, m_size));
        const QByteArray result(reinterpret_cast<const char *>(m_data + m_position), int(count));
        m_position += count;
        return result;
    }

    template<typename T>
    T number()
    {
        // The zeroed buffer pads a short read: with only 0x34 0x12 left, number<qint32>() gives
        // 0x1234, because the missing high bytes stay zero.
        unsigned char buffer[sizeof(T)] = {};
        const QByteArray raw = bytes(sizeof(T));
        std::memcpy(buffer, raw.constData(), size_t(raw.size()));
        return qFromLittleEndian<T>(buffer);
    }

private:
    const uint8_t *m_data;
    size_t m_size;
    // Stays at most m_size. Only byte() and bytes() advance it.
    size_t m_position = 0;
};

QString readString(ByteReader &reader, uint8_t type)
{
    switch (type) {
    // The length byte counts UTF-16 code units, taken in the machine's byte order. If the input
    // ends on an odd byte, the division drops that last byte.
    case Utf16String: {
        const QByteArray units = reader.bytes(size_t(reader.byte()) * 2);
        return QString(reinterpret_cast<const QChar *>(units.constData()), units.size() / 2);
    }
    // The byte wraps modulo the dictionary's size, so every byte value picks some word.
    case DictionaryString:
        return dictionary().value(reader.byte() % dictionary().size());
    // Utf8String, and Invalid when it arrives as a list element, read a length byte and then that
    // many bytes. QString::fromUtf8 handles whatever those bytes hold.
    default:
        return QString::fromUtf8(reader.bytes(reader.byte()));
    }
}

// nested is true only for the elements of a VariantList, which keeps list nesting one level deep.
QVariant readValue(ByteReader &reader, uint8_t type, bool nested)
{
    switch (type) {
    case Utf8String:
    case Utf16String:
    case DictionaryString:
        return readString(reader, type);
    case Bytes:
        return reader.bytes(reader.byte());
    case Int:
        return reader.number<qint32>();
    case UInt:
        return reader.number<quint32>();
    case LongLong:
        return reader.number<qint64>();
    case ULongLong:
        return reader.number<quint64>();
    // The eight bytes are taken as raw bits, so NaNs, infinities and subnormals are all reachable.
    case Double: {
        const quint64 bits = reader.number<quint64>();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Only the low bit counts, so any byte decodes to a bool.
    case Bool:
        return bool(reader.byte() & 1);
    case UChar:
        return QVariant::fromValue<uchar>(reader.byte());
    case ULong:
        return QVariant::fromValue<ulong>(reader.number<quint64>());
    case StringList: {
        QStringList list;
        for (int count = reader.byte() % maxListLength; count > 0 && !reader.atEnd(); --count) {
            // The element's type byte is taken modulo 4, choosing Invalid, UTF-8, UTF-16 or a
            // dictionary word, and Invalid falls to UTF-8 in readString. The loop also stops at
            // the end of input, so missing elements are not padded with empty strings.
            list.append(readString(reader, reader.byte() % (DictionaryString + 1)));
        }
        return list;
    }
    case VariantList: {
        QVariantList list;
        // The count byte is consumed even when nested, where the list stays empty, so an inner
        // VariantList reads exactly one byte.
        for (int count = reader.byte() % maxListLength; count > 0 && !nested && !reader.atEnd(); --count) {
            list.append(readValue(reader, reader.byte() % ValueTypeCount, true));
        }
        return list;
    }
    default:
        return QVariant();
    }
}

// Writes the inverse of readString. A dictionary word goes out as its type byte and index. Any
// other text goes out as UTF-8 cut to 255 bytes, because its length travels in one byte.
void writeString(QByteArray &out, const QString &text)
{
    const int index = dictionary().indexOf(text);
    if (index >= 0 && index < 256) {
        out.append(char(DictionaryString));
        out.append(char(index));
        return;
    }
    const QByteArray utf8 = text.toUtf8().left(255);
    out.append(char(Utf8String));
    out.append(char(utf8.size()));
    out.append(utf8);
}

template<typename T>
void writeNumber(QByteArray &out, uint8_t type, T value)
{
    // Filled little-endian so that ByteReader::number reads back the same value after the type
    // byte.
    unsigned char buffer[sizeof(T)];
    qToLittleEndian<T>(value, buffer);
    out.append(char(type));
    out.append(reinterpret_cast<const char *>(buffer), int(sizeof(T)));
}

void writeValue(QByteArray &out, const QVariant &value)
{
    // Only the types the seeds use are written. Any other type becomes a lone Invalid byte, which
    // decodes to an empty QVariant.
    switch (static_cast<QMetaType::Type>(value.type())) {
    case QMetaType::QString:
        writeString(out, value.toString());
        break;
    // The array is cut to 255 bytes to fit its one-byte length, the same limit readValue's Bytes
    // case reads.
    case QMetaType::QByteArray:
        out.append(char(Bytes));
        out.append(char(value.toByteArray().left(255).size()));
        out.append(value.toByteArray().left(255));
        break;
    case QMetaType::Int:
        writeNumber<qint32>(out, Int, value.toInt());
        break;
    case QMetaType::UInt:
        writeNumber<quint32>(out, UInt, value.toUInt());
        break;
    case QMetaType::LongLong:
        writeNumber<qint64>(out, LongLong, value.toLongLong());
        break;
    case QMetaType::ULongLong:
        writeNumber<quint64>(out, ULongLong, value.toULongLong());
        break;
    // Written as eight bytes to match the quint64 that readValue reads for ULong.
    case QMetaType::ULong:
        writeNumber<quint64>(out, ULong, value.toULongLong());
        break;
    case QMetaType::Bool:
        out.append(char(Bool));
        out.append(char(value.toBool()));
        break;
    case QMetaType::UChar:
        out.append(char(UChar));
        out.append(char(value.value<uchar>()));
        break;
    case QMetaType::QStringList: {
        const QStringList list = value.toStringList().mid(0, maxListLength - 1);
        out.append(char(StringList));
        out.append(char(list.size()));
        for (const QString &item : list) {
            QByteArray element;
            writeString(element, item);
            out.append(element); // its type byte doubles as the element kind
        }
        break;
    }
    default:
        out.append(char(Invalid));
        break;
    }
}
}

// The list order is the wire format, because stored inputs name words by index. Adding words at
// the end keeps old inputs meaning the same, while inserting or reordering shifts them.
const QStringList &dictionary()
{
    static const QStringList words{
        // the fuzzing world's accounts and groups, the sandbox's, the system's
        QStringLiteral("fzalpha"),
        QStringLiteral("fzbeta"),
        QStringLiteral("fzlegacy"),
        QStringLiteral("fznew"),
        QStringLiteral("fzgroup"),
        QStringLiteral("root"),
        QStringLiteral("sbadmin"),
        QStringLiteral("sbplain"),
        QStringLiteral("nobody"),
        QStringLiteral("daemon"),
        QStringLiteral("users"),
        QStringLiteral("audio"),
        QStringLiteral("nosuchgroup"),
        // paths
        QStringLiteral("/home/fzalpha"),
        QStringLiteral("/home/fzbeta"),
        QStringLiteral("/home/fznew"),
        QStringLiteral("/home/fzalpha/sub"),
        QStringLiteral("/home"),
        QStringLiteral("/"),
        QStringLiteral("/etc"),
        QStringLiteral("/tmp/fzhome"),
        QStringLiteral("/home/fzalpha/../../etc"),
        QStringLiteral("/etc/skel"),
        QStringLiteral("/bin/sh"),
        QStringLiteral("/bin/bash"),
        QStringLiteral("/usr/sbin/nologin"),
        QStringLiteral("/home/fzalpha/.face"),
        QStringLiteral("/etc/shadow"),
        // texts and values
        QStringLiteral("Fuzz Alpha,1,2,3"),
        QStringLiteral("a,b,c,d,e,f"),
        QStringLiteral(",,,"),
        QStringLiteral("$6$fuzzsalt$Q0L7yT2vN4mUeA5pHc8kZ1"),
        QStringLiteral("!"),
        QStringLiteral("*"),
        QStringLiteral("0"),
        QStringLiteral("5"),
        QStringLiteral("-1"),
        QStringLiteral("+3"),
        QStringLiteral("99999"),
        QStringLiteral("2147483648"),
        QStringLiteral("C"),
        QStringLiteral("de_DE.UTF-8"),
        QStringLiteral("en_US.UTF-8"),
        QStringLiteral("de"),
        // what must be refused
        QStringLiteral("-R/tmp"),
        QStringLiteral("--prefix=/tmp"),
        QStringLiteral("a:b"),
        QStringLiteral("fzalpha\nroot"),
        QStringLiteral("fzalpha:$6$x:1:0:99999:7:::"),
        QStringLiteral(".."),
        QStringLiteral("."),
        QStringLiteral("fz alpha"),
        QStringLiteral("fz,alpha"),
        QStringLiteral("fzalpha/.."),
        QStringLiteral("\u00e4nne"),
        QStringLiteral("fz\u200balpha"),
        QString(32, QLatin1Char('z')),
        QString(33, QLatin1Char('z')),
        QStringLiteral("../../etc/passwd"),
        QStringLiteral("de_DE/../../tmp"),
    };
    return words;
}

// The same rule as the dictionary applies here. decode picks a key as keyByte modulo the list
// size, so with these 39 keys byte 40 gives userIconPath. encode writes the index itself.
const QStringList &protocolKeys()
{
    using namespace ActionKey;
    static const QStringList keys{user,
                                  userIconPath,
                                  languages,
                                  lcmessages,
                                  emptyPassword,
                                  lockPassword,
                                  lockAccount,
                                  maxFailLog,
                                  personal,
                                  failLog,
                                  maxFailLockLog,
                                  hideCapabilities,
                                  linuxCapabilities,
                                  tovralCapabilities,
                                  kioskMode,
                                  maxLevel,
                                  minLevel,
                                  maxCategory,
                                  minCategory,
                                  iLevel,
                                  userIcon,
                                  maxInterval,
                                  minInterval,
                                  warningInterval,
                                  inactiveInterval,
                                  expireDate,
                                  uid,
                                  gid,
                                  home,
                                  moveHome,
                                  shell,
                                  gecos,
                                  groups,
                                  password,
                                  resetFailLogCount,
                                  warnings,
                                  skelDir,
                                  removeHome,
                                  force};
    return keys;
}

FuzzedAction decode(const uint8_t *data, size_t size)
{
    ByteReader reader(data, size);
    FuzzedAction result;
    // Empty input yields Access, all modes on, Root as caller and no arguments, because every byte
    // past the end reads as zero.
    result.action = HelperAction(reader.byte() % 4);
    const uint8_t world = reader.byte();
    // A cleared bit turns a mode on, so a zero byte matches the defaults of WorldModes. Bits 6 and
    // 7 are ignored.
    result.modes.specialEdition = !(world & 0x01);
    result.modes.macEnabled = !(world & 0x02);
    result.modes.integrityInUse = !(world & 0x04);
    result.modes.tovralEnabled = !(world & 0x08);
    result.modes.caller = WorldModes::Caller((world >> 4) & 0x03);

    // Each pass reads one key and one value. A value cut short by the end of input still goes in,
    // padded or shortened by the reader.
    while (!reader.atEnd()) {
        const uint8_t keyByte = reader.byte();
        const QString key = keyByte < randomKeyMarker ? protocolKeys().at(keyByte % protocolKeys().size()) : QString::fromUtf8(reader.bytes(reader.byte()));
        // A repeated key overwrites the earlier value, so the last entry wins.
        result.args.insert(key, readValue(reader, reader.byte() % ValueTypeCount, false));
    }
    return result;
}

QByteArray encode(const FuzzedAction &action)
{
    QByteArray out;
    out.append(char(action.action));
    const WorldModes &modes = action.modes;
    // Mirrors decode's world byte: default modes encode as 0x00, and the Fixture caller as 0x20.
    out.append(char((modes.specialEdition ? 0 : 0x01) | (modes.macEnabled ? 0 : 0x02) | (modes.integrityInUse ? 0 : 0x04) | (modes.tovralEnabled ? 0 : 0x08)
                    | (int(modes.caller) << 4)));
    // QVariantMap iterates in key order and decode inserts into a map as well, so the order of
    // entries does not change the decoded action.
    for (auto it = action.args.cbegin(); it != action.args.cend(); ++it) {
        const int index = protocolKeys().indexOf(it.key());
        if (index >= 0) {
            // The index is below 0xf0 and below the key count, so decode reads it back as this
            // same protocol key.
            out.append(char(index));
        } else {
            const QByteArray key = it.key().toUtf8().left(255);
            // 0xff is at or above randomKeyMarker, so decode reads a length byte and the key's
            // UTF-8 next.
            out.append(char(0xff));
            out.append(char(key.size()));
            out.append(key);
        }
        writeValue(out, it.value());
    }
    return out;
}
}
