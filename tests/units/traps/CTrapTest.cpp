// Lair traps in a battle: who stops them, how often they fire, that only the
// host fires them, the damage they are given and the monster cage's cycle.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/S2ModelInstance.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/CMagicPool.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/animation/CAnimEventInfoKetrecState.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CMonsterTrap.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// Triggers reach 3 cells ahead and 1 to each side; guards 1 cell around.
constexpr const char* kTrapTypes =
    "A\n{\nName=Spikes\nSkillCount=1\nSkill[0].SkillName=trapbolt\nSkill[0].SkillOrient=0;1\n"
    "Skill[0].ActivateRangeForward=3\nSkill[0].ActivateRangeLeft=1\nSkill[0].ActivateRangeRight=1\n"
    "Skill[0].DeActivateRangeForward=1\nSkill[0].DeActivateRangeBackward=1\nSkill[0].DeActivateRangeLeft=1\n"
    "Skill[0].DeActivateRangeRight=1\n}\n"
    "B\n{\nName=Mine\nAktivalhato_eVagy=no\nSkillCount=1\nSkill[0].SkillName=trapbolt\n"
    "Skill[0].ActivateRangeForward=3\nSkill[0].ActivateRangeLeft=1\nSkill[0].ActivateRangeRight=1\n}\n"
    "C\n{\nName=KetrecMonster\nSkillCount=1\nSkill[0].SkillName=trapbolt\n"
    "Skill[0].ActivateRangeForward=3\nSkill[0].ActivateRangeLeft=1\nSkill[0].ActivateRangeRight=1\n}\n";

// The constructor gives this to the map as its segment width, so the cell ranges in kTrapTypes
// become lengths: 3 cells are 150, 1 cell to each side makes a width of 100.
constexpr float kCell = 50.0f;
const D3DXVECTOR2 kTrapAt(500.0f, 500.0f);
// The trigger area runs from y = 500 to 650, the guard area from 425 to 575. A unit at 620 is in
// the first alone, one at 460 in the second alone, so tests can fill them separately.
const D3DXVECTOR3 kInTrigger(500.0f, 620.0f, 0.0f); // ahead of a trap facing +y
const D3DXVECTOR3 kInGuard(500.0f, 460.0f, 0.0f);   // behind it, out of the trigger area

struct STrapBattle
{
    // Without host the battle never becomes realm master and plays the part of a client. The
    // difficulty goes into the game state, where the damage bonus test needs a 2.
    STrapBattle(bool host = true, int32_t difficulty = 1)
    {
        // The types are loaded from a real file, so it must be written before Load and the map
        // handed to the core before a trap is built.
        folder.WriteFile("traps.cfg", kTrapTypes);
        auto* types = new CTrapPropertiesMap(folder.GamePath(u"traps.cfg"));
        types->Load();
        fight.Core()->SetTrapPropertiesMap(types);
        unitTypes.Attach(fight);
        unitTypes.Add(u"ketrecleny");

        profile = new CCharacterProfile();
        fight.Core()->SetProfile(profile);
        auto* state = new C2GameStateData();
        state->difficulty = difficulty;
        profile->SetGameState(state);
        C2MapData lair;
        lair.trapnetSegmentWidth = kCell;
        fight.Battle()->SetMapDescription(&lair);
        profile->LairTrapGrid->LoadFrom(*state);

        // The name has to match the SkillName entries in kTrapTypes, since that is how a built
        // trap comes by its spell.
        skill = fight.AddSampleSkill(u"trapbolt", CAST_TARGET_SOLDIER, ETargetSide(2), nullptr);
        skill->cooldowns.Add(2.0f);
        own = fight.AddPlayer();
        foe = fight.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        fight.SetLocalPlayer(own);
        fight.SetHumanPlayer(own);
        if (host)
            fight.BecomeRealmMaster({1});
    }

    // The type name is put in lower case before hashing, so a test may write it as the file does.
    // Tests that call CreateTrap themselves pass names already in lower case.
    CTrap* Build(const char16_t* type)
    {
        CTrap* trap = fight.Entities()->CreateTrap(HashName(C2String(type).ToLower().GetBuffer()));
        // Direction 4 faces +y and 2 faces +x. The trap belongs to own, which makes foe's units
        // its intruders.
        trap->Build(kTrapAt, 4, static_cast<int32_t>(own->id));
        return trap;
    }

    // This counts the spells now in the magic pool, not a history of casts. It serves as a running
    // total because Run updates the trap alone, so a cast spell stays in the pool between checks.
    int32_t Casts() const { return static_cast<int32_t>(fight.Magics()->A2Map<unsigned long, C2Magic*>::GetCount()); }

    // Frames of the traps alone, ms each.
    void Run(CTrap* trap, int32_t frames, float ms = 100.0f)
    {
        for (int32_t i = 0; i < frames; ++i)
            trap->Update(ms);
    }

    CTestUnitTypes unitTypes; // outlives the battle, whose units point into it
    CBattleFixture fight;
    TempFolder folder;
    CCharacterProfile* profile = nullptr; // the main core's
    C2Skill* skill = nullptr;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
};
} // namespace

TEST(CTrap, BuildPlacesTheAreasInCellsAroundTheFacing)
{
    STrapBattle lair;
    CTrap* trap = lair.Build(u"Spikes");
    ASSERT_EQ(trap->GetSpells().GetCount(), 1);
    const CTrap::STrapSpell& entry = trap->GetSpells()[0];
    ASSERT_NE(entry.spell, nullptr);
    EXPECT_EQ(entry.spell->GetSkill(), lair.skill);
    EXPECT_EQ(trap->GetFacingDirection(), 4);
    EXPECT_EQ(trap->GetPlayer(), lair.own);
    const auto* trigger = static_cast<const CRectArea*>(entry.triggerArea);
    EXPECT_FLOAT_EQ(trigger->position.x, 500.0f);
    // The area starts at the trap and reaches 150 ahead, so its centre lies half of that further
    // on: 500 + 75 = 575.
    EXPECT_FLOAT_EQ(trigger->position.y, 575.0f);
    EXPECT_EQ(trigger->width, 100);
    EXPECT_EQ(trigger->height, 150);
    const auto* guard = static_cast<const CRectArea*>(entry.guardArea);
    // The guard area is centred on the trap instead of lying ahead of it, so it covers ground
    // behind the trap too.
    EXPECT_FLOAT_EQ(guard->position.y, 500.0f);
    EXPECT_EQ(guard->width, 100);
    EXPECT_EQ(guard->height, 150) << "the guard's depth is the trigger's";

    // A second Build on the same trap must not add its spells again, or the trap would fire twice.
    trap->Build(kTrapAt, 4, 0);
    EXPECT_EQ(trap->GetSpells().GetCount(), 1) << "built once";

    // Facing +x the trigger area reaches 3 cells along x, 1 to each side along y.
    CTrap* east = lair.fight.Entities()->CreateTrap(HashName(u"spikes"));
    east->Build(kTrapAt, 2, static_cast<int32_t>(lair.own->id));
    EXPECT_EQ(east->GetFacingDirection(), 2);
    const CSkillArea* eastTrigger = east->GetSpells()[0].triggerArea;
    // Facing +x the area spans x from 500 to 650 and y from 450 to 550. The first point is inside,
    // the second would be inside had the area not turned with the trap, and the third lies behind
    // it.
    EXPECT_TRUE(eastTrigger->IsInside(D3DXVECTOR2(640.0f, 540.0f)));
    EXPECT_FALSE(eastTrigger->IsInside(D3DXVECTOR2(500.0f, 620.0f)));
    EXPECT_FALSE(eastTrigger->IsInside(D3DXVECTOR2(460.0f, 500.0f)));
    // An unknown type still yields a trap object; Build then leaves it without spells instead of
    // failing.
    CTrap* unknown = lair.fight.Entities()->CreateTrap(HashName(u"nosuchtrap"));
    unknown->Build(kTrapAt, 4, 0);
    EXPECT_TRUE(unknown->GetSpells().IsEmpty());
}

TEST(CTrap, TheOwnHeroInTheGuardAreaHoldsItButACompanionDoesNot)
{
    struct Case
    {
        const char* name;
        bool heroInGuard;
        bool companionInGuard;
        bool fires;
    };
    const Case cases[] = {
        {"enemy alone", false, false, true},
        {"own hero on guard", true, false, false},
        {"companion on guard", false, true, true},
    };
    for (const Case& c : cases)
    {
        STrapBattle lair;
        CTrap* trap = lair.Build(u"Spikes");
        // The enemy stands in the trigger area in all three cases, so the guard area alone decides
        // whether the trap fires.
        lair.fight.AddSoldier(lair.foe, kInTrigger);
        if (c.heroInGuard)
            lair.fight.AddHero(lair.own, kInGuard);
        if (c.companionInGuard)
            lair.fight.AddHero(lair.own, kInGuard, true);
        // One frame is enough, because a newly built trap has no cooldown to wait for.
        lair.Run(trap, 1);
        EXPECT_EQ(lair.Casts(), c.fires ? 1 : 0) << c.name;
    }
}

TEST(CTrap, FiresAgainAfterItsCooldownUnlessSingleUse)
{
    struct Case
    {
        const char16_t* type;
        int32_t casts;
    };
    for (const Case& c : {Case{u"Spikes", 2}, Case{u"Mine", 1}})
    {
        STrapBattle lair;
        CTrap* trap = lair.Build(c.type);
        lair.fight.AddSoldier(lair.foe, kInTrigger);
        lair.Run(trap, 1);
        EXPECT_EQ(lair.Casts(), 1);
        // 25 frames of 100 ms are 2.5 s: past one cooldown of 2 s but short of a second, so Spikes
        // ends at exactly 2 casts.
        lair.Run(trap, 25); // past the 2 s cooldown
        EXPECT_EQ(lair.Casts(), c.casts);
        // A trap that may fire again never counts as used up, while the Mine does after its single
        // cast.
        EXPECT_EQ(trap->IsUsedUp(), c.casts == 1);
    }
}

TEST(CTrap, NothingFiresOffTheHostWithoutATargetOrDisarmed)
{
    {
        STrapBattle lair(false);
        CTrap* trap = lair.Build(u"Spikes");
        lair.fight.AddSoldier(lair.foe, kInTrigger);
        lair.Run(trap, 3);
        EXPECT_EQ(lair.Casts(), 0) << "a client leaves firing to the host";
    }
    // One battle serves the remaining steps, so each of them also relies on the earlier ones
    // having left no cast and no cooldown behind.
    STrapBattle lair;
    CTrap* trap = lair.Build(u"Spikes");
    lair.fight.AddSoldier(lair.own, kInTrigger);
    lair.Run(trap, 1);
    EXPECT_EQ(lair.Casts(), 0) << "an own unit is no intruder";
    EXPECT_FLOAT_EQ(trap->GetSpells()[0].spell->GetCooldownLeft(), 0.0f) << "nothing was paid";
    lair.fight.AddSoldier(lair.foe, kInTrigger);
    // The enemy is in place and the cooldown is at zero, so disarming is all that holds the trap
    // back.
    trap->SetArmed(false);
    lair.Run(trap, 1);
    EXPECT_EQ(lair.Casts(), 0);
    trap->SetArmed(true);
    // Firing in the very next frame shows that the disarmed frame cost no cooldown.
    lair.Run(trap, 1);
    EXPECT_EQ(lair.Casts(), 1);
}

TEST(CTrap, DamageBonusFollowsDifficultyAndPlayers)
{
    STrapBattle lair(true, 2);
    // This replaces the single user from the constructor with three. The same three are entered in
    // the control's user list, and the expected bonus below depends on them as well as on the
    // difficulty.
    lair.fight.BecomeRealmMaster({1, 2, 3});
    for (uint32_t user : {1u, 2u, 3u})
        lair.fight.Control()->GetUsers().Set(user, SUser());
    CTrap* trap = lair.Build(u"Spikes");
    // The strength goes onto the spell as a modifier, so the trap must be built first. Stacking
    // would show below as a second modifier or a larger value.
    trap->SetSpellStrength(0.33f);
    trap->SetSpellStrength(0.33f); // replaces, never stacks
    auto* modifiers =
        static_cast<CComponent_Modifier*>(trap->GetSpells()[0].spell->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    ASSERT_EQ(modifiers->GetModifiers().GetCount(), 1);
    const C2Modifier& modifier = modifiers->GetModifiers()[0];
    EXPECT_EQ(modifier.priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
    EXPECT_EQ(modifier.property, PROPERTY_DAMAGE);
    EXPECT_NEAR(modifier.value, 193.0f, 1e-3f);
}

TEST(CTrap, RenderRecordsFollowTheUnits)
{
    STrapBattle lair;
    CTrap* trap = lair.Build(u"Spikes");
    CGameToGraphicsInterchangeData frame;
    auto* units = new S2ModelInstance[2];
    // A mark on the last unit record, to show that the units keep their order and content when
    // trap records are added behind them.
    units[1].nInstanceId = 77;
    frame.SetRecordArray(units, 2);
    // The array grows from 2 to 3 records here, so the test no longer reads through units
    // afterwards and gets the array back from the frame instead.
    S2ModelInstance* added = frame.AddTrapRecords(1);
    ASSERT_NE(added, nullptr);
    trap->FillRenderRecord(*added);
    // Asking for no records gives null and must leave the count at 3.
    EXPECT_EQ(frame.AddTrapRecords(0), nullptr);
    S2ModelInstance* records = nullptr;
    int32_t count = 0;
    frame.TakeRecordArray(records, count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(records[1].nInstanceId, 77u);
    EXPECT_EQ(records[2].nInstanceId, trap->id);
    EXPECT_EQ(records[2].nModelId, trap->GetTrapTypeId());
    // The fourth row of a Direct3D world matrix holds the translation, so these two are the trap's
    // x and y.
    EXPECT_FLOAT_EQ(records[2].mWorld._41, 500.0f);
    EXPECT_FLOAT_EQ(records[2].mWorld._42, 500.0f);
    // Taking the array passes it to the caller, who has to free it.
    delete[] records;
}

// The cage runs through states 0 to 3: idle at 0, 1 once it has fired with the monster inside, 2
// when open, 3 when closing, then 0 again. Firing and the wait move it to 1 and 3; animation
// events move it to 2 and 0.
TEST(CMonsterTrap, TheCageReleasesItsMonsterAndClosesBehindIt)
{
    STrapBattle lair;
    auto* cage = dynamic_cast<CMonsterTrap*>(lair.Build(u"KetrecMonster"));
    ASSERT_NE(cage, nullptr);
    lair.fight.AddSoldier(lair.foe, kInTrigger);
    lair.Run(cage, 1);
    ASSERT_EQ(lair.Casts(), 1);
    EXPECT_EQ(cage->GetCageState(), 1);
    CSoldier* monster = lair.fight.Entities()->GetSoldier(static_cast<uint32_t>(cage->GetMonsterId()));
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->GetPlayer(), lair.own);
    // The monster stands inside the cage, so it is exempt from collision until the cage closes
    // behind it.
    EXPECT_TRUE(monster->HasSoldierFlag(SOLDIERFLAG_NOCLIP));
    EXPECT_EQ(monster->GetCarrier(), SIDHolder(cage)) << "it rides the cage";

    // A state outside the cycle (from a saved or sent event) changes nothing.
    for (int32_t outside : {-1, 4, 12})
    {
        cage->SetState(outside);
        EXPECT_EQ(cage->GetCageState(), 1) << outside;
    }
    // The cage's animation event opens it.
    CAnimEventInfoKetrecState(static_cast<int32_t>(cage->id), 2).Perform(cage);
    EXPECT_EQ(cage->GetCageState(), 2);
    A2Array<SIDHolder> blockers;
    lair.fight.Battle()->GetPlacementChecker()->GetUnitsAt(kTrapAt, blockers, EID_TIMED_MODIFIER);
    EXPECT_EQ(blockers.GetCount(), 1) << "the open cage blocks its cell";
    EXPECT_EQ(monster->GetCarrier().kind, EID_NONE);
    // Opening sends the monster off with an ordinary move command, found as the newest entry in
    // the log. The target is 55 along +y, the way the cage faces and more than one cell of 50.
    const SBattleCommand& walk = *std::prev(lair.fight.Battle()->GetCommandLog().end());
    EXPECT_EQ(walk.Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(walk.UnitId, cage->GetMonsterId());
    EXPECT_FLOAT_EQ(walk.Point.x, monster->GetPosition().x);
    EXPECT_FLOAT_EQ(walk.Point.y, monster->GetPosition().y + 55.0f);

    // The monster has stopped: the cage closes once 1.5 s have passed.
    lair.Run(cage, 14);
    EXPECT_EQ(cage->GetCageState(), 2);
    lair.Run(cage, 2);
    EXPECT_EQ(cage->GetCageState(), 3);
    EXPECT_FALSE(monster->HasSoldierFlag(SOLDIERFLAG_NOCLIP));
    CAnimEventInfoKetrecState(static_cast<int32_t>(cage->id), 0).Perform(cage);
    EXPECT_EQ(cage->GetCageState(), 0);
    // Emptied first, so that the entry found while the cage was open cannot be counted again.
    blockers.Clear();
    lair.fight.Battle()->GetPlacementChecker()->GetUnitsAt(kTrapAt, blockers, EID_TIMED_MODIFIER);
    EXPECT_TRUE(blockers.IsEmpty());

    // Idle, cooled down, an enemy inside: still no second monster while the first lives.
    lair.Run(cage, 30);
    EXPECT_EQ(lair.Casts(), 1);
    monster->Die(nullptr, 1);
    ASSERT_FALSE(monster->IsAlive());
    // The first frame after the death makes the cage forget its monster and begin the cooldown.
    // The 3 s that follow outlast the 2 s, and the enemy still in the trigger area draws the
    // second cast.
    lair.Run(cage, 1);
    EXPECT_EQ(cage->GetMonsterId(), 0);
    EXPECT_EQ(lair.Casts(), 1) << "its monster's death starts the cooldown";
    lair.Run(cage, 30);
    EXPECT_EQ(lair.Casts(), 2) << "its monster gone, the cage fires again after the cooldown";
}
