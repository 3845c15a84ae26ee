#include "render/device/media/CWMVPlayer.h"

#include "render/deferred/C2GUIManager.h"
#include "render/device/core/CRenderCore.h"

bool CWMVPlayer::Open(const C2String& path, bool loop)
{
    m_sPath = path;
    m_bLoop = loop;
    m_bOpen = false;
    return false;
}

bool CWMVPlayer::Play(bool, bool, float)
{
    return false;
}

bool CWMVPlayer::PlayModal(bool, bool, bool, int32_t)
{
    // Nothing plays before a file opens.
    m_bPlaying = false;
    return false;
}

void CWMVPlayer::Stop()
{
    m_bPlaying = false;
    if (CRenderCore* core = CRenderCore::PeekInstance())
        if (C2GUIManager* gui = core->GetGUIManager())
            gui->NotifyVideoFinished(this);
}
