// Shrines: construction from the registry, use, the global cooldown with its
// unsigned time difference, SHRINE_SET_USABLE and the map record.
#include "world/objects/CShrineObject.h"

#include "app/main/CMainCore.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/registries/CShrinePropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamedata/registries/RegistryTestFile.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Gives the random generator a constant calendar value, so nothing it takes from the calendar
// changes between runs.
int64_t ShrineTestCalendar()
{
    return 0;
}

// A null type becomes 0, which makes the shrine draw a type from the registry; names are hashed in
// lower case. A lastUse of 0 means never used, so the shrine starts usable, while any other value
// used here starts it cooling down.
C2ShrineData ShrineRecord(const char16_t* type, uint32_t lastUse)
{
    C2ShrineData record;
    record.type = type != nullptr ? HashNameLower(type) : 0u;
    record.instanceid = C2String(u"Shrine_North");
    record.effecttype = SHRINE_EFFECT_FOREST;
    record.lastusetime = lastUse;
    return record;
}

// Gives each test a battle whose core already holds a random generator and a small shrine
// registry. A shrine reads both while it is being built, so they must be in place first. The tests
// then move the game clock, call Use or Update, and compare the shrine's state with the blocks it
// sent.
class ShrineObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CMainCore* core = battle.Core();
        core->SetRandomGenerator(new C2RandomGenerator(&ShrineTestCalendar));
        // Two sections carry a spell and count as shrine types. Forest carries just an effect
        // path: it is a look, and the random draw must not return it.
        auto* shrines = new CShrinePropertiesMap(files.Write(
            "shrines.cfg", "Haste\n{\nSpell=Shrine_Haste\n}\nVigour\n{\nSpell=Shrine_Vigour\n}\n"
                           "Forest\n{\nEffectPath=Shrines\\forest\n}\n"));
        // Loaded before the core gets it, so no shrine can meet an empty registry.
        shrines->Load();
        core->SetShrinePropertiesMap(shrines);
    }

    void At(uint32_t ms) { battle.Battle()->SetGameTimeMs(static_cast<int32_t>(ms)); }

    // The SHRINE_SET_USABLE blocks sent since the last call.
    std::vector<CBattleFixture::SSentBlock> TakeUsable()
    {
        std::vector<CBattleFixture::SSentBlock> found;
        for (CBattleFixture::SSentBlock& block : battle.TakeSent())
            if (block.Id() == 653)
                found.push_back(block);
        return found;
    }

    // Declared before the battle and so destroyed after it: the file outlives the core that holds
    // the registry read from it.
    RegistryTestFile files;
    CBattleFixture battle;
};
} // namespace

TEST_F(ShrineObjectTest, ARegistryShrineTakesItsEffectsSkillAndStartsUsable)
{
    CShrineObject shrine(ShrineRecord(u"haste", 0));
    EXPECT_EQ(shrine.kind, EID_SHRINE);
    // The registry writes Haste and the record haste; lower-case hashing makes them meet. The
    // instance name below is hashed as written.
    EXPECT_EQ(shrine.GetShrineType(), HashNameLower(u"haste"));
    EXPECT_EQ(shrine.GetSkill(), HashNameLower(u"shrine_haste"));
    EXPECT_EQ(shrine.GetNameHash(), HashName(u"Shrine_North"));
    EXPECT_EQ(shrine.GetLook(), SHRINE_EFFECT_FOREST);
    EXPECT_TRUE(shrine.IsUsable());
    EXPECT_TRUE(shrine.HasComponent(COMPONENT_CASTER));
    const auto* effects = static_cast<CComponent_Effect*>(shrine.GetComponent(COMPONENT_EFFECT));
    ASSERT_NE(effects, nullptr);
    // Slot 0 is the idle effect and slot 1 the activation, both made from the one EffectPath:
    // forest.qze and forest_activate.qze.
    EXPECT_EQ(static_cast<uint32_t>(effects->GetObjectEffects().Get(0)), HashName(u"Shrines\\forest.qze"));
    EXPECT_EQ(static_cast<uint32_t>(effects->GetObjectEffects().Get(1)), HashName(u"Shrines\\forest_activate.qze"));
    EXPECT_EQ(effects->GetCurrentObjectEffect(), 0) << "the idle effect runs";
}

TEST_F(ShrineObjectTest, TypeZeroDrawsARegistryTypeAnUnknownTypeStaysBare)
{
    C2RandomGenerator* random = battle.Core()->GetRandomGenerator();
    const uint32_t before = random->GetPosition(RG_CAMPAIGN);
    CShrineObject drawn(ShrineRecord(nullptr, 0));
    // Exactly one number is drawn. A second draw would shift every later result of the campaign
    // stream.
    EXPECT_EQ(random->GetPosition(RG_CAMPAIGN), before + 1);
    EXPECT_TRUE(drawn.GetShrineType() == HashNameLower(u"haste") || drawn.GetShrineType() == HashNameLower(u"vigour"));
    EXPECT_TRUE(drawn.IsUsable());

    CShrineObject bare(ShrineRecord(u"unknown", 0));
    EXPECT_FALSE(bare.IsUsable());
    EXPECT_FALSE(bare.HasComponent(COMPONENT_EFFECT));
    // A bare shrine has neither interaction nor effect component, so code that asks for them must
    // allow for null.
    EXPECT_EQ(bare.GetInteraction(), nullptr);
    // Storing it back loses nothing of its record.
    C2ShrineData stored;
    bare.StoreToData(stored);
    EXPECT_EQ(stored.type, HashNameLower(u"unknown"));
    EXPECT_EQ(stored.instanceid, C2String(u"Shrine_North"));
    EXPECT_EQ(stored.effecttype, SHRINE_EFFECT_FOREST);
}

TEST_F(ShrineObjectTest, CoolsDownUntilTheFirstFrameAfterTheCooldown)
{
    battle.BecomeRealmMaster({1, 2});
    CShrineObject shrine(ShrineRecord(u"haste", 0));
    battle.TakeSent();
    // One byte is enough while the id is below 256; the expected blocks write 0 for its high byte.
    const auto id = static_cast<uint8_t>(shrine.id);

    const auto* effects = static_cast<CComponent_Effect*>(shrine.GetComponent(COMPONENT_EFFECT));
    At(1000);
    shrine.Use();
    EXPECT_FALSE(shrine.IsUsable());
    EXPECT_EQ(shrine.GetLastUse(), 1000u);
    EXPECT_EQ(effects->GetCurrentObjectEffect(), -1) << "the idle effect stopped; the activation plays once";
    std::vector<CBattleFixture::SSentBlock> sent = TakeUsable();
    ASSERT_EQ(sent.size(), 1u);
    // Low bytes first: 0x8D 0x02 is 653, then the id in 16 bits, usable as a 32-bit 0, and the
    // last use, 0x3E8 = 1000.
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x8D, 0x02, id, 0, 0, 0, 0, 0, 0xE8, 0x03, 0, 0}));

    // 601000 - 1000 = 600000, exactly the cooldown. The comparison is strict, so one more
    // millisecond is needed.
    At(601000);
    shrine.Update();
    EXPECT_FALSE(shrine.IsUsable()) << "exactly the cooldown is not past it";
    EXPECT_TRUE(TakeUsable().empty());

    At(601001);
    shrine.Update();
    EXPECT_TRUE(shrine.IsUsable());
    EXPECT_EQ(effects->GetCurrentObjectEffect(), 0) << "the idle effect again";
    sent = TakeUsable();
    ASSERT_EQ(sent.size(), 1u);
    // Becoming usable again does not clear the last use: it is still 1000 here and in the stored
    // record.
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{0x8D, 0x02, id, 0, 1, 0, 0, 0, 0xE8, 0x03, 0, 0}));
    EXPECT_TRUE(sent[0].reliable);

    C2ShrineData stored;
    shrine.StoreToData(stored);
    EXPECT_EQ(stored.lastusetime, 1000u);
    EXPECT_EQ(stored.type, HashNameLower(u"haste"));
}

TEST_F(ShrineObjectTest, ALastUseAfterNowCountsAsLongPast)
{
    battle.BecomeRealmMaster({1});
    CShrineObject shrine(ShrineRecord(u"haste", 5000));
    EXPECT_FALSE(shrine.IsUsable());
    // 10 - 5000 wraps around in unsigned 32 bits to 4294962306, far beyond 600000, so the shrine
    // is free at the first update.
    At(10);
    shrine.Update();
    EXPECT_TRUE(shrine.IsUsable());
    EXPECT_TRUE(TakeUsable().empty()) << "alone in the realm nobody is told";
}

TEST_F(ShrineObjectTest, WithoutARealmNothingChanges)
{
    CShrineObject shrine(ShrineRecord(u"haste", 0));
    At(1000);
    // Outside a realm Use leaves both the state and the last use alone.
    shrine.Use();
    EXPECT_TRUE(shrine.IsUsable());
    EXPECT_EQ(shrine.GetLastUse(), 0u);

    CShrineObject used(ShrineRecord(u"haste", 5000));
    // 895000 ms have passed, more than the cooldown, and Update still does not free the shrine
    // without a realm.
    At(900000);
    used.Update();
    EXPECT_FALSE(used.IsUsable());
}
