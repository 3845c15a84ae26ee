/*
 * Fills two tables keyed by the same lower-cased name hash: heap-allocated encounters with their
 * soldiers, and ability pools held as lists of hashes. Load builds both from the sections of the
 * encounter file, then adds the shared abilities to the pools it finds. GetSkillPool hands out a
 * copy, while FindValue and GetEncounters expose pointers that the map still owns and deletes in
 * its destructor.
 */
#include "gamedata/registries/CRandomEncounterMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "platform/TextNumbers.h"

CRandomEncounterMap::CRandomEncounterMap(const C2String& encounterPath, const C2String& abilitiesPath)
    : m_encounterPath(encounterPath), m_abilitiesPath(abilitiesPath)
{
}

CRandomEncounterMap::~CRandomEncounterMap()
{
    m_encounters.DeleteAll();
}

void CRandomEncounterMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (C2CfgLoader::LoadSections(m_encounterPath, sections, false))
    {
        for (const C2CfgLoader::CSection& section : sections)
        {
            CRandomEncounter* encounter = new CRandomEncounter();
            encounter->name = section.m_name;
            encounter->id = HashNameLower(UnitsOf(section.m_name));

            // Parts are not trimmed: a blank after a ";" belongs to the next name.
            A2Array<uint32_t> pool;
            if (section.HasKey(u"SkillPool"))
            {
                A2Array<C2String> names;
                section.GetValue(u"SkillPool").Split(names, u';', false);
                for (const C2String& name : names)
                    pool.Add(HashNameLower(UnitsOf(name)));
            }
            // Assigned even when the section has no SkillPool key. The empty pool gives the shared
            // abilities below an entry to land in, and a repeated section replaces the earlier
            // pool instead of extending it.
            m_skillPools[encounter->id] = pool;

            for (const C2CfgLoader::CSection& child : section.m_children)
            {
                CRandomEncounter::SSoldier soldier;
                soldier.unitType = HashNameLower(UnitsOf(child.m_name));
                soldier.count = platform::ParseLong(UnitsOf(child.GetValue(u"Count")));
                if (child.HasKey(u"MinCount"))
                    soldier.minCount = platform::ParseLong(UnitsOf(child.GetValue(u"MinCount")));
                encounter->soldiers.Add(soldier);
            }
            // A later section of the same id replaces the earlier, which is freed.
            m_encounters.DeleteAndErase(encounter->id);
            m_encounters.Set(encounter->id, encounter);
        }
    }

    A2Array<C2String> lines;
    if (!LoadTextLines(m_abilitiesPath, lines))
        return;
    A2Array<uint32_t> shared;
    for (const C2String& line : lines)
        shared.Add(HashNameLower(UnitsOf(line)));
    // Must come after the sections, as it reaches only pools that exist by now. A pool "a;b" with
    // the shared line "c" ends as a, b, c; an ability named in both places is added again.
    for (auto& entry : m_skillPools)
        for (uint32_t ability : shared)
            entry.second.Add(ability);
}

void CRandomEncounterMap::GetSkillPool(uint32_t encounterId, A2Array<uint32_t>& out) const
{
    out.Clear();
    if (m_skillPools.Contains(encounterId))
        out = m_skillPools.Get(encounterId);
}
