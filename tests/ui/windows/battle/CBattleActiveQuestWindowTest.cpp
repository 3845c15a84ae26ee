// The quest tracker: fades of quests, tasks and heading, the tick that plays
// to its end before a quest goes, the four shown quests, the boss fight mode
// and the control indices of a long level.
#include "ui/windows/battle/CBattleActiveQuestWindow.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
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

#include <gtest/gtest.h>

#include <string>

namespace
{
using Tracker = CBattleActiveQuestWindow;

// Five quests: the main task and two more each.
std::string TrackerQuestFile()
{
    // Quests are written as blocks of config text, with two Task entries each, a and b. The
    // tracker shows three rows per quest because the main task comes on top of these two.
    std::string text;
    for (const char* id : {"Q1", "Q2", "Q3", "Q4", "Q5"})
        text += std::string(id) + "\n{\nLevel=1\nTask\n{\nTaskID=a\n}\nTask\n{\nTaskID=b\n}\n}\n";
    return text;
}

// Points the global base directory at a temporary folder, loads the five quests into the battle's
// profile and hangs a tracker with window id 9 on the battle. Time moves only when a test calls
// Update, so fades can be checked at exact milliseconds. The window is handed to the battle and
// not deleted here.
class QuestTracker : public ::testing::Test
{
protected:
    QuestTracker()
    {
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        // Saved before the redirect below. The destructor writes it back so that later tests in
        // the process do not look for files in a folder that is gone.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        // The path has to sit under the base directory set above, and its folder name, Tracker, is
        // what LoadQuests is given two lines on.
        m_folder.WriteFile("game/Cfg/Quests/Tracker/q.cfg", TrackerQuestFile());
        profile = battle.UseProfile();
        profile->QuestManager->LoadQuests(u"Tracker");
        ui = battle.UseUI();
        window = new Tracker(ui, 9);
        battle.Battle()->AddWindow(window);
    }
    ~QuestTracker() override { GetBaseDirectory() = m_savedBase; }

    // Tests use the result without a null check, so the id must be one of the five written by
    // TrackerQuestFile.
    CQuest* Quest(const char16_t* id) { return profile->QuestManager->FindQuestByName(C2String(id)); }
    // Active and tracked without the quest's own events.
    CQuest* Activate(const char16_t* id)
    {
        CQuest* quest = Quest(id);
        quest->SetState(1);
        window->UpdateQuest(quest, false);
        return quest;
    }
    // Advances in small frames so that states which change between updates get their turn. The
    // time played is rounded up to a whole step: 500 ms is ten updates, 120 ms would be three, or
    // 150 ms.
    void Run(float ms, float step = 50.0f)
    {
        for (float t = 0.0f; t < ms; t += step)
            window->Update(step, nullptr, nullptr);
    }
    static float Opacity(const C2UIElement* element) { return element->GetAlpha(); }
    // Refers into the window's list, so fetch it again after a call that may remove or rebuild
    // quests.
    const Tracker::SQuestDescription& Description(int32_t i) { return window->GetDescriptions()[i]; }

    // Declared before the battle and so destroyed after it, since members go in reverse order.
    TempFolder m_folder;
    C2String m_savedBase;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    C2UI* ui = nullptr;
    Tracker* window = nullptr;
};
} // namespace

TEST_F(QuestTracker, TrackedQuestAndHeadingFadeInAsTheCubeOfTheElapsedFraction)
{
    EXPECT_TRUE(window->IsVisible());
    Activate(u"Q1");
    ASSERT_EQ(window->GetDescriptions().GetCount(), 1);
    ASSERT_EQ(Description(0).m_Tasks.GetCount(), 3);
    EXPECT_EQ(window->GetTitleFadeState(), Tracker::kFadingIn);
    // Half of the 500 ms fade-in: 0.5 cubed is 0.125. The second update of 250 ms lands exactly on
    // the end, which must already count as shown.
    window->Update(250.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Opacity(Description(0).m_pText), 0.125f);
    for (const auto& row : Description(0).m_Tasks)
        EXPECT_FLOAT_EQ(Opacity(row.m_pText), 0.125f);
    EXPECT_FLOAT_EQ(Opacity(window->ElementAt(Tracker::kHeading)), 0.125f);
    window->Update(250.0f, nullptr, nullptr);
    EXPECT_EQ(Description(0).m_nFadeState, Tracker::kShown);
    EXPECT_EQ(window->GetTitleFadeState(), Tracker::kShown);
}

TEST_F(QuestTracker, TickPlaysOnceThenTheQuestWaitsForItsLastFrameBeforeFading)
{
    CQuest* quest = Activate(u"Q1");
    // Finishes the fade-in first, so the rows stand at full opacity and a later drop can only come
    // from the fade-out.
    Run(500.0f);
    // The state is written straight into the quest; UpdateQuest then passes it on to the window.
    quest->EditTasks()[1].state = 2;
    window->UpdateQuest(quest, false);
    const Tracker::SQuestTaskDescription& row = Description(0).m_Tasks[1];
    EXPECT_EQ(row.m_nFadeState, Tracker::kCompletedShown);
    auto* tick = dynamic_cast<C2UIAnimatedImage*>(row.m_pTick);
    ASSERT_NE(tick, nullptr);
    EXPECT_TRUE(tick->IsVisible());
    // A later layout does not start it again.
    tick->Update(500.0f, nullptr);
    const int32_t frame = tick->GetShownFrame();
    EXPECT_GT(frame, 0);
    window->Relayout();
    EXPECT_EQ(tick->GetShownFrame(), frame);

    // Ending the quest sets the fading state at once, but opacity must hold at 1 until the ticks
    // have played out. Window updates alone do not advance a tick here, which is why the test
    // drives the ticks by hand.
    quest->SetState(2);
    window->UpdateQuest(quest, false);
    EXPECT_EQ(Description(0).m_nFadeState, Tracker::kFadingOut);
    Run(1000.0f);
    // Still waiting on the animation's last frame.
    EXPECT_FLOAT_EQ(Opacity(Description(0).m_Tasks[1].m_pText), 1.0f);
    // The quest's end completes the other tasks too: their ticks play as well.
    for (const auto& other : Description(0).m_Tasks)
        if (other.m_pTick != nullptr && other.m_pTick->IsVisible())
            other.m_pTick->Update(1000.0f, nullptr);
    EXPECT_EQ(tick->GetShownFrame(), tick->GetFrameIds().GetCount() - 1);
    // The fade-out lasts 750 ms: at 375 ms half is left, and 0.5 cubed is 0.125 again. The next
    // 375 ms bring it to the end.
    window->Update(375.0f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(Opacity(Description(0).m_Tasks[1].m_pText), 0.125f);
    window->Update(375.0f, nullptr, nullptr);
    window->Update(1.0f, nullptr, nullptr);
    EXPECT_EQ(window->GetDescriptions().GetCount(), 0);
    // The heading waits 2000 ms from the frame the last quest went (376 ms
    // ago), then fades over 750 ms.
    EXPECT_EQ(window->GetTitleFadeState(), Tracker::kFadingOut);
    EXPECT_FLOAT_EQ(window->GetTitleFadeTime(), 376.0f);
    // 376 + 1600 = 1976 ms, just short of the 2000 ms wait, so the heading is still opaque. The
    // next 400 ms reach 2376, inside the fade, and the last 400 reach 2776, past its end at 2750.
    Run(1600.0f);
    EXPECT_FLOAT_EQ(Opacity(window->ElementAt(Tracker::kHeading)), 1.0f);
    Run(400.0f);
    EXPECT_LT(Opacity(window->ElementAt(Tracker::kHeading)), 1.0f);
    Run(400.0f);
    EXPECT_EQ(window->GetTitleFadeState(), Tracker::kFadedOut);
}

TEST_F(QuestTracker, OnlyTheFirstFourQuestsShowAndTheFifthMovesUp)
{
    for (const char16_t* id : {u"Q1", u"Q2", u"Q3", u"Q4", u"Q5"})
        Activate(id);
    ASSERT_EQ(window->GetDescriptions().GetCount(), 5);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(Description(i).m_pText->IsVisible(), i < 4) << i;
    // Taken before the removal, to compare with the layout afterwards.
    const int32_t firstTop = Description(0).m_pText->GetLayoutRect().top;
    const int32_t secondTop = Description(1).m_pText->GetLayoutRect().top;

    // Unticked in the journal: the first fades out and goes.
    CQuest* first = Quest(u"Q1");
    // Changing the flag and telling the window are separate steps, so the event is sent by hand.
    // It carries the hash of the lower-case name, although the quest was written as Q1.
    first->SetTracked(false);
    window->OnEvent(E2EVENT_QUEST_TRACKING_CHANGED, HashName(u"q1"), nullptr);
    // Long enough for the 750 ms fade-out, as no completed task holds it back with a tick. Q2 then
    // takes the first place and Q5, hidden until now, the fourth.
    Run(1000.0f);
    ASSERT_EQ(window->GetDescriptions().GetCount(), 4);
    EXPECT_TRUE(Description(3).m_pText->IsVisible());
    EXPECT_EQ(Description(0).m_pText->GetLayoutRect().top, firstTop);
    // Keeps the check above meaningful: if both quests had the same top, it would pass without
    // anything moving up.
    EXPECT_LT(firstTop, secondTop);
}

TEST_F(QuestTracker, BossfightIgnoresQuestEventsAndItsEndBringsTheQuestsBack)
{
    Activate(u"Q1");
    // The quest folder's arena, started as BOSSFIGHT_ENTER starts it.
    m_folder.WriteFile("game/Cfg/Quests/Tracker/Bossfights.cfg",
                       "Arena\n{\nMap=Arena\nStartDummy=start\nScript=stone_idol\n}\n");
    profile->BossfightManager->LoadBossfights(u"Tracker");
    profile->BossfightManager->StartBossfight(CBossfight::KeyOfMap(u"Arena"));
    // Without a running fight the mode checks below would say nothing about the window.
    ASSERT_NE(profile->BossfightManager->GetCurrentBossfight(), nullptr);
    window->OnEvent(E2EVENT_BOSSFIGHT_CHANGED, 0, nullptr);
    EXPECT_TRUE(window->IsBossfightMode());
    EXPECT_EQ(window->GetDescriptions().GetCount(), 0);
    ASSERT_NE(window->GetBossfightDescription().m_pText, nullptr);

    // Q2 becomes active during the fight, and the three events that follow must not list it.
    Quest(u"Q2")->SetState(1);
    window->OnEvent(E2EVENT_QUEST_CHANGED, HashName(u"q2"), nullptr);
    window->OnEvent(E2EVENT_QUEST_TRACKING_CHANGED, HashName(u"q2"), nullptr);
    window->OnEvent(E2EVENT_LEVEL_STARTED, 0, nullptr);
    EXPECT_EQ(window->GetDescriptions().GetCount(), 0);

    profile->BossfightManager->LeaveBossfight();
    window->OnEvent(E2EVENT_BOSSFIGHT_CHANGED, 0, nullptr);
    EXPECT_FALSE(window->IsBossfightMode());
    EXPECT_EQ(window->GetBossfightDescription().m_pText, nullptr);
    // Q1 and also Q2, whose events were ignored: the list is built anew from the quests' present
    // states, not restored from what was shown before the fight.
    ASSERT_EQ(window->GetDescriptions().GetCount(), 2);
    EXPECT_EQ(Description(0).m_nFadeState, Tracker::kFadingIn);
}

TEST_F(QuestTracker, ControlIndicesAreReusedAndStayWithinTheWindowsKeys)
{
    CQuest* quest = Activate(u"Q1");
    const uint32_t next = window->PeekNextIndex();
    // A quest of three tasks takes 13 elements: without reuse every rebuild
    // would move the next index 13 further on.
    for (int32_t i = 0; i < 200; ++i)
    {
        window->RebuildQuests();
        ASSERT_EQ(window->GetDescriptions().GetCount(), 1);
    }
    EXPECT_EQ(window->PeekNextIndex(), next);
    const Tracker::SQuestDescription& d = Description(0);
    // The low 16 bits of a key hold the index and the high 16 the window id. At 13 new indices per
    // rebuild, about 5000 rebuilds (65536 / 13) would run over into the id.
    EXPECT_GE(d.m_pText->GetKey() & 0xFFFFu, Tracker::kFirstCreated);
    EXPECT_EQ(d.m_pText->GetKey() >> 16, 9u);
    (void)quest;
}
