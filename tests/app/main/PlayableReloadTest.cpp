// The end of a session on the sample map: the game saved, the program's game
// core ended with its main core, a new one started that loads the save; the
// player finds the game as it was left.
#include "app/core/LoadingScreenState.h"
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "items/CInventory.h"
#include "quests/CConversation.h"
#include "world/interactions/CInteraction_Shop.h"
#include "gamelogic/BattleChatMessage.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CConversationRunner.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "quests/QuestKeywords.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/SessionSteps.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "ui/windows/menu/C2OptionsWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>


using namespace playablepath;

namespace
{
class PlayableReloadTest : public CSessionSteps<PlayablePathDriver>
{
protected:
};
} // namespace

TEST_F(PlayableReloadTest, AGameSavedAfterAWalkLoadsIntoANewMainCoreAsItWasLeft)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    Frame();
    const D3DXVECTOR3 from = LocalHero()->GetPosition();
    ClickGround(D3DXVECTOR2(from.x + 90.0f, from.y + 30.0f));
    ASSERT_TRUE(FramesUntil([] { return !LocalHero()->IsMoving(); }));
    ASSERT_GT(std::hypot(LocalHero()->GetPosition().x - from.x, LocalHero()->GetPosition().y - from.y), 80.0f);
    LocalHero()->AddMana(-30.55f);
    const int32_t gold = Profile()->GetGold() + 37;
    Profile()->AddGold(37);
    ASSERT_TRUE(GiveTheHeroAnItem(u"rusty_sword"));
    AddBattleChatMessage(C2String(u"a line before the save"), false);

    SaveQuitAndReloadExpectingEqual();
    ASSERT_NE(LocalHero(), nullptr);
    IBattleChatWindow* chat = FindBattleChatWindow();
    ASSERT_NE(chat, nullptr);
    const A2Array<C2String> lines = chat->GetLines(20);
    ASSERT_GE(lines.GetCount(), 1);
    EXPECT_TRUE(lines[lines.GetCount() - 1] == C2String(u"a line before the save"));
    EXPECT_EQ(Profile()->GetGold(), gold);
    // The map's enemies are the hero's enemies again, and the hero theirs.
    const std::vector<CSoldier*> enemies = LivingEnemies();
    EXPECT_EQ(enemies.size(), 2u);
    for (CSoldier* enemy : enemies)
        EXPECT_TRUE(enemy->IsEnemy(LocalHero())) << "unit " << enemy->id;
}

TEST_F(PlayableReloadTest, AGameSavedAfterAnEnemyDiedLoadsWithoutIt)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    std::vector<CSoldier*> enemies = LivingEnemies();
    ASSERT_EQ(enemies.size(), 2u);
    const uint32_t killed = enemies[0]->id;
    const uint32_t living = enemies[1]->id;
    enemies[0]->ChangeHealth(-1.0e6f, LocalHero());
    ASSERT_TRUE(FramesUntil([this] { return LivingEnemies().size() == 1u; }));
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();

    SaveQuitAndReloadExpectingEqual();
    ASSERT_NE(LocalHero(), nullptr);
    enemies = LivingEnemies();
    ASSERT_EQ(enemies.size(), 1u);
    EXPECT_EQ(enemies[0]->id, living) << "the living enemy keeps its id";
    CSoldier* dead = CMainCore::FindEntityManager()->GetSoldier(killed);
    EXPECT_TRUE(dead == nullptr || !dead->IsAlive()) << "the dead enemy does not come back";
}

// The sample map's quest is the campaign's: it starts with the map, ends
// when both stalkers are beaten, and a save keeps where it stood, so that the
// load neither loses it nor starts it again.
TEST_F(PlayableReloadTest, TheMapsQuestKeepsItsStageThroughTheSaveAndTheLoad)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_TRUE(FramesUntil([] { return !g_bLoadingScreenShown.load(); }));
    const auto mapQuest = [] { return Profile()->QuestManager->FindQuestByName(C2String(u"Terep_Stalkers")); };
    ASSERT_NE(mapQuest(), nullptr) << "the campaign reads the sample map's quest";
    ASSERT_TRUE(FramesUntil([&] { return mapQuest()->GetCurrentStage() == 10; })) << "the map starts it";

    // Through the game menu's Exit and the main menu's Continue, as a player leaves and comes back.
    SaveThroughTheGameMenuAndContinueExpectingEqual();
    ASSERT_NE(mapQuest(), nullptr);
    EXPECT_EQ(mapQuest()->GetCurrentStage(), 10);
    EXPECT_EQ(mapQuest()->GetState(), QUEST_STATE_ACTIVE);
    SaveQuitAndReloadExpectingEqual();
    ASSERT_NE(mapQuest(), nullptr);
    EXPECT_EQ(mapQuest()->GetCurrentStage(), 10);

    for (CSoldier* enemy : LivingEnemies())
        enemy->ChangeHealth(-1.0e6f, LocalHero());
    ASSERT_TRUE(FramesUntil([&] { return mapQuest()->GetCurrentStage() == 20; })) << "the stalkers' end completes it";
    ASSERT_EQ(mapQuest()->GetState(), QUEST_STATE_COMPLETED);
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();

    SaveThroughTheGameMenuAndContinueExpectingEqual();
    ASSERT_NE(mapQuest(), nullptr);
    EXPECT_EQ(mapQuest()->GetCurrentStage(), 20) << "the load does not start the quest again";
    EXPECT_EQ(mapQuest()->GetState(), QUEST_STATE_COMPLETED);
}

// A session of the player's: an item sold to the pedlar and bought back,
// the ferryman talked to, damage taken and the healing prayer cast, the
// options changed; the game menu's Exit saves and Continue loads it. The
// hero and the companion are drawn where they stood.
TEST_F(PlayableReloadTest, AfterTalkTradePrayerAndOptionsContinueDrawsTheHeroAndTheCompanion)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_TRUE(FramesUntil([] { return !g_bLoadingScreenShown.load(); }));
    ASSERT_NO_FATAL_FAILURE(SellAndBuyBackAtThePedlar());
    ASSERT_NO_FATAL_FAILURE(TalkToTheFerryman());
    LocalHero()->ChangeHealth(-20.0f, nullptr);
    ASSERT_NO_FATAL_FAILURE(CastTheHealingPrayerFromItsKey());
    ASSERT_NO_FATAL_FAILURE(ChangeTheOptions());
    ASSERT_NE(Snapshot().hero.model, 0u) << "the hero is drawn before the save";
    SaveThroughTheGameMenuAndContinueExpectingEqual();
}
