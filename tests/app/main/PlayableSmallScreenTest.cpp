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
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "quests/QuestRecords.h"
#include "tests/app/main/PlayablePathDriver.h"
#include "tests/app/main/SessionSteps.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/WindowIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/lair/CBattleQuestRewardWindow.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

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
// middle of the charm's icon in the bag sells it, as at every other size,
// though the merchant's tutorial frame, rounded to the small screen, reaches
// over that point: only its panel and arrow take the pointer.
TEST_F(PlayableSmallScreenTest, AtAQuarterScreenARightClickOnTheBagsCharmSellsIt)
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
    // The merchant's tutorial points at the bag from its left, its arrow's
    // point inside the bag's first column; beside the arrow the pointer
    // reaches the bag.
    C2Window* tutorial = Battle()->FindWindow(WindowId::BattleTutorial);
    ASSERT_TRUE(tutorial != nullptr && tutorial->IsVisible()) << "the merchant's tutorial shows";
    RightClickElement(*icon);
    Frame();
    EXPECT_EQ(bag.FindItemOfType(charm, true), nullptr) << "the charm is sold";
    EXPECT_GT(Profile()->GetGold(), gold);
    EXPECT_TRUE(tutorial->IsVisible()) << "the click was not the tutorial's";
}

// At 640 x 360 the pointer resting on the charm in the bag opens its
// tooltip to the icon's left, as the bag's tooltips open, and the tooltip
// leaves the icon free for the click that follows.
TEST_F(PlayableSmallScreenTest, AtAQuarterScreenTheBagsTooltipOpensBesideTheIcon)
{
    m_screenWidth = kPathWidth / 2;
    m_screenHeight = kPathHeight / 2;
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    ASSERT_TRUE(GiveTheHeroAnItem(u"wayfarer_charm"));
    PressKey('I');
    C2Window* inventory = Battle()->FindWindow(WindowId::BattleInventory);
    ASSERT_TRUE(FramesUntil([inventory] { return inventory != nullptr && inventory->IsVisible(); })) << "I opens the bag";
    CArtifact* item = Profile()->HeroInventory.FindItemOfType(HashName(u"wayfarer_charm"), true);
    ASSERT_NE(item, nullptr);
    const C2UIElement* icon = ItemIcon(*inventory, INVENTORY_HERO, item->id);
    ASSERT_NE(icon, nullptr);
    const C2Rect iconRect = icon->GetScreenRect();
    C2Window* tooltip = Battle()->FindWindow(WindowId::BattleItemTooltip1);
    ASSERT_NE(tooltip, nullptr);
    const float x = static_cast<float>(iconRect.left + iconRect.right) * 0.5f;
    const float y = static_cast<float>(iconRect.top + iconRect.bottom) * 0.5f;
    MouseOnScreen(x, y, false);
    ASSERT_TRUE(FramesUntil([&] {
        MouseOnScreen(x, y, false);
        return tooltip->IsVisible();
    })) << "the tooltip shows";
    // The popup's pictured item (its element 19) and its frame stand left of the icon.
    const C2UIElement* shown = tooltip->ElementAt(19);
    ASSERT_NE(shown, nullptr);
    EXPECT_LT(shown->GetScreenRect().right, iconRect.left) << "the tooltip opens to the icon's left";
    EXPECT_GT(shown->GetScreenRect().left, iconRect.left - 316 / 3 - 2) << "right beside it";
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
        {
            ASSERT_TRUE(GiveTheHeroAnItem(u"healing_draught"));
        }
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

// The map's quest rewarding experience too, its reward window closed with
// the Done button: the experience reaches the hero (the realm takes a
// quest's experience from the user whose quest completed, once), and the
// healing prayer's key casts afterwards as it did before the fight.
TEST_F(PlayableSmallScreenTest, AfterAnExperienceRewardsDoneButtonThePrayersKeyCasts)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    CQuest* quest = Profile()->QuestManager->FindQuestByName(C2String(u"Terep_Stalkers"));
    ASSERT_NE(quest, nullptr);
    SQuestReward experience;
    experience.type = QUEST_REWARD_XP;
    experience.value = 500;
    quest->EditRewards().Add(experience);
    ASSERT_NO_FATAL_FAILURE(KillBothEnemiesLeavingTheRewardOpen());
    const int32_t beforeTheReward = LocalHero()->GetExperience();

    C2Window* reward = Battle()->FindWindow(WindowId::BattleQuestReward);
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(FramesUntil([reward] { return reward->IsVisible(); })) << "the quest's reward shows";
    C2UIElement* done = reward->ElementAt(CBattleQuestRewardWindow::kDone);
    ASSERT_NE(done, nullptr);
    ClickElement(*done);
    ASSERT_TRUE(FramesUntil([reward] { return !reward->IsVisible(); })) << "Done closes it";
    EXPECT_TRUE(FramesUntil([&] { return LocalHero()->GetExperience() >= beforeTheReward + experience.value; }))
        << "the quest's experience reaches the hero: " << LocalHero()->GetExperience();
    EXPECT_EQ(LocalHero()->GetLevel(), 2) << "and lifts it a level";
    // Clear of the blows' last swing and the reward's level gained.
    for (int32_t frame = 0; frame * kPathFrameMs < 3000.0f; ++frame)
        Frame();

    const float before = LocalHero()->GetMana();
    ASSERT_GE(before, 12.0f);
    PressKey('A');
    for (int32_t frame = 0; frame < 120 && LocalHero()->GetMana() >= before; ++frame)
        Frame();
    EXPECT_LT(LocalHero()->GetMana(), before - 6.0f) << "the prayer is cast and takes its mana";
}

// The sheet the C key opens names the hero by the character's name, the
// one typed when the character was made, not by the kind of hero it is.
TEST_F(PlayableSmallScreenTest, TheSheetOpenedByCNamesTheCharacter)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    C2Window* sheet = Battle()->FindWindow(WindowId::BattleCharacterSheet);
    ASSERT_NE(sheet, nullptr);
    ASSERT_FALSE(sheet->IsVisible());
    PressKey('C');
    ASSERT_TRUE(FramesUntil([sheet] { return sheet->IsVisible(); })) << "C opens the sheet";
    C2UIElement* name = sheet->ElementAt(3);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(C2String(name->GetText()), C2String(kPathCharacter)) << "the name typed when it was made";
}

// The sheet's two attack slots, a sword worn: each shows the skill its slot
// names (a new warden's first slots name the plain strike) with its icon and
// the damage a second it deals, not the 0.00 of a skill the hero lacks.
TEST_F(PlayableSmallScreenTest, TheSheetsAttackSlotsShowTheirSkillAndItsDamageASecond)
{
    StartNewCharacterOnTheSampleMap();
    ASSERT_TRUE(FramesUntilTheHeroStandsStill());
    CHero* hero = LocalHero();
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(GiveTheHeroAnItem(u"rusty_sword"));
    CArtifact* sword = Profile()->HeroInventory.FindItemOfType(HashName(u"rusty_sword"), true);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(hero->EquipItem(sword, 0));
    Frame();
    C2Window* sheet = Battle()->FindWindow(WindowId::BattleCharacterSheet);
    ASSERT_NE(sheet, nullptr);
    PressKey('C');
    ASSERT_TRUE(FramesUntil([sheet] { return sheet->IsVisible(); })) << "C opens the sheet";
    for (uint32_t slot = 0; slot < 2; ++slot)
    {
        SCOPED_TRACE(slot);
        C2UIElement* line = sheet->ElementAt(52 + 2 * slot);
        C2UIElement* icon = sheet->ElementAt(51 + 2 * slot);
        ASSERT_TRUE(line != nullptr && icon != nullptr);
        const std::u16string text(line->GetText());
        const std::u16string label(u"Damage per second: ");
        ASSERT_EQ(text.substr(0, label.size()), label) << "the sword's blow has no cooldown";
        std::string number;
        for (char16_t unit : text.substr(label.size()))
            number += static_cast<char>(unit);
        // The sword's 4-8 at one blow a second, before the hero's own bonuses.
        EXPECT_GE(std::stod(number), 6.0) << number;
        EXPECT_EQ(number.size() - number.find('.'), 3u) << "two decimals: " << number;
        auto* popup = dynamic_cast<C2UIPopup*>(icon->GetTooltip());
        ASSERT_NE(popup, nullptr) << "the icon has the skill's tooltip";
        const C2String tooltip(popup->GetPopupText());
        EXPECT_NE(std::u16string(tooltip.GetBuffer()).find(u"Strike"), std::u16string::npos) << "it names the skill";
        auto* linePopup = dynamic_cast<C2UIPopup*>(line->GetTooltip());
        ASSERT_NE(linePopup, nullptr) << "the damage line has its tooltip";
        const C2String lineTooltip(linePopup->GetPopupText());
        EXPECT_NE(std::u16string(lineTooltip.GetBuffer()).find(u": " + text.substr(label.size())), std::u16string::npos)
            << "with the same number";
    }
}
