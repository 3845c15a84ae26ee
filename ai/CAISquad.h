#pragma once
// A group of soldiers that fight together (holder kind 2). Its members and
// rules join with the AI squads; the entity registry owns the squads.
#include "foundation/CIDHolder.h"

class CAISquad : public CIDHolder
{
public:
    CAISquad() : CIDHolder(EID_AI_SQUAD) {}
    CAISquad(const CAISquad&) = delete;
    CAISquad& operator=(const CAISquad&) = delete;
    ~CAISquad() override = default;
};
