/*
 * Adds the file's sections to a map without emptying it first, so both registries that call this
 * clear themselves beforehand; an unreadable file leaves the map untouched.
 */
#include "gamedata/registries/ArtifactNameLists.h"

#include "foundation/C2CfgLoader.h"

bool LoadArtifactNameLists(const C2String& path, A2Map<C2String, A2Array<C2String>>& map)
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(path, sections, false))
        return false;
    for (const C2CfgLoader::CSection& section : sections)
        map.Set(section.GetValue(u"Name"), section.GetValues(u"Artifacts"));
    return true;
}
