/*
 * Hands its own name to GameUnbuilt and touches neither argument.
 */
#include "skills/SkillActionQueries.h"

#include "foundation/GameUnbuilt.h"

bool GetSkillActionDamageType(CIDHolder*, int32_t&) { GameUnbuilt("GetSkillActionDamageType"); }
