#pragma once
// The client ids a game server hands out: the lowest free one from 2 up to
// the highest that fits the 16-bit user fields. An id that was told to the
// game stays held for a while after its user left, so that nothing still on
// its way from or about the old user is taken for the next one; an id the
// game never heard of returns at once.
#include "foundation/A2Map.h"

#include <cstdint>

class CClientIdPool
{
public:
    static constexpr uint32_t kFirstId = 2;
    static constexpr uint32_t kLastId = 65535;

    explicit CClientIdPool(uint32_t holdMs) : m_nHoldMs(holdMs) {}

    // The lowest id neither in use nor held at now; false when none is left.
    bool Take(uint32_t now, uint32_t& id);
    // Gives the id back; held gives it back only once the hold has passed.
    void Release(uint32_t id, uint32_t now, bool held);
    void Clear();

    bool IsInUse(uint32_t id) const { return m_InUse.Contains(id); }
    bool IsHeld(uint32_t id, uint32_t now) const;
    uint32_t GetHoldMs() const { return m_nHoldMs; }

private:
    uint32_t m_nHoldMs;
    A2Map<uint32_t, bool> m_InUse;
    A2Map<uint32_t, uint32_t> m_Held; // id to the time its user left
};
