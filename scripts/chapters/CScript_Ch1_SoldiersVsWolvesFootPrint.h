#pragma once
// The musketeers against the werewolves on the footprint trail: set off only
// by the story data "labnyomharc"; the werewolves burst out of hiding; no
// volleys.
#include "scripts/chapters/SoldiersVsWolvesScene.h"

class CScript_Ch1_SoldiersVsWolvesFootPrint : public CSoldiersVsWolvesScene
{
public:
    static const SWolvesSceneSetup kSetup;

    CScript_Ch1_SoldiersVsWolvesFootPrint() : CSoldiersVsWolvesScene(kSetup) {}
    ESCRIPTTYPEID GetTypeId() override { return SCRIPTTYPE_BATTLE_CH1_SOLDIERS_VS_WOLVES_FOOTPRINT; }
};
