#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "items/CArtifactPropertiesMap.h"

bool CArtifactPropertiesMap::Load()
{
    objects.DeleteAll();
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return false;
    for (const C2CfgLoader::CSection& section : sections)
    {
        auto* definition = new SArtifactProperties();
        definition->name = section.GetValue(u"Name");
        definition->id = HashName(definition->name.GetBuffer());
        definition->SetName = section.GetValue(u"SetName").ToLower();
        objects.DeleteAndErase(definition->id); // frees an earlier record of the same id
        objects.Set(definition->id, definition);
    }
    return true;
}
