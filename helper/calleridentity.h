/*
    Who asked for the running action. The bus knows; the arguments are never
    trusted for it.
*/

#pragma once

namespace CallerIdentity
{
// The UID of the account that called the running action, as the bus reports it.
int uid();

// KAuth knows a caller only inside a bus call. Tests that call the slots
// directly name the caller here instead.
void setUidForDirectCalls(int uid);
}
