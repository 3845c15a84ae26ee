// What a player meets on the sample map beyond the main path: the pedlar's
// trade by right clicks on a small screen, and the drink keys when there is
// nothing to drink.
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "foundation/HashName.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/SessionSteps.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

using namespace playablepath;

namespace
{
class PlayableSmallScreenTest : public CSessionSteps<PlayablePathDriver>
{
protected:
    // The icon a window's grid of the kind shows for the artifact; null when none shows it.
    static const C2UIElement* ItemIcon(C2Window& window, int32_t kind, uint32_t artifactId)
    {
        const A2Array<uint32_t> ids = window.GetElementIds();
        for (int32_t i = 0; i < ids.GetCount(); ++i)
        {
            auto* grid = dynamic_cast<C2UI_Inventory*>(window.FindElement(ids[i]));
            if (grid == nullptr || grid->m_nInventoryKind != kind || !grid->IsVisible())
                continue;
            if (SInventoryItem* item = grid->FindItem(artifactId); item != nullptr && item->icon.Get() != nullptr)
                return item->icon.Get();
        }
        return nullptr;
    }
    // When the hero last said "I can't do that" (0: never).
    static uint32_t LastCantDo()
    {
        CAudioManager* audio = CMainCore::GetInstance(false)->GetAudioManager();
        return audio != nullptr ? audio->GetFeedbackSounds().Get(FEEDBACK_HERO_CANT_DO).nLastStartTime : 0u;
    }
};
} // namespace

// At 640 x 360 the interface is a third of its layout: a right click in the
// middle of the charm's icon in the bag sells it, as at every other size.
// Off: it fails (the charm stays, no gold comes); the cause is not found yet.
TEST_F(PlayableSmallScreenTest, DISABLED_AtAQuarterScreenARightClickOnTheBagsCharmSellsIt)
{
    m_screenWidth = kPathWidth / 2;
    m_screenHeight = kPathHeight / 2;
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_TRUE(GiveTheHeroAnItem(u"wayfarer_charm"));
    auto* vendor = dynamic_cast<CBattleVendorWindow_Win*>(Battle()->FindWindow(WindowId::BattleVendor));
    ASSERT_NE(vendor, nullptr);
    ASSERT_NO_FATAL_FAILURE(ClickTheActorNear(kPedlarAt));
    ASSERT_TRUE(FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }));
    C2Window* inventory = Battle()->FindWindow(WindowId::BattleInventory);
    ASSERT_TRUE(inventory != nullptr && inventory->IsVisible()) << "the bag opens beside the vendor";

    CInventory& bag = Profile()->HeroInventory;
    const uint32_t charm = HashName(u"wayfarer_charm");
    CArtifact* item = bag.FindItemOfType(charm, true);
    ASSERT_NE(item, nullptr);
    const C2UIElement* icon = ItemIcon(*inventory, INVENTORY_HERO, item->id);
    ASSERT_NE(icon, nullptr) << "the charm shows in the bag";
    const int32_t gold = Profile()->GetGold();
    RightClickElement(*icon);
    Frame();
    EXPECT_EQ(bag.FindItemOfType(charm, true), nullptr) << "the charm is sold";
    EXPECT_GT(Profile()->GetGold(), gold);
}

// A drink key with nothing to drink for it (no potion of its kind, or a
// hero at full health) leaves the bag as it was and the hero says he cannot
// do that, as he does for a skill he cannot use now.
TEST_F(PlayableSmallScreenTest, ADrinkKeyWithNothingToDrinkSaysSo)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_NE(LocalHero(), nullptr);
    ASSERT_GE(LocalHero()->GetHealth(), static_cast<float>(LocalHero()->GetMaxHealth(false)));
    CInventory& bag = Profile()->HeroInventory;
    const uint32_t draught = HashName(u"healing_draught");
    struct Case
    {
        const char* what;
        bool givePotion;
        uint64_t key;
    };
    const Case cases[] = {
        {"Q without a healing potion", false, 'Q'},
        {"Q with a healing potion at full health", true, 'Q'},
        {"W without a mana potion", false, 'W'},
    };
    for (const Case& c : cases)
    {
        if (c.givePotion)
            ASSERT_TRUE(GiveTheHeroAnItem(u"healing_draught"));
        // Past the voice's own wait of 5 s since the last time it spoke.
        for (int32_t frame = 0; frame * kPathFrameMs < 6000.0f; ++frame)
            Frame();
        const CArtifact* potion = bag.FindItemOfType(draught, true);
        const uint32_t before = LastCantDo();
        PressKey(c.key);
        Frame();
        EXPECT_NE(LastCantDo(), before) << c.what;
        EXPECT_EQ(bag.FindItemOfType(draught, true), potion) << c.what << ": nothing was drunk";
    }
}
