#pragma once
// The live casts of the battle, by id: the pool creates each cast, owns it,
// runs its update once per frame and deletes it when the update reports its
// end. Beside the ids it counts casts per count type and lists them per skill
// for the AI. The frame's walk goes over a flat list in creation order.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/SkillEnums.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class C2Magic;
class C2Spell;
struct SActionContext;

class CMagicPool : public A2Map<unsigned long, C2Magic*>
{
public:
    // Casts made by casts during one walk are updated in the same walk down
    // to this many generations; deeper ones wait for the next frame.
    static constexpr int32_t kMaxGenerationsPerWalk = 8;

    CMagicPool() = default;
    CMagicPool(const CMagicPool&) = delete;
    CMagicPool& operator=(const CMagicPool&) = delete;
    // Deletes what is left (a pool destroyed without Clear leaked its casts).
    ~CMagicPool() override;

    // Null when the spell is null.
    C2Magic* CreateMagic(C2Spell* spell, const SIDHolder& target, const D3DXVECTOR3& position,
                         const D3DXVECTOR3& direction, const SActionContext* parent);
    C2Magic* CreateMagicAtTarget(C2Spell* spell, const SIDHolder& target, const D3DXVECTOR3& direction,
                                 const SActionContext* parent);
    C2Magic* CreateMagicAtPosition(C2Spell* spell, const D3DXVECTOR3& position, const D3DXVECTOR3& direction,
                                   const SActionContext* parent);

    // The live cast of an id, null when it has ended.
    C2Magic* Find(uint32_t id) const;
    // The first cast of the caster and skill that is not stopped.
    C2Magic* FindMagic(const SIDHolder& caster, uint32_t skillId) const;
    // The first cast of the skill, in any state.
    C2Magic* FindMagicOfSkill(uint32_t skillId) const;
    // The number of live casts, and of those of a count type.
    using A2Map<unsigned long, C2Magic*>::GetCount;
    int32_t GetCount(ESkillCountType type) const;
    int32_t CountMagicsOfSkill(uint32_t skillId) const;
    void GetMagicsOfSkill(uint32_t skillId, A2Array<C2Magic*>& out) const;
    void GetMagicsOnTarget(const SIDHolder& target, A2Array<C2Magic*>& out) const;
    bool IsPointInMagicArea(const D3DXVECTOR2& point) const;

    void Update(float frameTimeMs);
    void StopMagicsOfSpell(uint32_t spellId);
    // Stopped, run once with 0 and erased; during a walk the walk erases them.
    void RemoveMagicsOfSpell(uint32_t spellId);
    // The spell is about to be freed: its casts' actions let go of it.
    void DetachSpellFromMagics(uint32_t spellId);
    void StopMagicsOfCaster(const SIDHolder& caster);
    void StopMagicsOnTarget(const SIDHolder& target);
    void InterruptMagicsOfCaster(const SIDHolder& caster);
    // The soldier forms (the unit code names its soldiers by id).
    void StopMagicsOfCaster(uint32_t soldierId) { StopMagicsOfCaster(SIDHolder(EID_SOLDIER, soldierId)); }
    void StopMagicsOnTarget(uint32_t soldierId) { StopMagicsOnTarget(SIDHolder(EID_SOLDIER, soldierId)); }
    void InterruptMagicsOfCaster(uint32_t soldierId) { InterruptMagicsOfCaster(SIDHolder(EID_SOLDIER, soldierId)); }
    // Interrupts the interruptible casts aimed at a unit.
    void InterruptMagicsOnTarget(uint32_t soldierId);
    // Deletes every cast and empties the indexes.
    void Clear();
    // The developer view: every cast, then the trigger areas of every trap.
    void DrawDebug();

private:
    // Takes the cast at a place of the live list out of the indexes and
    // deletes it; inside the walk its place is only emptied (the walk closes
    // the gaps at its end).
    void EraseMagicAt(size_t index);

    // Every live cast once, in creation order (the id index keeps one cast per
    // id); empty places only during the walk.
    std::vector<C2Magic*> live;
    // Beside each place of the live list, the generation of its cast within
    // the running walk (casts made by casts): kept here, not in the casts, so
    // that the walk reads and resets it without touching a cast it skips.
    std::vector<int32_t> liveGenerations;
    A2Map<ESkillCountType, int32_t> counts;
    A2Map<unsigned long, A2Array<C2Magic*>> magicsBySkill;
    bool walking = false;
    int32_t walkGeneration = 0; // the generation of the cast being updated
    // Casts marked for erasure during the running walk; without any, the walk
    // ends without a second pass over every cast.
    int32_t walkMarks = 0;
    int32_t walkHoles = 0; // places the running walk emptied
};
