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
    static constexpr int32_t kKindMinimap = 3;
    static constexpr uint8_t kFlagScreenOrigin = 0x02;
    static constexpr uint64_t kNoFont = ~0ull;

    int32_t nKind = 0;
    int32_t nTextureId = 0;
    C2Rect* pClipRect = nullptr; // scissor of the item in screen pixels; none for no clipping
    C2String* pText = nullptr;
    uint32_t* pTextScale = nullptr; // four 32-bit values; the first read as a float
    uint32_t nColor = 0xffffffffu;
    uint64_t nFontKey = kNoFont;
    int32_t anValues[2] = {-1, -1};
    D3DXMATRIX mTransform;
    uint32_t nSecondColor = 0x7f7f7fu;
    float fFactor = 1.0f;
    S2MinimapRenderData* pMinimap = nullptr;
    uint32_t nShadowColor = 0xff000000u;
    uint8_t nFlags = 0x04; // bits 4-7 are not the item's: a copy leaves them
    int32_t nValue = 30;

    S2GUIRenderData() = default;
    ~S2GUIRenderData();
    S2GUIRenderData(const S2GUIRenderData& other);
    S2GUIRenderData& operator=(const S2GUIRenderData& other);

    float GetTextScale() const;

private:
    void CopyFrom(const S2GUIRenderData& other);
    void FreeOwned();
};
