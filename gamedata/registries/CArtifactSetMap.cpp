/*
 * Fills the sets from the file or, failing that, from the item definitions, and counts a hero's
 * worn members by asking about each name in turn.
 */
#include "gamedata/registries/CArtifactSetMap.h"

#include "gamedata/registries/ArtifactNameLists.h"
#include "gamedata/registries/IArtifactSetLists.h"
#include "gamedata/registries/IArtifactWearer.h"

bool CArtifactSetMap::Load(const IArtifactSetLists* artifacts)
{
    Clear();
    if (LoadArtifactNameLists(m_path, *this))
        return true;
    // The map stays empty in this case, since it was cleared above.
    if (artifacts == nullptr)
        return false;
    A2Map<C2String, A2Array<C2String>> sets;
    artifacts->GetSetMembers(sets);
    for (const auto& entry : sets)
        Set(entry.first, entry.second);
    return true;
}

int32_t CArtifactSetMap::CountWornItems(const C2String& setName, const IArtifactWearer* hero) const
{
    if (hero == nullptr || !Contains(setName))
        return 0;
    // A name listed twice in a set counts twice when worn.
    int32_t count = 0;
    for (const C2String& member : Get(setName))
        if (hero->IsWearingItem(member))
            ++count;
    return count;
}
