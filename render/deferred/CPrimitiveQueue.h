#pragma once
// The frame's queue of debug and interface primitives (lines, circles, texts,
// billboards) and its drawing. The drawing comes with the debug primitives;
// until then the queue is kept and nothing is drawn.
#include "app/core/C2PrimitiveRenderData.h"
#include "foundation/A2Array.h"

class CPrimitiveQueue : public A2Array<C2PrimitiveRenderData*>
{
public:
    ~CPrimitiveQueue() override { DeleteAll(); }
};

void RenderPrimitiveQueue(CPrimitiveQueue& queue);
