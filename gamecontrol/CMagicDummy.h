#pragma once
// The light entity that carries a live spell's effects for the realm (holder
// kind 8). Its state and replication join with the magic dummies.
#include "foundation/CIDHolder.h"
#include "units/components/CComponentOwner.h"

class CMagicDummy : public CIDHolder, public CComponentOwner
{
public:
    CMagicDummy() : CIDHolder(EID_MAGIC) { owningObject = this; }
    CMagicDummy(const CMagicDummy&) = delete;
    CMagicDummy& operator=(const CMagicDummy&) = delete;
    ~CMagicDummy() override = default;

    // Where the dummy stands; its motion joins with the magic dummies.
    void SetPosition(const D3DXVECTOR3& position) { m_Position = position; }
    const D3DXVECTOR3& GetPosition() override { return m_Position; }

private:
    D3DXVECTOR3 m_Position{3.4028235e38f, 0.0f, 0.0f};
};
