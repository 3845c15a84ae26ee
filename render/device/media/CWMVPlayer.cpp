#include "render/device/media/CWMVPlayer.h"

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
