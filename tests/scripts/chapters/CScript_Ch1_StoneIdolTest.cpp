// The swamp's stone idol: its use (banter and story data) and the offering
// (rewards each time, story data removed, effect only with the idol).
#include "scripts/chapters/CScriptStoneIdol.h"
#include "scripts/chapters/CScript_Ch1_StoneIdol.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"

#include <gtest/gtest.h>

namespace
{
// Decodes the reward messages recorded so far. A block that fails to read is left out, so the
// counts checked by the callers come up short. Calls from before the last clear of the network are
// no longer in the list.
std::vector<SGCM_GiveReward> IdolServerRewards(SideQuestWorld& world)
{
    std::vector<SGCM_GiveReward> out;
    for (const auto& call : world.Calls("Send", EGCM_GIVE_REWARD))
    {
        SGCM_GiveReward reward;
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward))
            out.push_back(reward);
        // Outside the unbraced if above, so these two bytes are checked for a block that failed to
        // read as well.
        EXPECT_EQ(call.block[2], 0);
        EXPECT_EQ(call.block[3], 0);
    }
    return out;
}

// Puts the story data into the profile before handing over the event, so the script finds it there
// to remove. The event value is the hash of that same name.
void IdolOffer(SideQuestWorld& world, CScript_Ch1_StoneIdol& idol)
{
    world.profile->AddStoryData(C2String(u"falank_kaja"), false, true);
    idol.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"falank_kaja"), nullptr);
}
} // namespace

TEST(CScriptStoneIdol, TheIdolSpeaksForItsUserAndWithoutOneOnlyNotes)
{
    // With no Activator the banter is not asked for, yet the done mark must still be set.
    for (bool withUser : {true, false})
    {
        SideQuestWorld world({"Falank_info"});
        CScriptStoneIdol idol;
        idol.Activator = withUser ? world.second : nullptr;
        EXPECT_FALSE(idol.Update());
        EXPECT_EQ(world.BanterAsked(u"Falank_info"), withUser);
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Falank_info_done")));
        C2ScriptData record;
        EXPECT_FALSE(idol.SaveState(record)) << "a loaded record counts as finished";
    }
}

TEST(CScript_Ch1_StoneIdol, EveryOfferingTakesARelicAndGivesExperienceAndNeverStays)
{
    SideQuestWorld world;
    CScript_Ch1_StoneIdol idol;
    IdolOffer(world, idol);
    IdolOffer(world, idol);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"falank_kaja")));
    const auto rewards = IdolServerRewards(world);
    ASSERT_EQ(rewards.size(), 4u);
    // Rewards come in pairs, in sending order: indexes 0 and 2 are the relic, 1 and 3 the
    // experience, which names no loot and so has value 0.
    for (int i = 0; i < 4; i += 2)
    {
        EXPECT_EQ(rewards[i].m_Kind, 5);
        EXPECT_EQ(rewards[i].m_Amount, 1);
        EXPECT_EQ(rewards[i].m_LootKind, 0);
        EXPECT_EQ(rewards[i].m_LootValue, HashName(u"Bone_Relic"));
        EXPECT_EQ(rewards[i + 1].m_Kind, 7);
        EXPECT_EQ(rewards[i + 1].m_Amount, 200);
        EXPECT_EQ(rewards[i + 1].m_LootValue, 0u);
    }
    EXPECT_TRUE(idol.Update()) << "it never finishes by itself";
}

TEST(CScript_Ch1_StoneIdol, TheEffectNeedsTheIdolTheRewardsDoNot)
{
    SideQuestWorld world;
    CScript_Ch1_StoneIdol idol;
    IdolOffer(world, idol);
    EXPECT_EQ(IdolServerRewards(world).size(), 2u);
    chapter_objects::AddInteractable(world.battle.Battle(), u"StoneIdol", 50.0f, 60.0f);
    // Drops the first offering's two rewards; otherwise the count below would be 4.
    world.network.calls.clear();
    IdolOffer(world, idol);
    EXPECT_EQ(IdolServerRewards(world).size(), 2u);
    A2Array<int32_t> types;
    A2Array<C2String> files;
    idol.CollectPreloads(types, files);
    // The one file expected is compared without regard to case, since its path mixes both.
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_TRUE(files[0].EqualsNoCase(u"terepek\\kobalvany_mocsar\\nagyerdo_kobalvany_aktivalas.QZE"));
}
