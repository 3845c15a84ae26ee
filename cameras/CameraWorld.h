#pragma once
// What the cameras read of the rest of the game each frame: the mouse, the
// logical screen, the level's navigation net and properties, the active
// interface and the battle core. Taken from the main core; a test installs
// its own once instead of building the whole main core.
#include <cstdint>

class C2Mouse;
class C2RandomGenerator;
class C2QuadNet;
class C2LevelPropertyContainer;
class C2UI;
class CGLBattleCore;
class CEntityManager;
class CSoldier;
class CCoreThreadInterchangeData;

struct SCameraWorld
{
    C2Mouse* mouse = nullptr;
    C2QuadNet* quadNet = nullptr;
    C2LevelPropertyContainer* levelProperties = nullptr;
    C2UI* activeUI = nullptr;
    CGLBattleCore* battleCore = nullptr;
    CEntityManager* entities = nullptr;
    C2RandomGenerator* random = nullptr;
    // Where render commands go (the main core's poster); takes ownership.
    void (*postRenderCommand)(CCoreThreadInterchangeData* command) = nullptr;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
};

// The world as the main core holds it now (every field empty without one),
// or the installed override. The main core's is read afresh by every call.
const SCameraWorld& GetCameraWorld();
// Null returns to the main core.
void SetCameraWorldOverride(const SCameraWorld* world);

// The soldier the local player controls (the selector's id in the world's
// entity manager); null when none.
CSoldier* GetCameraControlledSoldier();

// Hands a command to the graphics thread through the world's poster; deleted without one.
void PostCameraRenderCommand(CCoreThreadInterchangeData* command);
