#include "skills/SkillValueHelpers.h"

#include "foundation/GameUnbuilt.h"

void GrantGhastlyShape() { GameUnbuilt("GrantGhastlyShape"); }
