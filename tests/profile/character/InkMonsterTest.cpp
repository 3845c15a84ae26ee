// The ink monster: the modifier formula, hunger on the play time, the hunt's
// loot, the summon request and the hunt's cool-down message.
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/CRealmControl.h"
#include "world/CRandomLootLists.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The message handler is a plain function with no object to store into, so the captured blocks
// live in a static. They outlast a test, which is why SetUp clears them.
std::vector<std::vector<uint8_t>>& Summons()
{
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

void RecordSummon(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // The bytes are copied, so the test can unpack them after the handler has returned.
    Summons().emplace_back(block, block + length);
}

CArtifact::SCollectedModifier Pair(EModifierPriorityGroup group, EProperty property, float value,
                                   EArtifactEnchantmentTargetType target = ENCHANTMENT_TARGET_SELF)
{
    C2Modifier modifier;
    modifier.priorityGroup = group;
    modifier.property = property;
    modifier.value = value;
    return {modifier, target};
}

// Adds an ink monster loot list and a private base directory to the world of SaveDataWorld, whose
// hero, profile and battle the tests drive.
class InkMonster : public SaveDataWorld
{
protected:
    void SetUp() override
    {
        SaveDataWorld::SetUp();
        // GetBaseDirectory returns a reference to shared state, so the old value is kept here and
        // put back in TearDown; otherwise later tests would run with this folder.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_Folder.GamePath(u"game\\");
        // A chance of 1 and an amount of 7 make every roll worth exactly 7 gold, so the gold
        // gained tells the number of rolls.
        m_Folder.WriteFile("game/loot.cfg", "Ink_monster_loot\n{\ngold\n{\nAmount=7\nChance=1\n}\n}\n");
        auto* lists = new CRandomLootLists(m_Folder.GamePath(u"game\\loot.cfg"));
        lists->Load();
        core->SetRandomLootLists(lists);
        Summons().clear();
    }
    void TearDown() override
    {
        GetBaseDirectory() = m_savedBase;
        SaveDataWorld::TearDown();
    }
    C2InkMonsterData& Ink() { return State().lair.inkMonster; }
    void SetPlayTime(int32_t ms) { battle->Battle()->SetGameTimeMs(ms); }

    C2String m_savedBase;
};

TEST_F(InkMonster, TheModifierFormula)
{
    using List = A2Array<CArtifact::SCollectedModifier>;
    const auto list = [](std::initializer_list<CArtifact::SCollectedModifier> pairs) {
        List out;
        for (const auto& pair : pairs)
            out.Add(pair);
        return out;
    };
    struct Case
    {
        List modifiers;
        float value;
        bool roundEach;
        float expected;
    };
    const EProperty hunger = PROPERTY_INK_MONSTER_HUNGER;
    // Fixed bonuses add up, 100 + 10 + 3 = 113, and percentages scale, 60000 * 1.5 = 90000. At
    // -250 percent the factor would be -1.5 and is held at 0. A modifier for another property or
    // another target leaves the value as it was.
    const Case cases[] = {
        {list({}), 60000.0f, true, 60000.0f},
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, hunger, 50.0f)}), 60000.0f, true, 90000.0f},
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, hunger, -250.0f)}), 60000.0f, true, 0.0f}, // max(0, ...)
        {list({Pair(MODIFIER_PRIORITY_BASE_FIX, hunger, 10.0f), Pair(MODIFIER_PRIORITY_BONUS_FIX, hunger, 3.0f)}),
         100.0f, true, 113.0f},
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, hunger, 50.0f)}), 3.0f, true, 5.0f},  // 4.5 + 0.5
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, hunger, 50.0f)}), 3.0f, false, 4.5f}, // not rounded
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, PROPERTY_HUNTING_LOOT, 50.0f)}), 3.0f, true, 3.0f},
        {list({Pair(MODIFIER_PRIORITY_BONUS_PERCENT, hunger, 50.0f, ENCHANTMENT_TARGET_SPELL)}), 3.0f, true, 3.0f},
        // Far outside int32: clamped before the conversion.
        {list({Pair(MODIFIER_PRIORITY_BONUS_FIX, hunger, 1e20f)}), 0.0f, true, 2147483520.0f},
        {list({Pair(MODIFIER_PRIORITY_BONUS_FIX, hunger, -1e20f)}), 0.0f, true, -2147483648.0f},
    };
    // The upper limit is 2147483520 because that is the largest float below 2^31, which itself
    // does not fit an int32. The negative limit shows that the floor at 0 belongs to the
    // percentage and not to the final value.
    for (const Case& c : cases)
        EXPECT_EQ(CCharacterProfile::ApplyInkMonsterModifiers(c.modifiers, hunger, c.value, c.roundEach), c.expected)
            << c.value << " " << c.modifiers.GetCount();
}

TEST_F(InkMonster, HungerTakesAPointEveryIntervalOfPlayTime)
{
    Ink().inkCharge = 50;
    struct Step
    {
        int32_t playTime;
        int32_t charge;
    };
    // The update at 1000 takes nothing and the first point goes at 61000, a full 60000 ms later.
    // The next is due at 121000, so the update at 61016 takes none.
    const Step steps[] = {{1000, 50}, {60999, 50}, {61000, 49}, {61016, 49}, {121000, 48}};
    for (const Step& step : steps)
    {
        // Hunger follows the battle's clock and not the argument of Update: five updates of 16 ms
        // add up to 80 ms, yet two points are lost.
        SetPlayTime(step.playTime);
        profile->Update(16.0f);
        EXPECT_EQ(Ink().inkCharge, step.charge) << step.playTime;
    }
    // The schedule saturates at the play time's range.
    SetPlayTime(INT32_MAX - 5);
    // With the end time at 0 the update sets a new one. INT32_MAX - 5 plus 60000 would overflow,
    // so the sum must stop at INT32_MAX.
    Ink().inkEffectEndTime = 0;
    profile->UpdateInkMonster(16.0f);
    EXPECT_EQ(Ink().inkEffectEndTime, INT32_MAX);
}

TEST_F(InkMonster, AHuntRollsTheLootByLevelAndCharge)
{
    struct Case
    {
        int32_t charge;
        int32_t level;
        int32_t rolls;
    };
    const Case cases[] = {{24, 4, 1}, {80, 60, 11}, {50, 0, 3}, {79, 10, 5}, {25, 1, 1}, {100, 4, 5}};
    for (const Case& c : cases)
    {
        hero->SetLevel(c.level);
        State().gold = 0;
        Ink().inkCharge = c.charge;
        Ink().inkWorkDuration = 0.0f;
        profile->SendInkMonsterHunting();
        ASSERT_TRUE(Ink().inkWorking);
        EXPECT_EQ(Ink().inkWorkDuration, 900000.0f);
        // The hunt keeps its own copy of the charge it began with, apart from inkCharge, which can
        // change while it runs.
        EXPECT_EQ(Ink().inkChargeInUse, c.charge);
        // A second request while hunting changes nothing.
        Ink().inkCharge = c.charge + 1 <= 100 ? c.charge + 1 : 99;
        // inkCharge now differs from the charge in use, 25 against 24 or 99 against 100, so a
        // restarted hunt would show in inkChargeInUse.
        profile->SendInkMonsterHunting();
        EXPECT_EQ(Ink().inkChargeInUse, c.charge);
        // One millisecond is left after this step, and the next step uses it up exactly: the hunt
        // ends when the full 900000 ms are reached, not later.
        profile->UpdateInkMonster(899999.0f);
        EXPECT_TRUE(Ink().inkWorking);
        profile->UpdateInkMonster(1.0f);
        EXPECT_FALSE(Ink().inkWorking);
        EXPECT_EQ(Ink().inkWorkDuration, 0.0f);
        // The loot is paid when the hunt ends; 11 rolls give 77 gold.
        EXPECT_EQ(State().gold, 7 * c.rolls) << c.charge << " at level " << c.level;
    }
}

TEST_F(InkMonster, SummonsAreRefusedWhileHuntingOrEmptyOrNowhere)
{
    CRealmControl* realm = battle->BecomeRealmMaster({1});
    SUser user;
    user.m_HeroId = static_cast<int32_t>(hero->id);
    control->GetUsers().Set(1, user);
    // Puts RecordSummon in the realm's message table for this message, so the request is captured
    // as raw bytes for the checks below.
    realm->GetMessageTable().Set(EGCM_SUMMON_INK_MONSTER, CGameMessageTable<CRealmControl>::kArchivePayload,
                                 CRealmControl::kFromRealmUser, &RecordSummon);
    struct Case
    {
        int32_t charge;
        bool hunting;
        float x;
        bool summoned;
        float percent;
    };
    // The percentage is the charge minus 100, so 40 weakens the monster by 60 percent and a full
    // charge by nothing. In refused rows it is not looked at.
    const Case cases[] = {
        {100, false, 5.0f, true, 0.0f},   {40, false, 5.0f, true, -60.0f}, {1, false, 5.0f, true, -99.0f},
        {40, true, 5.0f, false, 0.0f},    {0, false, 5.0f, false, 0.0f},   {40, false, NAN, false, 0.0f},
        {40, false, INFINITY, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Summons().clear();
        Ink().inkCharge = c.charge;
        Ink().inkWorking = c.hunting;
        EXPECT_EQ(profile->OnInkMonsterRequest(c.x, 7.0f), c.summoned) << c.charge;
        // This has to be an ASSERT, because the code below indexes the first block.
        ASSERT_EQ(Summons().size(), c.summoned ? 1u : 0u) << c.charge;
        if (!c.summoned)
            continue;
        C2Archive archive;
        // The reads must follow the order of the payload: x, y, the modifier count, four
        // modifiers, then the skill count. One read out of place would shift all that follow.
        UnpackGameMessageArchive(Summons()[0].data(), static_cast<uint32_t>(Summons()[0].size()), archive);
        float x = 0.0f, y = 0.0f;
        int32_t count = 0;
        archive.ReadFloat(x);
        archive.ReadFloat(y);
        archive.ReadInt32(count);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, 7.0f);
        ASSERT_EQ(count, 4);
        const EProperty properties[] = {PROPERTY_HITPOINTS, PROPERTY_DAMAGE, PROPERTY_DEFENSE, PROPERTY_FULL_RESISTANCE};
        for (EProperty property : properties)
        {
            C2Modifier modifier;
            modifier.Serialize(archive);
            EXPECT_EQ(modifier.property, property);
            EXPECT_EQ(modifier.priorityGroup, MODIFIER_PRIORITY_BONUS_PERCENT);
            EXPECT_EQ(modifier.value, c.percent);
        }
        // Starting from -1 shows that the 0 really came from the archive.
        int32_t skills = -1;
        archive.ReadInt32(skills);
        EXPECT_EQ(skills, 0);
        EXPECT_FALSE(archive.HasOverrun());
    }
}

TEST_F(InkMonster, TheHuntSendsTheSummonSkillsCooldownToTheRealm)
{
    battle->BecomeRealmMaster({1});
    // Drops what was sent while becoming realm master, so the loop below sees only the hunt's
    // messages.
    battle->TakeSent();
    Ink().inkCharge = 30;
    profile->SendInkMonsterHunting();
    std::vector<std::vector<uint8_t>> cooldowns;
    for (const CBattleFixture::SSentBlock& block : battle->TakeSent())
        if (block.Id() == EGCM_SOLDIER_SPELL_COOLDOWN)
            cooldowns.push_back(block.bytes);
    ASSERT_FALSE(cooldowns.empty());
    const std::vector<uint8_t>& bytes = cooldowns[0];
    // The size is asserted before the bytes are indexed. The hero id takes bytes 2 and 3, low byte
    // first, the skill bytes 4 to 7 and the duration bytes 8 to 11; the last four are not checked.
    ASSERT_EQ(bytes.size(), 16u);
    const uint16_t heroId = static_cast<uint16_t>(hero->id & 0xFFFF);
    EXPECT_EQ(bytes[0], 0x5A);
    EXPECT_EQ(bytes[1], 0x02);
    EXPECT_EQ(bytes[2], heroId & 0xFF);
    EXPECT_EQ(bytes[3], heroId >> 8);
    uint32_t skill = 0;
    float duration = 0.0f;
    // memcpy reads the values without assuming that the bytes are aligned for them.
    std::memcpy(&skill, &bytes[4], 4);
    std::memcpy(&duration, &bytes[8], 4);
    EXPECT_EQ(skill, HashName(u"buff__summoninkmonster"));
    EXPECT_EQ(duration, 900000.0f);
}
} // namespace
