#include "gamelogic/cores/CGLMenuCore.h"

#include "foundation/GameUnbuilt.h"

// The maps' contents are freed by Unload.
CGLMenuCore::~CGLMenuCore() = default;

void CGLMenuCore::Initialize()
{
    m_ScenePlaced = 0;
    m_IntroIndex = 0;
}

void CGLMenuCore::ReleaseFrameData()
{
    m_ScenePlaced = 0;
    m_FadeTime = 0.0f;
}

void CGLMenuCore::OnFinishedLoad()
{
    m_LoadFinished = 1;
    m_LoadingScreenHideSent = 0;
    m_HideLoadingScreen = 1;
}

void CGLMenuCore::RunFrame(CGameToGraphicsInterchangeData* frame)
{
    GameLeastForm("CGLMenuCore::RunFrame");
    if (frame == nullptr)
        return;
    m_HideLoadingScreen = 0;
}

void CGLMenuCore::Load()
{
    GameLeastForm("CGLMenuCore::Load");
    m_SceneReady = 0;
    m_LoadFinished = 0;
    m_PropertiesLoaded = 0;
    m_LoadingScreenHideSent = 0;
    m_HideLoadingScreen = 1;
}

void CGLMenuCore::OnLevelPropertiesLoaded()
{
    GameLeastForm("CGLMenuCore::OnLevelPropertiesLoaded");
    m_PropertiesLoaded = 1;
}

void CGLMenuCore::Unload()
{
    GameLeastForm("CGLMenuCore::Unload");
    for (auto& entry : m_ModelAnimations)
        delete entry.second;
    m_ModelAnimations.Clear();
    m_ScenePlaced = 0;
}

void CGLMenuCore::CreateWindows() { GameLeastForm("CGLMenuCore::CreateWindows"); }
void CGLMenuCore::PlayIntroVideos(bool) { GameLeastForm("CGLMenuCore::PlayIntroVideos"); }
void CGLMenuCore::OnSoldierModelLoaded(CCoreThreadInterchangeData*) { GameLeastForm("CGLMenuCore::OnSoldierModelLoaded"); }
void CGLMenuCore::ShowCharacter(const C2String&) { GameUnbuilt("CGLMenuCore::ShowCharacter"); }
void CGLMenuCore::SetupMenuScene() { GameUnbuilt("CGLMenuCore::SetupMenuScene"); }
void CGLMenuCore::PlaceScene() { GameUnbuilt("CGLMenuCore::PlaceScene"); }
