/*
 * Keeps the unit types of one folder as sets of up to four records, and creates, links, saves and
 * frees them. The base class's Load calls ReadObject for each file, takes the key from
 * HashedObjectKey and calls Remove when that key is taken. CreateByName adds sets without a file,
 * and SaveChanged writes out those that differ from a reference registry.
 */
#include "gamedata/units/CSoldierPropertiesMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamedata/units/CCritterProperties.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/UnitPropertiesFile.h"

// Sets without a unit record share key 0, so during a load the later one displaces the earlier.
uint32_t HashedObjectKey(const CUnitSoldierHeroProperties& set)
{
    return set.unit != nullptr ? set.unit->namehash : 0;
}

CSoldierPropertiesMap::CSoldierPropertiesMap(const C2String& folder_) : CStaticHashedObjectMap(folder_) {}

CSoldierPropertiesMap::~CSoldierPropertiesMap()
{
    // The base destructor knows nothing of the records inside a set. Freeing them here also
    // empties the map, so it finds nothing left to delete.
    DeleteAll();
}

void CSoldierPropertiesMap::DeleteSet(CUnitSoldierHeroProperties* set)
{
    if (set == nullptr)
        return;
    delete set->unit;
    delete set->soldier;
    delete set->hero;
    delete set->critter;
    delete set;
}

// The set is freed while its pointer is still at hand, then the entry goes.
void CSoldierPropertiesMap::Remove(uint32_t key)
{
    CUnitSoldierHeroProperties* set = objects.FindValue(key);
    if (set == nullptr)
        return;
    DeleteSet(set);
    objects.Erase(key);
}

void CSoldierPropertiesMap::DeleteAll()
{
    for (auto& entry : objects)
        DeleteSet(entry.second);
    objects.Clear();
}

CUnitSoldierHeroProperties* CSoldierPropertiesMap::ReadObject(const A2Map<C2String, C2String>& map,
                                                              const C2String& name)
{
    CUnitSoldierHeroProperties* set = new CUnitSoldierHeroProperties();
    ReadUnitProperties(map, *set, name, rawread);
    return set;
}

void CSoldierPropertiesMap::WriteObject(A2Array<C2String>& lines, const CUnitSoldierHeroProperties& object)
{
    WriteUnitProperties(object, lines);
}

CUnitSoldierHeroProperties* CSoldierPropertiesMap::CreateByName(const C2String& name,
                                                                const CUnitSoldierHeroProperties* templ)
{
    if (name.GetLength() == 0)
        return nullptr;
    // The hash ignores case, so "Wolf" is refused when "wolf" exists.
    const uint32_t key = HashNameLower(name.GetBuffer());
    if (objects.Contains(key))
        return nullptr;
    CUnitSoldierHeroProperties* set = new CUnitSoldierHeroProperties();
    // A template without a unit record counts as no template, even if it has other records.
    if (templ != nullptr && templ->unit != nullptr)
    {
        set->unit = new CUnitProperties(*templ->unit);
        // A template without a soldier record gives a default one: every set
        // made by name can become a soldier.
        set->soldier = templ->soldier != nullptr ? new CSoldierProperties(*templ->soldier) : new CSoldierProperties();
        set->hero = templ->hero != nullptr ? new CHeroProperties(*templ->hero) : nullptr;
        set->critter = templ->critter != nullptr ? new CCritterProperties(*templ->critter) : nullptr;
    }
    else
    {
        set->unit = new CUnitProperties();
        set->soldier = new CSoldierProperties();
        set->hero = new CHeroProperties();
        set->critter = new CCritterProperties();
    }
    // The copied unit still carries the template's name and hash; both must change so that the
    // hash matches the key used below.
    set->unit->name = name;
    set->unit->namehash = key;
    // Copied soldier and critter records still point at the template's unit, which may be freed
    // before this set.
    set->soldier->unit = set->unit;
    if (set->critter != nullptr)
        set->critter->unit = set->unit;
    objects.Set(key, set);
    return set;
}

// One pass, so a chain depends on key order. If type 1 models on 2 and 2 on 3, type 1 takes the
// skeleton 2 had before 2 took that of 3.
void CSoldierPropertiesMap::ResolveSkeletonTypes()
{
    for (auto& entry : objects)
    {
        CUnitProperties* unit = entry.second != nullptr ? entry.second->unit : nullptr;
        if (unit == nullptr)
            continue;
        const uint32_t modelKey = unit->GetModelKey();
        if (modelKey == unit->namehash)
            continue;
        const CUnitSoldierHeroProperties* model = objects.FindValue(modelKey);
        if (model != nullptr && model->unit != nullptr)
            unit->SkeletonType = model->unit->SkeletonType;
    }
}

// Sets found only in the reference are not visited, so their files stay. A failed name does not
// stop the rest.
void CSoldierPropertiesMap::SaveChanged(const CSoldierPropertiesMap& reference, A2Array<C2String>& failures)
{
    if (objects.GetCount() == 0 || folder.GetLength() == 0)
        return;
    for (const auto& entry : objects)
    {
        const CUnitSoldierHeroProperties* set = entry.second;
        if (set == nullptr || set->unit == nullptr)
            continue;
        const CUnitSoldierHeroProperties* old = reference.objects.FindValue(entry.first);
        if (old != nullptr && *old == *set)
            continue;
        const C2String& name = set->unit->name;
        // A name made by an editing tool must stay one file of this folder.
        if (!IsPlainFileName(name))
        {
            failures.Add(name);
            continue;
        }
        A2Array<C2String> lines;
        WriteObject(lines, *set);
        if (!SaveTextLines(folder + u"\\" + name + u".cfg", lines))
            failures.Add(name);
    }
}
