#pragma once
// Every set of windows the factory builds, each with the input it is built
// for: the tests that walk all built windows take their cases from here, so a
// set added to the factory is walked by all of them.
#include "ui/WindowMakers.h"

struct SBuiltWindowSet
{
    EWindowSet set;
    bool gamepad;
    const char* name;
};

inline constexpr SBuiltWindowSet kBuiltWindowSets[] = {
    {EWindowSet::Common, false, "common"},
    {EWindowSet::Menu, false, "menu"},
    {EWindowSet::BattleMouse, false, "battle, mouse"},
    {EWindowSet::BattleGamepad, true, "battle, gamepad"},
};
