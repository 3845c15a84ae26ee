#include "net/SteamID.h"

namespace SteamID
{

bool IsValid(uint64_t id)
{
    const uint32_t type = GetAccountType(id);
    const uint32_t universe = GetUniverse(id);
    if (type < 1 || type > kTypeLast || universe < 1 || universe > kUniverseLast)
        return false;
    const uint32_t account = GetAccountNumber(id);
    const uint32_t instance = GetInstance(id);
    switch (type)
    {
    case kTypeIndividual:
        return account != 0 && instance <= kMaxIndividualInstance;
    case kTypeClan:
        return account != 0 && instance == 0;
    case kTypeGameServer:
        return account != 0;
    default:
        return true;
    }
}

} // namespace SteamID
