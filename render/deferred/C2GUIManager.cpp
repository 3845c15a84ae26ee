#include "render/deferred/C2GUIManager.h"

#include "app/core/S2GUIRenderData.h"
#include "foundation/GameUnbuilt.h"
#include "render/deferred/C2Font.h"
#include "render/deferred/C2FontHelper.h"
#include "render/device/d3d/CDevice.h"

#include <cmath>

C2GUIManager::~C2GUIManager()
{
    Clear();
}

void C2GUIManager::Clear()
{
    m_texturePaths.Clear();
    m_fonts.DeleteAll();
}

void C2GUIManager::LoadFont(const S2GUIFontDesc& font)
{
    if (font.sName.GetLength() == 0)
        return;
    const int32_t style = (font.abStyles[0] ? 0x01 : 0) | (font.abStyles[1] ? 0x02 : 0) | (font.abStyles[2] ? 0x10 : 0);
    const uint64_t key = MakeFontKey(font.sName.GetBuffer(), font.nSize, font.nWeight, style);
    if (m_fonts.Contains(key))
        return;
    m_fonts.Set(key, new C2Font(font.sName.GetBuffer(), static_cast<uint32_t>(font.nSize), font.nWeight,
                                static_cast<uint32_t>(style), key));
}

void C2GUIManager::RenderElements(const A2Array<S2GUIRenderData*>& elements)
{
    GameLeastForm("C2GUIManager::RenderElements");
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    S2Viewport viewport;
    viewport.width = device->GetScreenSize()[0];
    viewport.height = device->GetScreenSize()[1];
    device->SetViewport(viewport);
    device->SetAlphaTest(true);
    device->SetAlphaRef(90);
    for (const S2GUIRenderData* element : elements)
        if (element != nullptr && element->nKind == S2GUIRenderData::kKindText)
            RenderTextElement(*element);
}

void C2GUIManager::RenderTextElement(const S2GUIRenderData& element)
{
    C2Font* font = m_fonts.FindValue(element.nFontKey);
    if (font == nullptr || element.pText == nullptr)
        return;
    // The text's position is the first two values of the transform's last row.
    const float x = element.mTransform._41;
    const float y = element.mTransform._42;
    const float scale = element.GetTextScale();
    // A scale near 1, zero or negative draws unscaled.
    if (!(scale > 0.001f) || std::fabs(1.0f - scale) <= 0.001f)
        font->RenderText(x, y, element.nColor, element.pText->GetBuffer(), 0, element.nShadowColor,
                         element.pClipRect);
    else
        font->RenderTextScaled(x, y, scale, scale, element.nColor, element.pText->GetBuffer(), 0,
                               element.nShadowColor, element.pClipRect);
}
