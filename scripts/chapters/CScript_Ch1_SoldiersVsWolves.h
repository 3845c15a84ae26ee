#pragma once
// The musketeers against the werewolves at the first place: set off by the
// story data "sorfalharc" or a hit on any frozen unit; two volleys.
#include "scripts/chapters/SoldiersVsWolvesScene.h"

class CScript_Ch1_SoldiersVsWolves : public CSoldiersVsWolvesScene
{
public:
    static const SWolvesSceneSetup kSetup;

    CScript_Ch1_SoldiersVsWolves() : CSoldiersVsWolvesScene(kSetup) {}
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES; }
};
