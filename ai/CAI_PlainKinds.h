#pragma once
// The AI kinds that behave exactly as the base: each exists so that its AI
// type number has a class of its own (the type travels in the game state).
#include "ai/CSoldierAIBase.h"

class CAI_Tankenstein : public CSoldierAIBase
{
public:
    explicit CAI_Tankenstein(CSoldier* unit) : CSoldierAIBase(unit) {}
};

class CAI_Frog_charge : public CSoldierAIBase
{
public:
    explicit CAI_Frog_charge(CSoldier* unit) : CSoldierAIBase(unit) {}
};

class CAI_Frog_cannon : public CSoldierAIBase
{
public:
    explicit CAI_Frog_cannon(CSoldier* unit) : CSoldierAIBase(unit) {}
};

class CAI_ChimneySweep : public CSoldierAIBase
{
public:
    explicit CAI_ChimneySweep(CSoldier* unit) : CSoldierAIBase(unit) {}
};
