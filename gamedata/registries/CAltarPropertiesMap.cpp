/*
 * Builds one heap record for each top-level section, keyed by the hash of its lower-cased name,
 * with child sections pairing an effect with the items that call for it. Load does not clear
 * first, so a second Load replaces equal ids and keeps the rest.
 */
#include "gamedata/registries/CAltarPropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"

CAltarPropertiesMap::CAltarPropertiesMap(const C2String& path) : m_path(path) {}

CAltarPropertiesMap::~CAltarPropertiesMap()
{
    Clear();
}

void CAltarPropertiesMap::Clear()
{
    DeleteAll();
}

void CAltarPropertiesMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, false))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        CAltarProperty* altar = new CAltarProperty();
        altar->name = section.m_name;
        altar->id = HashNameLower(UnitsOf(section.m_name));
        altar->model = section.HasKey(u"Model") ? section.GetValue(u"Model") : section.m_name;
        for (const C2CfgLoader::CSection& group : section.m_children)
        {
            const A2Array<C2String> items = group.GetValues(u"Items");
            if (items.GetCount() == 0)
                continue;
            // Hashed as written: skills are keyed by lower-cased names, so an
            // effect with capitals names no skill.
            const uint32_t effect = HashName(UnitsOf(group.GetValue(u"Effect")));
            // An item listed in two groups of one altar keeps the effect of the later group.
            for (const C2String& item : items)
                altar->effects.Set(HashNameLower(UnitsOf(item)), effect);
        }
        // Frees an earlier altar of the same id before its pointer is overwritten; names differing
        // only in case share an id.
        DeleteAndErase(altar->id);
        Set(altar->id, altar);
    }
}
