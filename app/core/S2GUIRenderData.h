#pragma once
// One interface item of a frame (a textured quad, a text or the minimap),
// with the parts it owns.
#include "foundation/A2Array.h"
#include "foundation/C2Rect.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>

struct CMinimapPoint
{
    uint32_t nColor = 0;
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const CMinimapPoint&) const = default;
};

struct S2MinimapRenderData
{
    C2Rect rcScreen;
    float fWorldMinX = 0.0f, fWorldMinY = 0.0f, fWorldMaxX = 0.0f, fWorldMaxY = 0.0f;
    bool bFlag = true;
    A2Array<CMinimapPoint> points;
    uint8_t* pMask = nullptr; // nMaskWidth x nMaskHeight bytes, owned
    int32_t nMaskWidth = 0;
    int32_t nMaskHeight = 0;

    S2MinimapRenderData() = default;
    ~S2MinimapRenderData();
    S2MinimapRenderData(const S2MinimapRenderData& other);
    S2MinimapRenderData& operator=(const S2MinimapRenderData& other);

    size_t MaskBytes() const;
};

struct S2GUIRenderData
{
    static constexpr int32_t kKindQuad = 0;
    static constexpr int32_t kKindText = 1;
    static constexpr int32_t kKindNothing = 2;
    static constexpr int32_t kKindMinimap = 3;
    static constexpr int32_t kKindMagicBulb = 4;
    static constexpr uint8_t kFlagFancy = 0x01;
    static constexpr uint8_t kFlagScreenOrigin = 0x02; // the item follows the mouse cursor
    static constexpr uint8_t kFlagMinimapBackground = 0x08;
    static constexpr uint64_t kNoFont = ~0ull;
    // A texture id under which nothing is loaded: the item is an untextured quad.
    static constexpr uint32_t kNoTexture = ~0u;
    static constexpr int32_t kNoCharacterColor = 30;

    int32_t nKind = 0;
    float fTextureOffset = 0.0f; // shift of the texture's u coordinate
    C2Rect* pClipRect = nullptr; // scissor of the item in screen pixels; none for no clipping
    C2String* pText = nullptr;
    // The value block, four floats the item owns: the text scale of a text, the
    // fill ratio of an image or bulb, or the alpha-mask range of a masked image.
    float* pTextScale = nullptr;
    uint32_t nColor = 0xffffffffu;
    uint64_t nFontKey = kNoFont;
    // A texture id 0 names no image: nothing is loaded under it and the item is skipped.
    uint32_t nTextureId = kNoTexture;
    uint32_t nMaskTextureId = kNoTexture;
    D3DXMATRIX mTransform;
    uint32_t nSecondColor = 0x7f7f7fu; // the highlight colour
    float fFactor = 1.0f;              // the saturation; 1 leaves the colours
    S2MinimapRenderData* pMinimap = nullptr;
    uint32_t nShadowColor = 0xff000000u; // the outline colour of a text
    uint8_t nFlags = 0x04;               // bits 4-7 are not the item's: a copy leaves them
    int32_t nValue = kNoCharacterColor;  // the character colour, 0-29; others tint nothing

    static constexpr int32_t kValueCount = 4;

    S2GUIRenderData() = default;
    ~S2GUIRenderData();
    S2GUIRenderData(const S2GUIRenderData& other);
    S2GUIRenderData& operator=(const S2GUIRenderData& other);

    // Clips the item to the rectangle, kept inside the item: the interface
    // draws thousands of clipped items a frame, and a block each would cost
    // more than the item.
    void SetClipRect(const C2Rect& clip);

    float GetTextScale() const;
    // Gives the item a value block (zeroed) with the first value set, replacing one it had.
    void SetValue(float value);

private:
    void CopyFrom(const S2GUIRenderData& other);
    void FreeOwned();

    C2Rect m_ClipStorage;
};
