#pragma once
// The level core: the level's scene, units and windows join as the battle is
// built; so far it keeps whether the graphics thread finished loading the level.
#include "gamelogic/CGLBaseCore.h"

class CCoreThreadInterchangeData;

class CGLBattleCore : public CGLBaseCore
{
public:
    CGLBattleCore() = default;

    void Load() override { m_bLevelLoaded = false; }
    void Unload() override { m_bLevelLoaded = false; }
    void OnFrameDrawn() override { m_bWaitForFirstFrame = false; }

    void OnFinishedLoad() { m_bLevelLoaded = true; }
    void OnSoldierModelLoaded(CCoreThreadInterchangeData* /*command*/) {}
    // The level's music joins with the level; so far nothing resumes.
    void OnForegroundVideoPlayed(int32_t /*videoId*/) {}
    // Whether the level may be left now; nothing holds a level back yet.
    bool CanLeave() { return true; }

    bool IsLevelLoaded() const { return m_bLevelLoaded; }

private:
    bool m_bLevelLoaded = false;
    bool m_bWaitForFirstFrame = false;
};
