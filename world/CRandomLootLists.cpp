/*
 * Turns the sections of a configuration file into weighted loot lists, then draws one entry from a
 * list and turns it into loot that can be dropped. Load fills m_lists, keyed by the hash of the
 * section name, so it has to run before Roll can find anything. Roll weighs the entries, picks one
 * and passes it to RollEntry, which works out a gold amount, creates an artifact in the profile,
 * or calls Roll again for a nested list. Both share m_rolling, the stack of lists being rolled,
 * which stops a list from reaching itself.
 */
#include "world/CRandomLootLists.h"

#include "app/main/CMainCore.h"
#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/SArtifactProperties.h"
#include "platform/TextNumbers.h"
#include "profile/character/CCharacterProfile.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

namespace
{
int32_t LootAtol(const C2String& text)
{
    return platform::ParseLong(text.GetBuffer());
}

// "min-max" split at the first '-', each cut to 16 bits; without '-' both are the whole value.
int32_t LootGoldRange(const C2String& amount)
{
    const int32_t dash = amount.Find(u'-');
    const uint32_t low = static_cast<uint32_t>(LootAtol(dash >= 0 ? amount.Left(dash) : amount)) & 0xFFFFu;
    const uint32_t high = static_cast<uint32_t>(LootAtol(dash >= 0 ? amount.Mid(dash + 1) : amount)) & 0xFFFFu;
    // The maximum goes in the high half and the minimum in the low half: "50-200" gives (200 <<
    // 16) | 50 = 13107250, which RollEntry takes apart again.
    return static_cast<int32_t>((high << 16) | low);
}

// Of a repeated key the first line with a value counts (the section's key
// map holds the last line's; its ordered lines hold every one).
C2String LootFirstValue(const C2CfgLoader::CSection& section, const char16_t* key)
{
    const C2String wanted(key);
    // A line with an empty value is passed over, so a later line with the same key can still
    // supply one. An empty result tells LootItemEntry that the key is absent.
    for (const C2CfgLoader::CSection::SSectionLine& line : section.m_lines)
        if (line.key == wanted && !line.values.IsEmpty() && line.values[0].GetLength() != 0)
            return line.values[0];
    return C2String();
}

// Builds the template of an artifact, not the artifact itself. A value of 0 means that no name was
// given, and RollEntry then creates a random item from rarity, type and category; with a name, it
// uses only the name's hash and the rarity.
SLootItem LootItemEntry(const C2CfgLoader::CSection& section)
{
    SLootItem entry{LOOT_ARTIFACT_NEW, 0, ARTIFACT_RARITY_RANDOM, 0, 0};
    const C2String name = LootFirstValue(section, u"Name");
    const C2String rarity = LootFirstValue(section, u"Rarity");
    const C2String category = LootFirstValue(section, u"Category");
    const C2String type = LootFirstValue(section, u"Type");
    if (name.GetLength() != 0)
        entry.value = static_cast<int32_t>(HashName(name.GetBuffer()));
    // A rarity written in the section wins, then the one in the named item's definition; with
    // neither, the entry keeps the random rarity it started with.
    if (rarity.GetLength() != 0)
        entry.rarity = StringToEArtifactRarityType(rarity); // an unknown key word gives 5, random
    else if (name.GetLength() != 0)
    {
        const SArtifactProperties* definition = artifact_services::FindDefinition(static_cast<uint32_t>(entry.value));
        entry.rarity = definition != nullptr ? definition->rarity : ARTIFACT_RARITY_RANDOM;
    }
    if (category.GetLength() != 0)
        entry.category = static_cast<int32_t>(HashName(category.GetBuffer()));
    if (type.GetLength() != 0)
    {
        const int32_t semicolon = type.Find(u';');
        const C2String typeWord = semicolon >= 0 ? type.Left(semicolon) : type;
        const C2String subWord = semicolon >= 0 ? type.Mid(semicolon + 1) : C2String();
        // Unknown key words give 0: any type, any sub type.
        const int32_t artifactType = StringToEARTIFACT_TYPE(typeWord);
        const int32_t subType = semicolon >= 0 ? StringToEArtifactSubType(subWord) : 0;
        // Type 3 with sub type 7 packs to (3 << 16) | 7 = 196615. The mask keeps a negative sub
        // type from spilling into the type's half.
        entry.typeWord = static_cast<int32_t>((static_cast<uint32_t>(artifactType) << 16) |
                                              (static_cast<uint32_t>(subType) & 0xFFFFu));
    }
    return entry;
}

// weight + weight x chance / 100, truncated; 64-bit so that no weight of the file overflows.
int32_t LootBoostedWeight(int32_t weight, int32_t chance)
{
    // Multiplying before dividing keeps small bonuses: weight 3 with chance 50 gives 3 + 150 / 100
    // = 4, while 50 / 100 taken first would add nothing.
    const int64_t boosted = static_cast<int64_t>(weight) + static_cast<int64_t>(weight) * chance / 100;
    if (boosted > INT32_MAX)
        return INT32_MAX;
    if (boosted < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(boosted);
}

CCharacterProfile* LootProfile()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetProfile() : nullptr;
}
} // namespace

void CRandomLootLists::Load()
{
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return;
    for (const C2CfgLoader::CSection& section : sections)
    {
        SRandomLootList list;
        const int32_t none = LootAtol(section.GetValue(u"None"));
        // The empty result is an ordinary weighted entry, so it competes with the gold and items
        // of the same list.
        if (none > 0)
            list.entries.Add({SLootItem{LOOT_NOTHING, 0, 0, 0, 0}, none});
        for (const C2CfgLoader::CSection& child : section.m_children)
        {
            SLootItem entry;
            if (child.m_name.EqualsNoCase(u"gold"))
                entry = SLootItem{LOOT_GOLD, LootGoldRange(child.GetValue(u"Amount")), 0, 0, 0};
            else if (child.m_name.EqualsNoCase(u"item"))
                entry = LootItemEntry(child);
            else
                continue;
            const int32_t weight = LootAtol(child.GetValue(u"Chance"));
            if (weight > 0)
                list.entries.Add({entry, weight});
        }
        // A section without a positive weight is not stored, so Roll treats it like an unknown
        // list and returns false.
        if (list.entries.IsEmpty())
            continue;
        list.name = section.m_name;
        list.id = HashName(list.name.GetBuffer());
        m_lists.Set(list.id, list);
    }
}

const SRandomLootList* CRandomLootLists::Find(uint32_t id) const
{
    return m_lists.Contains(id) ? &m_lists.Get(id) : nullptr;
}

// Returns true only when out holds finished loot. On false, out.kind may already have been
// overwritten, so callers must go by the result and not by out.
bool CRandomLootLists::Roll(SLootItem& out, CHero* hero, int32_t level, uint32_t listId)
{
    const SRandomLootList* list = Find(listId);
    if (list == nullptr)
        return false;
    // A list that is already being rolled yields nothing: if A leads to B and B back to A, the
    // inner roll of A returns false instead of recursing forever.
    for (uint32_t rolling : m_rolling)
        if (rolling == listId)
            return false;

    A2Array<int32_t> weights;
    for (const auto& [entry, weight] : list->entries)
    {
        // The empty entry is never boosted, so a find bonus shifts the odds away from it: nothing
        // 60 against item 40 becomes 60 against 60 with an item chance of 50.
        int32_t chosen = weight;
        if (hero != nullptr && entry.kind == LOOT_GOLD)
            chosen = LootBoostedWeight(weight, hero->GetGoldFindChance());
        else if (hero != nullptr && entry.kind == LOOT_ARTIFACT_NEW && entry.rarity != 0)
            chosen = LootBoostedWeight(weight, hero->GetItemFindChance(true));
        // One weight is added per entry, in order, so the drawn index also addresses
        // list->entries.
        weights.Add(chosen);
    }
    const int32_t index = artifact_services::RandWeightedIndex(weights);
    if (index < 0)
        return false;

    // The entry is copied: a nested roll must not depend on this list staying put.
    const SLootItem entry = list->entries[index].first;
    // The push and the pop must enclose the whole nested roll; an id left behind would block that
    // list from later rolls.
    m_rolling.Add(listId);
    const bool rolled = RollEntry(out, hero, level, entry);
    m_rolling.RemoveAt(m_rolling.GetCount() - 1);
    return rolled;
}

bool CRandomLootLists::RollEntry(SLootItem& out, CHero* hero, int32_t level, const SLootItem& entry)
{
    if (entry.kind == LOOT_NOTHING)
        return false;
    out.kind = entry.kind;
    switch (entry.kind)
    {
    case LOOT_RANDOM_LIST:
        return Roll(out, hero, level, static_cast<uint32_t>(entry.value));
    case LOOT_GOLD:
    {
        // Unsigned, so that the shift brings in zeros: a maximum of 40000 sets the top bit and
        // would come back negative from a signed value.
        const uint32_t bounds = static_cast<uint32_t>(entry.value);
        const int32_t min = static_cast<int32_t>(bounds & 0xFFFFu);
        const int32_t max = static_cast<int32_t>(bounds >> 16);
        out.value = min + artifact_services::RandInt(max - min);
        return true;
    }
    case LOOT_ARTIFACT_NEW:
    {
        // A level of -1 asks for the hero's own level, or the local hero's when no hero is given,
        // and 0 if there is neither.
        if (level == -1)
        {
            CHero* levelHero = hero != nullptr ? hero : artifact_services::LocalHero();
            level = levelHero != nullptr ? levelHero->GetLevel() : 0;
        }
        CArtifact* item = nullptr;
        if (entry.value != 0)
            item = CArtifact::CreateRolled(static_cast<uint32_t>(entry.value), level, entry.rarity, -1.0f, -1);
        else
        {
            const uint32_t typeWord = static_cast<uint32_t>(entry.typeWord);
            item = CArtifact::CreateRandom(level, entry.rarity, static_cast<int32_t>(typeWord >> 16),
                                           static_cast<int32_t>(typeWord & 0xFFFFu),
                                           static_cast<uint32_t>(entry.category));
        }
        if (item == nullptr)
            return false;
        if (item->rarity == ARTIFACT_RARITY_EPIC || item->rarity == ARTIFACT_RARITY_SET)
            item->identified = false;
        CCharacterProfile* profile = LootProfile();
        if (profile == nullptr)
        {
            // Without a profile nothing can hold the item's id.
            if (CEntityManager* entities = artifact_services::Entities())
                entities->DeleteArtifact(item, false, false);
            return false;
        }
        // The template kind gives way to that of an existing artifact, and value changes from a
        // name hash to what AddArtifact returns for the item.
        out.kind = LOOT_ARTIFACT;
        out.value = static_cast<int32_t>(profile->AddArtifact(item));
        return true;
    }
    default:
        return false;
    }
}
