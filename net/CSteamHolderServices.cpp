#include "net/CSteamHolder.h"

#include "foundation/C2String.h"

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

int32_t CSteamHolder::GetCloudFileCount() const
{
    return 0;
}

const C2String& CSteamHolder::GetCloudFileName(int32_t /*index*/) const
{
    static const C2String empty;
    return empty;
}

bool CSteamHolder::HasCloudFile(const C2String& /*name*/) const
{
    return false;
}

bool CSteamHolder::DeleteCloudFile(const C2String& /*name*/)
{
    return false;
}

bool CSteamHolder::DeleteCloudSave(const C2String& /*path*/)
{
    return false;
}
