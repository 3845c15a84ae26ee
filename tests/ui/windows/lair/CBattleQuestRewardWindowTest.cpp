// The quest reward window: the queue that completed quests join, the reward
// row's arithmetic, the slots and their pictures and tooltips, and the
// temporary item that must not move the artifact ids.
#include "ui/windows/lair/CBattleQuestRewardWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/C2TextTable.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/SArtifactProperties.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// One quest per reward mix; "Items" has three item rewards, "Loot" the four rarities.
constexpr const char* kRewardWinQuests = "XpGold\n{\nRewards=XP(150),Gold(40)\n}\n"
                                         "GoldOnly\n{\nRewards=Gold(40)\n}\n"
                                         "Nothing\n{\nLevel=1\n}\n"
                                         "Items\n{\nRewards=SpecificItem(Sword),SpecificItem(Axe),"
                                         "SpecificItem(Sword)\n}\n"
                                         "Mixed\n{\nRewards=Info(x),SpecificItem(Missing),Skill(Fire_Bolt),"
                                         "AbilityPoint(3),RandomItem(rarity:rare)\n}\n"
                                         "Loot\n{\nRewards=RandomItem(rarity:normal),RandomItem(rarity:magic)\n}\n"
                                         "Loot2\n{\nRewards=RandomItem(rarity:rare),RandomItem(rarity:epic)\n}\n";

// The nested tags spell out the text keys. RandomArtifact wraps the rarity's own text, so a normal
// item reads "random normal". There is no entry for epic; such a reward is expected with the
// Artifact_Random wording, "random any".
const std::string kRewardWinTexts =
    "<?xml?>\n<T><Battle><GUI><Journal><Reward>"
    "<RandomArtifact><eng>random %s</eng></RandomArtifact>"
    "<Artifact_Normal><eng>normal</eng></Artifact_Normal><Artifact_Magic><eng>magic</eng></Artifact_Magic>"
    "<Artifact_Rare><eng>rare</eng></Artifact_Rare><Artifact_Random><eng>any</eng></Artifact_Random>"
    "<AbilityPoint><eng>%d points</eng></AbilityPoint>"
    "</Reward><XP><Label><eng>XP</eng></Label></XP></Journal></GUI></Battle></T>";

// Puts quests and texts into a temporary folder and points the game at it, so the window works on
// quests loaded from real files. A quest that changes to completed raises an event, the window
// queues the quest's hash, and Refresh takes the next one from the queue and lays it out. The base
// directory, the working directory and the active text table are global, so the fixture saves or
// clears them.
class RewardWinWorld : public ::testing::Test
{
protected:
    RewardWinWorld()
    {
        C2ConstArray::RegisterGameConstants();
        // Both directories are saved before the lines below redirect them; the destructor puts
        // these values back.
        m_savedBase = GetBaseDirectory();
        m_savedWorking = platform::GetWorkingDirectory();
        // GetBaseDirectory returns a reference, so the assignment changes the global itself.
        // Quests are read below this directory, while the working directory is set one level
        // higher, where Strings lies.
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Quests/Rewards/a.cfg", kRewardWinQuests);
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        m_folder.WriteFile("Strings/Rewards.xml", kRewardWinTexts);
        // Built after both text files are written, since it reads them. The fixture owns the
        // table, and the global gets a bare pointer to it.
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());

        definitions = new CArtifactPropertiesMap();
        // The icon name becomes part of the slot's picture path: "sword" gives
        // UI\Artifacts\sword_idle.tga. The item Missing from the Mixed quest is left undefined on
        // purpose of that case.
        definitions->CreateDefinition(C2String(u"Sword"))->icon = u"sword";
        definitions->CreateDefinition(C2String(u"Axe"))->icon = u"axe";
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.AddSkill(u"fire_bolt");
        profile = battle.UseProfile();
        // Needs the quest file and the base directory from above.
        profile->QuestManager->LoadQuests(u"Rewards");
        window = new CBattleQuestRewardWindow(battle.UseUI(), 51);
        battle.Battle()->AddWindow(window);
    }
    ~RewardWinWorld() override
    {
        // Cleared before m_table is destroyed with the other members, so the global does not point
        // at a freed table.
        SetActiveTextTable(nullptr);
        // The working directory leaves the temporary folder while that folder still exists;
        // m_folder is the first member and so the last to be destroyed.
        platform::SetWorkingDirectory(m_savedWorking);
        GetBaseDirectory() = m_savedBase;
    }

    // Completes the quest; its change arrives with the next delayed events.
    void Complete(const char16_t* id)
    {
        CQuest* quest = profile->QuestManager->FindQuestByName(C2String(id));
        // On failure this leaves just the helper; the calling test goes on.
        ASSERT_NE(quest, nullptr);
        quest->SetState(QUEST_STATE_COMPLETED);
        CEventHandler::UpdateDelayedEvents(0.0f);
    }
    // Quests are known by the hash of their lower-case name, so XpGold is hashed as xpgold.
    static uint32_t Hash(const char16_t* id)
    {
        C2String lower(id);
        lower.MakeLower();
        return HashName(lower.GetBuffer());
    }
    // Refresh takes the front of the queue, so this shows the named quest only if no other is
    // waiting.
    void Show(const char16_t* id)
    {
        Complete(id);
        window->Refresh();
    }
    C2UIElement* At(uint32_t control) const { return window->ElementAt(control); }
    // A missing control counts as hidden. Rect, Tooltip and IdleId make no such check and need a
    // control that exists.
    bool Visible(uint32_t control) const { return At(control) != nullptr && At(control)->IsVisible(); }
    C2Rect Rect(uint32_t control) const { return At(control)->GetLayoutRect(); }
    C2String Tooltip(uint32_t control) const
    {
        auto* popup = dynamic_cast<C2UIPopup*>(At(control)->GetTooltip());
        return popup != nullptr ? popup->GetPopupText() : C2String();
    }
    // For the slots, which are icons; the result of the cast is used without a check.
    int32_t IdleId(uint32_t control) const { return dynamic_cast<C2UIIcon*>(At(control))->GetIdleId(); }

    TempFolder m_folder;
    C2String m_savedBase;
    std::u16string m_savedWorking;
    std::unique_ptr<C2TextTable> m_table;
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CBattleQuestRewardWindow* window = nullptr;
};
} // namespace

TEST_F(RewardWinWorld, CompletedQuestsJoinTheQueueInArrivalOrder)
{
    // The change to active raises the same kind of event but adds nothing: completed quests alone
    // join the queue.
    profile->QuestManager->FindQuestByName(C2String(u"Nothing"))->SetState(QUEST_STATE_ACTIVE);
    CEventHandler::UpdateDelayedEvents(0.0f);
    // A hash that belongs to no quest is ignored.
    CEventHandler::RaiseEvent(E2EVENT_QUEST_CHANGED, Hash(u"NoSuchQuest"));
    EXPECT_TRUE(window->GetQueue().IsEmpty());

    Complete(u"XpGold");
    Complete(u"GoldOnly");
    CEventHandler::RaiseEvent(E2EVENT_QUEST_CHANGED, Hash(u"XpGold")); // no duplicate check
    // XpGold, GoldOnly and XpGold again: the repeated event adds a second entry.
    ASSERT_EQ(window->GetQueue().GetCount(), 3);
    EXPECT_EQ(window->GetQueue()[0], Hash(u"XpGold"));
    EXPECT_EQ(window->GetQueue()[1], Hash(u"GoldOnly"));
    // Joining the queue does not open the window; that takes a refresh.
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(RewardWinWorld, EachDoneShowsTheNextQuestAndTheLastOneCloses)
{
    Complete(u"XpGold");
    Complete(u"GoldOnly");
    // The profile's frame asks the quest manager, which opens the window.
    profile->QuestManager->RefreshRewardWindow();
    ASSERT_TRUE(window->IsVisible());
    // Two were waiting and one is on screen: a quest leaves the queue when it is shown, not when
    // the player is done with it.
    EXPECT_EQ(window->GetQueue().GetCount(), 1);

    At(CBattleQuestRewardWindow::kDone)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->GetQueue().IsEmpty());
    // Escape acts as Done does. The queue is empty by now, so the window closes instead of moving
    // on.
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(RewardWinWorld, AQueuedQuestThatIsGoneIsSkipped)
{
    Complete(u"XpGold");
    Complete(u"GoldOnly");
    // Loading this set replaces the first one. It has GoldOnly but no XpGold, so the queue's first
    // hash no longer finds a quest.
    m_folder.WriteFile("game/Cfg/Quests/Later/a.cfg", "GoldOnly\n{\nRewards=Gold(40)\n}\n");
    profile->QuestManager->LoadQuests(u"Later");
    // A single refresh drops the lost quest and goes on to the next, which leaves the queue empty.
    // The missing experience text proves that GoldOnly is the one shown.
    window->Refresh();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->GetQueue().IsEmpty());
    EXPECT_TRUE(Visible(CBattleQuestRewardWindow::kGold));
    EXPECT_FALSE(Visible(CBattleQuestRewardWindow::kExperience));
}

TEST_F(RewardWinWorld, ExperienceAndGoldLineUpFromX85)
{
    struct SCase
    {
        const char16_t* quest;
        bool experience;
        int32_t goldRight; // the gold number ends where its coin starts
    };
    // With experience in the row, that text ends at 85 and the gold number ends at 140. Without it
    // the gold moves left and ends at 85 itself.
    const SCase cases[] = {{u"XpGold", true, 140}, {u"GoldOnly", false, 85}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.experience ? "xp and gold" : "gold only"));
        Show(c.quest);
        EXPECT_EQ(Visible(CBattleQuestRewardWindow::kExperience), c.experience);
        if (c.experience)
        {
            EXPECT_EQ(C2String(At(CBattleQuestRewardWindow::kExperience)->GetText()), C2String(u"150 XP"));
            EXPECT_EQ(Rect(CBattleQuestRewardWindow::kExperience).right, 85);
        }
        EXPECT_EQ(C2String(At(CBattleQuestRewardWindow::kGold)->GetText()), C2String(u"40"));
        EXPECT_EQ(Rect(CBattleQuestRewardWindow::kGold).right, c.goldRight);
        EXPECT_EQ(Rect(CBattleQuestRewardWindow::kGoldCoin).left, c.goldRight);
        // The row lies 20 under the reward label.
        const int32_t row = Rect(CBattleQuestRewardWindow::kRewardLabel).bottom + 20;
        const C2Rect gold = Rect(CBattleQuestRewardWindow::kGold);
        // The number is centred on the row's line, so the middle of its rectangle is compared, not
        // its top.
        EXPECT_EQ((gold.top + gold.bottom) / 2, row);
        // Experience and gold have their own controls and take no item slot.
        EXPECT_FALSE(Visible(CBattleQuestRewardWindow::kFirstSlot));
        EXPECT_FALSE(Visible(CBattleQuestRewardWindow::kFirstSlot + 1));
    }
}

TEST_F(RewardWinWorld, AQuestWithoutRewardsShrinksTheFrameToDone)
{
    Show(u"Nothing");
    for (uint32_t control : {CBattleQuestRewardWindow::kSeparator, CBattleQuestRewardWindow::kRewardLabel,
                             CBattleQuestRewardWindow::kExperience, CBattleQuestRewardWindow::kGold})
        EXPECT_FALSE(Visible(control)) << control;
    const int32_t done = Rect(CBattleQuestRewardWindow::kDone).bottom;
    // With the reward part gone, the lower separator moves up to 5 below the description.
    EXPECT_EQ(Rect(CBattleQuestRewardWindow::kLowerSeparator).top, Rect(CBattleQuestRewardWindow::kDescription).bottom + 5);
    // The frame ends 12 under Done; its top lies above the window here, and
    // the toolkit rounds a negative layout position up by one.
    EXPECT_NEAR(Rect(CBattleQuestRewardWindow::kFrameBody).bottom, done + 12, 1);
    // The window's rectangle is centred on (960, 540).
    EXPECT_EQ(window->GetWindowRect().right - window->GetWindowRect().left, 316);
}

TEST_F(RewardWinWorld, ThreeItemsShowTwoAndTheLookAtThemDrawsNoId)
{
    CEntityManager* entities = battle.Entities();
    const int32_t registered = entities->m_Artifacts.GetCount();
    // If no artifact has drawn an id yet the counter has no entry, and the first id is taken to be
    // 1.
    const uint32_t nextId = CIDHolder::IdCounters().Contains(EID_ARTIFACT) ? CIDHolder::IdCounters().Get(EID_ARTIFACT) : 1;

    // The quest lists Sword, Axe and Sword again; there are two slots, so the third item is not
    // shown.
    Show(u"Items");
    ASSERT_TRUE(Visible(CBattleQuestRewardWindow::kFirstSlot));
    ASSERT_TRUE(Visible(CBattleQuestRewardWindow::kFirstSlot + 1));
    EXPECT_EQ(IdleId(CBattleQuestRewardWindow::kFirstSlot), static_cast<int32_t>(HashName(u"UI\\Artifacts\\sword_idle.tga")));
    EXPECT_EQ(IdleId(CBattleQuestRewardWindow::kFirstSlot + 1), static_cast<int32_t>(HashName(u"UI\\Artifacts\\axe_idle.tga")));
    // The second slot follows the first at its width plus 15.
    EXPECT_EQ(Rect(CBattleQuestRewardWindow::kFirstSlot + 1).left - Rect(CBattleQuestRewardWindow::kFirstSlot).left, 38 + 15);

    // The count alone would miss an item that was created, given an id and deleted again, so the
    // id counter is compared as well.
    EXPECT_EQ(entities->m_Artifacts.GetCount(), registered);
    ASSERT_TRUE(CIDHolder::IdCounters().Contains(EID_ARTIFACT));
    EXPECT_EQ(CIDHolder::IdCounters().Get(EID_ARTIFACT), nextId);
}

// An item shown only for its tooltip rolls nothing: filling the window,
// twice, leaves the campaign stream where it was, and the item shows the
// definition's own strength.
TEST_F(RewardWinWorld, ShowingARewardItemTakesNoDrawFromTheCampaignStream)
{
    // Set by the test so that it can read the position of the campaign stream; each draw would
    // move it.
    auto* random = new C2RandomGenerator();
    battle.Core()->SetRandomGenerator(random);
    SArtifactProperties* sword = definitions->FindByName(C2String(u"Sword"));
    sword->type = ARTIFACT_TYPE_ARMOR; // its strength rolls between the two defence values
    // The range is wide so that a roll would be likely to show: it could give any strength from 4
    // to 40, while the unrolled item has 4.
    sword->properties.Set(ARTIFACT_PROPERTY_DEFENSE, 4);
    sword->properties.Set(ARTIFACT_PROPERTY_DEFENSEMAX, 40);
    const uint32_t before = random->GetPosition(RG_CAMPAIGN);
    Complete(u"Items");
    for (int32_t fill = 1; fill <= 2; ++fill)
    {
        // Refresh took the quest out of the queue on the first pass, so the event has to queue it
        // again before the window can be filled a second time.
        if (fill > 1) // the quest's change heard again
            CEventHandler::RaiseEvent(static_cast<E2Event>(32), Hash(u"Items"));
        window->Refresh();
        ASSERT_TRUE(Visible(CBattleQuestRewardWindow::kFirstSlot)) << fill;
        EXPECT_EQ(random->GetPosition(RG_CAMPAIGN), before) << "fill " << fill;
    }
    // Made directly, as the window's slots do not expose the item's strength. It is not registered
    // with the battle, so the test owns it and the unique_ptr deletes it.
    std::unique_ptr<CArtifact> look(CArtifact::CreateUnregistered(sword->id));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->strength, 4) << "the definition's value";
    EXPECT_EQ(random->GetPosition(RG_CAMPAIGN), before);
}

TEST_F(RewardWinWorld, SlotsSkipWhatTakesNoSlotAndNameTheRarity)
{
    // A null firstTooltip means the first slot's text is not compared. In Mixed, Info and the
    // unknown item are passed over, the skill takes the first slot and the three points the
    // second, and the rare item finds none left.
    struct SCase
    {
        const char16_t* quest;
        const char16_t* firstTooltip;
        const char16_t* secondTooltip;
        const char16_t* secondCaption;
    };
    // Info and an unknown item take no slot; the skill and the points do.
    const SCase cases[] = {
        {u"Loot", u"random normal", u"random magic", u""},
        {u"Loot2", u"random rare", u"random any", u""},
        {u"Mixed", nullptr, u"3 points", u"3"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        Show(c.quest);
        ASSERT_TRUE(Visible(CBattleQuestRewardWindow::kFirstSlot + 1));
        if (c.firstTooltip != nullptr)
        {
            EXPECT_EQ(Tooltip(CBattleQuestRewardWindow::kFirstSlot), C2String(c.firstTooltip));
        }
        EXPECT_EQ(Tooltip(CBattleQuestRewardWindow::kFirstSlot + 1), C2String(c.secondTooltip));
        auto* second = dynamic_cast<C2UIIcon*>(At(CBattleQuestRewardWindow::kFirstSlot + 1));
        // An icon without a label counts as having an empty caption.
        const C2String caption = second->GetLabel() != nullptr ? C2String(second->GetLabel()->GetText()) : C2String(u"");
        EXPECT_EQ(caption, C2String(c.secondCaption));
    }
    // Relies on Mixed being the last row, since the window still shows it after the loop. The
    // quest writes Fire_Bolt, but the picture path uses the lower-case name.
    EXPECT_EQ(IdleId(CBattleQuestRewardWindow::kFirstSlot), static_cast<int32_t>(HashName(u"UI\\spells\\fire_bolt_idle.tga")));
}
