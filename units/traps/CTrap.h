#pragma once
// A defence the player builds in the lair: an animated actor that owns one
// learned spell per spell entry of its trap type, each with a trigger area
// (units inside set it off) and a guard area (while the player's own hero
// stands inside, it does not fire). Traps fire on the hosting machine only.
#include "foundation/A2Array.h"
#include "world/actors/CAnimActor.h"

#include <cstdint>

class C2Spell;
class C2TrapData;
class CSkillArea;
struct S2ModelInstance;

class CTrap : public CAnimActor
{
public:
    struct STrapSpell
    {
        C2Spell* spell = nullptr;          // deleted through the entity registry
        CSkillArea* triggerArea = nullptr; // owned
        CSkillArea* guardArea = nullptr;   // owned
    };

    // A monster cage for the cage-monster trap type, else a plain trap of the type.
    static CTrap* Create(uint32_t typeId);
    // The cage-monster trap type: HashNameA of "ketrecmonster".
    static uint32_t GetMonsterTrapTypeId();

    explicit CTrap(uint32_t typeId);
    CTrap(const CTrap&) = delete;
    ~CTrap() override;

    // The player whose id the first trigger area holds as its owner.
    CPlayer* GetPlayer() override;

    virtual void OnTriggered();
    virtual bool CanTrigger(STrapSpell& trapSpell);
    virtual bool CanCastSpell(C2Spell* spell);
    // A plain trap has no state of its own.
    virtual void UpdateState(float /*dtMs*/) {}

    void Build(const D3DXVECTOR2& cell, int32_t directionFlag, int32_t ownerId);
    void SetSpellStrength(float bonus);
    void Update(float dtMs);
    void SnapToGround();
    int32_t GetFacingDirection();
    // Records the trap's type, lair cell and facing in the caller's record;
    // nothing without the profile's lair grid.
    void StoreInLair(C2TrapData& data);
    // One frame record of the trap for the render core.
    void FillRenderRecord(S2ModelInstance& record);

    uint32_t GetTrapTypeId() const { return trapTypeId; }
    bool IsUsedUp() const { return usedUp; }
    bool IsArmed() const { return armed; }
    // A disarming skill switches the trap off while it stands in the skill's area.
    void SetArmed(bool on) { armed = on; }
    const A2Array<STrapSpell>& GetSpells() const { return spells; }

protected:
    uint32_t trapTypeId; // the trap type; after Build the type's model id
    bool usedUp = false;
    A2Array<STrapSpell> spells;
    bool armed = true;
};
