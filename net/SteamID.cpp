#include "net/SteamID.h"

#include "platform/SteamApi.h"

namespace SteamID
{

// The rule lives with the layer's id type.
bool IsValid(uint64_t id)
{
    return CSteamID(id).IsValid();
}

} // namespace SteamID
