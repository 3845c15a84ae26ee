#include "gamelogic/cores/CGameCoreThread.h"

#include "app/core/C2Mouse.h"
#include "app/main/C2LoadingScreen.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "profile/character/CCharacterProfile.h"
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
#include "ui/C2UI.h"
#include "units/registry/CEntityManager.h"

namespace
{
// The window messages of key down, key up and character, and of the pad's keys.
constexpr int32_t kKeyMessages[] = {0x100, 0x101, 0x102};
constexpr int32_t kPadKeyDownMessage = 0x10A;
constexpr int32_t kPadKeyUpMessage = 0x10B;
} // namespace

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
    if (command == nullptr)
        return;
    // The audio core's replies correct the handler's mirrors before anything else.
    if (CAudioSystemHandler::HasInstance())
        CAudioSystemHandler::GetInstance()->HandleReply(command);
    const int32_t type = command->GetType();
    if (type == CoreCommandType::kAudioInitializationError || type == CoreCommandType::kAudioSync)
        return;
    if (m_pMainCore == nullptr)
    {
        // Before the main core exists only the exit's own step runs.
        if (type == MainCommandType::kExit)
            OnExit();
        return;
    }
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
        if (C2UI* ui = m_pMainCore->GetActiveUI())
            ui->HandleInput(kKeyMessages[type - CoreCommandType::kKeyDown], key->wParam, key->lParam, nullptr, nullptr,
                            nullptr);
        m_pMainCore->ApplyModifierKey(type, key->wParam);
        return;
    }
    // Types 1 and 101 carry nothing for the game core.
    constexpr int32_t kNothing = 1;
    constexpr int32_t kNothingEither = 101;
    if (type == kNothing || type == kNothingEither)
        return;
    if (type == CoreCommandType::kPadKeyDown || type == CoreCommandType::kPadKeyUp)
    {
        // Pad keys go to the active UI alone.
        auto* key = dynamic_cast<CCTIDWLParams*>(command);
        C2UI* ui = m_pMainCore->GetActiveUI();
        if (key != nullptr && ui != nullptr)
            ui->HandleInput(type == CoreCommandType::kPadKeyDown ? kPadKeyDownMessage : kPadKeyUpMessage, key->wParam,
                            key->lParam, nullptr, nullptr, nullptr);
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
    if (CAudioManager* audio = m_pMainCore->GetAudioManager())
    {
        // What the manager cannot read itself: the audio quality, and the
        // active camera's view with the ready flag that gates the listener.
        const C2Options* options = m_pMainCore->GetOptions();
        audio->SetAudioHighLevel(options != nullptr && options->AudioHighLevel);
        audio->SetListenerCamera(CCameraManager::GetInstance()->GetCameraParams(), m_pMainCore->IsReady());
        audio->Update(static_cast<uint32_t>(GetFrameTime()));
    }
    if (CMainCore::GetCoreMode() == CMainCore::kModeNone && CMainCore::GetNextCoreMode() == CMainCore::kModeNone)
    {
        const C2String commandLine = g_pBaseCore != nullptr ? g_pBaseCore->GetCommandLine() : C2String();
        CCharacterProfile* profile = m_pMainCore->GetProfile();
        if (IsQuickStart(commandLine, C2ConstArray::GetInt(ConstId::NO_MENU)) && profile != nullptr)
        {
            // The map change of the started game leaves the starting mode
            // frames later; the character is made and saved only once.
            if (!m_QuickStarted)
            {
                m_QuickStarted = true;
                profile->CreateQuickStartCharacter();
            }
        }
        else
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
    record->SetGameFrameValue(m_FrameValue);
    record->SetCameraParams(new S2CameraParams(CCameraManager::GetInstance()->GetCameraParams()));
    CGraphicsCoreThread::SetFrameData(record);
    // The frame's sounds reach the audio core together, so no audio frame
    // meets an instance between its creation and its play command.
    CAudioSystemHandler::PostPendingCommands();
}

bool CGameCoreThread::IsQuickStart(const C2String& commandLine, int32_t noMenu)
{
    if (noMenu == 1)
        return true;
    A2Array<C2String> parts;
    commandLine.Split(parts, u' ', false);
    for (const C2String& part : parts)
        if (part.EqualsNoCase(u"nomenu"))
            return true;
    return false;
}

void CGameCoreThread::OnExit()
{
    if (m_pMainCore != nullptr)
        m_pMainCore->RequestExit();
    C2LoadingScreen::DestroyInstance();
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
