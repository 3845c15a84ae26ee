// The developer options window in a battle without a realm: the boxes read
// the constants, flags and camera at each showing, the switches write them,
// the unit list is sorted without regard to case, the list button teaches
// the spawn-enemy skill once, and choosing a line fills the type name.
#include "ui/windows/debug/C2DebugOptionsWindow.h"

#include "app/main/CMainCore.h"
#include "cameras/CCameraDebug.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIListBox.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Fixture with a local hero, four unit types and the options window added to the battle. Box and
// List fetch controls by index; Toggle and Fire send messages through a control's own handler, so
// the tests drive the window as clicks would. Constants and the camera manager are reached through
// static calls and outlive a test, so the destructor puts them back.
class DebugOptionsWindowTest : public ::testing::Test
{
protected:
    DebugOptionsWindowTest()
    {
        C2ConstArray::RegisterDebugSwitches();
        types.Attach(battle);
        // The names are out of order and of mixed case, and are added before the window is built,
        // as the list is filled from them without the window being shown.
        for (const char16_t* name : {u"zombie", u"Archer", u"bandita", u"Ghoul"})
            types.Add(name);
        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        window = new C2DebugOptionsWindow(ui, 14);
        battle.Battle()->AddWindow(window);
        // The camera type is set last, so every test starts with the debug camera chosen.
        CCameraManager::GetInstance()->SetCameraType(C2DebugOptionsWindow::kDebugCameraType);
    }
    ~DebugOptionsWindowTest() override
    {
        // This runs before the members are destroyed, so the camera manager goes while the battle
        // and its hero still exist.
        CCameraManager::DestroyInstance();
        // Registered again so that values written by a test do not carry over to the next one.
        C2ConstArray::RegisterDebugSwitches();
    }

    // Gives null when the index has no element or one of another kind; the callers use the result
    // unchecked, so the index must be that of a check box.
    C2UICheckBox* Box(uint32_t index) { return dynamic_cast<C2UICheckBox*>(window->ElementAt(index)); }
    // A click on a box: its state turns and the switch handler runs.
    void Toggle(uint32_t index)
    {
        C2UICheckBox* box = Box(index);
        // State 0 becomes 1 and any other state becomes 0. The new state goes into the box first
        // and then into the message, so a handler finds the same value whichever of the two it
        // reads.
        const int32_t next = box->GetState() == 0 ? 1 : 0;
        box->SetProperty(UIProp::Value, 0.0f, nullptr, static_cast<uint64_t>(next));
        box->FirePostHandler(box->GetElementId(), UIMSG_VALUE_CHANGED, 0.0f, nullptr, static_cast<uint64_t>(next));
    }
    void Fire(uint32_t index, EUIMsgType type)
    {
        C2UIElement* element = window->ElementAt(index);
        element->FirePostHandler(element->GetElementId(), type, 0.0f, nullptr, 0);
    }
    C2UIListBox* List() { return dynamic_cast<C2UIListBox*>(window->ElementAt(C2DebugOptionsWindow::kUnitList)); }

    // Declared before the battle, so the types are destroyed after it and stay valid while the
    // battle is taken down.
    CTestUnitTypes types;
    CBattleFixture battle;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    C2DebugOptionsWindow* window = nullptr;
};
} // namespace

TEST_F(DebugOptionsWindowTest, ShowingReadsTheSwitchesAndBoxesWriteThem)
{
    // One constant and one flag are set before showing, so the boxes have to read 1 from the game;
    // the two boxes read as 0 show that not everything is simply switched on.
    C2ConstArray::SetInt(ConstId::INSTAGIB, 1);
    battle.Battle()->SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(8), true);
    window->Show(false);
    EXPECT_EQ(Box(C2DebugOptionsWindow::kInstagib)->GetState(), 1);
    EXPECT_EQ(Box(C2DebugOptionsWindow::kInvulnerability)->GetState(), 0);
    EXPECT_EQ(Box(C2DebugOptionsWindow::kSoldierBox)->GetState(), 1);
    EXPECT_EQ(Box(C2DebugOptionsWindow::kActorBox)->GetState(), 0);
    EXPECT_FALSE(window->ElementAt(C2DebugOptionsWindow::kUnitList)->IsVisible());

    struct Case
    {
        uint32_t box;
        int32_t constant;
    };
    // Box numbers and constants are paired by hand, as they follow no common order.
    const Case constants[] = {{2, ConstId::INVULNERABILITY}, {3, ConstId::INSTAGIB},       {8, ConstId::MAGIC_INFO_ON},
                              {11, ConstId::DEBUG_EFFECTS_ON}, {12, ConstId::CHEAT_MAGIC_ON}, {13, ConstId::ONE_SEC_COOLDOWN}};
    for (const Case& c : constants)
    {
        // The old value is read from the constant, not the box, so a row passes only if showing
        // had brought the two into step. INSTAGIB starts at 1: its box shows 1, turns to 0, and
        // the constant must become 0.
        const int32_t before = C2ConstArray::GetInt(c.constant);
        Toggle(c.box);
        EXPECT_EQ(C2ConstArray::GetInt(c.constant), before == 0 ? 1 : 0) << c.box;
    }
    struct FlagCase
    {
        uint32_t box;
        int32_t flag;
    };
    // Box and flag numbers differ in places: box 9 drives flag 8 and box 14 drives flag 12. Flag 8
    // was set above, so its row goes from on to off.
    const FlagCase flags[] = {{7, 7}, {9, 8}, {10, 10}, {14, 12}};
    for (const FlagCase& c : flags)
    {
        const bool before = battle.Battle()->IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(c.flag));
        Toggle(c.box);
        EXPECT_NE(battle.Battle()->IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(c.flag)), before) << c.box;
    }
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(DebugOptionsWindowTest, TheHalcyrCameraBoxSwitchesTheCameraAndTheLockBox)
{
    window->Show(false);
    // The debug camera is used through this pointer below, so the test stops here if there is
    // none.
    ASSERT_NE(CCameraManager::GetInstance()->GetDebugCamera(), nullptr);
    EXPECT_TRUE(window->ElementAt(C2DebugOptionsWindow::kLockCamera)->IsEffectivelyEnabled());
    // The lock box writes the debug camera's follow flag.
    const bool following = CCameraManager::GetInstance()->GetDebugCamera()->IsFollowingHero();
    // Done while the debug camera is active, because the lock box is disabled once the other
    // camera is chosen.
    Toggle(C2DebugOptionsWindow::kLockCamera);
    EXPECT_NE(CCameraManager::GetInstance()->GetDebugCamera()->IsFollowingHero(), following);

    // The first click goes to camera type 12 and disables the lock box; the second returns to 14
    // and enables it again, so the switch is checked both ways.
    Toggle(C2DebugOptionsWindow::kHalcyrCamera);
    EXPECT_EQ(CCameraManager::GetInstance()->GetCameraType(), 12);
    EXPECT_FALSE(window->ElementAt(C2DebugOptionsWindow::kLockCamera)->IsEffectivelyEnabled());
    Toggle(C2DebugOptionsWindow::kHalcyrCamera);
    EXPECT_EQ(CCameraManager::GetInstance()->GetCameraType(), 14);
    EXPECT_TRUE(window->ElementAt(C2DebugOptionsWindow::kLockCamera)->IsEffectivelyEnabled());
}

TEST_F(DebugOptionsWindowTest, AIOnWithoutARealmEndsClearedAndWritesZero)
{
    // Starts at 1, so the 0 expected at the end cannot just be the value it began with.
    C2ConstArray::SetInt(ConstId::BATTLE_AI_ENABLED, 1);
    window->Show(false);
    Toggle(C2DebugOptionsWindow::kAIOn);
    EXPECT_EQ(battle.Battle()->IsAIRunning(), 0);
    EXPECT_EQ(C2ConstArray::GetInt(ConstId::BATTLE_AI_ENABLED), 0);
    // Shown a second time to make the box read the constant afresh; it must agree with the 0 that
    // was written.
    window->Hide();
    window->Show(false);
    EXPECT_EQ(Box(C2DebugOptionsWindow::kAIOn)->GetState(), 0);
}

TEST_F(DebugOptionsWindowTest, UnitListIsSortedAndChoosingALineNamesTheType)
{
    C2UIListBox* list = List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 4);
    // Plain character order would put the capitals first: Archer, Ghoul, bandita, zombie. Ignoring
    // case moves bandita ahead of Ghoul.
    const char16_t* expected[] = {u"Archer", u"bandita", u"Ghoul", u"zombie"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(*list->GetLineText(i), C2String(expected[i])) << i;
    // A type name is already set before any line is chosen, which gives the next check something
    // to preserve.
    EXPECT_EQ(window->GetSpawnEnemyType(), C2String(u"Bandita"));

    // A double click with no line chosen changes nothing.
    Fire(C2DebugOptionsWindow::kUnitList, UIMSG_LEFT_DOUBLE_CLICK);
    EXPECT_EQ(window->GetSpawnEnemyType(), C2String(u"Bandita"));

    // Lines count from 0, so 2 is Ghoul in the sorted list, not the third name added. The choice
    // must reach both the stored type name and the text field.
    list->SetSelectedIndex(2);
    Fire(C2DebugOptionsWindow::kUnitList, UIMSG_LEFT_DOUBLE_CLICK);
    EXPECT_EQ(window->GetSpawnEnemyType(), C2String(u"Ghoul"));
    EXPECT_EQ(std::u16string(window->ElementAt(C2DebugOptionsWindow::kSpawnType)->GetText()), u"Ghoul");
}

TEST_F(DebugOptionsWindowTest, TheListButtonTogglesTheListAndTeachesTheSkillOnce)
{
    // The id comes from hashing the same name that AddSkill gets, so the two strings must stay
    // alike.
    const auto skillId = static_cast<int32_t>(HashNameLower(u"___spawn_enemy"));
    // The skill has to exist in the battle before the button is clicked, since the click is what
    // teaches it to the hero.
    C2Skill* skill = battle.AddSkill(u"___spawn_enemy");
    ASSERT_NE(skill, nullptr);
    window->Show(false);
    Fire(C2DebugOptionsWindow::kListButton, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(window->ElementAt(C2DebugOptionsWindow::kUnitList)->IsEffectivelyVisible());
    EXPECT_TRUE(hero->IsSkillLearned(skillId));
    // Read after the first click, so the second click can be shown to leave the level unchanged
    // instead of raising it.
    const int32_t level = hero->GetSkillLevel(skillId, true);

    // Known already: left as it is; the list still toggles.
    Fire(C2DebugOptionsWindow::kListButton, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(window->ElementAt(C2DebugOptionsWindow::kUnitList)->IsEffectivelyVisible());
    EXPECT_EQ(hero->GetSkillLevel(skillId, true), level);
}
