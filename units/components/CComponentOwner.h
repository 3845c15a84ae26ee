#pragma once
// Six typed component slots (the slot index is the component kind) and the
// object that contains the owner. Actors, players, artifacts, the world,
// learned spells, live casts and magic dummies each contain one.
#include "units/components/CComponent.h"

#include <cstdint>

class C2Archive;
class CIDHolder;
struct D3DXMATRIX;

class CComponentOwner
{
public:
    CComponentOwner() = default;
    // The copy gets fresh, empty components of the kinds the other owner has.
    CComponentOwner(const CComponentOwner& other);
    CComponentOwner& operator=(const CComponentOwner& other);
    // Gives every component back to its pool.
    virtual ~CComponentOwner();

    // CComponent::Init of every attached component, slot 0 to 5.
    virtual void InitComponents();
    virtual void Serialize(C2Archive& archive);
    // The load half of Serialize, refusing (the load fails) a component whose
    // kind is not in the mask.
    void LoadComponents(C2Archive& archive, uint32_t readableKinds);
    // CComponent::AfterLoad of every attached component, slot 0 to 5.
    virtual void AfterLoad();
    // Where effects attached to this owner are placed: identity here, 0.
    virtual int32_t GetWorldMatrix(D3DXMATRIX* out, bool rotate, bool scale, int32_t bone);

    CComponent* GetComponent(int32_t kind) const;
    bool HasComponent(int32_t kind) const { return GetComponent(kind) != nullptr; }
    // The slot's component, else a new one from the kind's pool attached here;
    // null while that pool cannot hand one out.
    CComponent* CreateComponent(int32_t kind);
    // False, with nothing changed, when the slot is taken.
    bool AttachComponent(int32_t kind, CComponent* component);
    // Empties the slot and returns the component, told that it has no owner.
    CComponent* DetachComponent(int32_t kind);
    // Detaches the component and gives it back to its pool.
    void DestroyComponent(int32_t kind);
    bool UpdateComponent(int32_t kind, float dt, int32_t& status);
    bool UpdateComponents(float dt, int32_t& failedKind, int32_t& status);

    CIDHolder* GetOwningObject() const { return owningObject; }
    void SetOwningObject(CIDHolder* object) { owningObject = object; }

protected:
    CComponent* slots[kComponentKindCount] = {};
    CIDHolder* owningObject = nullptr; // not owned
};
