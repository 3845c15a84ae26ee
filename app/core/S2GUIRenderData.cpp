/*
 * Gives interface items and minimaps value semantics although they own raw blocks: a copy gets its
 * own clip, text, value block, minimap and mask. FreeOwned deletes the blocks and clears the
 * pointers, while CopyFrom overwrites the pointers without deleting. CopyFrom must therefore run
 * on a new item or straight after FreeOwned, or the old blocks leak.
 */
#include "app/core/S2GUIRenderData.h"

#include <cstring>

S2MinimapRenderData::~S2MinimapRenderData()
{
    delete[] pMask;
}

size_t S2MinimapRenderData::MaskBytes() const
{
    // A zero or negative side means no mask; cast to size_t, a negative one would become a huge
    // size.
    if (nMaskWidth <= 0 || nMaskHeight <= 0)
        return 0;
    return static_cast<size_t>(nMaskWidth) * static_cast<size_t>(nMaskHeight);
}

// The member initialisers have already set pMask to null, so the delete[] in the assignment is
// harmless here.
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
    // The new mask is complete before the old one is deleted, so a failed allocation leaves the
    // old mask and its size in place.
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
    return pTextScale ? pTextScale[0] : 1.0f;
}

void S2GUIRenderData::SetValue(float value)
{
    delete[] pTextScale;
    pTextScale = new float[kValueCount]{value, 0.0f, 0.0f, 0.0f};
}

void S2GUIRenderData::SetClipRect(const C2Rect& clip)
{
    // pClipRect can point at a heap rectangle or at the item's own storage, and only the heap one
    // may be deleted.
    if (pClipRect != &m_ClipStorage)
        delete pClipRect;
    m_ClipStorage = clip;
    pClipRect = &m_ClipStorage;
}

void S2GUIRenderData::FreeOwned()
{
    if (pClipRect != &m_ClipStorage)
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
    fTextureOffset = other.fTextureOffset;
    pClipRect = nullptr;
    // Copying the pointer itself would leave this item clipped by storage inside the other one.
    if (other.pClipRect != nullptr)
        SetClipRect(*other.pClipRect);
    pText = other.pText ? new C2String(*other.pText) : nullptr;
    pTextScale = nullptr;
    if (other.pTextScale)
    {
        pTextScale = new float[kValueCount];
        std::memcpy(pTextScale, other.pTextScale, kValueCount * sizeof(float));
    }
    nColor = other.nColor;
    nFontKey = other.nFontKey;
    nTextureId = other.nTextureId;
    nMaskTextureId = other.nMaskTextureId;
    mTransform = other.mTransform;
    nSecondColor = other.nSecondColor;
    fFactor = other.fFactor;
    pMinimap = other.pMinimap ? new S2MinimapRenderData(*other.pMinimap) : nullptr;
    nShadowColor = other.nShadowColor;
    // The low four bits come from the other item and the high four stay: 0xA4 assigned from 0x53
    // becomes 0xA3.
    nFlags = static_cast<uint8_t>((nFlags & 0xF0u) | (other.nFlags & 0x0Fu));
    nValue = other.nValue;
}
