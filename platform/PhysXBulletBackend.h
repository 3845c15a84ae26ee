#pragma once
// What tests and fuzz targets may ask of the simulating back-end's scene
// without Bullet's headers: its counts of live objects and whether an actor is one of its own.
#include <cstddef>

class NxActor;
class NxScene;

namespace platform
{
struct SBulletSceneCounts
{
    size_t actors = 0;
    size_t joints = 0;
    size_t cloths = 0;
    size_t forceFields = 0;
    size_t materials = 0; // the default one included
};
// False when the scene is not the Bullet back-end's.
bool GetBulletSceneCounts(NxScene* scene, SBulletSceneCounts& out);
bool BulletSceneHasActor(NxScene* scene, const NxActor* actor);
} // namespace platform
