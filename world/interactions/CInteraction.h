#pragma once
// What a world object offers the hero (open a door, talk, trade, pray): the
// abstract base of the interaction kinds. The actor that carries one owns it.
#include "foundation/A2Array.h"
#include "gamedata/keywords/ConditionEnums.h"

#include <cstdint>

class C2Archive;
class C2InteractionData;
class CActor;
class CSoldier;

class CInteraction
{
public:
    CInteraction(EINTERACTION_TYPE kind, float range) : m_Range(range), m_Kind(kind) {}
    CInteraction(const CInteraction&) = default;
    CInteraction& operator=(const CInteraction&) = default;
    virtual ~CInteraction() = default;

    virtual float GetRange() { return m_Range; }
    virtual void SetRange(float range) { m_Range = range; }
    virtual void Interact(CSoldier* user) = 0;
    // The kind as 4 raw bytes, then the range.
    virtual void Serialize(C2Archive& archive);
    // Whether the object may be used now.
    virtual bool IsEnabled();
    // The network rule: whether a use runs where it is asked for.
    virtual bool RunsLocally() { return true; }
    virtual void Preload(A2Array<int32_t>& /*values*/, void* /*data*/) {}
    virtual void RestoreState(const C2InteractionData& /*record*/) {}
    virtual void StoreState(C2InteractionData& /*record*/) {}
    virtual void OnObjectLinked() {}
    virtual void Update(float /*dt*/) {}
    virtual void OnOwnerSet(CActor* /*owner*/) {}

    // Stores the owner, then tells the kind.
    void SetOwner(CActor* owner);
    EINTERACTION_TYPE GetKind() const { return m_Kind; }
    CActor* GetOwner() const { return m_Owner; }

protected:
    float m_Range;
    EINTERACTION_TYPE m_Kind;
    CActor* m_Owner = nullptr; // not owned
};

// A new interaction of a kind that needs no parameter, null for the others.
CInteraction* CreateInteraction(EINTERACTION_TYPE kind);
