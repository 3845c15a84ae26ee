/*
 * Keeps the list of known content packs and, apart from it, the list of enabled ids; a pack is on
 * exactly when its id is in the second list. GetInstance hands out an installed registry or else
 * its own empty one.
 */
#include "profile/options/C2DLCManager.h"

namespace
{
C2DLCManager* g_installedDLCManager = nullptr;
} // namespace

C2DLCManager::C2DLCManager(const A2Array<C2DLCDesc>& packs) : m_Packs(packs) {}

C2DLCManager* C2DLCManager::GetInstance()
{
    static C2DLCManager program;
    return g_installedDLCManager != nullptr ? g_installedDLCManager : &program;
}

void C2DLCManager::SetInstance(C2DLCManager* manager)
{
    g_installedDLCManager = manager;
}

A2Array<C2DLCDesc> C2DLCManager::GetDLCList() const
{
    return m_Packs;
}

bool C2DLCManager::HasPack(uint32_t id) const
{
    for (const C2DLCDesc& pack : m_Packs)
        if (pack.id == id)
            return true;
    return false;
}

bool C2DLCManager::IsDLCEnabled(uint32_t id) const
{
    return m_EnabledIds.Contains(id);
}

void C2DLCManager::EnableDLC(uint32_t id)
{
    // Each id enters at most once, so the single removal in DisableDLC is enough to switch a pack
    // off.
    if (HasPack(id) && !m_EnabledIds.Contains(id))
        m_EnabledIds.Add(id);
}

void C2DLCManager::DisableDLC(uint32_t id)
{
    const int32_t index = m_EnabledIds.Find(id);
    if (index >= 0)
        m_EnabledIds.RemoveAt(index);
}
