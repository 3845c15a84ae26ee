// The quest journal: groups under chapter headings in both lists, eight task
// lines and the rewards below them, the expanding title moving what follows,
// the tracked flag, the tabs and a quest that moves to the finished list.
#include "ui/windows/battle/CBattleJournalWindow.h"

#include "app/core/MainWindowState.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIScrollablePane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Journal = CBattleJournalWindow;

// Gives blocks with the ids t0 up to t(count - 1), so a quest's task count can be set by a number
// alone.
std::string JournalTasks(int32_t count)
{
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += "Task\n{\nTaskID=t" + std::to_string(i) + "\n}\n";
    return text;
}

// In file order: a chapter-2 quest before chapter-1 ones, one of chapter 7.
std::string JournalQuestFile()
{
    return "J2\n{\nLevel=1\nChapter=2\n" + JournalTasks(1) + "}\n" + "J1\n{\nLevel=1\nChapter=1\n" +
           "Rewards=XP(100),Gold(250),RandomItem(name:a),RandomItem(name:b),RandomItem(name:c)\n" + JournalTasks(9) +
           "}\n" + "J3\n{\nLevel=1\nChapter=7\n" + JournalTasks(1) + "}\n" + "J4\n{\nLevel=1\nChapter=1\n" +
           JournalTasks(1) + "}\n";
}

class QuestJournal : public ::testing::Test
{
protected:
    QuestJournal()
    {
        C2ConstArray::RegisterGameConstants();
        // This global is set before the window is built, so the journal under test is the
        // mouse-and-keyboard one.
        g_bGamepadEnabled = false;
        m_savedBase = GetBaseDirectory();
        // GetBaseDirectory returns a reference, so the assignment redirects game files to the
        // temporary folder. It must come before LoadQuests, as must the writing of the quest file,
        // or the quests would be looked for elsewhere.
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Quests/Journal/q.cfg", JournalQuestFile());
        profile = battle.UseProfile();
        profile->QuestManager->LoadQuests(u"Journal");
        ui = battle.UseUI();
        window = new Journal(ui, 21);
        battle.Battle()->AddWindow(window);
    }
    ~QuestJournal() override { GetBaseDirectory() = m_savedBase; }

    CQuest* Quest(const char16_t* id) { return profile->QuestManager->FindQuestByName(C2String(id)); }
    // Activates the named quests and rebuilds the list from nothing. Quests activated by an
    // earlier call stay active, because only the window is cleared and not the quest states.
    void Fill(std::initializer_list<const char16_t*> active)
    {
        for (const char16_t* id : active)
            Quest(id)->SetState(1);
        window->ClearQuests();
        window->AddAllQuests();
        window->Refresh();
    }
    // The id must be in the list, as the entry is dereferenced even after the failed expectation.
    // The reference points into the window's own groups, so look it up again after a rebuild.
    Journal::SJournalQuest& Group(const char16_t* id)
    {
        Journal::SJournalQuest* group = window->FindQuestEntry(HashNameLower(id));
        EXPECT_NE(group, nullptr);
        return *group;
    }
    // A group's elements sit at fixed offsets from its firstIndex. The result is null for an
    // offset where no element was made, such as an unused reward slot.
    C2UIElement* Element(const Journal::SJournalQuest& group, int32_t offset)
    {
        return window->ElementAt(static_cast<uint32_t>(group.firstIndex + offset));
    }
    int32_t Top(const C2UIElement* element) { return element->GetLayoutRect().top; }
    int32_t TitleTop(const char16_t* id) { return Top(Element(Group(id), Journal::kGroupTitle)); }
    C2UIElement* Heading(int32_t chapter, bool active)
    {
        return window->ElementAt(Journal::HeadingIndex(chapter, active));
    }
    // The window number 21 fills the upper 16 bits and the control index the lower ones, so index
    // 5 gives 21 * 65536 + 5 = 1376261. An index has to stay below 65536.
    static uint32_t Key(uint32_t index) { return (21u << 16) + index; }

    // What a player can see of the list: each element's visibility and, when
    // it shows, its place; both lists' bottoms; the headings.
    struct SSeen
    {
        std::vector<int32_t> values;
        bool operator==(const SSeen&) const = default;
    };
    // Flattens the view into numbers: -1 for a missing element, 0 for a hidden one, and 1 followed
    // by four coordinates for a visible one. A hidden element's place is left out, so two views
    // that look alike compare equal even if hidden parts lie elsewhere.
    SSeen Seen()
    {
        SSeen seen;
        auto add = [&](const C2UIElement* element) {
            seen.values.push_back(element == nullptr ? -1 : element->IsVisible() ? 1 : 0);
            if (element == nullptr || !element->IsVisible())
                return;
            const C2Rect& r = element->GetLayoutRect();
            seen.values.insert(seen.values.end(), {r.left, r.top, r.right, r.bottom});
        };
        for (const auto& entry : window->GetGroups())
            for (int32_t offset = 0; offset < Journal::kGroupSize; ++offset)
                add(Element(entry.second, offset));
        for (int32_t chapter = 1; chapter <= 3; ++chapter)
            for (bool active : {true, false})
                add(Heading(chapter, active));
        seen.values.push_back(window->GetActiveBottom());
        seen.values.push_back(window->GetFinishedBottom());
        return seen;
    }
    void ClickTitle(const Journal::SJournalQuest& group)
    {
        window->OnQuestTitleClicked(Key(group.firstIndex), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    }

    // Members are destroyed in reverse order, so declaring the folder before the battle keeps the
    // files in place until the battle and its window are gone.
    TempFolder m_folder;
    C2String m_savedBase;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    C2UI* ui = nullptr;
    Journal* window = nullptr;
};
} // namespace

TEST_F(QuestJournal, ChaptersListInAscendingOrderEachUnderItsHeading)
{
    Fill({u"J1", u"J2", u"J3", u"J4"});
    ASSERT_EQ(window->GetGroups().GetCount(), 4);
    // The chapter-1 quests come first although the chapter-2 one was loaded
    // before them; chapter 7 lists under chapter 3.
    EXPECT_LT(TitleTop(u"J1"), TitleTop(u"J4"));
    EXPECT_LT(TitleTop(u"J4"), TitleTop(u"J2"));
    EXPECT_LT(TitleTop(u"J2"), TitleTop(u"J3"));
    struct SCase
    {
        int32_t chapter;
        const char16_t* firstQuest;
    };
    for (const SCase& c : {SCase{1, u"J1"}, SCase{2, u"J2"}, SCase{3, u"J3"}})
    {
        EXPECT_TRUE(Heading(c.chapter, true)->IsVisible()) << c.chapter;
        // A heading's top lies 40 above the title of the first quest in its chapter. For chapter 1
        // that is J1 and not J4, because quests of one chapter keep their file order.
        EXPECT_EQ(Top(Heading(c.chapter, true)), TitleTop(c.firstQuest) - 40) << c.chapter;
        // No quest is finished yet, so the finished list's headings must stay hidden.
        EXPECT_FALSE(Heading(c.chapter, false)->IsVisible()) << c.chapter;
    }
}

// A rebuild while the list is scrolled places every entry as a rebuild of an
// unscrolled list does, and the pane starts again from its top.
TEST_F(QuestJournal, ARebuildWhileScrolledPlacesTheListAsFromTheTop)
{
    Fill({u"J1", u"J2", u"J3", u"J4"});
    const int32_t headingTop = Top(Heading(1, true));
    const int32_t firstTop = TitleTop(u"J1");
    const int32_t lastTop = TitleTop(u"J3");
    auto* pane = dynamic_cast<C2UIScrollablePane*>(window->ElementAt(Journal::kPane));
    ASSERT_NE(pane, nullptr);
    // Scrolling by 100 sets the offset to -100 and moves the layout rectangles themselves, as the
    // next check on J1 shows. A rebuild that worked from the scrolled places would put the list
    // 100 too high.
    pane->OnVerticalValue(Key(Journal::kPane), UIMSG_VALUE_CHANGED, 100.0f, nullptr, 100);
    ASSERT_EQ(pane->GetScroll().y, -100);
    ASSERT_EQ(TitleTop(u"J1"), firstTop - 100);

    window->OnEvent(E2EVENT_QUEST_TASKS_CHANGED, 0, nullptr);
    EXPECT_EQ(pane->GetScroll().y, 0);
    EXPECT_EQ(Top(Heading(1, true)), headingTop);
    EXPECT_EQ(TitleTop(u"J1"), firstTop);
    // J3 is the last entry, so its place also catches an error that adds up over the groups before
    // it.
    EXPECT_EQ(TitleTop(u"J3"), lastTop);
}

TEST_F(QuestJournal, OnlyChaptersOneAndThreeLeaveTheSecondHeadingHidden)
{
    Fill({u"J1", u"J3"});
    EXPECT_TRUE(Heading(1, true)->IsVisible());
    EXPECT_FALSE(Heading(2, true)->IsVisible());
    EXPECT_TRUE(Heading(3, true)->IsVisible());
    // With chapter 2 absent, the third heading still belongs directly to J3, with the usual
    // distance of 40.
    EXPECT_EQ(Top(Heading(3, true)), TitleTop(u"J3") - 40);
}

TEST_F(QuestJournal, TenTasksShowEightLinesAndTheRewardsBelowThem)
{
    // A RandomItem reward ahead of the loot takes the first icon slot.
    CQuest* quest = Quest(u"J1");
    // The loaded rewards are copied behind a new one that names no item, since the order of the
    // array decides which icon slot each reward gets.
    A2Array<SQuestReward> rewards;
    SQuestReward random;
    random.type = QUEST_REWARD_RANDOMITEM;
    rewards.Add(random);
    for (const SQuestReward& reward : quest->GetRewards())
        rewards.Add(reward);
    quest->EditRewards() = rewards;
    // The file gives J1 nine Task blocks, but the loaded quest counts ten tasks. Two are therefore
    // beyond the eight lines a group can show.
    ASSERT_EQ(quest->GetTasks().GetCount(), 10);
    Fill({u"J1"});
    Journal::SJournalQuest& group = Group(u"J1");
    EXPECT_FALSE(group.expanded);
    // The click changes the group in place, so the reference taken before it can be read again
    // afterwards.
    window->OnQuestTitleClicked(Key(group.firstIndex), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    ASSERT_TRUE(group.expanded);
    for (int32_t i = 0; i < Journal::kMaxTasks; ++i)
        EXPECT_TRUE(Element(group, Journal::kGroupFirstTask + i)->IsVisible()) << i;
    // Offset 7 is the last of the eight lines. Everything under the tasks is measured against its
    // bottom edge.
    const int32_t lastTaskBottom = Element(group, Journal::kGroupFirstTask + 7)->GetLayoutRect().bottom;
    for (int32_t offset : {Journal::kGroupRewardLabel, Journal::kGroupXP, Journal::kGroupGold, Journal::kGroupCoin})
    {
        ASSERT_NE(Element(group, offset), nullptr) << offset;
        EXPECT_TRUE(Element(group, offset)->IsVisible()) << offset;
        EXPECT_GE(Top(Element(group, offset)), lastTaskBottom) << offset;
    }
    // The reward without an item uses up slot 0 but gets no element. The first one from the file
    // therefore appears in slot 1 and does not move up.
    EXPECT_EQ(Element(group, Journal::kGroupFirstReward), nullptr);
    EXPECT_NE(dynamic_cast<C2UIImage*>(Element(group, Journal::kGroupFirstReward + 1)), nullptr);
    EXPECT_GT(Top(Element(group, Journal::kGroupSeparator)), Top(Element(group, Journal::kGroupRewardLabel)));
}

TEST_F(QuestJournal, TitleClickMovesLaterGroupsAndHeadingsByTheSameAmount)
{
    // The order on screen is J1, J4, the chapter 2 heading, J2. Opening J1 therefore has to push a
    // quest of the same chapter, a heading and a quest of another chapter, all by one distance.
    Fill({u"J1", u"J2", u"J4"});
    Journal::SJournalQuest& first = Group(u"J1");
    const int32_t j4 = TitleTop(u"J4");
    const int32_t j2 = TitleTop(u"J2");
    const int32_t heading = Top(Heading(2, true));
    window->OnQuestTitleClicked(Key(first.firstIndex), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    const int32_t moved = TitleTop(u"J4") - j4;
    EXPECT_GT(moved, 0);
    EXPECT_EQ(TitleTop(u"J2") - j2, moved);
    EXPECT_EQ(Top(Heading(2, true)) - heading, moved);
    // Collapsed again: everything back, the description as the title's tooltip.
    window->OnQuestTitleClicked(Key(first.firstIndex), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(TitleTop(u"J4"), j4);
    EXPECT_EQ(TitleTop(u"J2"), j2);
    EXPECT_EQ(Top(Heading(2, true)), heading);
}

TEST_F(QuestJournal, UntickingClearsTheTrackedFlagAndTabsSwitchOnce)
{
    Fill({u"J1"});
    const Journal::SJournalQuest& group = Group(u"J1");
    // An active quest is tracked without any action by the player, so the toggle below has
    // something to clear.
    ASSERT_TRUE(Quest(u"J1")->IsTracked());
    // The value 0.0 is the unticked state. The handler gets the quest from the control's key,
    // which is why the track offset is added to the group's first index.
    window->OnTrackToggled(Key(group.firstIndex + Journal::kGroupTrack), UIMSG_VALUE_CHANGED, 0.0f, nullptr, 0);
    EXPECT_FALSE(Quest(u"J1")->IsTracked());

    window->OnTabClicked(Key(Journal::kFinishedTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetTab(), 1);
    EXPECT_FALSE(Element(Group(u"J1"), Journal::kGroupTitle)->IsVisible());
    EXPECT_FALSE(Heading(1, true)->IsVisible());
    // A second click on the open tab must leave it open. A handler that merely flipped between the
    // tabs would return to 0 here.
    window->OnTabClicked(Key(Journal::kFinishedTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetTab(), 1);
    window->OnTabClicked(Key(Journal::kActiveTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(window->GetTab(), 0);
    EXPECT_TRUE(Element(Group(u"J1"), Journal::kGroupTitle)->IsVisible());
}

TEST_F(QuestJournal, CompletedQuestMovesToTheFinishedListUnderItsHeading)
{
    Fill({u"J1", u"J2"});
    Quest(u"J2")->SetState(2);
    // Refresh alone has to move the group, because the list is not cleared and filled again as
    // Fill does.
    window->Refresh();
    Journal::SJournalQuest& moved = Group(u"J2");
    EXPECT_FALSE(moved.inActiveList);
    // J2 was the only active quest of chapter 2, so its heading in the active list has nothing
    // left beneath it.
    EXPECT_FALSE(Heading(2, true)->IsVisible());
    window->OnTabClicked(Key(Journal::kFinishedTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // The finished heading is checked only after the tab is switched, since a list's elements are
    // hidden while the other tab is open.
    EXPECT_TRUE(Heading(2, false)->IsVisible());
    EXPECT_EQ(Top(Heading(2, false)), TitleTop(u"J2") - 40);
    EXPECT_FALSE(Element(moved, Journal::kGroupTrack)->IsVisible());
}

// A new group shows as one opened and closed again shows, and opens the same
// the first time as later, whichever tab the list was built on.
TEST_F(QuestJournal, NewGroupsShowAndOpenAsGroupsOpenedBefore)
{
    for (uint32_t builtOnTab : {Journal::kActiveTab, Journal::kFinishedTab})
    {
        SCOPED_TRACE(builtOnTab);
        window->OnTabClicked(Key(builtOnTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        Fill({u"J1", u"J2", u"J3", u"J4"});
        // The comparison is made on the active tab in both rounds. On the finished tab these
        // groups are hidden, and the views would hold no places to compare.
        window->OnTabClicked(Key(Journal::kActiveTab), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        ASSERT_EQ(window->GetGroups().GetCount(), 4);
        for (const char16_t* id : {u"J1", u"J4", u"J2", u"J3"})
        {
            const Journal::SJournalQuest& group = Group(id);
            const SSeen closed = Seen();
            ClickTitle(group);
            const SSeen open = Seen();
            // Makes sure that the click has a visible effect. Without this, a handler that did
            // nothing would satisfy all the equalities below.
            EXPECT_NE(open, closed);
            ClickTitle(group);
            EXPECT_EQ(Seen(), closed);
            ClickTitle(group);
            // The second opening must match the first exactly, which fails if the first one lays
            // out lines that were never placed before.
            EXPECT_EQ(Seen(), open);
            ClickTitle(group);
            // The group is left closed, so the next quest is again measured with every group
            // closed.
            EXPECT_EQ(Seen(), closed);
        }
    }
}
