// The sample lair map loaded headless with the sample trap types: the trap
// built in advance stands, the hero builds a trap in the net for machine
// parts, it strikes an enemy that walks into its area, and pulled down it
// gives the parts back.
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
#include "units/components/CComponentPool.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "units/traps/CTrap.h"

#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
const uint32_t kLairSpikePit = HashName(u"spike_pit");
const uint32_t kLairMachinePart = HashName(u"Machine_part");
constexpr float kLairFull = 1000.0f;

C2String LairDataFolder()
{
    const std::string real = std::string(GAME_SOURCE_DIR) + "/data/";
    C2String out;
    for (char c : real)
        out.AppendChar(c == '/' && out.GetLength() > 0 ? u'\\' : static_cast<char16_t>(static_cast<unsigned char>(c)));
    return out;
}

class LairMapEndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = LairDataFolder();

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
