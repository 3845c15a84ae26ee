#pragma once
// The frame's queue of debug and marker primitives (triangles, lines, texts,
// ground circles, rectangles) and its drawing, with the queue's own font for
// texts that name none. The queue owns its records.
#include "app/core/C2PrimitiveRenderData.h"
#include "foundation/A2Array.h"

class C2Font;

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

// Draws every record in order; the queue keeps its records. The textured
// sprites (kind 10) and the texts projected from the world (kind 8) wait for
// the camera and texture services of the interface renderer and are not drawn
// yet; circles lie at their height + 2 until the navigation surface is asked.
void RenderPrimitiveQueue(CPrimitiveQueue& queue);
