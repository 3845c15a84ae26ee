#pragma once
// The owner of the physics scene. The scene itself, placing objects in it and
// stepping it join as the physics is built; until then no object is placed, so
// clearing, building and stepping the scene change nothing and no pose is written.
#include "foundation/A2Array.h"

#include <cstdint>

class CCoreThreadInterchangeData;
class C2PhysicsActor;
class C2PhysicsObjectBase;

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

    // Whether the physics SDK layer is there; its cooking always is.
    bool HasSDK() const { return true; }
    int32_t GetObjectCount() const { return m_objects.GetCount(); }
    // The actor of that id in the first placed object that has one; null when none.
    C2PhysicsActor* FindActor(int32_t actorId) const;
    // Takes the object out of the handler's lists without deleting it (its
    // holder does that); nothing for an object that is not placed.
    void ReleaseObject(C2PhysicsObjectBase* object);

private:
    C2PhysicsHandler() = default;

    A2Array<C2PhysicsObjectBase*> m_objects; // placed objects
};
