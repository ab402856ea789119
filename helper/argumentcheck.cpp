#include "argumentcheck.h"

#include <KLocalizedString>

namespace ArgumentCheck
{
bool isValidAccountName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    if (bytes.isEmpty() || bytes.size() > 32 || bytes == "." || bytes == ".." || bytes.startsWith('-')) {
        return false;
    }
    for (const QChar c : name) {
        if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char('/') || c.isSpace() || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c == QChar::Null) {
            return false;
        }
    }
    return true;
}

QString invalidAccountNameText(const QString &name)
{
    return i18n("\"%1\" is not a valid account name.", name);
}

QByteArray plausibleLocaleName(const QByteArray &name)
{
    if (name.contains("..")) {
        return QByteArray();
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '@' || c == '-';
        if (!allowed) {
            return QByteArray();
        }
    }
    return name;
}

QStringList plausibleLanguages(const QStringList &languages)
{
    QStringList accepted;
    for (const QString &language : languages) {
        if (!language.isEmpty() && plausibleLocaleName(language.toUtf8()) == language.toUtf8()) {
            accepted.append(language);
        }
    }
    return accepted;
}
}
