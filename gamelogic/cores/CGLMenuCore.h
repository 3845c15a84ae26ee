#pragma once
// The game-logic core of the main menu: behind the menu windows a small living
// scene with the selected save's hero and companion; the logo videos on the
// first visit.
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamelogic/cores/CGLBaseCore.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class CCoreThreadInterchangeData;

class CGLMenuCore : public CGLBaseCore
{
public:
    CGLMenuCore() = default;
    ~CGLMenuCore() override;

    void RunFrame(CGameToGraphicsInterchangeData* frame) override;
    void Initialize() override;
    void ReleaseFrameData() override;
    void OnEscape(int32_t) override {}
    void Load() override;
    // The level properties arrived: asks the graphics thread to finish loading.
    void OnLevelPropertiesLoaded() override;
    void Unload() override;
    void CreateWindows() override;

    void OnFinishedLoad();
    void ShowCharacter(const C2String& saveName);
    void SetupMenuScene();
    void PlayIntroVideos(bool videoFlag);
    void OnSoldierModelLoaded(CCoreThreadInterchangeData* command);
    void PlaceScene();

    // Command 120: the graphics thread resumed rendering after its loading screen.
    void SetHideLoadingScreen(uint8_t value) { m_HideLoadingScreen = value; }
    uint8_t GetHideLoadingScreen() const { return m_HideLoadingScreen; }
    uint8_t IsLoadFinished() const { return m_LoadFinished; }
    int32_t GetIntroIndex() const { return m_IntroIndex; }

protected:
    float m_FadeTime = 0.0f; // ms
    uint8_t m_NoAudioShown = 0;
    uint8_t m_LairScene = 0;
    A2Map<uint32_t, CAnimActor::AnimationSet*> m_ModelAnimations; // owned; deleted by Unload
    uint8_t m_ScenePlaced = 0;
    uint8_t m_SceneReady = 0;
    uint8_t m_LoadFinished = 0;
    uint8_t m_PropertiesLoaded = 0;
    uint8_t m_LoadingScreenHideSent = 0;
    uint8_t m_HideLoadingScreen = 1;
    int32_t m_IntroIndex = 0;
    C2String m_PendingCharacter;
    uint8_t m_CharacterChangePending = 0;
    float m_TimeScale = 1.0f;
};
