#include "gamelogic/cores/CGameCoreThread.h"

#include "app/core/C2Mouse.h"
#include "app/main/CBaseCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "app/core/InputCommands.h"
#include "app/main/MainCoreCommands.h"
#include "app/main/MainWindow.h"
#include "app/core/S2CameraParams.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "physics/C2PhysicsHandler.h"
#include "platform/Clock.h"
#include "profile/options/C2Options.h"
#include "units/registry/CEntityManager.h"

CGameCoreThread::CGameCoreThread()
{
    ResetFrameClock();
}

void CGameCoreThread::Initialize(CCoreThreadInterchangeData* data)
{
    auto* init = dynamic_cast<CInitializeData*>(data);
    if (init == nullptr || init->GetType() != CoreCommandType::kInitializeGame)
        return;
    m_pWindow = init->pWindow;
    m_nWidth = init->nWidth;
    m_nHeight = init->nHeight;
    C2PhysicsHandler::GetInstance();
    m_pMainCore = CMainCore::GetInstance(true);
    m_pMainCore->Initialize(m_pWindow, m_nWidth, m_nHeight);
}

void CGameCoreThread::HandleCommand(CCoreThreadInterchangeData* command)
{
    if (command == nullptr || m_pMainCore == nullptr)
        return;
    const int32_t type = command->GetType();
    if (type >= CoreCommandType::kKeyDown && type <= CoreCommandType::kChar)
    {
        auto* key = dynamic_cast<CCTIDWLParams*>(command);
        if (key == nullptr)
            return;
        // Escape or Enter ends a full-screen video and goes no further.
        if (m_pMainCore->IsForegroundVideoPlaying() && (key->wParam == 27 || key->wParam == 13))
        {
            m_pMainCore->SetForegroundVideoPlaying(false);
            return;
        }
        // The active UI takes keys once the toolkit is built.
        m_pMainCore->ApplyModifierKey(type, key->wParam);
        return;
    }
    if (MainCommandType::IsSelfExecuting(type))
    {
        command->Execute();
        return;
    }
    if (HandleOptionsReply(command) || m_pMainCore->HandleMainCoreCommand(command))
        return;
    if (m_pMainCore->GetMouse() != nullptr)
        m_pMainCore->GetMouse()->HandleCommand(command);
    CCameraManager::GetInstance()->HandleInputCommand(command);
}

bool CGameCoreThread::RunCoreSwitch()
{
    if (CMainCore::GetNextCoreMode() == CMainCore::kModeNone)
        return false;
    if (m_pMainCore->IsReady())
    {
        // Phase one: stop drawing the old scene, unload it and note every
        // command the graphics core still has to execute.
        if (!CGraphicsCoreThread::IsQuitting())
        {
            CGraphicsCoreThread::SetFrameData(nullptr);
            CGraphicsCoreThread::ClearFrameData();
        }
        m_pMainCore->BeginCoreSwitch();
        CGraphicsCoreThread::SnapshotQueue();
        CCameraManager::GetInstance()->SetCameraType(CCameraManager::kNoCamera);
        if (m_pMainCore->GetEntityManager() != nullptr)
            m_pMainCore->GetEntityManager()->Clear();
        return true;
    }
    // Phase two, once the graphics core has executed all of them: the game
    // core's own frame records of the old scene go too.
    if (CGraphicsCoreThread::GetInFlightCount() == 0)
    {
        DropFrameData();
        m_pMainCore->FinishCoreSwitch();
    }
    return true;
}

void CGameCoreThread::RunFrame()
{
    if (m_pMainCore == nullptr || CMainCore::GetCoreMode() == CMainCore::kModeEnding)
    {
        platform::Sleep(1);
        return;
    }
    if (CMainCore::GetCoreMode() == CMainCore::kModeNone && CMainCore::GetNextCoreMode() == CMainCore::kModeNone)
    {
        // The quick-start game ("nomenu", NO_MENU) joins with the profile; until
        // then every start opens the main menu.
        CMainCore::SetNextCoreMode(CMainCore::kModeMenu);
    }
    RunCoreSwitch();
    if (!m_pMainCore->IsReady())
    {
        platform::Sleep(1);
        return;
    }
    // One record per game frame; the graphics core's pending slot takes it over.
    auto* record = new CGameToGraphicsInterchangeData();
    m_pMainCore->RunFrame(record);
    record->SetGameLogicFPS(GetFramesPerSecond());
    record->SetGameFrameValue(0);
    record->SetCameraParams(new S2CameraParams(CCameraManager::GetInstance()->GetCameraParams()));
    CGraphicsCoreThread::SetFrameData(record);
}

void CGameCoreThread::Shutdown()
{
    if (m_pMainCore == nullptr)
        return;
    m_pMainCore->Shutdown();
    CMainCore::DestroyInstance();
    m_pMainCore = nullptr;
}

template class CCoreThread<CGameCoreThread>;
