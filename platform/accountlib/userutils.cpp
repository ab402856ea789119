// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "userutils.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QValidator>

namespace
{
// A function-local static, so setFacesDirectory changes the directory that every later faces()
// call reads.
QString &facesPath()
{
    static QString path = QStringLiteral("/usr/share/nimba-dm/faces");
    return path;
}

class UserNameValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos)
        if (input.isEmpty()) {
            // An empty field counts as Intermediate so it can be cleared while typing. Any other
            // text that fails isValidUserName is Invalid.
            return Intermediate;
        }
        return UserUtils::isValidUserName(input) ? Acceptable : Invalid;
    }
};

class GecosValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos)
        for (const QChar c : qAsConst(input)) {
            // ':' ends the field in the password file; a line break would
            // start a new entry.
            if (c == QLatin1Char(':') || c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) {
                // Other_Control covers characters such as '\n' and '\r'; U+2028 and U+2029 are
                // checked by name.
                return Invalid;
            }
        }
        return Acceptable;
    }
};
}

bool UserUtils::isValidUserName(const QString &name)
{
    const QByteArray bytes = name.toUtf8();
    // The limit counts UTF-8 bytes, not characters, so 16 letters "ä" take 32 bytes and pass while
    // 17 do not.
    if (bytes.isEmpty() || bytes.size() > 32 || bytes == "." || bytes == ".." || bytes.startsWith('-')) {
        return false;
    }
    // chown, find and others would take a name of digits only for a UID.
    if (name.count(QRegularExpression(QStringLiteral("[0-9]"))) == name.size()) {
        // The count covers ASCII digits; when it equals the length, every character is one. So
        // "1000" fails while "u1000" passes.
        return false;
    }
    // Whole code points, so that a character outside the basic plane (an
    // invisible tag, a private-use sign) is judged as itself.
    const QVector<uint> codePoints = name.toUcs4();
    for (const uint c : codePoints) {
        // Colon, comma, slash, NUL and any white space are rejected outright. The categories below
        // also reject invisible, private-use and unassigned code points.
        if (c == ':' || c == ',' || c == '/' || c == 0 || QChar::isSpace(c)) {
            return false;
        }
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Space:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

QValidator *UserUtils::createUserNameValidator(QObject *parent)
{
    return new UserNameValidator(parent);
}

QValidator *UserUtils::createGecosValidator(QObject *parent)
{
    return new GecosValidator(parent);
}

QString UserUtils::facesDirectory()
{
    return facesPath();
}

void UserUtils::setFacesDirectory(const QString &path)
{
    facesPath() = path;
}

QStringList UserUtils::faces()
{
    // The filters come from the image formats Qt can read, such as "*.png". Whether a file really
    // decodes is left to the caller.
    QStringList filters;
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const QByteArray &format : formats) {
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    // The default face carries no image suffix.
    filters << QStringLiteral(".default.face.icon");

    const QDir dir(facesDirectory());
    QStringList paths;
    // QDir::Hidden is needed for the dot-named default face to be listed. Results are sorted by
    // name.
    const QStringList names = dir.entryList(filters, QDir::Files | QDir::Hidden | QDir::Readable, QDir::Name);
    for (const QString &name : names) {
        paths << dir.filePath(name);
    }
    return paths;
}

QString UserUtils::getRandomUserIcon(bool forAdministrator)
{
    const QStringList all = faces();
    QStringList candidates;
    for (const QString &path : all) {
        const QString name = QFileInfo(path).fileName();
        if (name.startsWith(QLatin1Char('.'))) {
            continue; // the default face is what an account without a picture gets
        }
        // A name starting with "admin" is an administrator face, so it is a candidate exactly when
        // forAdministrator is true.
        if (name.startsWith(QLatin1String("admin")) == forAdministrator) {
            candidates << path;
        }
    }
    // When there is no face of the wanted kind, any face not named with a leading dot will do.
    if (candidates.isEmpty()) {
        for (const QString &path : all) {
            if (!QFileInfo(path).fileName().startsWith(QLatin1Char('.'))) {
                candidates << path;
            }
        }
    }
    // Only dot-named faces are left, so they are taken as well.
    if (candidates.isEmpty()) {
        candidates = all;
    }
    // An empty string means the directory holds no face at all.
    if (candidates.isEmpty()) {
        return QString();
    }
    // bounded(n) returns an index from 0 to n-1, so each candidate has an equal chance.
    return candidates.at(QRandomGenerator::global()->bounded(candidates.size()));
}
