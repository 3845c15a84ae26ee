// Reading and writing the item definition file.
#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "items/CArtifactPropertiesMap.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
constexpr const char16_t* kBones[] = {u"fegyverj", u"fegyverb", u"fej",    u"alkarj", u"alkarb",
                                      u"kezfejb",  u"kezfejj",  u"torzs0", u"torzs1", u"vallb",
                                      u"vallj",    u"csizmab",  u"csizmaj", u"labfejb", u"labfejj"};

bool IsBone(const C2String& name)
{
    for (const char16_t* bone : kBones)
        if (name == bone)
            return true;
    return false;
}

// Decimal reading like the C library's: leading blanks and a sign, then digits
// up to the first other character; no digits read as 0. Saturates at the int32 limits.
int32_t ReadInt(const C2String& text)
{
    const char16_t* p = text.GetBuffer();
    if (p == nullptr)
        return 0;
    while (*p == u' ' || *p == u'\t' || *p == u'\n' || *p == u'\r' || *p == u'\v' || *p == u'\f')
        ++p;
    bool negative = false;
    if (*p == u'+' || *p == u'-')
        negative = *p++ == u'-';
    int64_t value = 0;
    while (*p >= u'0' && *p <= u'9')
    {
        value = std::min<int64_t>(value * 10 + (*p++ - u'0'), int64_t(INT32_MAX) + 1);
    }
    if (negative)
        value = -value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

C2String Trimmed(C2String text)
{
    text.Trim();
    return text;
}

// The first value of a key that is read once; the values of every line of a repeatable key.
bool FirstValue(const C2CfgLoader::CSection& section, const char16_t* key, C2String& value)
{
    for (const auto& line : section.m_lines)
        if (line.key == key && line.values.GetCount() > 0)
        {
            value = line.values[0];
            return true;
        }
    return false;
}

A2Array<C2String> AllValues(const C2CfgLoader::CSection& section, const char16_t* key)
{
    A2Array<C2String> values;
    for (const auto& line : section.m_lines)
        if (line.key == key)
            values.Append(line.values);
    return values;
}

C2String ValueOr(const C2CfgLoader::CSection& section, const char16_t* key, const C2String& fallback)
{
    C2String value;
    return FirstValue(section, key, value) ? value : fallback;
}

void ReadEnchantment(const C2String& text, SArtifactProperties::SEnchantment& enchantment)
{
    const int32_t open = text.Find(u'(');
    if (open < 0)
    {
        enchantment.name = text;
    }
    else
    {
        enchantment.name = text.Left(open);
        A2Array<C2String> parameters;
        text.Mid(open + 1).Split(parameters, u';', true);
        for (const C2String& parameter : parameters)
        {
            C2String key, value;
            parameter.SplitAt(u'=', key, &value);
            if (key.EqualsNoCase(u"value"))
            {
                C2String minimum, maximum;
                value.SplitAt(u'|', minimum, &maximum);
                enchantment.minValue = ReadInt(minimum);
                enchantment.maxValue = maximum.GetLength() > 0 ? ReadInt(maximum) : enchantment.minValue;
            }
            else if (value.GetLength() > 0)
            {
                enchantment.condition = StringToEArtifactModifierCondition(key);
                if (enchantment.condition != ARTIFACT_MODIFIER_CONDITION_NONE &&
                    enchantment.condition != ARTIFACT_MODIFIER_CONDITION_COUNT)
                    enchantment.conditionValue = ReadInt(value);
            }
        }
    }
    enchantment.id = HashName(enchantment.name.GetBuffer() != nullptr ? enchantment.name.GetBuffer() : u"");
}

void ReadDefinition(const C2CfgLoader::CSection& section, SArtifactProperties& d)
{
    C2String value;
    d.icon = ValueOr(section, u"Icon", d.name);
    d.icon.MakeLower();
    d.lootModel = ValueOr(section, u"LootModel", u"GeneralItem");
    d.equipmentModel = ValueOr(section, u"EquipmentModel", C2String());
    d.equipmentMaterials = AllValues(section, u"EquipmentMaterial");
    for (const C2String& entry : AllValues(section, u"EquipmentModelList"))
    {
        A2Array<C2String> parts;
        entry.Split(parts, u':', true);
        if (parts.GetCount() == 2 && IsBone(parts[0]))
            d.equipmentModelList.Set(parts[0], parts[1]);
    }
    d.type = StringToEARTIFACT_TYPE(ValueOr(section, u"Type", C2String()));
    d.unique = FirstValue(section, u"Unique", value) && ReadInt(value) == 1;
    d.droppable = !(FirstValue(section, u"Dropable", value) && ReadInt(value) == 0);
    if (d.type == ARTIFACT_TYPE_COMPONENT && !d.unique)
        d.descriptionKey = u"Artifacts.ComponentDesc";
    d.subType = StringToEArtifactSubType(ValueOr(section, u"SubType", C2String()));
    d.material = StringToEArtifactMaterial(ValueOr(section, u"Material", C2String()));
    d.strength = ReadInt(ValueOr(section, u"Strength", C2String()));
    d.componentLevel = ReadInt(ValueOr(section, u"ComponentLevel", C2String()));
    d.minLevel = FirstValue(section, u"MinLevel", value) ? ReadInt(value) : 1;
    d.maxLevel = FirstValue(section, u"MaxLevel", value) ? ReadInt(value) : 30;
    d.category = ValueOr(section, u"Category", C2String());
    d.category.MakeLower();
    d.setName = ValueOr(section, u"SetName", C2String());
    d.setName.MakeLower();
    for (int32_t property = 0; property < ARTIFACT_PROPERTY_COUNT; ++property)
        if (FirstValue(section, EArtifactPropertyTypeToString(property).GetBuffer(), value))
            d.properties.Set(static_cast<EArtifactPropertyType>(property), ReadInt(value));
    for (const C2String& entry : AllValues(section, u"Requirements"))
    {
        const int32_t open = entry.Find(u'(');
        const C2String condition = Trimmed(open < 0 ? entry : entry.Left(open));
        C2String argument = open < 0 ? C2String() : Trimmed(entry.Mid(open + 1));
        if (argument.GetLength() > 0)
            argument.Truncate(argument.GetLength() - 1);
        const int32_t amount = condition == u"class" || condition == u"nemclass" ? StringToEHeroClass(argument)
                                                                                 : ReadInt(argument);
        d.requirements.Set(StringToEArtifactEquipCondition(condition), amount);
    }
    for (const C2String& entry : AllValues(section, u"Enchantments"))
    {
        if (entry.GetLength() == 0)
            continue;
        SArtifactProperties::SEnchantment enchantment;
        ReadEnchantment(entry, enchantment);
        d.enchantments.Add(enchantment);
    }
    if (FirstValue(section, u"Rarity", value) && value.GetLength() > 0)
        d.rarity = StringToEArtifactRarityType(value);
    else if (d.setName.GetLength() > 0)
        d.rarity = ARTIFACT_RARITY_SET;
    else if (d.enchantments.GetCount() > 0 && d.type != ARTIFACT_TYPE_COMPONENT)
        d.rarity = ARTIFACT_RARITY_EPIC;
    else
        d.rarity = ARTIFACT_RARITY_NORMAL;
}

C2String DecimalText(int32_t value)
{
    return C2String::FromFormat(u"%d", value);
}

C2String EnchantmentText(const SArtifactProperties::SEnchantment& e)
{
    const bool hasCondition =
        e.condition != ARTIFACT_MODIFIER_CONDITION_NONE && e.condition != ARTIFACT_MODIFIER_CONDITION_COUNT;
    if (e.minValue == -1 && e.maxValue == -1 && !hasCondition)
        return e.name;
    C2String parameters;
    if (e.minValue != -1 || e.maxValue != -1)
    {
        parameters = u"value=";
        if (e.minValue == -1)
            parameters += DecimalText(e.maxValue);
        else if (e.maxValue == -1)
            parameters += DecimalText(e.minValue);
        else
            parameters += DecimalText(e.minValue) + u"|" + DecimalText(e.maxValue);
    }
    if (hasCondition)
    {
        if (parameters.GetLength() > 0)
            parameters += u";";
        parameters += EArtifactModifierConditionToString(e.condition) + u"=" + DecimalText(e.conditionValue);
    }
    return e.name + u"(" + parameters + u")";
}

// Save order: quest items, then unique items, then epic and set items, then
// by type, sub type, maximum level and name without case.
bool SavesBefore(const SArtifactProperties* a, const SArtifactProperties* b)
{
    const auto key = [](const SArtifactProperties* d, int32_t i) -> int32_t {
        switch (i)
        {
        case 0: return d->type == ARTIFACT_TYPE_QUESTITEM ? 0 : 1;
        case 1: return d->unique && d->type != ARTIFACT_TYPE_QUESTITEM ? 0 : 1;
        case 2: return d->rarity == ARTIFACT_RARITY_EPIC || d->rarity == ARTIFACT_RARITY_SET ? 0 : 1;
        case 3: return d->type;
        case 4: return d->subType;
        default: return d->maxLevel;
        }
    };
    for (int32_t i = 0; i < 6; ++i)
        if (key(a, i) != key(b, i))
            return key(a, i) < key(b, i);
    return a->name.CompareNoCase(b->name) < 0;
}

void AddLine(C2CfgLoader::CSection& section, const C2String& key, const C2String& value)
{
    C2CfgLoader::CSection::SSectionLine line{key, A2Array<C2String>()};
    line.values.Add(value);
    section.m_lines.Add(line);
}

C2CfgLoader::CSection WriteDefinition(const SArtifactProperties& d)
{
    C2CfgLoader::CSection section;
    section.m_name = u"Artifact";
    section.m_bKeepOrder = true;
    AddLine(section, u"Name", d.name);
    if (d.icon.GetLength() > 0)
        AddLine(section, u"Icon", d.icon);
    if (d.lootModel.GetLength() > 0)
        AddLine(section, u"LootModel", d.lootModel);
    if (d.equipmentModel.GetLength() > 0)
        AddLine(section, u"EquipmentModel", d.equipmentModel);
    for (const auto& entry : d.equipmentModelList)
        if (IsBone(entry.first))
            AddLine(section, u"EquipmentModelList", entry.first + u":" + entry.second);
    for (const C2String& material : d.equipmentMaterials)
        AddLine(section, u"EquipmentMaterial", material);
    AddLine(section, u"Type", EARTIFACT_TYPEToString(d.type));
    AddLine(section, u"SubType", EArtifactSubTypeToString(d.subType));
    AddLine(section, u"Rarity", EArtifactRarityTypeToString(d.rarity));
    if (d.unique)
        AddLine(section, u"Unique", u"1");
    if (!d.droppable)
        AddLine(section, u"Dropable", u"0");
    if (d.material != 0 && d.material != 8)
        AddLine(section, u"Material", EArtifactMaterialToString(d.material));
    if (d.strength != 0)
        AddLine(section, u"Strength", DecimalText(d.strength));
    if (d.componentLevel != 0)
        AddLine(section, u"ComponentLevel", DecimalText(d.componentLevel));
    if (d.minLevel != 1)
        AddLine(section, u"MinLevel", DecimalText(d.minLevel));
    if (d.maxLevel != 0 && d.maxLevel != INT32_MAX)
        AddLine(section, u"MaxLevel", DecimalText(d.maxLevel));
    if (d.category.GetLength() > 0)
        AddLine(section, u"Category", d.category);
    if (d.setName.GetLength() > 0)
        AddLine(section, u"SetName", d.setName);
    for (const auto& entry : d.properties)
        if (entry.second != 0 && IsPropertyRelevant(entry.first, d.type, d.subType))
            AddLine(section, EArtifactPropertyTypeToString(entry.first), DecimalText(entry.second));
    for (const auto& entry : d.requirements)
    {
        const C2String amount = entry.first == ARTIFACT_EQUIP_CLASS || entry.first == ARTIFACT_EQUIP_NEMCLASS
                                    ? EHeroClassToString(entry.second)
                                    : DecimalText(entry.second);
        AddLine(section, u"Requirements", EArtifactEquipConditionToString(entry.first) + u"(" + amount + u")");
    }
    for (const auto& enchantment : d.enchantments)
        AddLine(section, u"Enchantments", EnchantmentText(enchantment));
    return section;
}
} // namespace

bool CArtifactPropertiesMap::Load()
{
    Clear();
    A2Array<C2CfgLoader::CSection> sections;
    if (!C2CfgLoader::LoadSections(m_path, sections, true))
        return false;
    for (const C2CfgLoader::CSection& section : sections)
    {
        C2String name;
        FirstValue(section, u"Name", name);
        if (FindByName(name) != nullptr)
            continue; // the first definition of a name wins
        auto* definition = new SArtifactProperties();
        SetArtifactName(*definition, name);
        ReadDefinition(section, *definition);
        objects.Set(definition->id, definition);
    }
    return true;
}

bool CArtifactPropertiesMap::Save() const
{
    std::vector<const SArtifactProperties*> order;
    for (const auto& entry : objects)
        if (entry.second->name.GetLength() > 0)
            order.push_back(entry.second);
    std::stable_sort(order.begin(), order.end(), SavesBefore);
    A2Array<C2CfgLoader::CSection> sections;
    for (const SArtifactProperties* definition : order)
        sections.Add(WriteDefinition(*definition));
    return C2CfgLoader::SaveSections(m_path, sections);
}
