#include "items/CTrapPropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "platform/TextNumbers.h"

void CTrapPropertiesMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto* trap = new STrapProperties();
        trap->name = section.GetValue(u"Name").ToLower();
        trap->id = HashName(trap->name.GetBuffer());
        trap->ResearchCost = platform::ParseLong(UnitsOf(section.GetValue(u"ResearchCost")));
        trap->StoryDataRequired = section.GetValue(u"StoryDataRequired");
        trap->CapacityCost = platform::ParseLong(UnitsOf(section.GetValue(u"CapacityCost")));
        if (section.HasKey(u"Enabled"))
            trap->Enabled = platform::ParseLong(UnitsOf(section.GetValue(u"Enabled"))) != 0;
        trap->RequiredItem = section.GetValue(u"RequiredItem");
        m_traps.DeleteAndErase(trap->id); // frees an earlier record of the same id
        m_traps.Set(trap->id, trap);
    }
}

A2Array<C2String> CTrapPropertiesMap::GetTrapNames() const
{
    A2Array<C2String> names;
    for (const auto& entry : m_traps)
        names.Add(entry.second->name);
    return names;
}
