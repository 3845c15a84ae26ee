#pragma once
// The base of the six component kinds that objects of a battle carry in the
// slots of their CComponentOwner. Components live in one pool per kind and are
// handed out and taken back, never allocated one by one.
#include <cstdint>

class C2Archive;
class CComponentOwner;
class CComponentPool;

// The kind of a component and the index of its slot in the owner.
enum EComponentType : int32_t
{
    COMPONENT_SOLDIER_HERO = 0,
    COMPONENT_MODIFIER = 1,
    COMPONENT_CASTER = 2,
    COMPONENT_EFFECT = 3,
    COMPONENT_ACTION = 4,
    COMPONENT_LOOT = 5,
    COMPONENT_NONE = 6,
};

inline constexpr int32_t kComponentKindCount = 6;

class CComponent
{
public:
    CComponent() = default;
    CComponent(const CComponent&) = delete;
    CComponent& operator=(const CComponent&) = delete;
    virtual ~CComponent() = default;

    // The pool hands the component out.
    virtual void OnTakenFromPool() {}
    virtual void Init() {}
    // Per-frame work; dt in milliseconds; a negative result is a failure.
    virtual int32_t Update(float dt) = 0;
    // Told before the owner pointer changes; kinds that keep data drop it when
    // the new owner is null.
    virtual void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) = 0;
    virtual void Serialize(C2Archive& /*archive*/) {}
    // Every component, after its owner was loaded.
    virtual void AfterLoad() {}
    // The component goes back to its pool.
    virtual void OnReturnedToPool() {}

    EComponentType GetType() const { return static_cast<EComponentType>(type); }
    CComponentOwner* GetOwner() const { return owner; }
    // Tells the component, then stores the new owner.
    void SetOwner(CComponentOwner* newOwner);

    // Where the pool that handed the component out keeps it (set by the pool).
    void SetPoolPlace(CComponentPool* from, int32_t index)
    {
        pool = from;
        poolIndex = index;
    }

protected:
    // An idle component's Update would do nothing: the pool's frame walk
    // passes over it without reading it (most soldiers of a level sleep, and
    // their components have nothing to do). A kind marks itself idle only
    // where it knows Update is empty, and busy again with any work it takes.
    void SetIdle(bool idle);

    int32_t type = COMPONENT_NONE;
    CComponentOwner* owner = nullptr; // not owned; null while free in the pool
    CComponentPool* pool = nullptr;   // not owned; null for one no pool handed out
    int32_t poolIndex = -1;
};
