// The battle world: its preloaded effects, the blood sprays read from the
// effect folders, the time stop and the reset on unload.
#include "units/battleworld/CWorld.h"

#include "app/core/CCoreThread.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "render/device/RenderCoreCommands.h"
#include "skills/C2Modifier.h"
#include "units/actors/CMovingUnitActor.h"
#include "units/components/CComponentPool.h"
#include "units/components/CComponent_Modifier.h"
#include "world/interactions/CInteraction.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The effect ids of the play commands posted since the last call.
std::vector<uint32_t> TakePlayedEffects()
{
    std::vector<uint32_t> out;
    // Taking the queue empties it and leaves the commands to this function. Each one is deleted,
    // also those that are not play commands, so a second call returns only what was posted in
    // between.
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        if (auto* play = dynamic_cast<CCTID_RC_PlayEffect*>(command))
        {
            CEffectManager::SSystemEffectID key;
            S2EffectPlacement placement;
            float time = 0.0f;
            // GetData fills all three values; only the name hash is kept, as the tests compare
            // which effects were played and in what order.
            play->GetData(key, placement, time);
            out.push_back(key.nNameHash);
        }
        delete command;
    }
    return out;
}

// The smallest concrete interaction: it does nothing when used and exists so that IsEnabled can be
// asked.
class CWorldTestInteraction : public CInteraction
{
public:
    CWorldTestInteraction() : CInteraction(static_cast<EINTERACTION_TYPE>(11), 100.0f) {}
    void Interact(CSoldier*) override {}
};

class WorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateComponentPools();
        // GetBaseDirectory returns a reference to shared state. The old value is kept and put back
        // in TearDown, or later tests would look for their files in a deleted folder.
        savedBase = GetBaseDirectory();
        GetBaseDirectory() = temp.GamePath(u"");
        CGraphicsCoreThread::DiscardQueue();
    }
    void TearDown() override
    {
        // The main core goes first, together with a battle core a test gave it, while the
        // component pools still exist. The queue is emptied after that, so commands posted during
        // the teardown are dropped too.
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
        GetBaseDirectory() = savedBase;
        DestroyComponentPools();
    }

    // As a member it outlives TearDown, so the folder is removed only after the base directory has
    // been set back.
    TempFolder temp;
    C2String savedBase;
};

TEST_F(WorldTest, PreloadedEffectsAreTheHashesOfTheLowerCasedNames)
{
    CWorld world;
    EXPECT_EQ(world.kind, EID_WORLD);
    EXPECT_EQ(world.GetPreloadedEffect(0), 0u) << "0 until loaded";
    world.LoadEffects();
    struct Case
    {
        int32_t index;
        uint32_t id;
    };
    // Indices 36 and -1 must answer 0 instead of reading outside the table.
    for (const Case& c : {Case{0, 2563482785u}, Case{30, 565265352u}, Case{36, 0u}, Case{-1, 0u}})
        EXPECT_EQ(world.GetPreloadedEffect(c.index), c.id) << c.index;
    EXPECT_EQ(world.GetPreloadedEffect(27), HashName(u"viz_labnyom\\viz_labnyom.qze"));
    // A surface with a trail answers with the effect's id, for water the one at index 28; a
    // surface without one answers -1, not 0.
    EXPECT_EQ(world.GetSurfaceTrailEffect(CWorld::kWaterSurface), static_cast<int32_t>(world.GetPreloadedEffect(28)));
    EXPECT_EQ(world.GetSurfaceTrailEffect(8), -1);
    EXPECT_NE(world.GetHealthPotionSource(), nullptr);
    EXPECT_EQ(world.GetHealthPotionSource()->kind, EID_TIMED_MODIFIER);
    // The two potion sources need different ids, so that modifiers from one are not taken for
    // those of the other.
    EXPECT_NE(world.GetHealthPotionSource()->id, world.GetManaPotionSource()->id);
}

TEST_F(WorldTest, AFolderWithSpraysOnlyPlaysSpraysForMeleeToo)
{
    temp.MakeFolder(u"effects/blood/sprays");
    // The name on disk has capitals, while the expected id is the hash of the lower-cased path
    // below effects, with backslashes. The text file beside it must not be counted.
    temp.WriteFile("effects/blood/sprays/Spray_A.QZE", "x");
    temp.WriteFile("effects/blood/sprays/notes.txt", "x");
    // A generator that always yields 0 makes the choice of a spray repeatable.
    CMainCore::GetInstance(true)->SetRandomGenerator(new C2RandomGenerator([]() -> int64_t { return 0; }));
    CWorld world;
    world.LoadEffects();
    const uint32_t spray = HashName(u"blood\\sprays\\spray_a.qze");
    const CWorld::SBloodEffects& red = world.GetBloodEffects(BLOOD_RED);
    ASSERT_EQ(red.sprays.GetCount(), 1);
    EXPECT_EQ(red.sprays[0], spray);
    ASSERT_EQ(red.meleeSprays.GetCount(), 1) << "empty melee sprays fall back to the sprays";
    EXPECT_EQ(red.splatSequenceEffect, HashName(u"blood\\blood_splat_seq1.qze"));
    EXPECT_TRUE(world.GetBloodEffects(BLOOD_YELLOW).sprays.IsEmpty());
    // Clears the queue of anything posted so far, so the first row sees only its own effect.
    TakePlayedEffects();

    struct Case
    {
        EBloodType kind;
        int32_t what;
        std::vector<uint32_t> played;
    };
    // Values 0 and 1 both end at the single spray, one of them through the fallback. Value 2 has
    // nothing to play here, 3 plays the splat sequence, and yellow blood without a folder stays
    // silent.
    const Case cases[] = {
        {BLOOD_RED, 0, {spray}},
        {BLOOD_RED, 1, {spray}},
        {BLOOD_RED, 2, {}},
        {BLOOD_RED, 3, {red.splatSequenceEffect}},
        {BLOOD_YELLOW, 1, {}},
    };
    D3DXMATRIX at;
    D3DXMatrixIdentity(&at);
    for (const Case& c : cases)
    {
        world.PlayBloodEffect(c.kind, c.what, at);
        EXPECT_EQ(TakePlayedEffects(), c.played) << c.kind << " what " << c.what;
    }
}

TEST_F(WorldTest, ANonHeroOnWaterLeavesNoFootstep)
{
    CWorld world;
    world.LoadEffects();
    TakePlayedEffects();
    // A moving unit that is not a hero; the null unit below must be accepted just as quietly.
    CMovingUnitActor unit(EID_SOLDIER);
    world.PlayWaterFootstep(&unit, 0);
    world.PlayWaterFootstep(nullptr, 0);
    EXPECT_TRUE(TakePlayedEffects().empty());
}

TEST_F(WorldTest, ATimeStopBegunAtBattleTimeZeroStillCounts)
{
    // The main core takes the battle core and TearDown destroys it with the core, so the test does
    // not delete it. The world is part of that battle.
    auto* battle = new CGLBattleCore();
    CMainCore::GetInstance(true)->SetBattleCore(battle);
    CWorld& world = *battle->GetWorld();
    struct Case
    {
        int32_t time;
        bool on;
        int32_t stored;
    };
    // A plain interaction kind follows the time stop (interactions may not be used meanwhile).
    CWorldTestInteraction lever;
    // The stored number is the battle time at which the stop began, and 0 means no stop. A stop
    // begun at time 0 is therefore stored as 1; at 2500 the time is stored as it is.
    for (const Case& c : {Case{0, true, 1}, Case{0, false, 0}, Case{2500, true, 2500}, Case{2600, false, 0}})
    {
        battle->SetGameTimeMs(c.time);
        EXPECT_EQ(world.SetTimeStop(c.on), c.stored) << c.time;
        EXPECT_EQ(world.IsTimeStopped(), c.on);
        // The lever was given no world, so it has to learn of the stop through the battle core set
        // above.
        EXPECT_EQ(lever.IsEnabled(), !c.on) << c.time;
    }
}

TEST_F(WorldTest, ResetClearsTheWorldsModifiersAndTheTimeStop)
{
    CWorld world;
    auto* modifiers = static_cast<CComponent_Modifier*>(world.GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BASE_FIX;
    modifier.property = PROPERTY_MANA;
    modifier.value = 7.0f;
    // Modifier sync is suspended for this one addition and resumed directly after it.
    ModifierSyncSuspend();
    ASSERT_TRUE(modifiers->AddModifier(SIDHolder(EID_REWARD, 3), modifier));
    ModifierSyncResume();
    // Reading 7 first proves the modifier was in effect, so the 0 after Reset is a real change.
    EXPECT_EQ(world.GetModifierValue(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, nullptr), 7.0f);
    world.SetTimeStop(true);
    world.Reset();
    EXPECT_EQ(world.GetModifierValue(MODIFIER_PRIORITY_BASE_FIX, PROPERTY_MANA, nullptr), 0.0f);
    EXPECT_FALSE(world.IsTimeStopped());
}
} // namespace
