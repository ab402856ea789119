#include "usershelper.h"

#include <KLocalizedString>

static KAuth::ActionReply notAvailable()
{
    KAuth::ActionReply reply = KAuth::ActionReply::HelperErrorReply();
    reply.setErrorDescription(i18n("Changing accounts is not available yet."));
    return reply;
}

KAuth::ActionReply UsersHelper::change(const QVariantMap &args)
{
    applyCallerLocale(args);
    return notAvailable();
}

KAuth::ActionReply UsersHelper::add(const QVariantMap &args)
{
    applyCallerLocale(args);
    return notAvailable();
}

KAuth::ActionReply UsersHelper::remove(const QVariantMap &args)
{
    applyCallerLocale(args);
    return notAvailable();
}
