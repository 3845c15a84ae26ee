#include "app/core/S2GUIRenderData.h"

#include <cstring>

S2MinimapRenderData::~S2MinimapRenderData()
{
    delete[] pMask;
}

size_t S2MinimapRenderData::MaskBytes() const
{
    if (nMaskWidth <= 0 || nMaskHeight <= 0)
        return 0;
    return static_cast<size_t>(nMaskWidth) * static_cast<size_t>(nMaskHeight);
}

S2MinimapRenderData::S2MinimapRenderData(const S2MinimapRenderData& other)
{
    *this = other;
}

S2MinimapRenderData& S2MinimapRenderData::operator=(const S2MinimapRenderData& other)
{
    if (this == &other)
        return *this;
    rcScreen = other.rcScreen;
    fWorldMinX = other.fWorldMinX;
    fWorldMinY = other.fWorldMinY;
    fWorldMaxX = other.fWorldMaxX;
    fWorldMaxY = other.fWorldMaxY;
    bFlag = other.bFlag;
    points = other.points;
    uint8_t* mask = nullptr;
    const size_t bytes = other.MaskBytes();
    if (other.pMask && bytes)
    {
        mask = new uint8_t[bytes];
        std::memcpy(mask, other.pMask, bytes);
    }
    delete[] pMask;
    pMask = mask;
    nMaskWidth = other.nMaskWidth;
    nMaskHeight = other.nMaskHeight;
    return *this;
}

S2GUIRenderData::~S2GUIRenderData()
{
    FreeOwned();
}

S2GUIRenderData::S2GUIRenderData(const S2GUIRenderData& other)
{
    CopyFrom(other);
}

S2GUIRenderData& S2GUIRenderData::operator=(const S2GUIRenderData& other)
{
    if (this != &other)
    {
        FreeOwned();
        CopyFrom(other);
    }
    return *this;
}

float S2GUIRenderData::GetTextScale() const
{
    if (!pTextScale)
        return 1.0f;
    float scale;
    std::memcpy(&scale, pTextScale, sizeof scale);
    return scale;
}

void S2GUIRenderData::FreeOwned()
{
    delete pClipRect;
    delete pText;
    delete[] pTextScale;
    delete pMinimap;
    pClipRect = nullptr;
    pText = nullptr;
    pTextScale = nullptr;
    pMinimap = nullptr;
}

void S2GUIRenderData::CopyFrom(const S2GUIRenderData& other)
{
    nKind = other.nKind;
    nTextureId = other.nTextureId;
    pClipRect = other.pClipRect ? new C2Rect(*other.pClipRect) : nullptr;
    pText = other.pText ? new C2String(*other.pText) : nullptr;
    pTextScale = nullptr;
    if (other.pTextScale)
    {
        pTextScale = new uint32_t[4];
        std::memcpy(pTextScale, other.pTextScale, 4 * sizeof(uint32_t));
    }
    nColor = other.nColor;
    nFontKey = other.nFontKey;
    anValues[0] = other.anValues[0];
    anValues[1] = other.anValues[1];
    mTransform = other.mTransform;
    nSecondColor = other.nSecondColor;
    fFactor = other.fFactor;
    pMinimap = other.pMinimap ? new S2MinimapRenderData(*other.pMinimap) : nullptr;
    nShadowColor = other.nShadowColor;
    nFlags = static_cast<uint8_t>((nFlags & 0xF0u) | (other.nFlags & 0x0Fu));
    nValue = other.nValue;
}
