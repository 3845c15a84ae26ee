#pragma once
// One effect attached to a unit type.
#include "foundation/C2String.h"
#include "gamedata/keywords/SkillEnums.h"

#include <cstdint>

struct SEffectDesc
{
    C2String filename; // lower-cased; empty = no effect
    uint32_t filenamehash = 0;
    EEffectLinkType linktype = EFFECT_LINK_NONE;
    E2BodyPart bonetolink = BODYPART_NONE; // for the link types "bodypart" and "footstep"
    bool translateonly = true;
    float scale = 0.0f;
};
