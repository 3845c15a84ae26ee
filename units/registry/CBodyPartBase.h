#pragma once
// A separately targetable part of a soldier (holder kind 20): it records the
// owner soldier's id and a body-part kind and answers on the owner's behalf.
#include "foundation/A2Array.h"
#include "world/actors/CActor.h"

#include <cstdint>

class CSoldier;
struct SDamage;

class CBodyPartBase : public CActor
{
public:
    CBodyPartBase(uint32_t ownerId, int32_t bodyPartKind)
        : CActor(EID_BODY_PART), m_OwnerId(ownerId), m_BodyPartKind(bodyPartKind)
    {
    }
    CBodyPartBase(const CBodyPartBase&) = delete;
    ~CBodyPartBase() override = default;

    CSoldier* GetOwnerSoldier();
    bool IsOwnerTargetable();
    void ForwardDamage(CSoldier* attacker, A2Array<SDamage>& damage);
    bool RollOwnerDefense(CSoldier* attacker);

    uint32_t GetOwnerId() const { return m_OwnerId; }
    int32_t GetBodyPartKind() const { return m_BodyPartKind; }

protected:
    uint32_t m_OwnerId;
    int32_t m_BodyPartKind;
};
