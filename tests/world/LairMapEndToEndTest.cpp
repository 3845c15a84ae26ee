// The sample lair map loaded headless with the sample trap types: the trap
// built in advance stands, the hero builds a trap in the net for machine
// parts, it strikes an enemy that walks into its area, and pulled down it
// gives the parts back. The map's objects set up as a level does: the hero
// unlocks the cellar door with its key and rides the lift down.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/CMagicPool.h"
#include "skills/actions/DamageActions.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/world/WorldObjectTestSupport.h"
#include "units/components/CComponentPool.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction_Door.h"
#include "world/interactions/CInteraction_Elevator.h"
#include "world/interactions/CInteraction_Interaction.h"
#include "world/objects/CDoorObject.h"
#include "world/objects/CInteractableObject.h"

#include <gtest/gtest.h>

namespace
{
const uint32_t kLairSpikePit = HashName(u"spike_pit");
const uint32_t kLairMachinePart = HashName(u"Machine_part");
constexpr float kLairFull = 1000.0f;
constexpr int32_t kLairLiftModel = 5151;

class LairMapEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = worldtest::SampleDataFolder();

        auto* types = new CTrapPropertiesMap(GetBaseDirectory() + u"Cfg\\Traps\\traps.cfg");
        types->Load();
        fight.Core()->SetTrapPropertiesMap(types);
        // The sample artifacts hold no machine part; the hero's parts are
        // this test's own.
        auto* definitions = new CArtifactPropertiesMap();
        SArtifactProperties* part = definitions->CreateDefinition(C2String(u"Machine_part"));
        part->type = ARTIFACT_TYPE_COMPONENT;
        part->subType = ARTIFACT_SUBTYPE_COMPONENT;
        part->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        part->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        part->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        fight.Core()->SetArtifactPropertiesMap(definitions);
        fight.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));

        profile = new CCharacterProfile();
        fight.Core()->SetProfile(profile);
        state = new C2GameStateData();
        profile->SetGameState(state);

        ASSERT_TRUE(lair.LoadFromCfg(GetBaseDirectory() + u"Cfg\\Map\\HeroLair.cfg"));
        fight.Battle()->SetMapDescription(&lair);
        grid = profile->LairTrapGrid;
        grid->LoadFrom(*state);

        own = fight.AddPlayer();
        foe = fight.AddPlayer();
        CBattleFixture::MakeEnemies(own, foe);
        fight.SetLocalPlayer(own);
        fight.SetHumanPlayer(own);
        fight.BecomeRealmMaster({1});
    }

    void TearDown() override
    {
        CBattleFixture::DiscardRenderCommands();
        GetBaseDirectory() = savedBase;
    }

    int32_t Parts() const { return profile->HeroInventory.CountItemsOfType(kLairMachinePart); }

    uint32_t TrapAt(const CLairTrapGrid::Cell& cell) const
    {
        for (const auto& [id, at] : grid->GetTrapCells())
            if (at == cell)
                return id;
        return 0;
    }

    // The map's objects as a level sets them up: made from the description,
    // then bound to the level's props once it has loaded. No level file is
    // read here, so the lift's prop is this test's own.
    CGameObjectManager* SetUpMapObjects()
    {
        CGameObjectManager* objects = fight.Battle()->GetGameObjectManager();
        objects->CreateFromMapData(lair);
        liftProp = worldtest::AddLiftProp(fight, kLairLiftModel, u"lair_lift", liftClips);
        objects->BindObjectsToTerrain();
        hero = new worldtest::CLabelTestHero(fight);
        fight.PlaceHero(hero, own, D3DXVECTOR3(560.0f, 640.0f, 0.0f));
        fight.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        return objects;
    }

    void RunFrames(int32_t frames)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            fight.RunUnitFrame(100.0f);
            fight.Magics()->Update(100.0f);
            UpdateAllComponents(100.0f);
        }
    }

    C2String savedBase;
    CBattleFixture fight;
    C2MapData lair;
    CCharacterProfile* profile = nullptr; // the main core's
    C2GameStateData* state = nullptr;     // the profile's
    CLairTrapGrid* grid = nullptr;
    CPlayer* own = nullptr;
    CPlayer* foe = nullptr;
    CAnimActor::AnimationSet liftClips;
    worldtest::CLiftTestProp* liftProp = nullptr; // the object manager's
    worldtest::CLabelTestHero* hero = nullptr;
};
} // namespace

TEST_F(LairMapEndToEndTest, TheSampleTrapTypesCarryTheirSkills)
{
    const CTrapPropertiesMap* types = fight.Core()->GetTrapPropertiesMap();
    ASSERT_NE(types, nullptr);
    const char* const names[] = {"spike_pit", "bog_snare"};
    for (const char* name : names)
    {
        const STrapProperties* type = types->Find(HashNameA(name));
        ASSERT_NE(type, nullptr) << name;
        EXPECT_EQ(type->Skills.GetCount(), 1) << name;
    }
    // Every built-in-advance trap and every slot list names a type that exists,
    // apart from the two numbered lists the map format's own tests read.
    for (const C2BuiltTrapData& built : lair.BuiltTrap)
        EXPECT_NE(types->Find(built.type), nullptr);
    int32_t named = 0;
    for (const auto& [typeId, slots] : lair.trapslots)
        named += types->Find(typeId) != nullptr ? 1 : 0;
    EXPECT_EQ(named, 2);
}

TEST_F(LairMapEndToEndTest, ATrapBuiltInTheNetStrikesAnIntruderAndGivesItsPartsBack)
{
    // The trap built in advance stands once, in its slot, facing its direction.
    grid->RestoreTraps();
    grid->RestoreTraps();
    ASSERT_EQ(grid->GetTrapCells().GetCount(), 1);
    const uint32_t advance = TrapAt({3, 4});
    ASSERT_NE(advance, 0u);
    CTrap* spikes = fight.Entities()->GetTrap(advance);
    ASSERT_NE(spikes, nullptr);
    EXPECT_EQ(spikes->GetTrapTypeId(), kLairSpikePit);
    EXPECT_EQ(spikes->GetFacingDirection(), 4);
    EXPECT_TRUE(grid->IsCellTaken({3, 4}));

    // The strike: 40 physical damage on the soldier the trap targets.
    auto* damage = new CDamageAction();
    damage->damage = 40.0f;
    damage->damageType = DAMAGE_TYPE_PHYSICAL;
    damage->stateFlags = MAGIC_ACTIVE;
    damage->actionTarget = ACTION_TARGET_TARGET_SOLDIER;
    C2Skill* strike = fight.AddSampleSkill(u"spike_pit_strike", CAST_TARGET_SOLDIER, TARGET_SIDE_ENEMY, damage);
    ASSERT_NE(strike, nullptr);
    strike->cooldowns.Add(2.0f);

    CArtifact* parts = CArtifact::Create(kLairMachinePart);
    ASSERT_NE(parts, nullptr);
    parts->stackCount = 5;
    ASSERT_TRUE(profile->HeroInventory.AddItem(parts, SInventoryIndex(), false, false, false, false));

    // Only bog snares have a slot in that cell: refused, nothing paid.
    EXPECT_FALSE(grid->BuildTrap(kLairSpikePit, {6, 6}, 4, true));
    EXPECT_EQ(Parts(), 5);

    // Built in the net facing +y for its two parts; the cell (12, 4) lies at (396, 132).
    ASSERT_TRUE(grid->BuildTrap(kLairSpikePit, {12, 4}, 4, true));
    EXPECT_EQ(Parts(), 3);
    const uint32_t built = TrapAt({12, 4});
    ASSERT_NE(built, 0u);
    CTrap* trap = fight.Entities()->GetTrap(built);
    ASSERT_NE(trap, nullptr);
    ASSERT_EQ(trap->GetSpells().GetCount(), 1);

    // The enemy stands beside the area, then walks three steps into it.
    CSoldier* intruder = fight.AddSoldier(foe, D3DXVECTOR3(600.0f, 180.0f, 0.0f));
    intruder->SetBaseMaxHealth(static_cast<int32_t>(kLairFull));
    intruder->SetHealth(kLairFull);
    fight.Battle()->SetAlwaysActive(intruder->id, true);
    RunFrames(3);
    EXPECT_FLOAT_EQ(intruder->GetHealth(), kLairFull) << "outside every trap's area";
    for (float x : {520.0f, 460.0f, 400.0f})
    {
        intruder->SetPosition(D3DXVECTOR3(x, 180.0f, 0.0f));
        RunFrames(1);
    }
    RunFrames(5);
    EXPECT_LT(intruder->GetHealth(), kLairFull) << "struck by the trap";

    // Pulled down by the hero: the unit and its cell are gone, the parts come back.
    ASSERT_TRUE(grid->DestroyTrap(built, false, true));
    EXPECT_EQ(fight.Entities()->GetTrap(built), nullptr);
    EXPECT_FALSE(grid->IsCellTaken({12, 4}));
    EXPECT_EQ(TrapAt({12, 4}), 0u);
    EXPECT_EQ(Parts(), 5);
    EXPECT_FALSE(grid->DestroyTrap(built, false, true)) << "gone already";
    EXPECT_EQ(Parts(), 5);
    EXPECT_NE(fight.Entities()->GetTrap(advance), nullptr);
}

TEST_F(LairMapEndToEndTest, TheHeroUnlocksTheCellarDoorWithItsKeyThenOpensIt)
{
    CGameObjectManager* objects = SetUpMapObjects();
    ASSERT_EQ(objects->GetDoors().GetCount(), 1);
    CDoorObject* door = objects->GetDoors()[0];
    CArtifactPropertiesMap* definitions = fight.Core()->GetArtifactPropertiesMap();
    const uint32_t keyType =
        DefineTestArtifact(*definitions, u"Lair_Key", ARTIFACT_TYPE_QUESTITEM, ARTIFACT_SUBTYPE_QUESTITEM, 1, 1)->id;
    ASSERT_EQ(door->GetDoorInteraction()->GetKeyItem(), keyType) << "the map names the key the bag holds";
    CArtifact* key = MakeTestArtifact(*definitions, u"Lair_Key");
    const C2String keyName = key->GetName();
    ASSERT_TRUE(profile->HeroInventory.AddItem(key, SInventoryIndex(3, 0), false, false, false, false));

    door->Interact(hero);
    EXPECT_EQ(hero->Label(), C2String(u"Door unlocked\n") + keyName + u" has been destroyed. :(");
    EXPECT_EQ(profile->HeroInventory.CountItemsOfType(keyType), 0) << "used up";
    EXPECT_FALSE(door->IsOpen());
    door->Interact(hero);
    EXPECT_TRUE(door->IsOpen());
}

TEST_F(LairMapEndToEndTest, TheHeroRidesTheLiftFromTheTowerTopDownToTheYard)
{
    CGameObjectManager* objects = SetUpMapObjects();
    ASSERT_EQ(objects->GetInteractables().GetCount(), 1);
    CInteractableObject* lift = objects->GetInteractables()[0];
    auto* menu = dynamic_cast<CInteraction_Interaction*>(lift->GetInteraction());
    ASSERT_NE(menu, nullptr);
    auto* elevator = dynamic_cast<CInteraction_Elevator*>(menu->FindItemOfKind(INTERACTION_ELEVATOR, true));
    ASSERT_NE(elevator, nullptr);
    EXPECT_FALSE(elevator->IsDown()) << "it stands at the top";
    EXPECT_TRUE(liftProp->IsAtLastFrame());

    // The hero uses the menu's one entry, as the realm master does on its message.
    ASSERT_TRUE(menu->UseItem(hero, 0));
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_WALKING_ON);
    EXPECT_EQ(elevator->GetRider(), static_cast<int32_t>(hero->id));
    EXPECT_TRUE(hero->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));

    // Onto the platform, down to its last frame, then off at the yard's point.
    liftProp->carry = D3DXVECTOR3(560.0f, 600.0f, 0.0f);
    hero->SetPosition(D3DXVECTOR3(561.0f, 601.0f, 0.0f));
    worldtest::RunObjectFrame(*objects, 16.0f);
    EXPECT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_RIDING);
    EXPECT_TRUE(elevator->IsDown());
    liftProp->SetFrameToEnd();
    worldtest::RunObjectFrame(*objects, 16.0f);
    ASSERT_EQ(elevator->GetRideState(), CInteraction_Elevator::RIDE_WALKING_OFF);
    EXPECT_EQ(hero->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(hero->GetCommand().Point, D3DXVECTOR2(560.0f, 520.0f)) << "the yard's point";

    hero->SetDestination(D3DXVECTOR3(560.0f, 520.0f, 0.0f));
    hero->SetPosition(D3DXVECTOR3(560.0f, 520.0f, 0.0f));
    worldtest::RunObjectFrame(*objects, 16.0f);
    EXPECT_EQ(elevator->GetRider(), 0);
    EXPECT_FALSE(hero->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
}
