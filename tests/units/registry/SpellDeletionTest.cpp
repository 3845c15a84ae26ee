// A spell freed while casts of it still run: a trap deleted or removed
// through the lair grid, a caster component returned to its pool. The casts
// let go of the spell and run on to their own end.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CMagicPool.h"
#include "tests/foundation/TempFolder.h"
#include "tests/skills/SkillRuntimeSupport.h"
#include "tests/support/BattleFixture.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
// This is both the grid's cell width and the scale of the lair. The cell below is registered as a
// trap slot in the map data and later handed to BuildTrap, so both uses must name the same cell.
constexpr float kSpellCell = 50.0f;
const CLairTrapGrid::Cell kSpellTrapCell(10, 10);

// A lair on the realm master: one trap type whose skill lasts 30 s and whose
// one action is locked behind a bit the spell unlocks.
struct SSpellDeletionWorld
{
    // Builds in dependency order: trap types, then the profile with its game state, then the map
    // with its one slot, and only then the grid, which loads from that state. The players and the
    // realm master role come last, before any step runs.
    explicit SSpellDeletionWorld(bool stopsAtCasterDeath)
    {
        // The skill name must equal the one given to AddSampleSkill below, since that name is the
        // only link between the trap type and the skill. The type is later looked up as "spikes"
        // in lower case.
        folder.WriteFile("traps.cfg", "A\n{\nName=Spikes\nSkillCount=1\nSkill[0].SkillName=lastingbolt\n"
                                      "Skill[0].ActivateRangeForward=3\nSkill[0].ActivateRangeLeft=1\n"
                                      "Skill[0].ActivateRangeRight=1\n}\n");
        auto* types = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
        types->Load();
        fight.Core()->SetTrapPropertiesMap(types);
        profile = new CCharacterProfile();
        fight.Core()->SetProfile(profile);
        auto* state = new C2GameStateData();
        state->lair.generators.slots[0].built = true;
        profile->SetGameState(state);
        C2MapData lair;
        lair.trapnetSegmentWidth = kSpellCell;
        C2TrapSlotData slot;
        slot.position = SMapCell{kSpellTrapCell.first, kSpellTrapCell.second};
        // BuildTrap is called with the same value 4, so the trap is placed in a direction that the
        // slot lists.
        slot.directions = 4;
        lair.trapslots[HashName(u"spikes")].Add(slot);
        fight.Battle()->SetMapDescription(&lair);
        profile->LairTrapGrid->LoadFrom(*state);

        auto* action = new CRecordingAction();
        action->lockId = 1;
        // The lambda keeps a pointer to this world, so the world must stay where it was built for
        // as long as the skill can run.
        action->onApply = [this](SActionContext&) { ++applied; };
        skill = fight.AddSampleSkill(u"lastingbolt", CAST_TARGET_SOLDIER, ETargetSide(2), action);
        skill->durations.Add(30); // seconds
        skill->canStopAtCasterDeath = stopsAtCasterDeath;
        skill->cooldowns.Add(60.0f);
        own = fight.AddPlayer();
        foe = fight.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        fight.SetLocalPlayer(own);
        fight.SetHumanPlayer(own);
        fight.BecomeRealmMaster({1});
    }

    // A trap built by the grid, an enemy in its trigger area, one trap frame.
    void TrapCasts()
    {
        // A failed ASSERT leaves only this helper, not the test, so the table loop would still go
        // on to its checks.
        ASSERT_TRUE(profile->LairTrapGrid->BuildTrap(HashName(u"spikes"), kSpellTrapCell, 4, true));
        ASSERT_EQ(profile->LairTrapGrid->GetTrapCells().GetCount(), 1);
        // The id is kept instead of the pointer because later steps delete the trap and must still
        // be able to name it, also as the caster in SIDHolder.
        trapId = profile->LairTrapGrid->GetTrapCells().begin()->first;
        CTrap* trap = fight.Entities()->GetTrap(trapId);
        ASSERT_NE(trap, nullptr);
        ASSERT_EQ(trap->GetSpells().GetCount(), 1);
        // The unlock has to come before the frame that casts, so that the action is open from the
        // start of the cast.
        Unlock(trap->GetSpells()[0].spell);
        const D3DXVECTOR3& at = trap->GetPosition();
        fight.AddSoldier(foe, D3DXVECTOR3(at.x, at.y + 120.0f, 0.0f));
        // This single trap frame starts the cast. Run later advances only the magic pool, so the
        // trap gets no further frame in which to cast again.
        trap->Update(100.0f);
    }

    // A soldier that learned the skill casts it at an enemy.
    void SoldierCasts()
    {
        caster = fight.AddSoldier(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        CSoldier* enemy = fight.AddSoldier(foe, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        // The spell belongs to what the soldier learned, so deleting the soldier in a later step
        // frees it while the cast goes on.
        C2Spell* spell = fight.Learn(caster, skill);
        ASSERT_NE(spell, nullptr);
        Unlock(spell);
        fight.Magics()->CreateMagicAtTarget(spell, SIDHolder(enemy), D3DXVECTOR3(1.0f, 0.0f, 0.0f), nullptr);
    }

    // The value 1 matches the action's lockId of 1. The modifier sits on the spell itself, so the
    // unlock lasts no longer than the spell does.
    static void Unlock(C2Spell* spell)
    {
        AddTestModifier(spell, MODIFIER_PRIORITY_BASE_FIX, PROPERTY_UNLOCKED_ACTIONS, 1.0f);
    }

    // Advances in whole frames of 1000 ms, so Run(28) makes 28 updates and not one long one.
    void Run(int32_t seconds)
    {
        for (int32_t i = 0; i < seconds; ++i)
            fight.Magics()->Update(1000.0f);
    }

    // The qualified call counts the entries of the pool's map base. A stopped cast still counts
    // until the next pool update takes it out.
    int32_t Casts() const { return static_cast<int32_t>(fight.Magics()->A2Map<unsigned long, C2Magic*>::GetCount()); }

    // Every action of every live cast names a spell the registry still holds, or none.
    bool NoCastNamesAFreedSpell() const
    {
        // Collects addresses only. A spell pointer held by an action is compared with this set and
        // never dereferenced, so the check works even when the pointer is stale.
        std::set<const C2Spell*> live;
        for (const auto& entry : fight.Entities()->m_Spells)
            live.insert(entry.second);
        for (const auto& entry : *fight.Magics())
            for (const C2SkillAction* each : entry.second->actions)
                if (each->spell != nullptr && live.count(each->spell) == 0)
                    return false;
        return true;
    }

    TempFolder folder;
    CBattleFixture fight;
    CCharacterProfile* profile = nullptr; // the main core's
    int32_t applied = 0;                  // runs of the locked action in any cast
    C2Skill* skill = nullptr;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CSoldier* caster = nullptr;
    uint32_t trapId = 0;
};

// One row of a scenario: the action to perform, and the cast count that must hold right after it.
struct SSpellDeletionStep
{
    const char* what;
    std::function<void(SSpellDeletionWorld&)> act;
    int32_t casts; // live casts after the step
};
} // namespace

// Each case plays its steps in order on one world, and both checks run after every step. They
// therefore cover the state before the spell is freed, right after it, and at the end of the cast.
TEST(SpellDeletion, CastsLetGoOfAFreedSpellAndRunToTheirEnd)
{
    using World = SSpellDeletionWorld;
    struct Case
    {
        const char* name;
        bool stopsAtCasterDeath;
        std::vector<SSpellDeletionStep> steps;
    };
    // The unstopped cases run 1 + 28 = 29 s with the cast alive, then 2 s more to 31 s, past the
    // 30 s duration, where it must be gone. That the count stays 1 right after the deletion shows
    // that freeing the spell does not end the cast. In the stopped case the count is also still 1
    // after the stop, and drops to 0 only with the next frame, long before the 30 s.
    const Case cases[] = {
        {"trap deleted, the cast not stopped",
         false,
         {{"the trap casts", [](World& w) { w.TrapCasts(); }, 1},
          {"a frame", [](World& w) { w.Run(1); }, 1},
          {"the trap is deleted", [](World& w) { w.fight.Entities()->DeleteTrap(w.trapId); }, 1},
          {"to 29 s", [](World& w) { w.Run(28); }, 1},
          {"past 30 s", [](World& w) { w.Run(2); }, 0}}},
        {"trap deleted, the cast stopped as at its caster's death",
         true,
         {{"the trap casts", [](World& w) { w.TrapCasts(); }, 1},
          {"a frame", [](World& w) { w.Run(1); }, 1},
          {"the caster's casts stop",
           [](World& w) { w.fight.Magics()->StopMagicsOfCaster(SIDHolder(EID_TRAP, w.trapId)); }, 1},
          {"the trap is deleted", [](World& w) { w.fight.Entities()->DeleteTrap(w.trapId); }, 1},
          {"a frame ends the stopped cast", [](World& w) { w.Run(1); }, 0}}},
        {"trap removed through the lair grid",
         false,
         {{"the trap casts", [](World& w) { w.TrapCasts(); }, 1},
          {"a frame", [](World& w) { w.Run(1); }, 1},
          {"the grid removes it",
           [](World& w) { ASSERT_TRUE(w.profile->LairTrapGrid->DestroyTrap(w.trapId, false, false)); }, 1},
          {"to 29 s", [](World& w) { w.Run(28); }, 1},
          {"past 30 s", [](World& w) { w.Run(2); }, 0}}},
        {"caster component returned to its pool",
         false,
         {{"a soldier casts", [](World& w) { w.SoldierCasts(); }, 1},
          {"a frame", [](World& w) { w.Run(1); }, 1},
          {"the soldier is deleted", [](World& w) { w.fight.Entities()->DeleteSoldier(w.caster); }, 1},
          {"to 29 s", [](World& w) { w.Run(28); }, 1},
          {"past 30 s", [](World& w) { w.Run(2); }, 0}}},
    };
    for (const Case& c : cases)
    {
        // A fresh world for each case, so the casts, ids and the applied counter start from zero.
        SSpellDeletionWorld world(c.stopsAtCasterDeath);
        for (const SSpellDeletionStep& step : c.steps)
        {
            step.act(world);
            EXPECT_TRUE(world.NoCastNamesAFreedSpell()) << c.name << ": " << step.what;
            EXPECT_EQ(world.Casts(), step.casts) << c.name << ": " << step.what;
        }
        // Without this, a case could pass with the action locked throughout, and the cast would
        // never have used its spell.
        EXPECT_GT(world.applied, 0) << c.name << ": the locked action ran while its spell stood";
    }
}
