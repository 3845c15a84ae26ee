#include "items/CChestPropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"

void CChestPropertiesMap::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto* chest = new CChestProperty();
        chest->name = section.m_name;
        chest->id = HashNameLower(chest->name.GetBuffer());
        chest->model = section.GetValue(u"Model");
        chest->effectLoop = section.GetValue(u"EffectLoop");
        chest->effectActivate = section.GetValue(u"EffectActivate");
        chest->sound = section.GetValue(u"Sound");
        chest->skill = section.GetValue(u"Skill");
        m_chests.DeleteAndErase(chest->id); // frees an earlier record of the same id
        m_chests.Set(chest->id, chest);
    }
}
