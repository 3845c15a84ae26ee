// The main core's traffic to the graphics thread: load commands held back
// while a core loads and posted as one batch.
#include "app/main/C2LoadingScreen.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"

namespace
{
// The load commands a loading core produces; other commands never wait.
bool IsDeferredLoadCommand(int32_t type)
{
    switch (type)
    {
    case 34: // LoadTerrain
    case 35: // LoadSoldier
    case 36: // LoadAuxModel
    case 37: // ChangeWeather
    case 42: // LoadGUITexture
    case 44: // LoadGUIFont
    case 45: // LoadShaders
    case 48: // LoadEffect
    case 53: // AddEffectInstances
    case 54: // UpdateEffectInstances
    case 55: // DeleteEffectInstances
    case 56: // StopEffectEntity
    case 95: // RequestFinishLoad
        return true;
    default:
        return false;
    }
}

constexpr int32_t kUnloadAll = 33;
constexpr int32_t kRequestFinishLoad = 95;
} // namespace

void CMainCore::PostRenderCommand(CCoreThreadInterchangeData* command)
{
    if (command == nullptr)
        return;
    CMainCore* core = GetInstance(true);
    if (core->m_bLoadDeferral && IsDeferredLoadCommand(command->GetType()))
    {
        core->m_deferredCommands.Add(command);
        return;
    }
    // The graphics thread forgets its textures, so they must be requested again.
    if (command->GetType() == kUnloadAll)
        core->ForgetGUITextures();
    CGraphicsCoreThread::PostCommand(command);
}

void CMainCore::SetLoadDeferral(bool defer)
{
    m_bLoadDeferral = defer;
    if (defer)
        return;

    // Every deferred command in posting order, then one request to finish
    // loading: of several requests only the last is kept.
    A2Array<CCoreThreadInterchangeData*> batch;
    CCoreThreadInterchangeData* finishRequest = nullptr;
    for (CCoreThreadInterchangeData* command : m_deferredCommands)
    {
        if (command->GetType() == kRequestFinishLoad)
        {
            delete finishRequest;
            finishRequest = command;
        }
        else
        {
            batch.Add(command);
        }
    }
    if (finishRequest != nullptr)
        batch.Add(finishRequest);
    m_deferredCommands.Clear();

    if (!batch.IsEmpty() && CGraphicsCoreThread::IsQuitting())
    {
        // The graphics core will never take them; nothing else owns them now.
        for (CCoreThreadInterchangeData* command : batch)
            delete command;
        batch.Clear();
    }
    CGraphicsCoreThread::PostCommands(batch);
    // The loading screen shows its progress against what the graphics core has still to do.
    // Under the instance lock: the base core deletes the instance when the program quits, maybe in mid-switch.
    C2LoadingScreen::CInstanceUse()->SetActive(CGraphicsCoreThread::GetInFlightCount());
}
