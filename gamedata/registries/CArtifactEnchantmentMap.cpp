/*
 * Turns the sections of the enchantment file into owned definitions, then flattens them into a
 * table for the item rolls. Load reads the parts common to all sections first, then splits: a
 * section without a Name becomes a unique enchantment with a composed name, one with a Name gets
 * its levels, types and flags. BuildRollTable runs last, because its entries point at the
 * definitions and its group lists point at the entries. Changing the map or the table afterwards
 * would leave those pointers stale.
 */
#include "gamedata/registries/CArtifactEnchantmentMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "platform/TextNumbers.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <string>

namespace
{

using CSection = C2CfgLoader::CSection;

int32_t ToInt(const C2String& text)
{
    return platform::ParseLong(UnitsOf(text));
}

// "0" for each entry of the "MinValue" list.
A2Array<C2String> Zeros(int32_t count)
{
    A2Array<C2String> zeros;
    for (int32_t i = 0; i < count; ++i)
        zeros.Add(C2String(u"0"));
    return zeros;
}

// The fallback serves only an absent key. A list that is present but short is returned as it is,
// not padded.
A2Array<C2String> ValuesOr(const CSection& section, const char16_t* key, const A2Array<C2String>& fallback)
{
    return section.HasKey(key) ? section.GetValues(key) : fallback;
}

// Present and not exactly "0".
bool FlagOf(const CSection& section, const char16_t* key)
{
    return section.HasKey(key) && !section.GetValue(key).Equals(u"0");
}

// Sorts the child sections into actions, preconditions and conditions by name without regard to
// case, and ignores others. The definition owns the actions added here.
void ReadChildren(const CSection& section, const ISkillRecordReader& skills, SArtifactEnchantment& definition)
{
    for (const CSection& child : section.m_children)
    {
        const bool isAction = child.m_name.EqualsNoCase(u"action");
        const bool isPrecondition = child.m_name.EqualsNoCase(u"precondition");
        const bool isCondition = child.m_name.EqualsNoCase(u"condition");
        if (!isAction && !isPrecondition && !isCondition)
            continue;
        ACfgMap keys;
        child.ToKeyValueMap(keys);
        if (isAction)
        {
            EEnchantmentActionActivateType activation =
                StringToEEnchantmentActionActivateType(child.GetValue(u"ActivationType"));
            // An activation word that maps to the count value is filed under strike, so the action
            // still lands in a list.
            if (activation == ENCHANTMENT_ACTIVATE_COUNT)
                activation = ENCHANTMENT_ACTIVATE_STRIKE;
            if (C2SkillAction* action = skills.ReadAction(keys, C2String()))
            {
                // Stored along with the action because the definition's destructor needs it to
                // free that action.
                definition.actionDeleter = skills.GetActionDeleter();
                definition.actions[activation].Add(action);
            }
            continue;
        }
        SCondition condition;
        skills.ReadCondition(keys, C2String(), condition);
        (isPrecondition ? definition.preconditions : definition.conditions).Add(condition);
    }
}

// Turns parallel lists into one row per level, entry i of each list filling row i. With MinValue
// 5, 10 and MinCost 150, 300 alone, the rows get values 5 to 5 and 10 to 10, costs 1.5 to 1.5 and
// 3.0 to 3.0, and limits of 0.
void ReadLevels(const CSection& section, SArtifactEnchantment& definition)
{
    const A2Array<C2String> minValue = section.GetValues(u"MinValue");
    const A2Array<C2String> zeros = Zeros(minValue.GetCount());
    const A2Array<C2String> maxValue = ValuesOr(section, u"MaxValue", minValue);
    const A2Array<C2String> minCost = ValuesOr(section, u"MinCost", zeros);
    // Falls back on the minimum costs as already resolved, so it has to come after them; with both
    // keys absent every cost is zero.
    const A2Array<C2String> maxCost = ValuesOr(section, u"MaxCost", minCost);
    const A2Array<C2String> levelLimit = ValuesOr(section, u"LevelLimit", zeros);
    const A2Array<C2String> levelLimitMax = ValuesOr(section, u"LevelLimitMax", zeros);
    // The longest list sets the number of rows. A shorter one leaves the defaults of SLevel in the
    // rows it doesn't reach.
    const int32_t rows = std::max({minValue.GetCount(), maxValue.GetCount(), minCost.GetCount(), maxCost.GetCount(),
                                   levelLimit.GetCount(), levelLimitMax.GetCount()});
    for (int32_t i = 0; i < rows; ++i)
        definition.levels.Add(SArtifactEnchantment::SLevel());
    for (int32_t i = 0; i < rows; ++i)
    {
        SArtifactEnchantment::SLevel& row = definition.levels[i];
        if (i < maxValue.GetCount())
            row.maxValue = ToInt(maxValue[i]);
        if (i < minValue.GetCount())
            row.minValue = ToInt(minValue[i]);
        // Costs are given in hundredths: 250 becomes 2.5.
        if (i < maxCost.GetCount())
            row.maxCost = static_cast<float>(ToInt(maxCost[i])) * 0.01f;
        if (i < minCost.GetCount())
            row.minCost = static_cast<float>(ToInt(minCost[i])) * 0.01f;
        if (i < levelLimit.GetCount())
            row.levelLimit = ToInt(levelLimit[i]);
        if (i < levelLimitMax.GetCount())
            row.levelLimitMax = ToInt(levelLimitMax[i]);
    }
}

} // namespace

// Actions go back through the deleter taken from the reader that supplied them. A definition
// without actions never calls it, so it may be deleted with no deleter set.
SArtifactEnchantment::~SArtifactEnchantment()
{
    for (auto& entry : actions)
        for (C2SkillAction* action : entry.second)
            actionDeleter(action);
}

CArtifactEnchantmentMap::CArtifactEnchantmentMap(const C2String& path) : m_path(path) {}

CArtifactEnchantmentMap::~CArtifactEnchantmentMap()
{
    DeleteAll();
}

// Used for unique enchantments, where the later of two equal ids replaces the earlier; among named
// ones the earlier stays.
void CArtifactEnchantmentMap::Store(SArtifactEnchantment* definition)
{
    // A replaced definition is freed with its actions.
    DeleteAndErase(definition->id);
    Set(definition->id, definition);
}

void CArtifactEnchantmentMap::Load(const ISkillRecordReader& skills)
{
    A2Array<CSection> sections;
    // Returning here skips the roll table, so a registry that has never loaded a file keeps serial
    // 0, which the counter never hands out.
    if (!C2CfgLoader::LoadSections(m_path, sections, false))
        return;
    for (const CSection& section : sections)
    {
        SArtifactEnchantment* definition = new SArtifactEnchantment();
        const C2String propertyText = section.GetValue(u"Property");
        definition->property = StringToEProperty(propertyText);
        definition->priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
        // Besides choosing the priority group, this text becomes part of a unique enchantment's
        // name, so it is kept as written.
        C2String suffix = section.GetValue(u"PriorityGroup");
        if (suffix.GetLength() > 0)
            definition->priorityGroup = StringToEModifierPriorityGroup(suffix);
        if (section.HasKey(u"TargetType"))
        {
            const C2String targetText = section.GetValue(u"TargetType");
            definition->targetType = StringToEArtifactEnchantmentTargetType(targetText);
            suffix += u"_";
            suffix += targetText;
            suffix += u"_";
        }
        else
        {
            definition->targetType = ENCHANTMENT_TARGET_SELF;
        }
        // Comes before the Name test so that unique enchantments get their actions too.
        // Definitions discarded further down free theirs through the destructor.
        ReadChildren(section, skills, *definition);

        if (!section.HasKey(u"Name"))
        {
            // A unique enchantment, named after what it changes.
            if (definition->property == PROPERTY_NONE || definition->property == PROPERTY_COUNT)
            {
                delete definition;
                continue;
            }
            // Property P, PriorityGroup G and TargetType T give "PG_T_Unique"; without a
            // TargetType the name is "PGUnique". The id is the hash of this text, so altering the
            // pattern alters the ids.
            definition->name = propertyText + suffix + u"Unique";
            definition->id = HashName(UnitsOf(definition->name));
            definition->type = ARTIFACT_ENCHANTMENT_UNIQUE;
            // A unique enchantment has exactly one level, with a maximum value of 1.
            SArtifactEnchantment::SLevel row;
            row.maxValue = 1;
            definition->levels.Add(row);
            Store(definition);
            continue;
        }

        definition->name = section.GetValue(u"Name");
        definition->id = HashName(UnitsOf(definition->name));
        if (section.HasKey(u"Order"))
            definition->order = ToInt(section.GetValue(u"Order"));
        definition->group = section.GetValue(u"Group");
        definition->type = StringToEArtifactEnchantmentType(section.GetValue(u"Type"));
        for (const C2String& word : section.GetValues(u"ArtifactType"))
        {
            const EArtifactSubType subType = StringToEArtifactSubType(word);
            if (subType != ARTIFACT_SUBTYPE_NONE)
                definition->artifactTypes.Add(subType);
        }
        ReadLevels(section, *definition);
        definition->trophy = FlagOf(section, u"TrophyEnchantment");
        definition->negative = FlagOf(section, u"NegativeEffect");
        // The sub types must have been read by now. Contains also sees the unique definitions
        // stored so far, not only the named ones.
        if ((definition->trophy && !definition->artifactTypes.Contains(ARTIFACT_SUBTYPE_TROPHY)) ||
            Contains(definition->id))
        {
            // A trophy enchantment needs the Trophy sub type; the first named
            // definition of an id wins.
            delete definition;
            continue;
        }
        Set(definition->id, definition);
    }
    BuildRollTable();
}

void CArtifactEnchantmentMap::BuildRollTable()
{
    static_assert(ARTIFACT_SUBTYPE_CANDLE < 32, "sub types fit the roll table's mask");
    m_rollTable.clear();
    m_rollTable.reserve(static_cast<size_t>(GetCount()));
    // Texts compared as the strings compare them: up to the first zero unit.
    std::map<std::u16string, int32_t> groups;
    for (const auto& [id, definition] : *this)
    {
        SRollEntry entry;
        entry.definition = definition;
        entry.id = id;
        entry.type = definition->type;
        entry.trophy = definition->trophy;
        entry.negative = definition->negative;
        // Numbers follow first appearance in id order: groups A, B, A get 1, 2, 1. The size is
        // taken before the insertion, and a text already known keeps its number.
        if (definition->group.GetLength() > 0)
            entry.group =
                groups.try_emplace(UnitsOf(definition->group), static_cast<int32_t>(groups.size()) + 1).first->second;
        // Sub type 3 sets bit 3, value 8. The range test keeps the shift within the 32 bits of the
        // mask, beyond which it would be undefined.
        for (const EArtifactSubType subType : definition->artifactTypes)
            if (subType >= 0 && subType < 32)
                entry.subTypes |= 1u << subType;
        m_rollTable.push_back(entry);
    }
    // Built after the table, whose entries no longer move.
    m_rollGroups.assign(groups.size() + 1, {});
    for (const SRollEntry& entry : m_rollTable)
        if (entry.group != 0)
            m_rollGroups[static_cast<size_t>(entry.group)].push_back(&entry);
    // Shared by all registries in the process, and atomic so that tables built on different
    // threads still get different serials.
    static std::atomic<uint64_t> s_nextSerial{1};
    m_rollTableSerial = s_nextSerial.fetch_add(1);
}

// The result is a reference into the registry that the next Load invalidates. Numbers out of range
// share one static empty list.
const std::vector<const CArtifactEnchantmentMap::SRollEntry*>&
CArtifactEnchantmentMap::GetRollGroupMembers(int32_t group) const
{
    static const std::vector<const SRollEntry*> kNone;
    if (group <= 0 || static_cast<size_t>(group) >= m_rollGroups.size())
        return kNone;
    return m_rollGroups[static_cast<size_t>(group)];
}

int32_t CArtifactEnchantmentMap::GetRollGroup(const C2String& group) const
{
    if (group.GetLength() == 0)
        return 0;
    for (const SRollEntry& entry : m_rollTable)
        if (entry.group != 0 && entry.definition->group == group)
            return entry.group;
    return 0;
}

A2Array<uint32_t> CArtifactEnchantmentMap::GetIdsOfType(EArtifactEnchantmentType type) const
{
    A2Array<uint32_t> ids;
    for (const auto& entry : *this)
    {
        const EArtifactEnchantmentType own = entry.second->type;
        // The count value means every type except unique here, whereas GetNamesOfType includes the
        // unique ones for it.
        if (type == ARTIFACT_ENCHANTMENT_COUNT ? own != ARTIFACT_ENCHANTMENT_UNIQUE : own == type)
            ids.Add(entry.first);
    }
    return ids;
}

A2Array<C2String> CArtifactEnchantmentMap::GetNamesOfType(EArtifactEnchantmentType type) const
{
    A2Array<C2String> names;
    for (const auto& entry : *this)
        if (type == ARTIFACT_ENCHANTMENT_COUNT || entry.second->type == type)
            names.Add(entry.second->name);
    return names;
}

// Load fills the sub types of named definitions only, so asking for the unique type finds nothing.
bool CArtifactEnchantmentMap::HasEnchantmentFor(EArtifactEnchantmentType type, EArtifactSubType subType) const
{
    for (const auto& entry : *this)
        if (entry.second->type == type && entry.second->artifactTypes.Contains(subType))
            return true;
    return false;
}
