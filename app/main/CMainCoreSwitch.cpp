// The core switch between the menu, a level and the end, in two phases: the
// game core's frame calls BeginCoreSwitch, waits until the graphics core has
// executed every command queued before it, then calls FinishCoreSwitch.
#include "app/main/C2LoadingScreen.h"
#include "app/main/CBaseCore.h"
#include "app/core/CCTIDBool.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "app/core/MainWindowState.h"
#include "audio/CAudioManager.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/regions/C2LevelPropertyContainer.h"
#include "physics/C2PhysicsHandler.h"
#include "render/models/C2AnimHelper.h"
#include "ui/windows/menu/C2Console.h"
#include "scripts/framework/CScriptingModule.h"

void CMainCore::BeginCoreSwitch()
{
    if (s_nNextCoreMode == kModeNone)
        return;
    if (s_nNextCoreMode != kModeMenu)
        m_nCursorIndex = g_bGamepadEnabled.load() ? kCursorNone : kCursorLoading;
    UnloadContent();
    m_bReady = false;
}

void CMainCore::UnloadContent()
{
    // Back to the menu: the graphics core shows the loading screen at once.
    if (s_nNextCoreMode == kModeMenu)
        CGraphicsCoreThread::PostCommand(new CCTIDBool(CoreCommandType::kLoadingScreenSwitch, true));

    C2PhysicsHandler* physics = C2PhysicsHandler::GetInstance();
    physics->ReleaseMeshes();
    physics->ReleaseSoldierEntries();
    physics->RemoveAllObjects();

    // Each core unloads its scene and loses its UI, the menu core first.
    if (m_pMenuCore != nullptr)
        m_pMenuCore->Release();
    if (m_pBattleCore != nullptr)
        m_pBattleCore->Release();

    DestroyFontHelpers();
    ForgetGUITextures();

    if (m_pScriptingModule != nullptr)
        m_pScriptingModule->Clear();

    SetQuadNet(nullptr);
    delete m_pLevelProperties;
    m_pLevelProperties = nullptr;

    C2Selector::GetInstance()->Reset();
    C2Selector::GetInstance()->Reset();

    m_animHelpers.DeleteAll();
    m_physicsData.Clear();
    m_animHelpers.Clear();
    m_modelAnimationKeys.Clear();
    m_models.Clear();
    m_modelSizes.Clear();

    DestroyQueuedPrimitives();

    if (m_pAudioManager != nullptr)
        m_pAudioManager->StopAllSounds();
}

void CMainCore::FinishCoreSwitch()
{
    C2LoadingScreen::CInstanceUse()->SetActive(0);
    m_nPreviousCoreMode = s_nCoreMode;
    s_nCoreMode = s_nNextCoreMode.load();
    s_nNextCoreMode = kModeNone;

    CGameCoreThread::SetTimeScale(1.0f);

    m_bLoadDeferral = true;
    if (s_nCoreMode == kModeMenu)
    {
        if (m_pMenuCore != nullptr)
        {
            m_pMenuCore->Load();
            m_pMenuCore->CreateUI();
        }
    }
    else if (s_nCoreMode == kModeLevel)
    {
        PrepareBattleCore();
    }
    SetLoadDeferral(false);
    // The batch file runs once the new core is in place, before the ending quits.
    C2Console::GetInstance()->ProcessBatchFile();

    if (s_nCoreMode == kModeEnding)
    {
        if (g_pBaseCore != nullptr)
            g_pBaseCore->RequestQuit();
        return;
    }
    m_bReady = true;
}

void CMainCore::PrepareBattleCore()
{
    if (m_pBattleCore == nullptr)
        return;
    if (m_pPendingMap != nullptr)
        m_pBattleCore->SetMapDescription(m_pPendingMap);
    m_pBattleCore->Load();
    delete m_pPendingMap;
    m_pPendingMap = nullptr;
    m_pBattleCore->CreateUI();
}

void CMainCore::ReloadMenuCore()
{
    if (m_pMenuCore == nullptr)
        return;
    m_pMenuCore->Load();
    m_pMenuCore->CreateUI();
}

void CMainCore::SetQuadNet(C2QuadNet* net)
{
    if (net != m_pQuadNet)
        delete m_pQuadNet;
    m_pQuadNet = net;
    // Switching or removing an obstacle marks the net the game walks on.
    if (m_pLevelProperties != nullptr)
        m_pLevelProperties->SetQuadNet(net);
    C2Selector::GetInstance()->Reset();
    if (m_pBattleCore != nullptr)
        m_pBattleCore->OnQuadNetChanged();
    if (net != nullptr)
        C2PhysicsHandler::GetInstance()->BuildTerrain();
}

C2QuadNet* CMainCore::TakeQuadNet()
{
    C2QuadNet* net = m_pQuadNet;
    m_pQuadNet = nullptr;
    SetQuadNet(nullptr);
    return net;
}

void CMainCore::SetLevelPropertyContainer(C2LevelPropertyContainer* container)
{
    if (container != m_pLevelProperties)
        delete m_pLevelProperties;
    m_pLevelProperties = container;
    if (container != nullptr)
    {
        container->SetQuadNet(m_pQuadNet);
        if (s_nCoreMode == kModeLevel && m_pBattleCore != nullptr)
            m_pBattleCore->OnLevelPropertiesLoaded();
    }
    // The menu's load hand-shake ends also when its level file could not be
    // read: the menu then runs without its scene instead of waiting for ever.
    if (s_nCoreMode == kModeMenu && m_pMenuCore != nullptr)
        m_pMenuCore->OnLevelPropertiesLoaded();
    C2Selector::GetInstance()->Reset();
}

void CMainCore::SetMapDescription(const C2MapData& map)
{
    auto* copy = new C2MapData(map);
    delete m_pPendingMap;
    m_pPendingMap = copy;
}
