#pragma once
// One queued primitive of a frame (debug lines, texts, ground circles,
// billboards) with its payload, which it owns and frees by its type.
#include "foundation/C2Rect.h"
#include "platform/D3DXMath.h"

#include <cstdint>


struct S2PrimitiveText
{
    D3DXVECTOR3 vPosition;
    char16_t* pText = nullptr; // owned copy
    // The 64-bit key of a GUI font (face, style, outline, size); 0 draws with
    // the queue's own font. A key, not a helper: the graphics thread draws it.
    uint64_t nFontKey = 0;
    float fScale = 1.0f;
    uint32_t nColor = 0xff000000u; // the outline colour

    S2PrimitiveText(const D3DXVECTOR3& position, const char16_t* text);
    ~S2PrimitiveText();
    S2PrimitiveText(const S2PrimitiveText&) = delete;
    S2PrimitiveText& operator=(const S2PrimitiveText&) = delete;
};

struct S2PrimitiveGroundCircle
{
    D3DXVECTOR3 vCentre;
    float fRadius = 0.0f;
    int32_t nSegments = 0;
    int32_t nDashed = 0; // non-zero draws every other segment

    S2PrimitiveGroundCircle(const D3DXVECTOR3& centre, float radius, int32_t segments, int32_t dashed)
        : vCentre(centre), fRadius(radius), nSegments(segments), nDashed(dashed)
    {
    }
};

struct S2PrimitiveBillboard
{
    D3DXVECTOR3 vPosition;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    char16_t* pTexturePath = nullptr; // owned copy

    S2PrimitiveBillboard(const D3DXVECTOR3& position, const char16_t* texturePath, float width, float height);
    ~S2PrimitiveBillboard();
    S2PrimitiveBillboard(const S2PrimitiveBillboard&) = delete;
    S2PrimitiveBillboard& operator=(const S2PrimitiveBillboard&) = delete;
};

// A rectangle in clip-space units (-1..1 across the screen).
struct S2PrimitiveRect
{
    float fCentreX = 0.0f;
    float fCentreY = 0.0f;
    float fUnused = 0.0f; // carried, never read
    float fWidth = 0.0f;
    float fHeight = 0.0f;
};
static_assert(sizeof(S2PrimitiveRect) == 20);

class C2PrimitiveRenderData
{
public:
    // Types 0-5 and 12 and up hold a plain array (allocated with new[]),
    // 6-8 an S2PrimitiveText, 9 an S2PrimitiveGroundCircle, 10 an
    // S2PrimitiveBillboard, 11 an S2PrimitiveRect.
    static constexpr int32_t kTypeText = 6;
    static constexpr int32_t kTypeTextLast = 8;
    static constexpr int32_t kTypeGroundCircle = 9;
    static constexpr int32_t kTypeBillboard = 10;
    static constexpr int32_t kTypeRect = 11;
    static constexpr int32_t kFlagAntialiased = 2;

    C2PrimitiveRenderData(int32_t type, void* data, int32_t count, uint32_t color, int32_t flags,
                          const C2Rect* clip);
    ~C2PrimitiveRenderData();
    C2PrimitiveRenderData(const C2PrimitiveRenderData&) = delete;
    C2PrimitiveRenderData& operator=(const C2PrimitiveRenderData&) = delete;

    // A copy of a single ground circle (no clip rectangle); null for anything else.
    C2PrimitiveRenderData* CloneGroundCircle() const;

    int32_t m_nType;
    void* m_pData;
    int32_t m_nCount;
    uint32_t m_nColor;
    int32_t m_nFlags;
    const C2Rect* m_pClipRect; // not owned
};
