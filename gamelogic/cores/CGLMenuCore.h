#pragma once
// The game-logic core of the main menu: behind the menu windows a small living
// scene with the selected save's hero and companion; the logo videos on the
// first visit.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamelogic/battle/SSoldierInstanceTemp.h"
#include "gamelogic/cores/CGLBaseCore.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class CCoreThreadInterchangeData;
class CCharacterProfile;

class CGLMenuCore : public CGLBaseCore
{
public:
    // The logo videos of the first visit, then the main theme.
    static constexpr int32_t kIntroVideoCount = 5;
    static constexpr float kFadeInMs = 1000.0f;
    static constexpr float kFadeOutMs = 500.0f;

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
    float GetFadeTime() const { return m_FadeTime; }
    uint8_t IsLairScene() const { return m_LairScene; }
    uint8_t IsScenePlaced() const { return m_ScenePlaced; }
    uint8_t IsSceneReady() const { return m_SceneReady; }
    uint8_t IsCharacterChangePending() const { return m_CharacterChangePending; }
    const C2String& GetPendingCharacter() const { return m_PendingCharacter; }
    CAnimActor::AnimationSet* FindModelAnimations(uint32_t modelId) const
    {
        return m_ModelAnimations.FindValue(modelId);
    }
    // Multiplies the game thread's frame time for the scene.
    void SetTimeScale(float scale) { m_TimeScale = scale; }

    // The alpha byte of the fade quad: 255 at 500 ms and more, else the
    // remaining time x 0.002, turned round while fading out.
    static uint32_t FadeAlphaByte(float fadeTime, bool fadingOut);

protected:
    // The game thread's last frame time in milliseconds; tests step it.
    virtual float ReadFrameTime() const;
    // Whether the profile's loaded game stands in the lair.
    static bool IsLairGame(const CCharacterProfile& profile);
    void ApplyCharacterToScene(CCharacterProfile* profile, bool loaded);
    void UpdateScene(float step, float dt);
    void SubmitScene(CGameToGraphicsInterchangeData* frame);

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
    A2Array<SSoldierInstanceTemp> m_UnitEntries; // the frame's unit list, kept for its room
};
