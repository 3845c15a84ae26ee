#include "skills/actions/ModifierActions.h"

#include "foundation/C2IntOps.h"

C2SkillAction* CModifierAction::Clone() const { return new CModifierAction(*this); }
C2SkillAction* CSetFlagAction::Clone() const { return new CSetFlagAction(*this); }
C2SkillAction* CSetFreeAction::Clone() const { return new CSetFreeAction(*this); }
C2SkillAction* CResistanceAction::Clone() const { return new CResistanceAction(*this); }
C2SkillAction* CManaAction::Clone() const { return new CManaAction(*this); }
C2SkillAction* CHitpointsAction::Clone() const { return new CHitpointsAction(*this); }
C2SkillAction* CHealAction::Clone() const { return new CHealAction(*this); }
C2SkillAction* CDummyAction::Clone() const { return new CDummyAction(*this); }

namespace
{
// The resource kinds show their main amount with its powerup; a relative
// amount shows as a percentage.
bool ResourceTooltipValue(const C2SkillAction& action, float amount, bool relative, float& value,
                          EPowerupType powerupKind, int32_t level, bool& percent)
{
    value = action.WithPowerup(amount, powerupKind, level);
    percent = relative;
    if (relative)
        value *= 100.0f;
    return true;
}
} // namespace

bool CManaAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                  int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_MANA)
        return false;
    return ResourceTooltipValue(*this, manaPoints, valueType != ACTION_VALUE_DEFAULT || this->percent, value,
                                powerupKind, level, percent);
}

bool CHealAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                  int32_t level, int32_t, bool& percent) const
{
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_HEAL)
        return false;
    return ResourceTooltipValue(*this, heal, valueType != ACTION_VALUE_DEFAULT || this->percent, value, powerupKind,
                                level, percent);
}

// The level table gives the flag's chance in percent.
void CSetFlagAction::SetLevelValue(float value)
{
    chance = c2int::TruncSaturated(value);
}

void CResistanceAction::SetLevelValue(float value)
{
    resistance = c2int::TruncSaturated(value);
}
