// The deeds' rewards on the profile: the standing modifiers sent as
// BADASS_BUFFS, the perks taken and given back, and a reward's actions.
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "foundation/HashName.h"
#include "profile/CBadassManager.h"
#include "tests/profile/deeds/DeedRecordLists.h"
#include "tests/profile/character/support/SaveDataWorld.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Key = CBadassManager::SBadassKey;
using Reward = CBadassManager::CBadassReward;
using Action = CBadassManager::SBadassRewardAction;

// The number shows up in the byte-exact test as the property field 7, 0, 0, 0, so a change here
// must be made there as well.
constexpr EProperty kProperty = static_cast<EProperty>(7);

std::vector<std::vector<uint8_t>>& Buffs()
{
    // RecordBuffs is registered as a plain function and can carry no object of its own, so the
    // blocks are kept in a static list. That list outlives a single test and has to be cleared by
    // those who use it.
    static std::vector<std::vector<uint8_t>> blocks;
    return blocks;
}

void RecordBuffs(CRealmControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // Copies the bytes, so the record doesn't depend on the sender's buffer after the call.
    Buffs().emplace_back(block, block + length);
}

// An action of kind 0, a standing modifier. Target 0 puts it in the hero's list and target 1 in
// the companion's.
Action Modifier(int32_t target, float value, EProperty property = kProperty)
{
    return Action(0, target, value, 0, property, MODIFIER_PRIORITY_BONUS_FIX, A2Array<SCondition>(), C2String());
}

// The values of the hero's and the companion's lists of a BADASS_BUFFS block.
std::vector<std::vector<float>> BuffValues(const std::vector<uint8_t>& block)
{
    C2Archive archive;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
    // The block has no marks between its lists: each is a count followed by that many modifiers,
    // the hero's first. Both have to be read in turn, even when the first is empty.
    std::vector<std::vector<float>> lists(2);
    for (std::vector<float>& list : lists)
    {
        int32_t count = 0;
        archive.ReadInt32(count);
        for (int32_t i = 0; i < count; ++i)
        {
            C2Modifier modifier;
            // The whole modifier is read although only its value is kept, because the next one
            // starts right after it.
            modifier.Serialize(archive);
            list.push_back(modifier.value);
        }
    }
    // Set if the block ended before both lists were complete. Without this check a block that is
    // too short could pass for one with empty lists.
    EXPECT_FALSE(archive.HasOverrun());
    return lists;
}
} // namespace

class DeedRewardsTest : public SaveDataWorld
{
protected:
    void SetUp() override
    {
        SaveDataWorld::SetUp();
        deeds = battle->Battle()->GetBadassManager();
        ASSERT_NE(deeds, nullptr);
        deeds->Clear();
        CRealmControl* realm = battle->BecomeRealmMaster({1});
        SUser user;
        user.m_HeroId = static_cast<int32_t>(hero->id);
        control->GetUsers().Set(1, user);
        // Leads the message to RecordBuffs, so the tests see the block as the realm gets it. The
        // payload is registered as an archive, which is the form BuffValues unpacks.
        realm->GetMessageTable().Set(EGCM_BADASS_BUFFS, CGameMessageTable<CRealmControl>::kArchivePayload,
                                     CRealmControl::kFromRealmUser, &RecordBuffs);
        // Drops blocks left from an earlier test or sent while this one was being set up.
        Buffs().clear();
    }

    // Levels and rewards belong together by position: the first reward is for the first threshold,
    // and so on.
    void Define(const char16_t* id, Key key, std::initializer_list<int32_t> levels,
                std::initializer_list<Reward> rewards)
    {
        A2Array<Reward> list;
        for (const Reward& reward : rewards)
            list.Add(reward);
        deeds->Define(id, key, ThresholdList(levels), 0, list, true, false);
    }

    // The hero's and the companion's modifier values of one recomputation.
    std::vector<std::vector<float>> Recompute()
    {
        Buffs().clear();
        profile->ApplyBadassRewards();
        EXPECT_EQ(Buffs().size(), 1u);
        // A failed EXPECT doesn't leave the function, and back() on an empty list is undefined.
        // Two empty lists are returned in that case, so the test fails without crashing.
        return Buffs().empty() ? std::vector<std::vector<float>>(2) : BuffValues(Buffs().back());
    }

    // The chosen perks are stored under the hash of the lower-cased name, so a key made with
    // HashName could miss the entry for a name with capitals.
    static uint32_t NameHash(const char16_t* id) { return HashNameLower(id); }

    CBadassManager* deeds = nullptr;
};

TEST_F(DeedRewardsTest, StandingModifiersFollowLevelsAndChosenPerks)
{
    using Lists = std::vector<std::vector<float>>;
    struct Case
    {
        const char* what;
        std::initializer_list<int32_t> levels;
        Reward reward;
        int32_t progress;
        bool chosen;
        Lists expected;
    };
    // Kind 1 needs its level reached, kind 2 needs the level and the choice as well. Kind 3 is
    // multiplied by the progress and ignores the level: 0.5 x 3 = 1.5 although the threshold is
    // 15. Kind 0, target 2 and PROPERTY_NONE give nothing. Even when both lists are empty one
    // block is expected, so the realm also hears that no modifier is left.
    const Case cases[] = {
        {"a chosen perk at level 0", {1}, DeedReward(2, {Modifier(0, 4.0f)}), 0, true, {{}, {}}},
        {"a chosen perk at level 1", {1}, DeedReward(2, {Modifier(0, 4.0f)}), 1, true, {{4.0f}, {}}},
        {"a perk not chosen", {1}, DeedReward(2, {Modifier(0, 4.0f)}), 1, false, {{}, {}}},
        {"scaled 0.5 x 3", {15}, DeedReward(3, {Modifier(0, 0.5f)}), 3, false, {{1.5f}, {}}},
        {"scaled x 0: dropped", {15}, DeedReward(3, {Modifier(0, 0.5f)}), 0, false, {{}, {}}},
        {"one-off for the companion", {1}, DeedReward(1, {Modifier(1, 2.0f)}), 1, false, {{}, {2.0f}}},
        {"one-off below level 1", {1}, DeedReward(1, {Modifier(1, 2.0f)}), 0, false, {{}, {}}},
        {"no property", {1}, DeedReward(1, {Modifier(0, 2.0f, PROPERTY_NONE)}), 1, false, {{}, {}}},
        {"a third target", {1}, DeedReward(1, {Modifier(2, 2.0f)}), 1, false, {{}, {}}},
        {"a reward of kind 0", {1}, DeedReward(0, {Modifier(0, 2.0f)}), 1, false, {{}, {}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Definition and choice both outlast a case, and a perk chosen in one would count as
        // chosen in the next.
        deeds->Clear();
        State().deedRewards.Clear();
        Define(u"deed", {4, 0}, c.levels, {c.reward});
        deeds->SetProgress({4, 0}, c.progress);
        // ThresholdList serves here as a plain list of numbers: the indices of the rewards chosen
        // from this deed.
        if (c.chosen)
            State().deedRewards.Set(NameHash(u"deed"), ThresholdList({0}));
        EXPECT_EQ(Recompute(), c.expected);
    }
}

TEST_F(DeedRewardsTest, OnlyTheLastLevelReachedGivesItsModifiers)
{
    // Progress 6 has passed both 1 and 5. Levels replace each other and don't add up, so the
    // result is 2.0 alone, not 1.0 and 2.0 together.
    Define(u"deed", {4, 0}, {1, 5}, {DeedReward(1, {Modifier(0, 1.0f)}), DeedReward(1, {Modifier(0, 2.0f)})});
    deeds->SetProgress({4, 0}, 6);
    EXPECT_EQ(Recompute(), (std::vector<std::vector<float>>{{2.0f}, {}}));
}

TEST_F(DeedRewardsTest, BuffsCarryTheHeroListThenTheCompanionList)
{
    // The companion's action is given first on purpose: the block must be ordered by target and
    // not by the order of the actions.
    Define(u"deed", {4, 0}, {1}, {DeedReward(1, {Modifier(1, 2.0f), Modifier(0, 0.25f)})});
    deeds->SetProgress({4, 0}, 1);
    profile->ApplyBadassRewards();
    ASSERT_EQ(Buffs().size(), 1u);
    // id 551; count 1: group 2, property 7, 0.25, source {0, 0}, no conditions, no preconditions; the same for 2.0.
    const std::vector<uint8_t> expected = {
        0x27, 0x02, 1, 0, 0, 0, 2, 0, 0, 0, 7, 0, 0, 0, 0x00, 0x00, 0x80, 0x3E, 0, 0, 0, 0, 0, 0, 0, 0,
        0,    0,    0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 7,    0,    0,    0,    0, 0, 0, 0x40, 0, 0, 0, 0,
        0,    0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Buffs()[0], expected);
}

TEST_F(DeedRewardsTest, PerksCostAPointAndComeBackOnce)
{
    // Taking this perk also runs its action, which gives 3 ability points. The deed's progress is
    // left at 0, so the choice itself doesn't depend on the level being reached.
    Define(u"swift", {0, 1}, {1}, {DeedReward(2, {Action(2, 0, 3.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BASE_FIX,
                                                        A2Array<SCondition>(), C2String())})});
    Define(u"deed", {4, 0}, {1}, {DeedReward(1, {})});
    const uint32_t swift = NameHash(u"swift");
    struct Case
    {
        const char* what;
        uint32_t name;
        int32_t index;
        bool take;
        int32_t points;
        bool chosenBefore;
        int32_t pointsAfter;
        bool chosenAfter;
        int32_t abilityPoints; // given by the reward's action
    };
    // Taking costs one point, and a perk already held isn't charged again. Index 1 is refused
    // because there is only one reward, and a reward of kind 1 can't be bought at all. Giving back
    // returns the point but not the action's effect: the ability points change by 0 and not by -3.
    const Case cases[] = {
        {"take", swift, 0, true, 1, false, 0, true, 3},
        {"take again", swift, 0, true, 1, true, 1, true, 0},
        {"take with 0 points", swift, 0, true, 0, false, 0, false, 0},
        {"an index past the rewards", swift, 1, true, 1, false, 1, false, 0},
        {"a deed's reward", NameHash(u"deed"), 0, true, 1, false, 1, false, 0},
        {"an unknown name", 12345u, 0, true, 1, false, 1, false, 0},
        {"give back", swift, 0, false, 0, true, 1, false, 0},
        {"give back what was not taken", swift, 0, false, 0, false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        State().deedRewards.Clear();
        if (c.chosenBefore)
            State().deedRewards.Set(swift, ThresholdList({0}));
        State().perkPoints = c.points;
        const int32_t abilityBefore = hero->GetAbilityPoints();
        Buffs().clear();
        profile->ApplyBadassReward(c.name, c.index, c.take);
        EXPECT_EQ(State().perkPoints, c.pointsAfter);
        // Giving back the only perk removes the deed's entry.
        EXPECT_EQ(State().deedRewards.Contains(swift), c.chosenAfter);
        EXPECT_EQ(hero->GetAbilityPoints() - abilityBefore, c.abilityPoints);
        // A refused call must send nothing. Comparing the points before and after tells the cases
        // apart, as each accepted call moves exactly one point.
        EXPECT_EQ(Buffs().size(), c.pointsAfter != c.points ? 1u : 0u) << "recomputed when a point moved";
    }
}

TEST_F(DeedRewardsTest, GivingBackOneOfTwoPerksKeepsTheOther)
{
    Define(u"swift", {0, 1}, {1, 2}, {DeedReward(2, {}), DeedReward(2, {})});
    const uint32_t swift = NameHash(u"swift");
    // Index 1 is stored at position 0, so the test tells removal by value from removal by
    // position. Removing whatever is at position 1 would leave 1 in the list in place of 0.
    State().deedRewards.Set(swift, ThresholdList({1, 0}));
    profile->ApplyBadassReward(swift, 1, false);
    ASSERT_TRUE(State().deedRewards.Contains(swift));
    EXPECT_EQ(State().deedRewards.Find(swift)->GetCount(), 1);
    EXPECT_EQ((*State().deedRewards.Find(swift))[0], 0);
    EXPECT_EQ(State().perkPoints, 1);
}

TEST_F(DeedRewardsTest, ActionsReachTheirUnitAndTheProfile)
{
    struct Case
    {
        const char* what;
        Action action;
        int32_t ability;
        int32_t skill;
        int32_t pages;
        bool story;
    };
    const A2Array<SCondition> none;
    // Fractions are cut towards zero: 2.9 gives 2 and -1.5 gives -1, where rounding down would
    // give -2. A modifier changes nothing when executed, as it only counts in the recomputation.
    // The page with target 2 shows that even an action on the profile needs a valid target.
    const Case cases[] = {
        {"ability points, truncated", Action(2, 0, 2.9f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String()),
         2, 0, 0, false},
        {"skill points", Action(3, 0, -1.5f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String()), 0, -1,
         0, false},
        {"an inventory page", Action(4, 0, 0.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String()), 0,
         0, 1, false},
        {"story data", Action(5, 0, 0.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String(u"met_sage")),
         0, 0, 0, true},
        {"a banter while none plays", Action(6, 0, 0.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none,
                                             C2String(u"hello")),
         0, 0, 0, false},
        {"a modifier", Modifier(0, 3.0f), 0, 0, 0, false},
        {"no companion", Action(2, 1, 2.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String()), 0, 0, 0,
         false},
        {"a third target", Action(4, 2, 0.0f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, none, C2String()), 0, 0,
         0, false},
    };
    // The host keeps the story data.
    control->CreateServerControl();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Story data from an earlier case would otherwise make the check at the end of the loop
        // true for those that follow.
        profile->ClearStoryData();
        const int32_t ability = hero->GetAbilityPoints();
        const int32_t skill = hero->GetSkillPoints();
        const int32_t pages = State().extraInventoryPages;
        // Runs the reward directly, without progress or a perk point. What it gives adds up over
        // the cases, hence the comparison of differences.
        DeedReward(1, {c.action}).Execute(*deeds);
        EXPECT_EQ(hero->GetAbilityPoints() - ability, c.ability);
        EXPECT_EQ(hero->GetSkillPoints() - skill, c.skill);
        EXPECT_EQ(State().extraInventoryPages - pages, c.pages);
        EXPECT_EQ(profile->HasStoryData(C2String(u"met_sage")), c.story);
    }
}

TEST_F(DeedRewardsTest, AnUpgradePointActionRaisesTheUpgradePoints)
{
    // SetUp has emptied the manager, and the upgrade points under key {84, 0} exist only once the
    // tables are built. 2.7 is truncated, so the progress rises by 2.
    deeds->BuildDefinitions();
    const int32_t before = deeds->GetProgress({84, 0});
    DeedReward(1, {Action(7, 0, 2.7f, 0, PROPERTY_NONE, MODIFIER_PRIORITY_BONUS_FIX, A2Array<SCondition>(), C2String())})
        .Execute(*deeds);
    EXPECT_EQ(deeds->GetProgress({84, 0}), before + 2);
}

TEST_F(DeedRewardsTest, GivingBackBerserkerReportsTheLevelEventThatResetsIronMan)
{
    Define(u"berserker", {0, 5}, {0}, {DeedReward(2, {})});
    deeds->DefineStatistic(C2String(u"veteran"), {23, 0});
    deeds->DefineStatistic(C2String(u"iron"), {36, 0});
    const uint32_t berserker = NameHash(u"berserker");
    // Set directly in the state and not through ApplyBadassReward, so the perk is held before the
    // first level event is reported.
    State().deedRewards.Set(berserker, ThresholdList({0}));

    // The level-up's own report: level 12 with berserker taken counts for iron man.
    hero->LevelUp(12 - hero->GetLevel());
    ASSERT_EQ(hero->GetLevel(), 12);
    EXPECT_EQ(deeds->GetProgress({23, 0}), 12);
    EXPECT_EQ(deeds->GetProgress({36, 0}), 1);

    // Giving the perk back reports the same event, now without the perk.
    profile->ApplyBadassReward(berserker, 0, false);
    EXPECT_FALSE(State().deedRewards.Contains(berserker));
    EXPECT_EQ(deeds->GetProgress({36, 0}), 0);
}
