/*
 * Maps instance ids to effect masks in one table guarded by one lock. Each public function takes
 * the lock for its whole body and hands out copies, so no reference into the table escapes.
 */
#include "render/models/ModelInstanceVisibility.h"

#include "foundation/A2Map.h"

#include <mutex>

namespace
{
// The graphics thread writes it and the render core reads it there; the lock
// keeps a stray reader on another thread safe.
std::mutex g_maskLock;

// Built on first use; callers must already hold g_maskLock.
A2Map<uint32_t, int32_t>& Masks()
{
    static A2Map<uint32_t, int32_t> masks;
    return masks;
}
} // namespace

void SetModelInstanceVisibilityBit(uint32_t id, uint32_t bit, uint8_t on)
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    int32_t& mask = Masks().GetOrAdd(id);
    // Bit 35 wraps to bit 3, which keeps the shift within the 32-bit width.
    const uint32_t flag = 1u << (bit % 32u);
    mask = static_cast<int32_t>(on != 0 ? static_cast<uint32_t>(mask) | flag : static_cast<uint32_t>(mask) & ~flag);
}

void SetInstanceEffectMask(uint32_t id, int32_t mask)
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    Masks().Set(id, mask);
}

int32_t LookupModelGlobalMap(uint32_t id)
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    return Masks().Contains(id) ? Masks().Get(id) : 0;
}

// Unlike LookupModelGlobalMap, this tells a stored 0 from an absent id.
bool FindInstanceEffectMask(uint32_t id, int32_t& mask)
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    if (!Masks().Contains(id))
        return false;
    mask = Masks().Get(id);
    return true;
}

void ClearModelGlobalMap()
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    Masks().Clear();
}
