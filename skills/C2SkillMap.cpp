#include "skills/C2SkillMap.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "gamedata/registries/SCondition.h"
#include "platform/TextNumbers.h"
#include "skills/C2SkillAction.h"

namespace
{

using AKeyMap = A2Map<C2String, C2String>;

const C2String* Find(const AKeyMap& map, const C2String& key)
{
    return map.Contains(key) ? &map.Get(key) : nullptr;
}

// A word: a missing key reads as the empty text, which gives the table's fallback.
C2String Word(const AKeyMap& map, const C2String& key)
{
    const C2String* value = Find(map, key);
    return value != nullptr ? *value : C2String();
}

void GetInt(const AKeyMap& map, const C2String& key, int32_t& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseLong(UnitsOf(*value));
}

void GetULong(const AKeyMap& map, const C2String& key, uint32_t& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseULong(UnitsOf(*value));
}

void GetFloat(const AKeyMap& map, const C2String& key, float& out)
{
    if (const C2String* value = Find(map, key))
        out = platform::ParseFloat(UnitsOf(*value));
}

// False only for exactly "0".
void GetBool(const AKeyMap& map, const C2String& key, bool& out)
{
    if (const C2String* value = Find(map, key))
        out = !value->Equals(u"0");
}

} // namespace

void C2SkillAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
}

void C2SkillMap::ReadCommonActionKeys(const A2Map<C2String, C2String>& map, const C2String& prefix,
                                      C2SkillAction& action)
{
    action.actionTarget = StringToEActionTarget(Word(map, prefix + u"actiontarget"));
    GetInt(map, prefix + u"delay", action.delay);
    GetInt(map, prefix + u"periodtime", action.periodTime);
    GetInt(map, prefix + u"refreshcount", action.refreshCount);
    GetULong(map, prefix + u"stateflags", action.stateFlags);
    GetBool(map, prefix + u"oncepertarget", action.oncePerTarget);
    GetBool(map, prefix + u"defertargets", action.deferTargets);
    GetInt(map, prefix + u"tocustomtargets", action.toCustomTargets);
    GetInt(map, prefix + u"duration", action.duration);
    GetBool(map, prefix + u"stackable", action.stackable);
    action.event = StringToE2Event(Word(map, prefix + u"event"));
    GetInt(map, prefix + u"chance", action.chance);
    action.powerup = StringToEPowerupType(Word(map, prefix + u"powerup"));
    GetFloat(map, prefix + u"powerupbonus", action.powerupBonus);
    action.durationPowerup = StringToEPowerupType(Word(map, prefix + u"durationpowerup"));
    GetInt(map, prefix + u"durationbonus", action.durationBonus);
    GetInt(map, prefix + u"lockid", action.lockId);
    GetULong(map, prefix + u"customtagid", action.customTagId);
    GetFloat(map, prefix + u"leeching", action.leeching);
}

C2SkillAction* C2SkillMap::ReadAction(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    const C2String* word = ::Find(map, prefix + u"actiontype");
    if (word == nullptr)
        return nullptr;
    const EActionType type = StringToEActionType(*word);
    if (type == ACTION_TYPE_NONE || type == static_cast<EActionType>(55))
        return nullptr;
    // The classes of the single action kinds, with their own keys, belong to
    // the skill system; until they exist every kind is made as the common
    // action of its type.
    C2SkillAction* action = new C2SkillAction(type);
    action->ReadKeys(map, prefix);
    action->AfterRead();
    return action;
}

void C2SkillMap::ReadCondition(const A2Map<C2String, C2String>& map, const C2String& prefix, SCondition& condition)
{
    condition.type = StringToEConditionType(Word(map, prefix + u"conditiontype"));
    const C2String valueKey = prefix + u"value";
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
        condition.value = static_cast<int32_t>(HashName(UnitsOf(Word(map, valueKey))));
        break;
    case CONDITION_TYPE_SKILL_CATEGORY:
        condition.value = StringToESkillCategory(Word(map, valueKey));
        break;
    default: {
        uint32_t value = static_cast<uint32_t>(condition.value);
        GetULong(map, valueKey, value);
        condition.value = static_cast<int32_t>(value);
        break;
    }
    }
}
