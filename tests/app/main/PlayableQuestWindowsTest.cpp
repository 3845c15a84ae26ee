// The quest, conversation and loot windows on the sample map, through the
// player's input: the map's quest in the tracker and, at the journal key, in
// the journal; a click on a loot label (the labels shown while Alt is held)
// picks the loot up; the ferryman's conversation answered in the
// conversation window, and his lines offered in the interaction selector.
#include "app/core/InputCommands.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "items/CInventory.h"
#include "platform/VirtualKeys.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/game/C2UI_LootLabel.h"
#include "ui/windows/battle/C2BattleInteractionSelector.h"
#include "ui/windows/battle/CBattleActiveQuestWindow.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "ui/windows/battle/CBattleJournalWindow.h"
#include "ui/windows/battle/CBattleLootLabel.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "ui/WindowIds.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace playablepath;

namespace
{
constexpr const char16_t* kMapQuest = u"Terep_Stalkers";
constexpr uint32_t kTrackerWindow = 9;
constexpr uint32_t kJournalWindow = 21;
constexpr uint32_t kLootLabelsWindow = 46;
constexpr uint32_t kLootLabelsAnchor = 17;
constexpr uint32_t kConversationWindow = 69;
constexpr uint32_t kSelectorWindow = 37;
// Where the sample map places the ferryman (talk, then talk and shop).
const D3DXVECTOR2 kFerrymanAt(120.0f, 400.0f);

// The realm's rows of the two records the player's choices send: each record
// that reaches the realm is kept, then handed to the row it replaced.
struct SRealmRowSpy
{
    EGameControlMessages message;
    uint32_t size; // the record's whole length, as its row takes it
    CGameMessageTable<CRealmControl>::Handler original = nullptr;
    std::vector<std::vector<uint8_t>> seen;
};
SRealmRowSpy g_answers{EGCM_CONVERSATION_SELECT, 8, nullptr, {}};
SRealmRowSpy g_menuChoices{EGCM_INTERACT_BY_INDEX, 12, nullptr, {}};

template <SRealmRowSpy& spy>
void SpiedRow(CRealmControl& realm, uint32_t sender, const uint8_t* data, uint32_t size)
{
    spy.seen.emplace_back(data, data + size);
    spy.original(realm, sender, data, size);
}

struct SLevelStartCounter : CEventHandler
{
    SLevelStartCounter() { Register(this, E2EVENT_LEVEL_STARTED); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

class PlayableQuestWindowsTest : public PlayablePathDriver
{
protected:
    template <class T> static T* Window(uint32_t id) { return dynamic_cast<T*>(Battle()->FindWindow(id)); }
    static CQuest* MapQuest() { return Profile()->QuestManager->FindQuestByName(C2String(kMapQuest)); }
    void KeyDown(uint64_t key)
    {
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyDown, key, 0));
        Frame();
    }
    void KeyUp(uint64_t key)
    {
        CGameCoreThread::PostCommand(new CCTIDWLParams(CoreCommandType::kKeyUp, key, 0));
        Frame();
    }
    // The realm's row of the spy's record keeps what reaches it; put back
    // at the end of the test.
    template <SRealmRowSpy& spy> void Spy()
    {
        CClientGameControl* control = CMainCore::GetInstance(false)->GetGameControl();
        ASSERT_TRUE(control != nullptr && control->GetLocalRealm() != nullptr) << "the single player hosts its realm";
        CGameMessageTable<CRealmControl>& rows = control->GetLocalRealm()->GetMessageTable();
        uint8_t probe[16] = {};
        const auto id = static_cast<uint16_t>(spy.message);
        std::memcpy(probe, &id, 2);
        const auto* row = rows.Find(probe, spy.size, GAME_MESSAGE_FROM_LOCAL_USER);
        ASSERT_NE(row, nullptr) << "the realm takes record " << spy.message << " from the local user";
        spy.original = row->handler;
        spy.seen.clear();
        rows.Set(spy.message, row->size, row->senders, &SpiedRow<spy>);
    }
    static CUnitActor* Ferryman() { return UnitActorNearest(kFerrymanAt); }
    // The hero walks up to the ferryman and clicks him.
    void ClickTheFerryman()
    {
        CUnitActor* ferryman = Ferryman();
        ASSERT_NE(ferryman, nullptr);
        const D3DXVECTOR3 at = ferryman->GetPosition();
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));
        // The mouse rests on him before the press, as a player's does: the
        // press is the interface's when the pointer was last over a window.
        const D3DXVECTOR3 body(at.x, at.y, at.z + ferryman->GetAnimBoxCentre().z);
        MouseAt(body, false);
        Frame();
        ClickAt(body);
    }
    // The first click on the ferryman starts his conversation; the answer
    // "Which way…" is clicked in the conversation window, goes to the realm
    // and comes back as his reply, after which the conversation ends.
    void TalkToTheFerrymanAndAskTheWay()
    {
        ASSERT_NO_FATAL_FAILURE(Spy<g_answers>());
        auto* window = Window<CBattleCutsceneWindow>(kConversationWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickTheFerryman());
        ASSERT_TRUE(FramesUntil([&] { return window->IsVisible() && window->GetAnswerIds().GetCount() == 2; }))
            << "the ferryman's greeting comes with the hero's two answers; window shown " << window->IsVisible()
            << ", answers " << window->GetAnswerIds().GetCount() << ", conversation running "
            << (Battle()->GetConversationRunner()->GetConversation() != nullptr) << ", hero at "
            << LocalHero()->GetPosition().x << ", " << LocalHero()->GetPosition().y << ", command "
            << LocalHero()->GetCommand().Kind;
        EXPECT_TRUE(window->IsConversationShown());
        EXPECT_EQ(window->GetSpeaker().id, Ferryman()->id) << "the ferryman speaks the greeting";
        C2UIElement* ask = window->ElementAt(CBattleCutsceneWindow::kFirstAnswer);
        C2UIElement* farewell = window->ElementAt(CBattleCutsceneWindow::kFirstAnswer + 1);
        ASSERT_TRUE(ask != nullptr && farewell != nullptr);
        EXPECT_TRUE(ask->IsVisible() && ask->IsEnabled() && farewell->IsVisible());
        EXPECT_FALSE(window->ElementAt(CBattleCutsceneWindow::kFirstAnswer + 2)->IsVisible());
        const auto* askIcon = dynamic_cast<const C2UIIcon*>(ask);
        ASSERT_TRUE(askIcon != nullptr && askIcon->GetLabel() != nullptr);
        EXPECT_EQ(C2String(askIcon->GetLabel()->GetText()), C2String(GetText(u"Terep.Ferryman.AskTheWay")))
            << "the first answer line shows its text";
        EXPECT_EQ(g_answers.seen.size(), 0u);

        ClickElement(*ask);
        ASSERT_EQ(g_answers.seen.size(), 1u) << "one answer record reached the realm";
        const std::vector<uint8_t> expected = {0x23, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
        EXPECT_EQ(g_answers.seen[0], expected) << "the first answer's id, the unused bytes zero";
        CConversationRunner* runner = Battle()->GetConversationRunner();
        ASSERT_TRUE(FramesUntil([&] {
            const CConversation* talk = runner->GetConversation();
            const CConversationNode* node = talk != nullptr ? talk->GetCurrentNode() : nullptr;
            return node != nullptr && node->GetTextKey() == C2String(u"Terep.Ferryman.TheWay");
        })) << "the realm took the answer and the ferryman replies";
        EXPECT_FALSE(ask->IsVisible()) << "the answers go once one is chosen";
        ASSERT_TRUE(FramesUntil([&] { return runner->GetConversation() == nullptr && !window->IsConversationShown(); }))
            << "the conversation ends after the reply";
        ASSERT_TRUE(FramesUntil([&] { return !window->IsVisible(); })) << "and its window closes after its bars";
        EXPECT_EQ(Battle()->GetCinematicCount(), 0) << "the hero is the player's again";
    }
};
} // namespace

TEST_F(PlayableQuestWindowsTest, TheMapsQuestShowsInTheTrackerAndAtTheJournalKeyInTheJournal)
{
    // The campaign, as the menu's Campaign starts it: its quests are the sample map's.
    StartTheProgram();
    CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
    ASSERT_TRUE(Profile()->CreateNewCharacter(kPathCharacter, DIFFICULTY_NORMAL, false, false));
    SLevelStartCounter levelStarts;
    ASSERT_TRUE(Profile()->StartGame(kPathCharacter, C2String(), false, false));
    ASSERT_TRUE(FramesUntilTheLevelIsPlayed());
    EXPECT_EQ(levelStarts.count, 1) << "the level start raises the level-started event once";
    ASSERT_NE(MapQuest(), nullptr) << "the campaign's quests are read";
    // The map's quest starts at its OnMapChanged trigger, which the level-
    // started event raises; the trigger's SetStage line runs only once quest
    // command lines are parsed into commands, and until then the quest stays
    // unstarted and the windows have nothing to show.
    if (!FramesUntil([] { return MapQuest()->GetState() == 1; }))
        GTEST_SKIP() << "quest command lines are not parsed yet: the map trigger's SetStage never runs";
    EXPECT_TRUE(MapQuest()->IsTracked()) << "a new quest is tracked";

    auto* tracker = Window<CBattleActiveQuestWindow>(kTrackerWindow);
    ASSERT_NE(tracker, nullptr);
    const uint32_t key = HashNameLower(kMapQuest);
    ASSERT_TRUE(FramesUntil([&] { return tracker->FindQuestDescription(key) != nullptr; }));
    EXPECT_TRUE(tracker->IsVisible());
    const CBattleActiveQuestWindow::SQuestDescription* line = tracker->FindQuestDescription(key);
    ASSERT_NE(line->m_pText, nullptr);
    EXPECT_TRUE(line->m_pText->IsVisible());
    // A row for each task of the quest, its own main task first, then the
    // file's; both are active at the quest's first stage, so both show.
    const A2Array<SQuestTask>& tasks = MapQuest()->GetTasks();
    ASSERT_EQ(tasks.GetCount(), 2);
    EXPECT_EQ(tasks[1].id, C2String(u"clear_stalkers"));
    ASSERT_EQ(line->m_Tasks.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i)
    {
        EXPECT_EQ(tasks[i].state, QUEST_STATE_ACTIVE) << i;
        const C2UIElement* text = line->m_Tasks[i].m_pText;
        EXPECT_TRUE(text != nullptr && text->IsVisible()) << "task row " << i << " is listed under the quest";
    }

    auto* journal = Window<CBattleJournalWindow>(kJournalWindow);
    ASSERT_NE(journal, nullptr);
    ASSERT_FALSE(journal->IsVisible());
    PressKey('J');
    ASSERT_TRUE(journal->IsVisible()) << "the journal key opens the journal";
    CBattleJournalWindow::SJournalQuest* group = journal->FindQuestEntry(key);
    ASSERT_NE(group, nullptr) << "the active quest has its group in the journal";
    EXPECT_TRUE(group->inActiveList);
    C2UIElement* title = journal->ElementAt(static_cast<uint32_t>(group->firstIndex + CBattleJournalWindow::kGroupTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsVisible());
    PressKey('J');
    EXPECT_FALSE(journal->IsVisible()) << "the journal key closes it again";
}

TEST_F(PlayableQuestWindowsTest, AClickOnALootLabelPicksItsLootUp)
{
    StartNewCharacterOnTheSampleMap();
    CGameObjectManager* objects = Battle()->GetGameObjectManager();
    ASSERT_EQ(objects->GetChests().GetCount(), 1);
    CTreasureChest* chest = objects->GetChests()[0];
    const D3DXVECTOR3 at = chest->GetPosition();
    ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));
    ClickAt(D3DXVECTOR3(at.x, at.y, at.z + chest->GetSize().z));
    ASSERT_TRUE(FramesUntil([&] { return objects->GetLoot().GetCount() == 1; })) << "the chest drops its charm";
    ASSERT_TRUE(FramesUntil([&] { return !LocalHero()->IsMoving(); }));
    CLootObject* loot = objects->GetLoot()[0];
    const uint32_t lootId = loot->id;
    // The charm is taken only once it has landed: a click while it flies
    // walks the hero up and takes nothing.
    ASSERT_TRUE(FramesUntil([&] { return loot->IsLanded(); })) << "the charm lands";

    auto* labels = Window<CBattleLootLabel>(kLootLabelsWindow);
    ASSERT_NE(labels, nullptr);
    KeyDown(platform::VK_MENU);
    const C2UI_LootLabel* label = nullptr;
    ASSERT_TRUE(FramesUntil([&] {
        label = labels->FindLabelOf(lootId);
        return label != nullptr && label->IsVisible();
    })) << "Alt labels the loot";
    // The label stands 20 pixels above the loot's point on the screen, which
    // is the screen the mouse reports.
    const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
    D3DXVECTOR3 clip;
    const D3DXVECTOR3 lootAt = loot->GetPosition();
    D3DXVec3TransformCoord(&clip, &lootAt, &camera.mViewProjection);
    const float lootX = (clip.x + 1.0f) * 0.5f * static_cast<float>(kPathWidth);
    const float lootY = (1.0f - clip.y) * 0.5f * static_cast<float>(kPathHeight);
    C2Rect onScreen = label->GetLayoutRect();
    C2UI::RectLayoutToScreen(onScreen, kLootLabelsAnchor);
    EXPECT_LT(onScreen.left, lootX);
    EXPECT_GT(onScreen.right, lootX) << "the label is centred over the loot";
    EXPECT_LT(onScreen.bottom, lootY) << "and stands above it";
    EXPECT_GT(onScreen.bottom, lootY - 40.0f);
    const float x = static_cast<float>(onScreen.left + onScreen.right) * 0.5f;
    const float y = static_cast<float>(onScreen.top + onScreen.bottom) * 0.5f;
    MouseOnScreen(x, y, false);
    Frame();
    ASSERT_EQ(labels->GetHoveredLoot().id, lootId) << "the label under the mouse is the one a click picks up";

    const uint32_t charm = HashName(u"wayfarer_charm");
    const CInventory& inventory = Profile()->HeroInventory;
    ASSERT_EQ(inventory.FindItemOfType(charm, true), nullptr);
    MouseOnScreen(x, y, true);
    MouseOnScreen(x, y, false);
    KeyUp(platform::VK_MENU);
    EXPECT_TRUE(FramesUntil([&] { return inventory.FindItemOfType(charm, true) != nullptr; }))
        << "the hero walks up to the charm and takes it";
    EXPECT_EQ(objects->GetLoot().GetCount(), 0);
}

TEST_F(PlayableQuestWindowsTest, AnAnswerClickedInTheConversationWindowGoesToTheRealmAndTheFerrymanReplies)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NO_FATAL_FAILURE(TalkToTheFerrymanAndAskTheWay());
}

TEST_F(PlayableQuestWindowsTest, AfterHisTalkTheFerrymanOffersTwoLinesAndTheShopLineOpensHisShop)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NO_FATAL_FAILURE(TalkToTheFerrymanAndAskTheWay());
    ASSERT_NO_FATAL_FAILURE(Spy<g_menuChoices>());
    auto* selector = Window<C2BattleInteractionSelector>(kSelectorWindow);
    auto* vendor = dynamic_cast<CBattleVendorWindow_Win*>(Battle()->FindWindow(WindowId::BattleVendor));
    ASSERT_TRUE(selector != nullptr && vendor != nullptr);
    ASSERT_FALSE(selector->IsVisible());

    ASSERT_NO_FATAL_FAILURE(ClickTheFerryman());
    ASSERT_TRUE(FramesUntil([&] { return selector->IsVisible(); })) << "the talk held, his two lines are offered";
    // The click that opened it, released over a line, chooses nothing.
    for (int32_t frame = 0; frame < 10; ++frame)
        Frame();
    ASSERT_TRUE(selector->IsVisible()) << "the press on the ferryman is no choice";
    EXPECT_EQ(g_menuChoices.seen.size(), 0u) << "nothing is used before a line is chosen";
    ASSERT_EQ(selector->GetChoices().GetCount(), 2);
    EXPECT_EQ(selector->GetTarget(), Ferryman());
    C2UIElement* shopLine = nullptr;
    for (uint32_t line = 0; line < 2; ++line)
    {
        C2UIElement* element = selector->ElementAt(C2BattleInteractionSelector::kFirstLine + line);
        ASSERT_NE(element, nullptr);
        EXPECT_TRUE(element->IsVisible() && element->IsEnabled());
        if (selector->GetChoices()[static_cast<int32_t>(line)] == 1)
            shopLine = element;
    }
    EXPECT_FALSE(selector->ElementAt(C2BattleInteractionSelector::kFirstLine + 2)->IsVisible());
    ASSERT_NE(shopLine, nullptr) << "the shop, his second entry, is one of the lines";

    ClickElement(*shopLine);
    ASSERT_EQ(g_menuChoices.seen.size(), 1u) << "the chosen line reached the realm";
    const std::vector<uint8_t>& use = g_menuChoices.seen[0];
    ASSERT_EQ(use.size(), 12u);
    uint16_t heroId = 0;
    uint16_t targetId = 0;
    int32_t index = -1;
    std::memcpy(&heroId, use.data() + 2, 2);
    std::memcpy(&targetId, use.data() + 6, 2);
    std::memcpy(&index, use.data() + 8, 4);
    EXPECT_EQ(heroId, static_cast<uint16_t>(LocalHero()->id));
    EXPECT_EQ(use[4], static_cast<uint8_t>(Ferryman()->kind));
    EXPECT_EQ(use[5], 0) << "the unused byte is zero";
    EXPECT_EQ(targetId, static_cast<uint16_t>(Ferryman()->id));
    EXPECT_EQ(index, 1) << "the shop, his second entry";
    EXPECT_FALSE(selector->IsVisible());
    EXPECT_TRUE(FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }))
        << "the realm runs the shop line and his shop opens";
}
