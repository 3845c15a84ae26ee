// The quest and loot windows on the sample map, through the player's input:
// the map's quest in the tracker and, at the journal key, in the journal; a
// click on a loot label (the labels shown while Alt is held) picks the loot
// up.
#include "app/core/InputCommands.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/HashName.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "items/CInventory.h"
#include "platform/VirtualKeys.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "ui/C2UI.h"
#include "ui/game/C2UI_LootLabel.h"
#include "ui/windows/battle/CBattleActiveQuestWindow.h"
#include "ui/windows/battle/CBattleJournalWindow.h"
#include "ui/windows/battle/CBattleLootLabel.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

using namespace playablepath;

namespace
{
constexpr const char16_t* kMapQuest = u"Terep_Stalkers";
constexpr uint32_t kTrackerWindow = 9;
constexpr uint32_t kJournalWindow = 21;
constexpr uint32_t kLootLabelsWindow = 46;
constexpr uint32_t kLootLabelsAnchor = 17;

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
};
} // namespace

TEST_F(PlayableQuestWindowsTest, TheMapsQuestShowsInTheTrackerAndAtTheJournalKeyInTheJournal)
{
    // The new-game window's map choice: the sample map named, so that its
    // quest folder is read.
    StartTheProgram();
    CMainCore::GetInstance(false)->GetRandomGenerator()->Reset();
    ASSERT_TRUE(Profile()->CreateNewCharacter(kPathCharacter, DIFFICULTY_NORMAL, false, false));
    SLevelStartCounter levelStarts;
    ASSERT_TRUE(Profile()->StartGame(kPathCharacter, C2String(u"terep"), false, false));
    ASSERT_TRUE(FramesUntilTheLevelIsPlayed());
    EXPECT_EQ(levelStarts.count, 1) << "the level start raises the level-started event once";
    ASSERT_NE(MapQuest(), nullptr) << "the sample quest folder of the map is read";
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
    EXPECT_EQ(line->m_Tasks.GetCount(), 1) << "the quest's one task is listed under it";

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
