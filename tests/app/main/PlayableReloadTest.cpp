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
#include "tests/app/main/PlayablePathDriver.h"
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
class PlayableReloadTest : public PlayablePathDriver
{
protected:
    // A new item of a sample kind in the hero's bag.
    static bool GiveTheHeroAnItem(const char16_t* kind)
    {
        const SArtifactProperties* definition =
            CMainCore::GetInstance(false)->GetArtifactPropertiesMap()->FindByName(C2String(kind));
        if (definition == nullptr)
            return false;
        CArtifact* item = CArtifact::Create(definition->id);
        return item != nullptr && Profile()->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false);
    }
    C2UIElement* Element(uint32_t windowId, uint32_t index)
    {
        C2Window* window = Battle()->FindWindow(windowId);
        C2UI* ui = window != nullptr ? window->GetManager() : nullptr;
        return ui != nullptr ? window->FindElement(ui->GetElementId(MakeControlKey(windowId, index))) : nullptr;
    }
    // The hero walks up to the unit actor nearest the point and clicks it,
    // the mouse resting on it first as a player's does.
    void ClickTheActorNear(const D3DXVECTOR2& point)
    {
        CUnitActor* actor = UnitActorNearest(point);
        ASSERT_NE(actor, nullptr);
        const D3DXVECTOR3 at = actor->GetPosition();
        ASSERT_TRUE(WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));
        const D3DXVECTOR3 body(at.x, at.y, at.z + actor->GetAnimBoxCentre().z);
        MouseAt(body, false);
        Frame();
        ClickAt(body);
    }
    // The ferryman's conversation, its first answer clicked, to its end.
    void TalkToTheFerryman()
    {
        auto* window = dynamic_cast<CBattleCutsceneWindow*>(Battle()->FindWindow(kConversationWindow));
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickTheActorNear(kFerrymanAt));
        ASSERT_TRUE(FramesUntil([&] { return window->IsVisible() && window->GetAnswerIds().GetCount() == 2; }));
        ClickElement(*window->ElementAt(CBattleCutsceneWindow::kFirstAnswer));
        CConversationRunner* runner = Battle()->GetConversationRunner();
        ASSERT_TRUE(FramesUntil([&] { return runner->GetConversation() == nullptr && !window->IsConversationShown(); }))
            << "the conversation ends after the reply";
        ASSERT_TRUE(FramesUntil([&] { return !window->IsVisible(); })) << "and its window closes after its bars";
    }
    // The pedlar's shop: the rusty sword sold, then bought back from the
    // buy-back page; the shop closed.
    void SellAndBuyBackAtThePedlar()
    {
        ASSERT_TRUE(GiveTheHeroAnItem(u"rusty_sword"));
        auto* vendor = dynamic_cast<CBattleVendorWindow_Win*>(Battle()->FindWindow(WindowId::BattleVendor));
        ASSERT_NE(vendor, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickTheActorNear(kPedlarAt));
        ASSERT_TRUE(FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }));
        const uint32_t sword = HashName(u"rusty_sword");
        CInventory& bag = Profile()->HeroInventory;
        CArtifact* item = bag.FindItemOfType(sword, true);
        ASSERT_NE(item, nullptr);
        const int32_t gold = Profile()->GetGold();
        vendor->SellArtifact(item, false, 1);
        Frame();
        ASSERT_EQ(bag.FindItemOfType(sword, true), nullptr) << "sold";
        ASSERT_GT(Profile()->GetGold(), gold);
        ASSERT_FALSE(vendor->GetBuybackPages().IsEmpty());
        ClickElement(*Element(WindowId::BattleVendor, kVendorBuybackTab));
        ASSERT_TRUE(vendor->IsSellPriceTab());
        CArtifact* sold = vendor->GetShop()->GetStock().FindItemOfType(sword, true);
        ASSERT_NE(sold, nullptr);
        ASSERT_TRUE(vendor->BuyArtifact(sold, CBattleVendorWindow::kTargetInventory, SInventoryIndex(), false, 1));
        Frame();
        ASSERT_NE(bag.FindItemOfType(sword, true), nullptr) << "bought back";
        EXPECT_EQ(Profile()->GetGold(), gold);
        PressKey(platform::VK_ESCAPE);
        ASSERT_TRUE(FramesUntil([vendor] { return !vendor->IsVisible(); }));
    }
    // Escape, the game menu's options, a change on each page that has a box
    // (the helmet hidden, the floating texts off), Escape back to the game.
    void ChangeTheOptions()
    {
        C2Window* menu = Battle()->FindWindow(WindowId::BattleMenu);
        ASSERT_NE(menu, nullptr);
        for (int32_t press = 0; press < 4 && !menu->IsVisible(); ++press)
            PressKey(platform::VK_ESCAPE);
        ASSERT_TRUE(menu->IsVisible());
        ClickElement(*Element(WindowId::BattleMenu, kBattleMenuOptionsButton));
        auto* window = dynamic_cast<C2OptionsWindow*>(Battle()->FindWindow(WindowId::BattleOptions));
        ASSERT_TRUE(window != nullptr && window->IsVisible());
        ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageGameplay));
        const bool helmet = C2Options::GetInstance()->HideHelmet;
        ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kHideHelmetBox));
        EXPECT_NE(C2Options::GetInstance()->HideHelmet, helmet);
        ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kFloatingTextBox));
        ClickElement(*Element(WindowId::BattleOptions, C2OptionsWindow::kAccept));
        for (int32_t press = 0; press < 4 && (window->IsVisible() || menu->IsVisible()); ++press)
            PressKey(platform::VK_ESCAPE);
        ASSERT_FALSE(window->IsVisible());
        ASSERT_FALSE(menu->IsVisible());
    }

    static constexpr uint32_t kConversationWindow = 69;
    static constexpr uint32_t kBattleMenuOptionsButton = 2;
    static constexpr uint32_t kVendorBuybackTab = 5;
    static inline const D3DXVECTOR2 kFerrymanAt{120.0f, 400.0f};
    static inline const D3DXVECTOR2 kPedlarAt{300.0f, 520.0f};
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
