#include "ui/C2UIWMVPlayer.h"

#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "render/device/RenderCoreCommands.h"
#include "ui/UIIds.h"

#include <cmath>
#include <limits>

C2UIWMVPlayer::C2UIWMVPlayer()
{
    m_nKind = UIKIND_VIDEO;
}

C2UIWMVPlayer::~C2UIWMVPlayer()
{
    CMainCore::PostRenderCommand(new CCTID_RC_GUIStopVideo(static_cast<int32_t>(m_nElementId)));
}

bool C2UIWMVPlayer::GetPropertyEx(uint32_t id, float* /*floatOut*/, char16_t* text, int32_t size,
                                  uint64_t* valueOut)
{
    if (id == UIProp::GetValue)
    {
        if (text == nullptr || size <= 0)
            return true;
        // At most the buffer's size less one unit, then the terminator.
        const int32_t count = std::min(m_sPath.GetLength(), size - 1);
        for (int32_t i = 0; i < count; ++i)
            text[i] = m_sPath.GetBuffer()[i];
        text[count] = u'\0';
        return true;
    }
    if (id == UIProp::VideoPlaying)
    {
        if (valueOut != nullptr)
            *valueOut = m_bPlaying ? 1u : 0u;
        return true;
    }
    return false;
}

bool C2UIWMVPlayer::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Value:
        SetText(text);
        return true;
    case UIProp::Alpha:
        CMainCore::PostRenderCommand(new CCTID_RC_GUIVideoAlpha(static_cast<int32_t>(m_nElementId), value));
        return true;
    case UIProp::PlayVideo:
        if (m_sPath.GetLength() == 0)
            return true;
        CMainCore::PostRenderCommand(new CCTID_RC_GUIPlayVideo(m_sPath, GetScreenRect(),
                                                               static_cast<int32_t>(m_nElementId),
                                                               static_cast<int32_t>(intValue) != 0, false, false,
                                                               c2int::TruncSaturated(value)));
        m_bPlaying = true;
        return true;
    case UIProp::StopVideo:
        Stop();
        return true;
    default:
        return false;
    }
}

bool C2UIWMVPlayer::DrawContent()
{
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindNothing;
    item->nValue = static_cast<int32_t>(m_nElementId);
    QueueItem(item);
    return true;
}

void C2UIWMVPlayer::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
}

void C2UIWMVPlayer::SetText(const char16_t* text)
{
    m_sPath = text != nullptr ? C2String(text) : C2String();
}

void C2UIWMVPlayer::OnVideoFinished()
{
    m_bPlaying = false;
    FirePostHandler(m_nElementId, UIMSG_VIDEO_FINISHED, 0.0f, m_sPath.GetBuffer(), 0);
}

void C2UIWMVPlayer::Stop()
{
    CMainCore::PostRenderCommand(new CCTID_RC_GUIStopVideo(static_cast<int32_t>(m_nElementId)));
    m_bPlaying = false;
}
