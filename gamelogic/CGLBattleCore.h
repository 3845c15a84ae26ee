#pragma once
// The level core: the level's scene, units and windows join as the battle is
// built; so far it keeps its copy of the map description and whether the
// graphics thread finished loading the level.
#include "gamelogic/CGLBaseCore.h"

class C2MapData;
class CCoreThreadInterchangeData;

class CGLBattleCore : public CGLBaseCore
{
public:
    CGLBattleCore() = default;
    ~CGLBattleCore() override;

    void Load() override { m_bLevelLoaded = false; }
    void Unload() override { m_bLevelLoaded = false; }
    void OnFrameDrawn() override { m_bWaitForFirstFrame = false; }

    // Replaces its own map description by a copy of the given one.
    void SetMapDescription(const C2MapData& map);
    const C2MapData* GetMapDescription() const { return m_pMapData; }
    void OnFinishedLoad() { m_bLevelLoaded = true; }
    void OnSoldierModelLoaded(CCoreThreadInterchangeData* /*command*/) {}
    void OnForegroundVideoPlayed(int32_t videoId);
    // Whether the level may be left now; nothing holds a level back yet.
    bool CanLeave() { return true; }

    bool IsLevelLoaded() const { return m_bLevelLoaded; }

private:
    C2MapData* m_pMapData = nullptr;
    bool m_bLevelLoaded = false;
    bool m_bWaitForFirstFrame = false;
};
