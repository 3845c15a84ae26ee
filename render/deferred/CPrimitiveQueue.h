#pragma once
// The frame's queue of debug and marker primitives (triangles, lines, texts,
// ground circles, rectangles) and its drawing, with the queue's own font for
// texts that name none. The queue owns its records.
#include "app/core/C2PrimitiveRenderData.h"
#include "foundation/A2Array.h"

#include <vector>

class C2Font;
class C2QuadNet;

class CPrimitiveQueue : public A2Array<C2PrimitiveRenderData*>
{
public:
    static constexpr uint64_t kFontKey = 16;
    static constexpr uint32_t kFontStyle = 0xFF000000u;

    // Creates the queue's font: "Arial" of PRIMITIVE_RENDER_DATA_FONTSIZE points, outline 2.
    CPrimitiveQueue();
    ~CPrimitiveQueue() override;
    CPrimitiveQueue(const CPrimitiveQueue&) = delete;
    CPrimitiveQueue& operator=(const CPrimitiveQueue&) = delete;

    C2Font* GetFont() const { return m_pFont; }

private:
    C2Font* m_pFont = nullptr;
};

// Draws every record in order; the queue keeps its records.
void RenderPrimitiveQueue(CPrimitiveQueue& queue);

// The n points of a circle's ring (kind 9): at the centre's height + 2, or on
// a navigation net following the ground between the centre's ground height
// and a radius above it. Empty for fewer than one segment.
std::vector<D3DXVECTOR3> GetPrimitiveCirclePoints(const S2PrimitiveGroundCircle& circle, const C2QuadNet* net);
