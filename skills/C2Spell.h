#pragma once
// A skill as one unit (or trap, player) has learned it: its level, cooldown,
// powerups and permanent cast, with a modifier component that can raise its
// level or change its costs. The entity manager creates, registers and deletes
// spells; the caster component lists them.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"
#include "units/components/CComponentOwner.h"

#include <cstdint>

struct C2Skill;
class C2String;
class C2Modifier;
class CHero;
class CSoldier;
struct SDamage;

class C2Spell : public CIDHolder, public CComponentOwner
{
public:
    C2Spell() : C2Spell(nullptr, SIDHolder()) {}
    C2Spell(C2Skill* skill_, const SIDHolder& caster_);
    C2Spell(const C2Spell&) = delete;
    C2Spell& operator=(const C2Spell&) = delete;
    ~C2Spell() override;

    // Spells are stored by their ids only; the spell stores nothing itself.
    void Serialize(C2Archive&) override {}
    // The spell's own modifiers, plus the caster soldier's unless a skill action asks.
    float GetModifierValue(int32_t modifierKind, EProperty property, CIDHolder* other) override;

    // The skill the spell is of.
    const C2Skill* GetSkill() const;
    // The object of the caster (unit, trap, player); null when it is gone.
    CIDHolder* GetCaster() const;
    const SIDHolder& GetCasterHolder() const { return caster; }
    // The stored level when raw, else the level with the spell_level modifiers, never below 0.
    int32_t GetLevel(bool raw = false);
    void AddLevel(int32_t n);
    // The mana cost at a level index; -1 asks for the effective level.
    int32_t GetManaCost(int32_t level = -1);
    // Seconds, with the cooldown modifiers.
    float GetCooldown();
    // The part of the cooldown still to run, 0 when ready.
    float GetCooldownFraction() const;
    void SetCooldown(float total, float left);
    // Starts the cooldown without paying for a cast (a joined client mirrors the host).
    void StartCooldown();
    void SetCooldownPaused(bool paused);
    // Milliseconds of the cooldown still to run; 0 when ready.
    float GetCooldownLeft() const { return cooldownLeft; }
    // Counts the cooldown down and attaches the ready effect once it has run out.
    void Update(float dt);

    // Whether the spell may be cast now (blocked, cooldown, companion, mana, time stop).
    bool CanCast();
    // Pays for a cast (mana, powerups, cooldown); false, with nothing paid, when it cannot.
    bool OnCast();
    // The precast step of a cast: the caster's precast modifiers come on and go off.
    void StartPrecast();
    void FinishPrecast();
    // The attack_rate modifier of a precast modifier action, else an empty one.
    void GetPrecastModifier(C2Modifier& out);

    // A cast at a target holder toward a direction, or at a point.
    bool CreateMagic(const SIDHolder& target, const D3DXVECTOR3& direction);
    bool CreateMagicAt(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);
    // Stops the spell's live casts, removing them from the pool when asked.
    void StopMagics(bool remove);
    // Starts the cast of a learned passive spell; false when there is nothing to do.
    bool ActivatePassive();
    // A lasting spell (aura, buff) is on while it runs.
    bool IsOn() const { return on; }
    // Switches the permanent cast of an on/off skill; false when nothing changes.
    bool SetOn(bool value);

    // Powerups switched on for the next cast, each with its count of uses.
    bool SetPowerup(EPowerupType type, bool value);
    // A switched-on powerup whose value is above 0.
    bool HasChargedPowerup();
    void ResetPowerups();
    void CountPowerupUse(int32_t powerupType);
    // The type's count of uses; -1 when the type is not switched on.
    int32_t GetPowerupCount(int32_t powerupType);
    void SetPowerupCount(int32_t powerupType, int32_t count);
    int32_t GetPowerupCost();
    int32_t GetPowerupRageCost();
    void PayPowerups(CHero* hero);
    const A2Map<EPowerupType, int32_t>& GetPowerups() const { return powerups; }

    // Damage figures of the skill windows: mode 1 the minimum, 2 the maximum.
    float SumActionDamages(A2Array<SDamage>& out, CSoldier* casterSoldier, int32_t attackKind, int32_t mode);
    void GetDamageLists(A2Array<SDamage>& minimum, A2Array<SDamage>& maximum, int32_t attackKind);
    void GetDamageRange(float& minimum, float& maximum, int32_t attackKind);

    // The skill's area extent with the spell's bonus; (0, 0, 0) without an area.
    void GetAreaExtent(D3DXVECTOR3& out);
    // The developer outline of the skill's area at a position and direction (unset
    // ones replaced by the area's own); a small circle without an area.
    void DrawArea(const D3DXVECTOR3& position, const D3DXVECTOR3& direction);

    // The spell's tooltip for its caster at its effective level; the mask
    // takes the section bits of C2Skill::BuildTooltip.
    void BuildTooltip(C2String& out, uint32_t mask);
    // One power-up's name (bit 1) and description (bit 4) at a level.
    void BuildPowerupTooltip(C2String& out, int32_t index, int32_t level, uint32_t mask);
    // One expert tier (0 or 1): name (bit 1), description (bit 4), learn cost
    // (bit 0x400) and the level it needs (bit 0x100).
    void BuildMasteryTooltip(C2String& out, int32_t tier, uint32_t mask);

    C2Skill* skill = nullptr; // not owned
    float cooldownTotal = 0.0f; // ms
    float cooldownLeft = 0.0f;  // ms; 0 = ready
    bool on = false;
    bool learned = false;
    int32_t level = 0; // stored level index, never below 0
    SIDHolder caster;
    bool blocked = false;
    bool cooldownPaused = false;
    A2Array<uint32_t> usedCorpses;
    uint32_t readyEffect = 0; // effect instance on the caster; 0 = none
    A2Map<EPowerupType, int32_t> powerups;
    // The hero put the skill into the second of its first two quick slots.
    bool secondSlot = false;
};
