#include "skills/C2Spell.h"

#include "foundation/C2String.h"
#include "foundation/GameUnbuilt.h"
#include "skills/C2Skill.h"
#include "units/soldier/CSoldier.h"

void C2Spell::BuildTooltip(C2String& out, uint32_t mask)
{
    GameLeastForm("C2Spell::BuildTooltip");
    CIDHolder* object = GetCaster();
    auto* soldier = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
    out = skill != nullptr ? skill->BuildTooltip(soldier, GetLevel(), learned, mask) : C2String();
}

void C2Spell::BuildPowerupTooltip(C2String&, int32_t, int32_t, uint32_t)
{
    GameUnbuilt("C2Spell::BuildPowerupTooltip");
}
