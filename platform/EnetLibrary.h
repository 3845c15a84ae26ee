#pragma once
// The ENet library's start and end, for the LAN transport. Each successful
// start is matched by one end.

namespace platform
{
// enet_initialize; false when the library cannot start.
bool InitializeEnet();
// enet_deinitialize.
void DeinitializeEnet();
} // namespace platform
