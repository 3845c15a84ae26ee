/*
 * Tracks ids in two ordered maps: Take enters an id as in use, Release moves it to the held map or
 * frees it at once, and a later Take sweeps out expired holds.
 */
#include "net/ClientIdPool.h"

bool CClientIdPool::IsHeld(uint32_t id, uint32_t now) const
{
    const uint32_t* since = m_Held.Find(id);
    // Unsigned subtraction stays right when the clock wraps: since 0xFFFFFFF0 and now 0x10 give 32
    // ms.
    return since != nullptr && now - *since < m_nHoldMs;
}

bool CClientIdPool::Take(uint32_t now, uint32_t& id)
{
    for (auto it = m_Held.begin(); it != m_Held.end();)
        it = now - it->second >= m_nHoldMs ? m_Held.Erase(it) : std::next(it);
    // Both maps are ordered: the first gap in their union is the lowest free id.
    auto used = m_InUse.begin();
    auto held = m_Held.begin();
    for (uint32_t candidate = kFirstId; candidate <= kLastId; ++candidate)
    {
        // Candidates only rise, so neither iterator has to go back; with 2, 3 and 5 in use and 4
        // held, the result is 6.
        while (used != m_InUse.end() && used->first < candidate)
            ++used;
        while (held != m_Held.end() && held->first < candidate)
            ++held;
        if ((used != m_InUse.end() && used->first == candidate) || (held != m_Held.end() && held->first == candidate))
            continue;
        m_InUse.Set(candidate, true);
        id = candidate;
        return true;
    }
    return false;
}

void CClientIdPool::Release(uint32_t id, uint32_t now, bool held)
{
    // A repeated release ends here and cannot restart a hold.
    if (!m_InUse.Contains(id))
        return;
    m_InUse.Erase(id);
    if (held)
        m_Held.Set(id, now);
}

void CClientIdPool::Clear()
{
    m_InUse.Clear();
    m_Held.Clear();
}
