#pragma once
// A group of soldiers that fight together (holder kind 2). The entity
// registry owns the squads, names them and adds their members; the squad's
// rules join with the AI squads.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CIDHolder.h"

#include <cstdint>

class CAISquad : public CIDHolder
{
public:
    CAISquad() : CIDHolder(EID_AI_SQUAD) {}
    CAISquad(const CAISquad&) = delete;
    CAISquad& operator=(const CAISquad&) = delete;
    ~CAISquad() override = default;

    // One frame of the squad's AI, dt in seconds.
    void Update(float dt);
    // Adds the soldier's id once.
    void AddSoldier(uint32_t soldierId);
    // Takes a living member that has an AI out of the squad and clears its squad id.
    void RemoveSoldier(uint32_t soldierId);

    const A2Array<uint32_t>& GetMembers() const { return m_Members; }
    const C2String& GetName() const { return m_Name; }
    void SetName(const C2String& name) { m_Name = name; }

protected:
    A2Array<uint32_t> m_Members; // soldier ids
    int32_t m_Mode = 1;
    float m_Range = 1000.0f;
    int32_t m_State = 0;
    C2String m_Name;
    A2Map<uint32_t, int32_t> m_Targets;
};
