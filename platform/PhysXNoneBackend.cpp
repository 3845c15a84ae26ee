// The back-end of a program that runs without physics: there is no SDK, and
// the physics handler lives on without a scene (nothing is placed or moved).
#include "platform/PhysXBackends.h"

namespace platform
{
NxPhysicsSDK* CreateNonePhysicsSDK()
{
    return nullptr;
}
} // namespace platform
