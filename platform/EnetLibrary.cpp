#include "platform/EnetLibrary.h"

#include <enet/enet.h>

namespace platform
{
bool InitializeEnet()
{
    return enet_initialize() == 0;
}

void DeinitializeEnet()
{
    enet_deinitialize();
}
} // namespace platform
