#include "render/models/ModelInstanceVisibility.h"

#include <map>
#include <mutex>

namespace
{
std::mutex g_maskLock;
std::map<uint32_t, uint32_t> g_masks;
} // namespace

void SetModelInstanceVisibilityBit(uint32_t instanceId, int32_t bit, bool on)
{
    if (bit < 0 || bit > 31)
        return;
    std::lock_guard<std::mutex> guard(g_maskLock);
    uint32_t& mask = g_masks[instanceId];
    if (on)
        mask |= 1u << bit;
    else
        mask &= ~(1u << bit);
}

uint32_t GetModelInstanceVisibilityMask(uint32_t instanceId)
{
    std::lock_guard<std::mutex> guard(g_maskLock);
    auto it = g_masks.find(instanceId);
    return it == g_masks.end() ? 0u : it->second;
}
