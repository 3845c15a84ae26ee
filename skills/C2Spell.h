#pragma once
// A skill that a unit (or a trap, a player) has learned: its level, cooldown,
// powerups and live casts. The spell's rules join with the learned spells;
// here it is a holder of kind 17 with its component owner.
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"
#include "units/components/CComponentOwner.h"

struct C2Skill;

class C2Spell : public CIDHolder, public CComponentOwner
{
public:
    C2Spell() : CIDHolder(EID_SPELL) { owningObject = this; }
    C2Spell(const C2Spell&) = delete;
    C2Spell& operator=(const C2Spell&) = delete;
    ~C2Spell() override = default;

    // The skill the spell is of.
    const C2Skill* GetSkill() const;
    // The unit (or trap, player) that learned the spell.
    CIDHolder* GetCaster() const;
    // Stops the spell's live casts, removing them from the pool when asked.
    void StopMagics(bool remove);
    // Starts the cast of a passive spell.
    void ActivatePassive();
    // Pays for a cast (cooldown, mana); false when it cannot be paid.
    bool OnCast();
    // A cast at a target holder, or at a point toward a direction.
    void CreateMagic(const SIDHolder& target, const D3DXVECTOR3& position);
    void CreateMagicAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
    // A lasting spell (aura, buff) is on while it runs.
    bool IsOn() const { return m_On; }
    void SetOn(bool on) { m_On = on; }
    // Whether the spell may be cast now (level, cooldown, costs, the caster's state).
    bool CanCast();
    // The precast step of a cast: the caster's precast modifiers come on and go off.
    void StartPrecast();
    void FinishPrecast();
    // A switched-on powerup whose value is above 0.
    bool HasChargedPowerup();
    // Starts the cooldown without paying for a cast (a joined client mirrors the host).
    void StartCooldown();
    // Milliseconds of the cooldown still to run; 0 when ready.
    float GetCooldownLeft() const;
    // The skill's area extent with the spell's bonus; (0, 0, 0) without an area.
    void GetAreaExtent(D3DXVECTOR3& out);
    // The powerup counts of a cast: all back to 0, and one more use of a type.
    void ResetPowerups();
    void CountPowerupUse(int32_t powerupType);
    // The type's count of uses; -1 when the type is not switched on.
    int32_t GetPowerupCount(int32_t powerupType);

private:
    bool m_On = false;
};
