#include "ui/C2UIImage.h"

#include "app/core/S2GUIRenderData.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "ui/C2UI.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"

#include <algorithm>

namespace
{
// The kept share of a length, rounded to the nearest pixel; saturating.
int32_t KeptLength(int32_t length, float fraction)
{
    return uiround::Trunc(static_cast<float>(length) * fraction + 0.5f);
}

C2Rect Overlap(const C2Rect& a, const C2Rect& b)
{
    return C2Rect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                  std::min(a.bottom, b.bottom));
}
} // namespace

C2UIImage::C2UIImage()
{
    m_nKind = UIKIND_IMAGE;
}

void C2UIImage::SetImage(const char16_t* path, bool /*makeCompanion*/)
{
    if (path == nullptr || path[0] == u'\0')
    {
        m_nTextureId = 0;
        return;
    }
    m_nTextureId = static_cast<int32_t>(HashName(path));
    // Images that have a hit mask beside them react only on its pixels.
    RequestSenseMap(path);
    CMainCore::LoadGUITexture(static_cast<uint32_t>(m_nTextureId), C2String(path));
}

void C2UIImage::SetImageById(const char16_t* path, int32_t textureId, bool /*makeCompanion*/)
{
    if (textureId == m_nTextureId)
        return;
    m_nTextureId = textureId;
    if (path != nullptr && path[0] != u'\0')
        RequestSenseMap(path);
}

void C2UIImage::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    // The fractions stay stored but wait for a position or fraction property.
    m_VisibleRect = m_ScreenRect;
}

void C2UIImage::OnLayout(const C2Rect& /*rect*/)
{
    ApplyFractions();
}

void C2UIImage::ApplyFractions()
{
    const C2Rect& s = m_ScreenRect;
    m_VisibleRect.left = s.right - KeptLength(s.right - s.left, m_fLeftFraction);
    m_VisibleRect.right = s.left + KeptLength(s.right - s.left, m_fRightFraction);
    m_VisibleRect.top = s.bottom - KeptLength(s.bottom - s.top, m_fTopFraction);
    m_VisibleRect.bottom = s.top + KeptLength(s.bottom - s.top, m_fBottomFraction);
    m_VisibleRect.left = std::min(m_VisibleRect.left, m_VisibleRect.right);
    m_VisibleRect.top = std::min(m_VisibleRect.top, m_VisibleRect.bottom);
}

bool C2UIImage::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t /*intValue*/)
{
    const float share = value >= 1.0f ? 1.0f : (value > 0.0f ? value : 0.0f);
    switch (id)
    {
    case UIProp::Position:
    case UIProp::Rect:
        break;
    case UIProp::FractionLeft: // the share kept from the left edge: moves the right side
        m_fRightFraction = share;
        break;
    case UIProp::FractionRight:
        m_fLeftFraction = share;
        break;
    case UIProp::FractionTop: // the share kept from the top edge: moves the bottom side
        m_fBottomFraction = share;
        break;
    case UIProp::FractionBottom:
        m_fTopFraction = share;
        break;
    case UIProp::FractionReset:
        m_fRightFraction = m_fLeftFraction = m_fBottomFraction = m_fTopFraction = 1.0f;
        break;
    default:
        return false;
    }
    ApplyFractions();
    return true;
}

C2Rect* C2UIImage::GetRenderClipRect()
{
    C2Rect clip = m_ScreenRect;
    const bool cropped = !(m_VisibleRect == m_ScreenRect);
    if (cropped)
        clip = Overlap(clip, m_VisibleRect);
    if (IsClipped())
        clip = cropped ? Overlap(clip, GetEffectiveClipRect()) : GetEffectiveClipRect();
    if (clip == m_ScreenRect)
        return nullptr;
    clip.right = uiround::Trunc(static_cast<float>(clip.right - clip.left) * m_fScaleX +
                                static_cast<float>(clip.left) + 0.5f + 0.5f);
    clip.bottom = uiround::Trunc(static_cast<float>(clip.bottom - clip.top) * m_fScaleY +
                                 static_cast<float>(clip.top) + 0.5f + 0.5f);
    const int32_t width = std::max(UIScreenWidth(), 0);
    const int32_t height = std::max(UIScreenHeight(), 0);
    clip.left = std::clamp(clip.left, 0, width);
    clip.right = std::clamp(clip.right, 0, width);
    clip.top = std::clamp(clip.top, 0, height);
    clip.bottom = std::clamp(clip.bottom, 0, height);
    clip.right = std::max(clip.right, clip.left);
    clip.bottom = std::max(clip.bottom, clip.top);
    return new C2Rect(clip);
}

bool C2UIImage::DrawContent()
{
    C2UI* manager = FindManager();
    if (manager != nullptr && manager->GetFrameData() != nullptr)
    {
        auto* item = new S2GUIRenderData();
        item->nKind = S2GUIRenderData::kKindQuad;
        item->mTransform = m_DrawTransform;
        item->fTextureOffset = static_cast<float>(m_nRenderMode);
        item->pClipRect = GetRenderClipRect();
        item->nColor = GetDrawColour(0xFFFFFFu);
        item->nSecondColor = m_nAdditiveColour;
        item->nTextureId = static_cast<uint32_t>(m_nTextureId);
        item->fFactor = m_fRenderFactor;
        item->nFlags = static_cast<uint8_t>((m_bDrawnAsDragCopy ? 0x02 : 0) | (m_bRenderFlag ? 0x04 : 0) |
                                            (m_bMinimapFlag ? 0x08 : 0));
        item->nValue = m_nCharacterColour;
        QueueItem(item);
    }
    UpdateTooltip(false);
    return true;
}
