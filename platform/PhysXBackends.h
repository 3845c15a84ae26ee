#pragma once
// The constructors of the physics back-ends, one file each, behind NxCreatePhysicsSDK.
class NxPhysicsSDK;
class NxUserOutputStream;

namespace platform
{
NxPhysicsSDK* CreateNonePhysicsSDK();
NxPhysicsSDK* CreateRecordingPhysicsSDK(NxUserOutputStream* stream);
NxPhysicsSDK* CreateBulletPhysicsSDK(NxUserOutputStream* stream);
} // namespace platform
