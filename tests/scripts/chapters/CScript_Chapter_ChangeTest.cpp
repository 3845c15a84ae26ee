// The move to the next chapter: which quests close, which story data, quest
// items and places of the profile go, and what stays.
#include "scripts/chapters/CScript_Chapter_Change.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/GameEvents.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/profile/character/support/ProfileWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Each quest has stage 10, which makes it active (state 1), and stage 20, which completes it
// (state 2). A quest that was never given a stage stays at state 0. Three belong to chapter 1 and
// one to chapter 2, so a move to chapter 2 and a move to chapter 3 must treat the last one
// differently.
constexpr const char* kChapterChangeQuests = "Old_Active\n{\nChapter=1\nStage10\n{\nState=active\n}\n"
                                             "Stage20\n{\nState=completed\n}\n}\n"
                                             "Old_Inactive\n{\nChapter=1\nStage10\n{\nState=active\n}\n"
                                             "Stage20\n{\nState=completed\n}\n}\n"
                                             "Old_Done\n{\nChapter=1\nStage10\n{\nState=active\n}\n"
                                             "Stage20\n{\nState=completed\n}\n}\n"
                                             "Second_Active\n{\nChapter=2\nStage10\n{\nState=active\n}\n"
                                             "Stage20\n{\nState=completed\n}\n}\n";

// The first three are kept on the move to chapter 2, while Letter goes. On the move to chapter 3
// none of the four stays.
constexpr const char16_t* kChapterChangeQuestItems[] = {u"StatueKey", u"StatueGem", u"Bone_Relic", u"Letter"};

class ChapterChangeTest : public ProfileWorld
{
protected:
    // The order matters: the base class builds the profile first, then the base directory is
    // pointed at the temporary folder, and only then can the quests be loaded from the file
    // written there.
    void SetUp() override
    {
        ProfileWorld::SetUp();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Quests/Tests/chapters.cfg", kChapterChangeQuests);
        profile->QuestManager->LoadQuests(u"Tests");
        for (const char16_t* name : kChapterChangeQuestItems)
        {
            // An artifact needs a definition before it can be given. Each of these takes a single
            // cell, so the four fit side by side on the quest page.
            SArtifactProperties* item = definitions->CreateDefinition(C2String(name));
            item->type = ARTIFACT_TYPE_QUESTITEM;
            item->subType = ARTIFACT_SUBTYPE_QUESTITEM;
            item->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
            item->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        }
        // A client of another host: a story datum set for every machine
        // would go to the server.
    }
    // The base directory is shared by the whole process. It is put back last, after the profile
    // has gone, so that tests run later do not look in the temporary folder.
    void TearDown() override
    {
        ProfileWorld::TearDown();
        GetBaseDirectory() = m_savedBase;
    }

    CQuest* Quest(const char16_t* name) const { return profile->QuestManager->FindQuestByName(C2String(name)); }
    // Reads page 3 of the inventory, where the quest items lie, and gives their definition ids,
    // which equal the hashes of their names. They come in cell order, so the caller sorts before
    // comparing.
    std::vector<uint32_t> QuestItemTypes() const
    {
        A2Map<int32_t, CArtifact*> items;
        profile->HeroInventory.GetPageItems(3, items);
        std::vector<uint32_t> types;
        for (const auto& [cell, item] : items)
            types.push_back(item->definitionId);
        return types;
    }
    // The first two bytes of a block are its message number, low byte first: 122 and 2 give 122 +
    // 2 * 256 = 634. Shorter blocks are skipped, so the bytes are not read past the end.
    int32_t Sent634() const
    {
        int32_t count = 0;
        for (const auto& call : network.calls)
            if (call.block.size() >= 2 && (call.block[0] | (call.block[1] << 8)) == 634)
                ++count;
        return count;
    }
    // Runs the script with the parameters; true when it finished after one update.
    static bool Run(std::initializer_list<const char16_t*> parameters)
    {
        // The script is new for each run and gets its parameters before its only update. Update
        // returns false when a script is finished, hence the negation.
        CScript_Chapter_Change script;
        for (const char16_t* parameter : parameters)
            script.Parameters.Add(C2String(parameter));
        return !script.Update();
    }

private:
    TempFolder m_folder;
    C2String m_savedBase;
};

TEST_F(ChapterChangeTest, QuestItemsKeptPerChapterAndQuestsClosed)
{
    struct Case
    {
        const char16_t* chapter;
        std::vector<const char16_t*> kept;
        int32_t secondActiveState;
    };
    // Quests of chapters before the new one are closed. Second_Active belongs to chapter 2, so it
    // stays active (1) on the move to 2 and is completed (2) on the move to 3.
    const Case cases[] = {
        {u"2", {u"StatueKey", u"StatueGem", u"Bone_Relic"}, 1},
        {u"3", {}, 2},
    };
    bool first = true;
    for (const Case& c : cases)
    {
        // The fixture is set up only once per test, yet the second case needs a fresh profile and
        // unclosed quests, so it is rebuilt by hand. The framework's own calls cover the first
        // setup and the last teardown.
        if (!first)
        {
            TearDown();
            SetUp();
        }
        first = false;
        // The items go into the bag of a game hosted here.
        control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
        for (const char16_t* name : kChapterChangeQuestItems)
            GiveItems(name, 1);
        GiveItems(u"Ring", 3);
        state->gold = 1234;
        // Old_Inactive is left without a stage on purpose: closing must not complete a quest that
        // was never begun.
        Quest(u"Old_Active")->SetStage(10, false);
        Quest(u"Old_Done")->SetStage(20, false);
        Quest(u"Second_Active")->SetStage(10, false);
        // All four items must be in the bag before the run, or an item that was never given would
        // pass for one the script removed.
        ASSERT_EQ(QuestItemTypes().size(), 4u);

        EXPECT_TRUE(Run({c.chapter, u"ignored"}));

        std::vector<uint32_t> kept;
        for (const char16_t* name : c.kept)
            kept.push_back(HashName(name));
        std::vector<uint32_t> left = QuestItemTypes();
        std::sort(kept.begin(), kept.end());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, kept);
        // Ordinary items and gold are no quest property and come through the move unchanged.
        EXPECT_EQ(profile->HeroInventory.CountItemsOfType(HashName(u"Ring")), 3);
        EXPECT_EQ(state->gold, 1234);
        EXPECT_EQ(Quest(u"Old_Active")->GetState(), 2);
        EXPECT_EQ(Quest(u"Old_Inactive")->GetState(), 0);
        EXPECT_EQ(Quest(u"Old_Done")->GetState(), 2);
        EXPECT_EQ(Quest(u"Second_Active")->GetState(), c.secondActiveState);
        // The chapter is a single digit in the parameter, so u'2' - u'0' gives 2.
        EXPECT_EQ(profile->QuestManager->GetChapter(), c.chapter[0] - u'0');
    }
}

TEST_F(ChapterChangeTest, StoryDataWaypointsLairAndPortalPointGo)
{
    // Written straight into the map under the hash of the name and not through AddStoryData, since
    // the test watches for the events and messages of added data.
    for (const char16_t* name : {u"StatueKey", u"Werewolf_boss_spared", u"bridge_blown"})
        profile->StoryData.Set(HashName(name), C2String(name));
    profile->AddWaypoint(u"Maps\\Village;North");
    state->lair.lairMapName = u"Maps\\Lair";
    state->returnPoint.reset(new C2ReturnPoint());
    int32_t storyEvents = 0;
    // Registers itself for the story event when constructed, after the data above was set, so it
    // counts only what happens from here on.
    struct SStoryCounter : CEventHandler
    {
        int32_t* count;
        explicit SStoryCounter(int32_t* target) : count(target) { Register(this, E2EVENT_STORY_DATA_ADDED); }
        void OnEvent(E2Event, uint64_t, void*) override { ++*count; }
    } counter(&storyEvents);
    network.calls.clear();

    EXPECT_TRUE(Run({u"2"}));

    EXPECT_TRUE(profile->HasStoryData(u"StatueKey"));
    EXPECT_TRUE(profile->HasStoryData(u"Werewolf_boss_spared"));
    EXPECT_FALSE(profile->HasStoryData(u"statue_guard_first_banter_done")) << "not set before, not set after";
    EXPECT_FALSE(profile->HasStoryData(u"bridge_blown"));
    // The kept data must stay without being announced anew. Removing everything and adding the
    // kept names again would pass the checks above but show up here as an event or a message.
    EXPECT_EQ(storyEvents, 0);
    EXPECT_EQ(Sent634(), 0);
    EXPECT_TRUE(state->waypoints.IsEmpty());
    EXPECT_EQ(state->lair.lairMapName.GetLength(), 0);
    EXPECT_FALSE(static_cast<bool>(state->returnPoint));

    // The same machine sends a story datum set for every machine.
    profile->AddStoryData(u"probe", false, false);
    // This gives the 0 above its meaning: on this machine such a message does go out and is
    // counted when a datum is added for all.
    EXPECT_EQ(Sent634(), 1);
}

TEST_F(ChapterChangeTest, WithoutAParameterNothingChanges)
{
    profile->StoryData.Set(HashName(u"bridge_blown"), C2String(u"bridge_blown"));
    Quest(u"Old_Active")->SetStage(10, false);
    // Without a chapter the script still finishes in one update, but the story data, the quest
    // states and the chapter number are left alone.
    EXPECT_TRUE(Run({}));
    EXPECT_TRUE(profile->HasStoryData(u"bridge_blown"));
    EXPECT_EQ(Quest(u"Old_Active")->GetState(), 1);
    EXPECT_EQ(profile->QuestManager->GetChapter(), 1);
}
} // namespace
