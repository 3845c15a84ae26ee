#pragma once
// The registry of the downloadable content packs: which packs exist and which
// of them are switched on. This game ships no pack, so the registry of the
// program is empty; the on/off choice is kept in memory for the run.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

struct C2DLCDesc
{
    uint32_t id = 0;
    C2String name;
    C2String description;
};

class C2DLCManager
{
public:
    // The program's registry: no packs.
    C2DLCManager() = default;
    // A registry holding the given packs, all switched off (tests).
    explicit C2DLCManager(const A2Array<C2DLCDesc>& packs);

    // The registry in use: the one installed by SetInstance, else the program's.
    static C2DLCManager* GetInstance();
    // Installs a registry the caller keeps; null goes back to the program's.
    static void SetInstance(C2DLCManager* manager);

    // A fresh copy of the pack list at every call, so a caller's copy never
    // changes under it.
    A2Array<C2DLCDesc> GetDLCList() const;
    bool IsDLCEnabled(uint32_t id) const;
    // Unknown ids change nothing.
    void EnableDLC(uint32_t id);
    void DisableDLC(uint32_t id);

private:
    bool HasPack(uint32_t id) const;

    A2Array<C2DLCDesc> m_Packs;
    A2Array<uint32_t> m_EnabledIds;
};
