#include "gamelogic/CGameCoreThread.h"

#include "platform/Clock.h"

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
}

void CGameCoreThread::HandleCommand(CCoreThreadInterchangeData* /*command*/)
{
    // Input and main-core commands go to the main core and the mouse state
    // once they exist; until then the tick deletes them unhandled.
}

void CGameCoreThread::RunFrame()
{
    // Without a main core that is ready there is no frame to run.
    platform::Sleep(1);
}

void CGameCoreThread::Shutdown()
{
}
