#include "usershelper.h"

#include <KLocalizedString>

KAuth::ActionReply UsersHelper::access(const QVariantMap &args)
{
    applyCallerLocale(args);
    KAuth::ActionReply reply = KAuth::ActionReply::HelperErrorReply();
    reply.setErrorDescription(i18n("Reading accounts is not available yet."));
    return reply;
}
