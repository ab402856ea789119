// SPDX-FileCopyrightText: 2026 Accounts page developers
// SPDX-License-Identifier: GPL-2.0-or-later
#include "usershelper.h"

#include "argumentcheck.h"
#include "toolrunner.h"

#include <KLocalizedString>

#include <clocale>
#include "actionkeys.h"

UsersHelper::UsersHelper(QObject *parent)
    : QObject(parent)
{
}

void UsersHelper::applyCallerLocale(const QVariantMap &args)
{
    // Both values come from the caller and end up in a root process's locale
    // and in the environment of every tool it starts: take only what looks
    // like a locale name.
    const QByteArray lcMessages = ArgumentCheck::plausibleLocaleName(args.value(ActionKey::lcmessages).toByteArray());
    const QStringList languages = ArgumentCheck::plausibleLanguages(args.value(ActionKey::languages).toStringList());

    setlocale(LC_ALL, lcMessages.constData());
    qputenv("LC_ALL", lcMessages);
    KLocalizedString::setLanguages(languages);
}

bool UsersHelper::runTool(const QString &program, const QStringList &arguments, QString &errorText, QString *output)
{
    return ToolRunner::run(program, arguments, errorText, output);
}

KAuth::ActionReply UsersHelper::errorReply(const QString &errorText)
{
    KAuth::ActionReply reply = KAuth::ActionReply::HelperErrorReply();
    reply.setErrorDescription(errorText);
    return reply;
}
