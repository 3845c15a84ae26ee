#pragma once
// The owner's property modifiers, each remembering the object that created it
// so that the source can take back exactly its own. Changes are announced to
// the windows (game event 23) and, for those other machines cannot derive,
// sent by the realm master.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "skills/C2Modifier.h"
#include "units/components/CComponent.h"

class C2String;

class CComponent_Modifier : public CComponent
{
public:
    CComponent_Modifier() { type = COMPONENT_MODIFIER; }
    int32_t Update(float) override { return 0; }
    // Its Update does nothing: the pool's walk passes over it.
    void OnTakenFromPool() override { SetIdle(true); }
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    // int32 count, then the modifiers; loading replaces the whole list.
    void Serialize(C2Archive& archive) override;
    void OnReturnedToPool() override;

    // Adds a copy with the given source; false when the owner has no object
    // or the modifier's preconditions fail for it.
    bool AddModifier(const SIDHolder& source, const C2Modifier& modifier);
    void RemoveModifiersOfSource(const SIDHolder& source);
    // Kind 30 removes every modifier.
    void RemoveModifiersOfSourceKind(int32_t kind);
    // Copies, in list order; kind 30 gives all.
    A2Array<C2Modifier> GetModifiersBySourceKind(int32_t kind) const;
    bool HasModifier(const C2Modifier& modifier) const;
    void Clear();
    // A developer text: per property, each value with its group and source.
    void DescribeModifiers(C2String& out) const;

    const A2Array<C2Modifier>& GetModifiers() const { return modifiers; }

private:
    A2Array<C2Modifier> modifiers;
};

// Changes with every change of any modifier list (never 0), so that a reader
// may keep sums read from the lists for as long as it stays the same.
uint64_t GetModifierListsVersion();

// While raised, modifier changes are neither sent nor announced (windows
// preview statistics this way). Game thread only.
void ModifierSyncSuspend();
void ModifierSyncResume();
int32_t GetModifierSyncSuspendCount();
