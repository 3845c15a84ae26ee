#pragma once
// The list of the buffs and debuffs running on the local player's hero, as the
// battle's active-spells window shows them; the battle core owns it. On the
// machine that hosts the game it also forwards each change to the user who
// owns the hero, and lists the conditional buffs of every user's hero while
// their conditions hold.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"

#include <cstdint>

class C2CharacterActiveBuffs;
class CHero;

class CActiveSpellsManager
{
public:
    // One entry of the list.
    struct SActiveSpell
    {
        uint32_t skillId = 0;
        float remainingTime = 0.0f; // ms, never below 0
        float totalTime = 0.0f;     // ms
        int32_t level = 0;
        SIDHolder source; // who cast it
        bool positive = false;
    };
    using CSpellMap = A2Map<SIDHolder, SActiveSpell>;

    // Both maps empty; the list's own identity is a new holder of kind 5.
    CActiveSpellsManager();
    CActiveSpellsManager(const CActiveSpellsManager&) = delete;
    CActiveSpellsManager& operator=(const CActiveSpellsManager&) = delete;
    virtual ~CActiveSpellsManager() = default;

    // Files an entry under its cause's key for a hero (other units and
    // companions have none); the host refuses causes it cannot find and tells
    // the user who owns the hero.
    void AddSpell(const SIDHolder& key, CIDHolder* soldier, const SActiveSpell& entry);
    // Takes the entry of a key off the hero's list; localOnly: the hero's user
    // is not told.
    void RemoveSpell(const SIDHolder& key, CIDHolder* soldier, bool localOnly);
    // Counts the local entries down (dt in ms); on the host, lists and drops
    // the conditional buffs of the users' heroes.
    void Update(float dt);
    // A game state reset from the network: the conditional entries and the
    // local entries of live casts go, the host lists the conditional ones again.
    void Clear();
    // Leaving a level: every local entry goes, whatever its key.
    void Unload();
    // The entries to show: the local ones, then the host's conditional ones of
    // the local hero.
    void CollectAll(A2Array<SActiveSpell>& out) const;

    // The running buffs of active skills of the local hero, for its save.
    void CollectActiveBuffs(CHero* hero, A2Array<C2CharacterActiveBuffs>& out) const;
    // Casts the saved buffs on the hero again, each to run for what it had left.
    void RestoreActiveBuffs(CHero* hero, const A2Array<C2CharacterActiveBuffs>& buffs);

    // The key of the fury state's entry.
    const SIDHolder& GetSelfKey() const { return selfKey; }
    const CSpellMap& GetLocalSpells() const { return localSpells; }
    const A2Map<uint32_t, CSpellMap>& GetHeroSpells() const { return heroSpells; }

private:
    CSpellMap localSpells;
    A2Map<uint32_t, CSpellMap> heroSpells; // by hero id, kept by the host
    CIDHolder selfKey;
};
