#pragma once
// The main-menu core: its scene and windows join as the menu is built; so far
// it keeps whether the graphics thread finished loading its scene.
#include "gamelogic/CGLBaseCore.h"

class CCoreThreadInterchangeData;

class CGLMenuCore : public CGLBaseCore
{
public:
    CGLMenuCore() = default;

    void Load() override { m_bSceneLoaded = false; }
    void Unload() override { m_bSceneLoaded = false; }
    void OnFrameDrawn() override { m_bWaitForFrame = false; }

    void OnFinishedLoad() { m_bSceneLoaded = true; }
    void OnModelLoaded(CCoreThreadInterchangeData* /*command*/) {}
    void PlayIntroVideos(int32_t /*videoId*/) {}

    bool IsSceneLoaded() const { return m_bSceneLoaded; }

private:
    bool m_bSceneLoaded = false;
    bool m_bWaitForFrame = false;
};
