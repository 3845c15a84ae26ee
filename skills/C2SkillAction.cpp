#include "skills/C2SkillAction.h"

#include "foundation/GameUnbuilt.h"
#include "skills/C2SkillMap.h"

C2SkillAction::C2SkillAction(EActionType type) : CActionBase(EID_SKILL_ACTION), actionType(type) {}

C2SkillAction::C2SkillAction(const C2SkillAction& other)
    : CActionBase(other), CEventHandler(other), CParamObject(other), actionType(other.actionType),
      actionTarget(other.actionTarget), delay(other.delay), periodTime(other.periodTime),
      refreshCount(other.refreshCount), stateFlags(other.stateFlags), oncePerTarget(other.oncePerTarget),
      deferTargets(other.deferTargets), toCustomTargets(other.toCustomTargets), duration(other.duration),
      stackable(other.stackable), event(other.event), chance(other.chance), powerup(other.powerup),
      powerupBonus(other.powerupBonus), durationPowerup(other.durationPowerup), durationBonus(other.durationBonus),
      lockId(other.lockId), customTagId(other.customTagId), leeching(other.leeching), elapsed(other.elapsed),
      runCount(other.runCount), finished(other.finished), eventRegistered(other.eventRegistered),
      owner(other.owner), magic(other.magic), spell(other.spell), prototype(other.prototype)
{
}

void C2SkillAction::ReadKeys(const A2Map<C2String, C2String>& map, const C2String& prefix)
{
    C2SkillMap::ReadCommonActionKeys(map, prefix, *this);
}

bool C2SkillAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                    int32_t level, int32_t /*extra*/, bool& percent) const
{
    percent = false;
    switch (valueKind)
    {
    case SKILL_TEXT_VALUE_CHANCE:
        value = static_cast<float>(chance);
        if (powerupKind == POWERUP_CHANCE)
            value *= static_cast<float>(level);
        return true;
    case SKILL_TEXT_VALUE_DURATION_BONUS:
        if (powerupKind == POWERUP_NONE || powerupKind != durationPowerup || durationPowerup != powerup)
            return false;
        value = static_cast<float>(level * durationBonus);
        return true;
    default:
        return false;
    }
}

void C2SkillAction::Update(float, const A2Array<SIDHolder>&, SActionContext&, int32_t)
{
    GameUnbuilt("C2SkillAction::Update");
}

void C2SkillAction::OnEvent(E2Event, uint64_t, void*)
{
    GameUnbuilt("C2SkillAction::OnEvent");
}
