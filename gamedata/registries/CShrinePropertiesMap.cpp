/*
 * Splits the sections of one file into two tables: shrine records held in the map itself under
 * their name hash, and effect paths held in a member under the location kind. Load fills both,
 * after which GetRandomId and GetEffectPath only read them.
 */
#include "gamedata/registries/CShrinePropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/ConditionKeywords.h"

#include <iterator>

CShrinePropertiesMap::CShrinePropertiesMap(const C2String& path) : m_path(path) {}

CShrinePropertiesMap::~CShrinePropertiesMap()
{
    Clear();
    ClearShrineEffectKeywordTable();
}

void CShrinePropertiesMap::Clear()
{
    DeleteAll();
}

void CShrinePropertiesMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, false))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        // Spell is tested first, so a section with both keys becomes a shrine and its EffectPath
        // is not read. A section with neither key is skipped.
        if (section.HasKey(u"Spell"))
        {
            CShrineProperty* shrine = new CShrineProperty();
            shrine->name = section.m_name;
            shrine->id = HashNameLower(UnitsOf(section.m_name));
            shrine->spell = HashNameLower(UnitsOf(section.GetValue(u"Spell")));
            DeleteAndErase(shrine->id);
            Set(shrine->id, shrine);
        }
        else if (section.HasKey(u"EffectPath"))
        {
            // A name that is no location keyword stores its path under kind 0.
            const EShrineEffectTypes kind = StringToEShrineEffectTypes(section.m_name.ToLower());
            m_effectPaths.Set(static_cast<uint32_t>(kind), section.GetValue(u"EffectPath"));
        }
    }
}

uint32_t CShrinePropertiesMap::GetRandomId(C2RandomGenerator& random) const
{
    const int32_t n = GetCount();
    if (n == 0)
        return 0;
    const int32_t i = random.RandInt(RG_CAMPAIGN, n);
    auto it = begin();
    // Steps from the first entry, so i must stay below n: with 3 shrines, 0 to 2 are valid and a
    // step of 3 would reach end(), which must not be dereferenced.
    std::advance(it, i);
    return it->first;
}

C2String CShrinePropertiesMap::GetEffectPath(EShrineEffectTypes kind) const
{
    const uint32_t key = static_cast<uint32_t>(kind);
    return m_effectPaths.Contains(key) ? m_effectPaths.Get(key) : C2String();
}
