#pragma once
// The units the deed code acts on: the running battle's local hero, and the
// unit a reward action names.
#include "app/main/CMainCore.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/hero/CHero.h"

inline CHero* DeedLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The local hero for target 0, its companion for target 1; null otherwise.
inline CHero* DeedActionUnit(int32_t target)
{
    CHero* hero = DeedLocalHero();
    if (hero == nullptr)
        return nullptr;
    if (target == 0)
        return hero;
    return target == 1 ? hero->GetCompanion() : nullptr;
}
