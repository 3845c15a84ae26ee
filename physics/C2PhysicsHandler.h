#pragma once
// The owner of the physics scene. The physics engine's scene, actors, shapes
// and cloths join as the physics is built; until then there is no scene, so
// clearing, building and stepping it change nothing and no pose is written.
class CCoreThreadInterchangeData;

class C2PhysicsHandler
{
public:
    static C2PhysicsHandler* GetInstance();
    static void DestroyInstance();
    static bool HasInstance();

    // Clear the scene for a core switch.
    void ReleaseMeshes() {}
    void ReleaseSoldierEntries() {}
    void RemoveAllObjects() {}
    // Builds the terrain physics of the loaded level.
    void BuildTerrain() {}
    // Advances the scene by a step in milliseconds.
    void Simulate(float /*stepMs*/) {}
    // Writes the current poses into the frame record.
    void CollectRenderData(CCoreThreadInterchangeData* /*record*/) {}

private:
    C2PhysicsHandler() = default;
};
