/*
 * Keeps item definitions under the hash of their name and answers questions about them. Lookups,
 * creation, renaming and copying all go through that hash, so a definition's id and its key in the
 * map must change together. SetArtifactName sets the id along with the text keys, and the callers
 * here then file the definition under it. The other queries walk the whole map and return names or
 * pointers to the stored definitions, not copies of them.
 */
#include "items/CArtifactPropertiesMap.h"

#include "foundation/HashName.h"

#include <algorithm>
#include <vector>

// Sets everything derived from the name. The type and the unique flag are read for the description
// key, so a later change of either leaves that key as it was. The map is not updated here; for a
// stored definition that is up to the caller, as in Rename.
void SetArtifactName(SArtifactProperties& definition, const C2String& name)
{
    definition.name = name;
    // A string without a buffer is hashed as an empty one, the same way FindByName does it, so
    // both arrive at the same id.
    definition.id = HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u"");
    definition.nameKey = C2String(u"Artifacts.Items.") + name + u".Name";
    // Components that are not unique share one description.
    definition.descriptionKey = definition.type == ARTIFACT_TYPE_COMPONENT && !definition.unique
                                    ? C2String(u"Artifacts.ComponentDesc")
                                    : C2String(u"Artifacts.Items.") + name + u".Desc";
}

// Compares hashes, not text: two names with the same hash count as one and the same name.
SArtifactProperties* CArtifactPropertiesMap::FindByName(const C2String& name) const
{
    return Find(HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u""));
}

namespace
{
// Whether random generation may pick the definition; rarity already mapped
// (magic and rare items are normal definitions with rolled enchantments).
bool IsCandidate(const SArtifactProperties& d, int32_t type, int32_t subType, uint32_t categoryHash, int32_t rarity,
                 int32_t lowerLevel, int32_t upperLevel)
{
    if (d.unique || !d.droppable)
        return false;
    // A lower level of -1 turns the level test off. Otherwise the two ranges must overlap: for 10
    // to 20, an item of levels 18 to 30 fits and one of 21 to 30 does not. An upper level below
    // the lower one counts as equal to it.
    if (lowerLevel != -1 && (d.maxLevel < lowerLevel || d.minLevel > std::max(lowerLevel, upperLevel)))
        return false;
    // Zero as type or subtype accepts any.
    if ((type != 0 && d.type != type) || (subType != 0 && d.subType != subType))
        return false;
    // Zero is no wildcard here: it admits only definitions without a category, so items of a
    // category turn up only when that category is asked for.
    if (categoryHash != 0 ? HashName(d.category.GetBuffer() != nullptr ? d.category.GetBuffer() : u"") != categoryHash
                          : d.category.GetLength() != 0)
        return false;
    // A search for epic also finds set items, but a search for set items finds no epic ones.
    return d.rarity == rarity || (rarity == ARTIFACT_RARITY_EPIC && d.rarity == ARTIFACT_RARITY_SET);
}

int32_t CandidateRarity(int32_t rarity)
{
    return rarity == ARTIFACT_RARITY_MAGIC || rarity == ARTIFACT_RARITY_RARE ? ARTIFACT_RARITY_NORMAL : rarity;
}
} // namespace

A2Array<C2String> CArtifactPropertiesMap::FindCandidates(int32_t type, int32_t subType, uint32_t categoryHash,
                                                         int32_t rarity, int32_t lowerLevel, int32_t upperLevel) const
{
    // IsCandidate expects the mapped rarity; without this step a search for magic or rare would
    // miss the normal definitions.
    rarity = CandidateRarity(rarity);
    A2Array<C2String> names;
    for (const auto& entry : objects)
        if (IsCandidate(*entry.second, type, subType, categoryHash, rarity, lowerLevel, upperLevel))
            names.Add(entry.second->name);
    return names;
}

A2Array<const SArtifactProperties*> CArtifactPropertiesMap::FindCandidateDefinitions(int32_t type, int32_t subType,
                                                                                     uint32_t categoryHash,
                                                                                     int32_t rarity,
                                                                                     int32_t lowerLevel,
                                                                                     int32_t upperLevel) const
{
    rarity = CandidateRarity(rarity);
    A2Array<const SArtifactProperties*> found;
    // Room for every definition is an upper bound, so the list need not grow while it is filled.
    found.ReserveRoomFor(objects.GetCount());
    for (const auto& entry : objects)
        if (IsCandidate(*entry.second, type, subType, categoryHash, rarity, lowerLevel, upperLevel))
            found.Add(entry.second);
    return found;
}

A2Array<C2String> CArtifactPropertiesMap::GetNamesOfSubType(int32_t subType, bool unique) const
{
    std::vector<const SArtifactProperties*> matches;
    for (const auto& entry : objects)
        if (entry.second->subType == subType && entry.second->unique == unique)
            matches.push_back(entry.second);
    // Sorted by minimum level, then by value: (5, 100), (3, 900), (5, 40) come out as (3, 900),
    // (5, 40), (5, 100). Full ties keep the order of the map.
    std::stable_sort(matches.begin(), matches.end(), [](const SArtifactProperties* a, const SArtifactProperties* b) {
        if (a->minLevel != b->minLevel)
            return a->minLevel < b->minLevel;
        return a->GetPropertyValue(ARTIFACT_PROPERTY_VALUE) < b->GetPropertyValue(ARTIFACT_PROPERTY_VALUE);
    });
    A2Array<C2String> names;
    for (const SArtifactProperties* d : matches)
        names.Add(d->name);
    return names;
}

// Adds to what the caller's map already holds, so a second call with the same map enters the names
// twice. The overload below starts from an empty one.
void CArtifactPropertiesMap::GetSetMembers(A2Map<C2String, A2Array<C2String>>& sets) const
{
    for (const auto& entry : objects)
    {
        const SArtifactProperties* definition = entry.second;
        if (definition != nullptr && definition->setName.GetLength() > 0)
            sets[definition->setName].Add(definition->name);
    }
}

A2Map<C2String, A2Array<C2String>> CArtifactPropertiesMap::GetSetMembers() const
{
    A2Map<C2String, A2Array<C2String>> sets;
    GetSetMembers(sets);
    return sets;
}

A2Array<C2String> CArtifactPropertiesMap::GetSetNames() const
{
    A2Array<C2String> names;
    // Many items share a set, so a name already in the list is skipped.
    for (const auto& entry : objects)
        if (entry.second->setName.GetLength() > 0 && !names.Contains(entry.second->setName))
            names.Add(entry.second->setName);
    return names;
}

A2Array<C2String> CArtifactPropertiesMap::GetNames() const
{
    A2Array<C2String> names;
    for (const auto& entry : objects)
        names.Add(entry.second->name);
    return names;
}

// Returns null if the name is taken, since Set would otherwise put the new definition in place of
// the old one. The returned pointer is the stored object, so changes to it show up in the map at
// once.
SArtifactProperties* CArtifactPropertiesMap::CreateDefinition(const C2String& name)
{
    if (FindByName(name) != nullptr)
        return nullptr;
    auto* definition = new SArtifactProperties();
    SetArtifactName(*definition, name);
    definition->type = ARTIFACT_TYPE_WEAPON;
    definition->subType = ARTIFACT_SUBTYPE_SWORD;
    objects.Set(definition->id, definition);
    return definition;
}

void CArtifactPropertiesMap::Rename(const C2String& oldName, const C2String& newName)
{
    SArtifactProperties* definition = FindByName(oldName);
    // Renaming to the same name also ends here, because the new name is then found as taken.
    if (definition == nullptr || FindByName(newName) != nullptr)
        return;
    // The old entry has to go while the definition still holds its old id; SetArtifactName
    // overwrites it. The object itself stays the same, so pointers to it remain good, but the old
    // id finds nothing any more.
    objects.Erase(definition->id);
    SetArtifactName(*definition, newName);
    objects.Set(definition->id, definition);
}

SArtifactProperties* CArtifactPropertiesMap::CopyAs(const C2String& sourceName, const C2String& newName)
{
    const SArtifactProperties* source = FindByName(sourceName);
    if (source == nullptr || FindByName(newName) != nullptr)
        return nullptr;
    // All fields are copied before the name is set, so the copy also belongs to the source's set
    // and appears among its members.
    auto* copy = new SArtifactProperties(*source);
    SetArtifactName(*copy, newName);
    objects.Set(copy->id, copy);
    return copy;
}
