#include "calleridentity.h"

#include <KAuth/HelperSupport>

#include <optional>

namespace CallerIdentity
{
static std::optional<int> directCaller;

int uid()
{
    return directCaller ? *directCaller : KAuth::HelperSupport::callerUid();
}

void setUidForDirectCalls(int uid)
{
    directCaller = uid;
}
}
