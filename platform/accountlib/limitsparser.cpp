// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "limitsparser.h"
#include "userinfo.h"

#include <KLocalizedString>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace
{
// A higher rank wins: user entries beat group entries, which beat the wildcard.
enum Rank { NoRank = 0, WildcardRank = 1, GroupRank = 2, UserRank = 3 };

// "min:max", ":n" or "min:"; false when text is no such range.
bool parseRange(const QString &text, uint &min, uint &max)
{
    // For example, "1000:" gives 1000 to the largest uint and ":5" gives 5 to 5. ":" and non-digit
    // text are rejected, as is a number that does not fit in a uint.
    static const QRegularExpression range(QStringLiteral("^(\\d*):(\\d*)$"));
    const QRegularExpressionMatch match = range.match(text);
    if (!match.hasMatch() || (match.capturedLength(1) == 0 && match.capturedLength(2) == 0)) {
        return false;
    }
    bool ok = true;
    if (match.capturedLength(1) == 0) {
        min = max = match.captured(2).toUInt(&ok);
        return ok;
    }
    min = match.captured(1).toUInt(&ok);
    if (!ok) {
        return false;
    }
    max = match.capturedLength(2) == 0 ? std::numeric_limits<uint>::max() : match.captured(2).toUInt(&ok);
    return ok;
}
}

LimitsParser::LimitsParser()
    : LimitsParser(QStringLiteral("/etc/security/limits.conf"), QStringLiteral("/etc/security/limits.d"))
{
}

LimitsParser::LimitsParser(const QString &mainFile, const QString &directory)
    : m_mainFile(mainFile)
    , m_directory(directory)
{
}

// Entries are appended in reading order: the main file, then the directory's files in byte order.
// A later file's entry therefore wins a tie in getItem. Errors from all files are joined, and any
// of them makes the result false.
bool LimitsParser::readLimitsConf(QString &errorText)
{
    m_entries.clear();
    bool ok = true;
    if (!m_mainFile.isEmpty() && QFile::exists(m_mainFile)) {
        parseFile(m_mainFile, errorText, ok);
    }
    if (!m_directory.isEmpty()) {
        const QDir dir(m_directory);
        QStringList names = dir.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Readable | QDir::Hidden | QDir::NoDotAndDotDot);
        // C-locale order: by bytes.
        std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
            return a.toLocal8Bit() < b.toLocal8Bit();
        });
        // Files that exist but are not readable are passed to parseFile, whose failing open adds
        // them to errorText.
        const QStringList unreadable = dir.entryList({QStringLiteral("*.conf")}, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &name : unreadable) {
            if (!names.contains(name)) {
                parseFile(dir.filePath(name), errorText, ok); // reports it
            }
        }
        for (const QString &name : qAsConst(names)) {
            parseFile(dir.filePath(name), errorText, ok);
        }
    }
    return ok;
}

// Text after "#" is dropped, and lines with fewer than four fields are skipped. Field 1 is
// ignored, so soft and hard lines both count. For example, "@staff hard nproc 50" gives domain
// "@staff", item "nproc" and value "50".
void LimitsParser::parseFile(const QString &path, QString &errorText, bool &ok)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (!errorText.isEmpty()) {
            errorText += QLatin1Char('\n');
        }
        errorText += i18n("Cannot read the limits file \"%1\": %2", path, file.errorString());
        ok = false;
        return;
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    while (!file.atEnd()) {
        QString line = QString::fromUtf8(file.readLine());
        const int comment = line.indexOf(QLatin1Char('#'));
        if (comment >= 0) {
            line.truncate(comment);
        }
        const QStringList fields = line.split(whiteSpace, Qt::SkipEmptyParts);
        if (fields.size() < 4) {
            continue;
        }
        m_entries.append(Entry{fields.at(0), fields.at(2).toLower(), fields.at(3)});
    }
}

// The account is looked up at most once, and only when a group or range domain needs it. Since
// ">=" lets later entries of equal rank win, "* nofile 1024" followed by "* nofile 2048" gives
// 2048.
QVariant LimitsParser::getItem(const QString &user, const QString &item) const
{
    const QString wanted = item.toLower();
    UserInfo account;
    bool accountRead = false;
    const auto ensureAccount = [&]() -> const UserInfo & {
        if (!accountRead) {
            account = UserInfo::getUser(user);
            accountRead = true;
        }
        return account;
    };

    int bestRank = NoRank;
    QString value;
    for (const Entry &entry : m_entries) {
        if (entry.item != wanted) {
            continue;
        }
        const QString &domain = entry.domain;
        int rank = NoRank;
        uint min = 0, max = 0;
        if (domain == user) {
            rank = UserRank;
        } else if (domain == QLatin1String("*")) {
            rank = WildcardRank;
        } else if (domain.startsWith(QLatin1Char('@'))) {
            const QString group = domain.mid(1);
            const UserInfo &info = ensureAccount();
            // When the account cannot be found, group entries are skipped.
            if (info.isEmpty()) {
                continue;
            }
            // "@:5" matches when the primary or any other group has GID 5. "@100:200" checks only
            // the primary GID.
            if (parseRange(group, min, max)) {
                if (group.startsWith(QLatin1Char(':'))) {
                    // An exact GID matches any group of the account.
                    const QList<GroupInfo *> groups = info.groups();
                    if (info.gid() == min || std::any_of(groups.cbegin(), groups.cend(), [min](const GroupInfo *g) {
                            return g->gid() == min;
                        })) {
                        rank = GroupRank;
                    }
                } else if (info.gid() >= min && info.gid() <= max) {
                    rank = GroupRank;
                }
            } else {
                const QList<GroupInfo *> groups = info.groups();
                if (std::any_of(groups.cbegin(), groups.cend(), [&group](const GroupInfo *g) {
                        return g->name() == group;
                    })) {
                    rank = GroupRank;
                }
            }
        } else if (parseRange(domain, min, max)) {
            const UserInfo &info = ensureAccount();
            if (!info.isEmpty() && info.uid() >= min && info.uid() <= max) {
                rank = UserRank;
            }
        }
        if (rank == NoRank) {
            continue;
        }
        // pam_limits keeps group and wildcard limits away from UID 0.
        if (rank != UserRank && (user == QLatin1String("root") || (!ensureAccount().isEmpty() && ensureAccount().uid() == 0))) {
            continue;
        }
        if (rank >= bestRank) {
            bestRank = rank;
            value = entry.value;
        }
    }

    if (bestRank == NoRank) {
        return QVariant();
    }
    // "-1", "unlimited" and "infinity", in any case, give a null QVariant, the same as no entry. A
    // value that parses as int comes back as a number, anything else as text.
    const QString lower = value.toLower();
    if (lower == QLatin1String("-1") || lower == QLatin1String("unlimited") || lower == QLatin1String("infinity")) {
        return QVariant();
    }
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? QVariant(number) : QVariant(value);
}
