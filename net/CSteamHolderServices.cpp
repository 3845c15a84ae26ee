#include "net/CSteamHolder.h"

// Without a Steam client nothing of these reaches the service.

void CSteamHolder::RunCallbacks() {}

void CSteamHolder::SetUpUser() {}

bool CSteamHolder::LoadUserFile(const C2String& /*name*/, C2Archive& /*archive*/)
{
    return false;
}

bool CSteamHolder::WriteCloudFile(const C2String& /*name*/, C2Archive& /*archive*/)
{
    return false;
}

bool CSteamHolder::SaveUserFile(const C2String& /*path*/, C2Archive& /*archive*/, bool /*overwrite*/)
{
    return false;
}
