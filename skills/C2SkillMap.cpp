/*
 * Turns the flat key-to-text map of a skill file into areas, conditions and modifiers, and turns
 * those back into lines. An area goes through its shared keys and then those of its shape; areas
 * and modifiers hand each nested condition on under an indexed prefix. Lists are stored as a count
 * key plus records numbered from 0. Reading is static and needs no loaded skills, since a
 * condition keeps just the hash of a skill name, while writing looks that hash up in this map. A
 * key or type added on one side needs its counterpart on the other.
 */
#include "skills/C2SkillMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/registries/SCondition.h"
#include "platform/TextNumbers.h"
#include "skills/C2Modifier.h"
#include "skills/CSkillArea.h"
#include "skills/SkillFileKeys.h"

using namespace skillfile;

// The type has to be read first, because it decides how the text of "value" becomes a number: a
// word from a table, a skill name or a plain number. They share one integer field, which means
// nothing without the type.
void C2SkillMap::ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix, SCondition& condition)
{
    condition.type = StringToEConditionType(Word(map, {prefix, u"conditiontype"}));
    const AKey valueKey{prefix, u"value"};
    switch (condition.type)
    {
    case CONDITION_TYPE_FEGYVERNEM:
        // Only "normal" and "csoport_mindenki" are words here; anything else gives 2.
        condition.value = StringToEFEGYVERNEM(Word(map, valueKey));
        break;
    case CONDITION_TYPE_SZARMAZAS:
        condition.value = StringToESZARMAZAS(Word(map, valueKey));
        break;
    case CONDITION_TYPE_SKILL:
        // The hash of the name is kept, not the skill, so the skill need not be loaded yet when
        // the condition is read. ConditionValueText goes back from hash to name.
        condition.value = static_cast<int32_t>(HashName(UnitsOf(Word(map, valueKey))));
        break;
    case CONDITION_TYPE_SKILL_CATEGORY:
        condition.value = StringToESkillCategory(Word(map, valueKey));
        break;
    default: {
        // The present value goes in as the starting value, and whatever GetULong leaves there is
        // stored. The field is signed, so 4294967295 is kept as -1.
        uint32_t value = static_cast<uint32_t>(condition.value);
        GetULong(map, valueKey, value);
        condition.value = static_cast<int32_t>(value);
        break;
    }
    }
}

CSkillArea* C2SkillMap::ReadArea(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    // The type picks the class to create, so it is read ahead of everything else; without an
    // object there is nowhere to put the other keys.
    CSkillArea* area = CSkillArea::CreateArea(StringToESkillAreaType(Word(map, {prefix, u"areatype"})));
    if (area == nullptr)
        return nullptr;
    ReadAreaKeys(map, prefix, *area);
    // The downcasts below are unchecked and rely on areaType naming the class that CreateArea
    // built. Types without a case have just the shared keys.
    switch (area->areaType)
    {
    case SKILL_AREA_CIRCLE:
        GetInt(map, {prefix, u"radius"}, static_cast<CCircleArea*>(area)->radius);
        break;
    case SKILL_AREA_ARC: {
        auto* arc = static_cast<CArcArea*>(area);
        GetInt(map, {prefix, u"radius"}, arc->radius);
        GetInt(map, {prefix, u"angle"}, arc->angle);
        break;
    }
    case SKILL_AREA_RECT: {
        auto* rect = static_cast<CRectArea*>(area);
        GetInt(map, {prefix, u"width"}, rect->width);
        GetInt(map, {prefix, u"height"}, rect->height);
        GetBool(map, {prefix, u"centered"}, rect->centered);
        GetBool(map, {prefix, u"alignendpostoterrain"}, rect->alignEndPosToTerrain);
        GetBool(map, {prefix, u"collidewithsoldiers"}, rect->collideWithSoldiers);
        GetInt(map, {prefix, u"advancechance"}, rect->advanceChance);
        GetInt(map, {prefix, u"advancetime"}, rect->advanceTime);
        break;
    }
    default:
        break;
    }
    return area;
}

void C2SkillMap::ReadAreaKeys(const A2Map<C2String, C2String>& map, const C2String& prefix, CSkillArea& area)
{
    area.travelPath = StringToETravelPath(Word(map, {prefix, u"travelpath"}));
    GetInt(map, {prefix, u"pathparam"}, area.pathParam);
    GetFloat(map, {prefix, u"forceaheadtime"}, area.forceAheadTime);
    GetBool(map, {prefix, u"impactwithground"}, area.impactWithGround);
    GetBool(map, {prefix, u"collidewithactors"}, area.collideWithActors);
    GetBool(map, {prefix, u"collidewithobstacles"}, area.collideWithObstacles);
    GetInt(map, {prefix, u"powerupbonus"}, area.powerupBonus);
    GetBool(map, {prefix, u"gathertargets"}, area.gatherTargets);
    GetBool(map, {prefix, u"companions"}, area.companions);
    GetBool(map, {prefix, u"obstacles"}, area.obstacles);
    GetBool(map, {prefix, u"chests"}, area.chests);
    GetBool(map, {prefix, u"traps"}, area.traps);
    GetBool(map, {prefix, u"caster"}, area.caster);
    // The count decides which records are looked at: with a count of 2, "condition[0]." and
    // "condition[1]." are read and a "condition[2]." in the map is ignored. Records are appended,
    // so reading into an area that already has conditions adds to them.
    const int32_t count = GetCount(map, {prefix, u"conditioncount"});
    CIndexedPrefix indexed;
    for (int32_t i = 0; i < count; ++i)
    {
        // Made anew in each round, so nothing from the previous record can show through in this
        // one.
        SCondition condition;
        ReadCondition(map, indexed.Make(prefix, u"condition[%d].", i), condition);
        area.conditions.Add(condition);
    }
}

void C2SkillMap::ReadModifier(const A2Map<C2String, C2String>& map, const C2String& prefix, C2Modifier& modifier)
{
    modifier.priorityGroup = StringToEModifierPriorityGroup(Word(map, {prefix, u"prioritygroup"}));
    modifier.property = StringToEProperty(Word(map, {prefix, u"property"}));
    GetFloat(map, {prefix, u"value"}, modifier.value);
    const int32_t preconditionCount = GetCount(map, {prefix, u"preconditioncount"});
    CIndexedPrefix indexed;
    // Preconditions and conditions have the same record form; only the count key, the prefix and
    // the receiving list tell them apart.
    for (int32_t i = 0; i < preconditionCount; ++i)
    {
        SCondition condition;
        ReadCondition(map, indexed.Make(prefix, u"precondition[%d].", i), condition);
        modifier.preconditions.Add(condition);
    }
    const int32_t conditionCount = GetCount(map, {prefix, u"conditioncount"});
    for (int32_t i = 0; i < conditionCount; ++i)
    {
        SCondition condition;
        ReadCondition(map, indexed.Make(prefix, u"condition[%d].", i), condition);
        modifier.conditions.Add(condition);
    }
}

void C2SkillMap::WriteArea(A2Array<C2String>& lines, const C2String& prefix, const CSkillArea* area) const
{
    if (area == nullptr)
        return;
    // The shared keys include "areatype", which ReadArea needs to choose the class before it can
    // read the shape's keys written below.
    WriteAreaKeys(lines, prefix, *area);
    switch (area->areaType)
    {
    case SKILL_AREA_CIRCLE:
        IntLine(lines, prefix + u"radius", static_cast<const CCircleArea*>(area)->radius);
        break;
    case SKILL_AREA_ARC: {
        const auto* arc = static_cast<const CArcArea*>(area);
        IntLine(lines, prefix + u"radius", arc->radius);
        IntLine(lines, prefix + u"angle", arc->angle);
        break;
    }
    case SKILL_AREA_RECT: {
        const auto* rect = static_cast<const CRectArea*>(area);
        IntLine(lines, prefix + u"width", rect->width);
        IntLine(lines, prefix + u"height", rect->height);
        BoolLine(lines, prefix + u"centered", rect->centered);
        BoolLine(lines, prefix + u"alignendpostoterrain", rect->alignEndPosToTerrain);
        BoolLine(lines, prefix + u"collidewithsoldiers", rect->collideWithSoldiers);
        IntLine(lines, prefix + u"advancechance", rect->advanceChance);
        IntLine(lines, prefix + u"advancetime", rect->advanceTime);
        break;
    }
    default:
        break;
    }
}

void C2SkillMap::WriteAreaKeys(A2Array<C2String>& lines, const C2String& prefix, const CSkillArea& area) const
{
    Line(lines, prefix + u"areatype", ESkillAreaTypeToString(area.areaType));
    Line(lines, prefix + u"travelpath", ETravelPathToString(area.travelPath));
    IntLine(lines, prefix + u"pathparam", area.pathParam);
    FloatLine(lines, prefix + u"forceaheadtime", area.forceAheadTime);
    BoolLine(lines, prefix + u"impactwithground", area.impactWithGround);
    BoolLine(lines, prefix + u"collidewithactors", area.collideWithActors);
    BoolLine(lines, prefix + u"collidewithobstacles", area.collideWithObstacles);
    IntLine(lines, prefix + u"powerupbonus", area.powerupBonus);
    BoolLine(lines, prefix + u"gathertargets", area.gatherTargets);
    BoolLine(lines, prefix + u"companions", area.companions);
    BoolLine(lines, prefix + u"obstacles", area.obstacles);
    BoolLine(lines, prefix + u"chests", area.chests);
    BoolLine(lines, prefix + u"traps", area.traps);
    BoolLine(lines, prefix + u"caster", area.caster);
    // Must equal the number of records that follow, since the reader trusts it and does not search
    // for further ones.
    IntLine(lines, prefix + u"conditioncount", area.conditions.GetCount());
    for (int32_t i = 0; i < area.conditions.GetCount(); ++i)
        WriteCondition(lines, Indexed(prefix, u"condition[%d].", i), area.conditions[i]);
}

void C2SkillMap::WriteCondition(A2Array<C2String>& lines, const C2String& prefix, const SCondition& condition) const
{
    Line(lines, prefix + u"conditiontype", EConditionTypeToString(condition.type));
    // An empty text means that the value has no word, for example a skill hash that is not in this
    // map. The "value" line is then left out and the record holds only its type.
    const C2String value = ConditionValueText(condition);
    if (value.GetLength() > 0)
        Line(lines, prefix + u"value", value);
}

C2String C2SkillMap::ConditionValueText(const SCondition& condition) const
{
    // The inverse of the switch in ReadCondition; a type handled there by a table or a hash needs
    // its own case here, or it would be written as a bare number.
    switch (condition.type)
    {
    case CONDITION_TYPE_FEGYVERNEM:
        return EFEGYVERNEMToString(condition.value);
    case CONDITION_TYPE_SZARMAZAS:
        return ESZARMAZASToString(condition.value);
    case CONDITION_TYPE_SKILL: {
        // This lookup in the loaded skills is why the writers are members of the map while the
        // readers are static.
        const C2Skill* skill = Find(static_cast<uint32_t>(condition.value));
        return skill != nullptr ? skill->name : C2String();
    }
    case CONDITION_TYPE_SKILL_CATEGORY:
        return ESkillCategoryToString(condition.value);
    default:
        return C2String::FromFormat(u"%d", condition.value);
    }
}

void C2SkillMap::WriteModifier(A2Array<C2String>& lines, const C2String& prefix, const C2Modifier& modifier) const
{
    Line(lines, prefix + u"prioritygroup", EModifierPriorityGroupToString(modifier.priorityGroup));
    Line(lines, prefix + u"property", EPropertyToString(modifier.property));
    FloatLine(lines, prefix + u"value", modifier.value);
    // Written even when the list is empty, so a modifier without preconditions gets a count of 0
    // and no records.
    IntLine(lines, prefix + u"preconditioncount", modifier.preconditions.GetCount());
    for (int32_t i = 0; i < modifier.preconditions.GetCount(); ++i)
        WriteCondition(lines, Indexed(prefix, u"precondition[%d].", i), modifier.preconditions[i]);
    IntLine(lines, prefix + u"conditioncount", modifier.conditions.GetCount());
    for (int32_t i = 0; i < modifier.conditions.GetCount(); ++i)
        WriteCondition(lines, Indexed(prefix, u"condition[%d].", i), modifier.conditions[i]);
}
