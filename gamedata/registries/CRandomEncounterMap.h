#pragma once
// The random encounters and their ability pools, read once from
// "cfg\RandomEncounters\RandomEncounters.cfg" and the abilities every
// encounter may draw, "cfg\RandomEncounters\RandomAbilities.cfg".
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "gamedata/registries/CRandomEncounter.h"

#include <cstdint>

class CRandomEncounterMap
{
public:
    // The marker entry of a pool that lets elite units bring extra minions.
    static constexpr const char16_t* kExtraMinionsAbility = u"__extraminions";

    CRandomEncounterMap(const C2String& encounterPath, const C2String& abilitiesPath);
    CRandomEncounterMap(const CRandomEncounterMap&) = delete;
    CRandomEncounterMap& operator=(const CRandomEncounterMap&) = delete;
    ~CRandomEncounterMap();

    void Load();
    // Empties out, then copies the encounter's pool into it (nothing for an id without one).
    void GetSkillPool(uint32_t encounterId, A2Array<uint32_t>& out) const;

    const A2Map<uint32_t, CRandomEncounter*>& GetEncounters() const { return m_encounters; }
    CRandomEncounter* FindValue(uint32_t id) const { return m_encounters.FindValue(id); }

private:
    C2String m_encounterPath;
    C2String m_abilitiesPath;
    A2Map<uint32_t, CRandomEncounter*> m_encounters;
    A2Map<uint32_t, A2Array<uint32_t>> m_skillPools;
};
