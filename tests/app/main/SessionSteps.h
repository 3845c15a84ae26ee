/*
 * Adds whole player actions to a test driver, built from the driver's own frames, clicks and key
 * presses. A session must already run on the sample map, since the steps reach the battle's
 * windows and the hero's profile through the driver. Most steps act, then run frames until the
 * game shows the result, and leave their window closed so that another step can follow. They
 * report trouble through fatal assertions, which end only the step itself, so a caller has to wrap
 * them in ASSERT_NO_FATAL_FAILURE to stop as well.
 */
#pragma once
// Steps of a player's session on the sample map, for the headless driver and
// the windowed one alike: the pedlar's trade, the ferryman's talk, the
// options changed through the game menu.
#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/VirtualKeys.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CConversationRunner.h"
#include "ui/C2UI.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleCutsceneWindow.h"
#include "ui/windows/menu/C2OptionsWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/actors/CUnitActor.h"
#include "world/interactions/CInteraction_Shop.h"

#include <gtest/gtest.h>

namespace playablepath
{
// Driver is a template parameter, so its members are found only through this->; a bare Frame()
// would not be looked up in it.
template <class Driver> class CSessionSteps : public Driver
{
protected:
    // A new item of a sample kind in the hero's bag.
    bool GiveTheHeroAnItem(const char16_t* kind)
    {
        const SArtifactProperties* definition =
            CMainCore::GetInstance(false)->GetArtifactPropertiesMap()->FindByName(C2String(kind));
        // An unknown kind gives false rather than a failure, as does a bag that refuses the item;
        // the caller asserts on the result.
        if (definition == nullptr)
            return false;
        CArtifact* item = CArtifact::Create(definition->id);
        return item != nullptr &&
               this->Profile()->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false);
    }
    // Finds an element by its place in the window's layout: window id and index make a control
    // key, which the UI manager turns into the element's id. Null when the window is not there or
    // has no manager.
    C2UIElement* Element(uint32_t windowId, uint32_t index)
    {
        C2Window* window = this->Battle()->FindWindow(windowId);
        C2UI* ui = window != nullptr ? window->GetManager() : nullptr;
        return ui != nullptr ? window->FindElement(ui->GetElementId(MakeControlKey(windowId, index))) : nullptr;
    }
    // The hero walks up to the unit actor nearest the point and clicks it,
    // the mouse resting on it first as a player's does.
    void ClickTheActorNear(const D3DXVECTOR2& point)
    {
        CUnitActor* actor = this->UnitActorNearest(point);
        ASSERT_NE(actor, nullptr);
        // Taken once, before the walk, so the click lands only on an actor that stays where it
        // stood.
        const D3DXVECTOR3 at = actor->GetPosition();
        ASSERT_TRUE(this->WalkNear(D3DXVECTOR2(at.x, at.y), 60.0f));
        // Raised by the height of the animation box's centre, so the pointer aims at the middle of
        // the body and not at the ground under it.
        const D3DXVECTOR3 body(at.x, at.y, at.z + actor->GetAnimBoxCentre().z);
        this->MouseAt(body, false);
        // One frame between the move and the click, so that the game sees the pointer resting
        // there first.
        this->Frame();
        this->ClickAt(body);
    }
    // The ferryman's conversation, its first answer clicked, to its end.
    void TalkToTheFerryman()
    {
        auto* window = dynamic_cast<CBattleCutsceneWindow*>(this->Battle()->FindWindow(kConversationWindow));
        ASSERT_NE(window, nullptr);
        ASSERT_NO_FATAL_FAILURE(this->ClickTheActorNear(kFerrymanAt));
        // The click needs an answer to land on, so wait until both are offered and not just for
        // the window.
        ASSERT_TRUE(this->FramesUntil([&] { return window->IsVisible() && window->GetAnswerIds().GetCount() == 2; }));
        this->ClickElement(*window->ElementAt(CBattleCutsceneWindow::kFirstAnswer));
        CConversationRunner* runner = this->Battle()->GetConversationRunner();
        // Both must let go: the runner of its conversation and the window of what it shows. The
        // window itself may stay visible longer, hence the separate wait below.
        ASSERT_TRUE(this->FramesUntil(
            [&] { return runner->GetConversation() == nullptr && !window->IsConversationShown(); }))
            << "the conversation ends after the reply";
        ASSERT_TRUE(this->FramesUntil([&] { return !window->IsVisible(); })) << "and its window closes after its bars";
    }
    // The pedlar's shop: the rusty sword sold, then bought back from the
    // buy-back page; the shop closed.
    void SellAndBuyBackAtThePedlar()
    {
        ASSERT_TRUE(this->GiveTheHeroAnItem(u"rusty_sword"));
        auto* vendor = dynamic_cast<CBattleVendorWindow_Win*>(this->Battle()->FindWindow(WindowId::BattleVendor));
        ASSERT_NE(vendor, nullptr);
        ASSERT_NO_FATAL_FAILURE(this->ClickTheActorNear(kPedlarAt));
        ASSERT_TRUE(this->FramesUntil([vendor] { return vendor->IsVisible() && vendor->GetShop() != nullptr; }));
        const uint32_t sword = HashName(u"rusty_sword");
        CInventory& bag = this->Profile()->HeroInventory;
        CArtifact* item = bag.FindItemOfType(sword, true);
        ASSERT_NE(item, nullptr);
        // The mark for both trades: the sale must raise the gold above it, and buying back must
        // return it to exactly this, so the buy-back price equals what the sale paid.
        const int32_t gold = this->Profile()->GetGold();
        // The sale calls the window directly, without a click on the bag; only the change of tab
        // below goes through the mouse.
        vendor->SellArtifact(item, false, 1);
        this->Frame();
        ASSERT_EQ(bag.FindItemOfType(sword, true), nullptr) << "sold";
        ASSERT_GT(this->Profile()->GetGold(), gold);
        ASSERT_FALSE(vendor->GetBuybackPages().IsEmpty());
        this->ClickElement(*this->Element(WindowId::BattleVendor, kVendorBuybackTab));
        // The purchase that follows is meant for the buy-back page, so make sure the tab click
        // took effect.
        ASSERT_TRUE(vendor->IsSellPriceTab());
        // Looked up afresh in the shop's stock; the pointer found in the bag before the sale is
        // not used again.
        CArtifact* sold = vendor->GetShop()->GetStock().FindItemOfType(sword, true);
        ASSERT_NE(sold, nullptr);
        ASSERT_TRUE(vendor->BuyArtifact(sold, CBattleVendorWindow::kTargetInventory, SInventoryIndex(), false, 1));
        this->Frame();
        ASSERT_NE(bag.FindItemOfType(sword, true), nullptr) << "bought back";
        EXPECT_EQ(this->Profile()->GetGold(), gold);
        this->PressKey(platform::VK_ESCAPE);
        ASSERT_TRUE(this->FramesUntil([vendor] { return !vendor->IsVisible(); }));
    }
    // Escape, the game menu's options, a change on each page that has a box
    // (the helmet hidden, the floating texts off), Escape back to the game.
    void ChangeTheOptions()
    {
        C2Window* menu = this->Battle()->FindWindow(WindowId::BattleMenu);
        ASSERT_NE(menu, nullptr);
        // Stops as soon as the menu shows. The limit of four presses makes a menu that never opens
        // fail at the assertion instead of looping forever.
        for (int32_t press = 0; press < 4 && !menu->IsVisible(); ++press)
            this->PressKey(platform::VK_ESCAPE);
        ASSERT_TRUE(menu->IsVisible());
        this->ClickElement(*this->Element(WindowId::BattleMenu, kBattleMenuOptionsButton));
        auto* window = dynamic_cast<C2OptionsWindow*>(this->Battle()->FindWindow(WindowId::BattleOptions));
        ASSERT_TRUE(window != nullptr && window->IsVisible());
        // The tabs' indexes follow one another, so a page's tab is the first tab plus the page
        // number.
        this->ClickElement(
            *this->Element(WindowId::BattleOptions, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageGameplay));
        // Compared with its earlier value, so the step works whichever way the option was set. The
        // change is expected at once, before Accept is clicked.
        const bool helmet = C2Options::GetInstance()->HideHelmet;
        this->ClickElement(*this->Element(WindowId::BattleOptions, C2OptionsWindow::kHideHelmetBox));
        EXPECT_NE(C2Options::GetInstance()->HideHelmet, helmet);
        this->ClickElement(*this->Element(WindowId::BattleOptions, C2OptionsWindow::kFloatingTextBox));
        this->ClickElement(*this->Element(WindowId::BattleOptions, C2OptionsWindow::kAccept));
        // Pressed only while one of the two is still visible: with both closed, another Escape
        // could open the menu again.
        for (int32_t press = 0; press < 4 && (window->IsVisible() || menu->IsVisible()); ++press)
            this->PressKey(platform::VK_ESCAPE);
        ASSERT_FALSE(window->IsVisible());
        ASSERT_FALSE(menu->IsVisible());
    }

    // This is a window id for FindWindow; the two below are element indexes inside their own
    // windows, for Element.
    static constexpr uint32_t kConversationWindow = 69;
    static constexpr uint32_t kBattleMenuOptionsButton = 2;
    static constexpr uint32_t kVendorBuybackTab = 5;
    // Points on the map, not exact positions: the unit actor nearest to each is taken, so another
    // actor placed closer would be clicked instead.
    static inline const D3DXVECTOR2 kFerrymanAt{120.0f, 400.0f};
    static inline const D3DXVECTOR2 kPedlarAt{300.0f, 520.0f};
};
} // namespace playablepath
