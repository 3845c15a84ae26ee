// The mouse skills window: its fixed elements, the active perk slots' drag
// and drop and right click, the page arrows and the removal of the rows.
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/UIIds.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The page refresh counted instead of drawn.
class CSkillsWinMouseTestWindow : public CBattleSkillsWindow_Win
{
public:
    using CBattleSkillsWindow_Win::CBattleSkillsWindow_Win;
    void UpdatePage() override { ++refreshes; }
    void SetRows(std::initializer_list<uint32_t> ids)
    {
        spells.Clear();
        for (uint32_t id : ids)
            spells.Add(SSpell{id, 0, 0});
    }
    void SetHero(CHero* value) { hero = value; }
    void SetTabOnly(int32_t value) { tab = value; }
    void FillPage() { CBattleSkillsWindow_Win::UpdatePage(); }
    int32_t refreshes = 0;
};

// Opening and closing without the tree rows.
class CSkillsWinMouseOpenWindow : public CSkillsWinMouseTestWindow
{
public:
    using CSkillsWinMouseTestWindow::CSkillsWinMouseTestWindow;
    void BuildSkillTree(bool) override {}
};

class SkillsWindowMouse : public ::testing::Test
{
protected:
    SkillsWindowMouse()
    {
        C2ConstArray::RegisterGameConstants();
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        battle.Core()->SetProfile(profile);
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (const char16_t* name : {u"aura", u"aura2", u"buff", u"buff2"})
            battle.Learn(hero, battle.AddSkill(name));
        Skill(u"aura")->category = SKILL_CATEGORY_AURA;
        Skill(u"aura2")->category = SKILL_CATEGORY_AURA;
        Skill(u"buff")->category = SKILL_CATEGORY_BUFF;
        Skill(u"buff2")->category = SKILL_CATEGORY_BUFF;
        window = new CSkillsWinMouseTestWindow(battle.UseUI(), 22);
    }

    static int32_t Id(const char16_t* name) { return static_cast<int32_t>(HashName(name)); }
    C2Skill* Skill(const char16_t* name)
    {
        return battle.Core()->GetSkillMap()->objects.FindValue(static_cast<uint32_t>(Id(name)));
    }
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    uint32_t Key(uint32_t index) const { return MakeControlKey(22, index); }
    void Slots(int32_t s0, int32_t s1, int32_t s2, int32_t s3)
    {
        const int32_t ids[] = {s0, s1, s2, s3};
        for (int32_t i = 0; i < 4; ++i)
            hero->AssignSkillSlot(i, ids[i], true);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CSkillsWinMouseTestWindow* window = nullptr;
};

TEST_F(SkillsWindowMouse, ConstructionMakesTheFixedElementsHiddenInGroupOne)
{
    EXPECT_EQ(window->GetWindowGroup(), 1);
    EXPECT_FALSE(window->IsVisible());
    for (uint32_t index = 0; index <= 45; ++index)
    {
        const bool made = index <= 44 && index != 1 && index != 17 && index != 25;
        EXPECT_EQ(Element(index) != nullptr, made) << index;
    }
}

TEST_F(SkillsWindowMouse, PerkDragAndDropFollowsKindsAndSlots)
{
    struct SCase
    {
        const char* name;
        uint32_t source;
        uint32_t target;
        EUIMsgType message;
        bool fromThisWindow;
        bool answer;
        int32_t slots[4]; // after the message; starts as aura, 0, buff, 0; rows aura, buff, aura2
    };
    const int32_t a = Id(u"aura"), a2 = Id(u"aura2"), b = Id(u"buff");
    const SCase cases[] = {
        {"begin from another window", 47, 30, UIMSG_DRAG_BEGIN, false, true, {a, 0, b, 0}},
        {"other window refused", 32, 33, UIMSG_DRAG_ACCEPTS, false, false, {a, 0, b, 0}},
        {"onto itself", 32, 32, UIMSG_DRAG_ACCEPTS, true, false, {a, 0, b, 0}},
        {"aura row onto aura frame", 47, 30, UIMSG_DRAG_ACCEPTS, true, true, {a, 0, b, 0}},
        {"aura row onto buff frame", 47, 38, UIMSG_DRAG_ACCEPTS, true, false, {a, 0, b, 0}},
        {"buff row onto buff slot", 66, 41, UIMSG_DRAG_ACCEPTS, true, true, {a, 0, b, 0}},
        {"row outside the list", 104, 30, UIMSG_DRAG_ACCEPTS, true, false, {a, 0, b, 0}},
        {"row onto a row", 47, 66, UIMSG_DRAG_ACCEPTS, true, false, {a, 0, b, 0}},
        {"empty slot anywhere", 33, 40, UIMSG_DRAG_ACCEPTS, true, true, {a, 0, b, 0}},
        {"aura slot onto buff slot", 32, 40, UIMSG_DRAG_ACCEPTS, true, false, {a, 0, b, 0}},
        {"aura2 row dropped on slot 1", 85, 33, UIMSG_DRAG_DROP, true, true, {a, a2, b, 0}},
        {"aura slot dropped on slot 1 swaps", 32, 33, UIMSG_DRAG_DROP, true, true, {0, a, b, 0}},
        {"drop on a caption", 32, 37, UIMSG_DRAG_DROP, true, false, {a, 0, b, 0}},
        {"refused aura slot empties it", 32, 40, UIMSG_DRAG_REFUSED, true, true, {0, 0, b, 0}},
        {"refused buff slot empties it", 38, 0, UIMSG_DRAG_REFUSED, true, true, {a, 0, 0, 0}},
        {"refused row changes nothing", 47, 0, UIMSG_DRAG_REFUSED, true, false, {a, 0, b, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        window->SetRows({static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(a2)});
        Slots(a, 0, b, 0);
        SDragDropInfo info;
        info.sourceWindow = c.fromThisWindow ? window : nullptr;
        info.sourceKey = Key(c.source);
        EXPECT_EQ(window->OnPerkDragDrop(Key(c.target), c.message, info), c.answer);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(hero->GetExtraSkillSlot(i), c.slots[i]) << i;
    }
}

TEST_F(SkillsWindowMouse, RightClickEmptiesItsSlotAndArrowsTurnPages)
{
    window->SetHero(hero);
    Slots(Id(u"aura"), Id(u"aura2"), Id(u"buff"), Id(u"buff2"));
    window->OnActiveSlotRightClick(Key(41), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(3), 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(2), Id(u"buff"));
    EXPECT_EQ(window->refreshes, 1);
    window->OnActiveSlotRightClick(Key(32), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(0), 0);

    window->SetHero(nullptr);
    struct SCase
    {
        uint32_t arrow;
        int32_t upper;
        int32_t lower;
    };
    // No clamping here: the refresh hides arrows that would leave the pages.
    const SCase cases[] = {{36, 1, 0}, {36, 2, 0}, {34, 1, 0}, {44, 1, 1}, {42, 1, 0}, {42, 1, -1}};
    for (const SCase& c : cases)
    {
        window->OnPageArrowClick(Key(c.arrow), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        EXPECT_EQ(window->GetUpperPage(), c.upper) << c.arrow;
        EXPECT_EQ(window->GetLowerPage(), c.lower) << c.arrow;
    }
}

TEST_F(SkillsWindowMouse, OpeningShiftsTheBattleCameraAcrossItsViewAndClosingRestoresIt)
{
    CCameraManager* cameras = CCameraManager::GetInstance();
    cameras->SetCameraType(CCameraHalcyr::kType);
    ASSERT_NE(cameras->GetHalcyrCamera(), nullptr);
    const D3DXVECTOR3 view = cameras->GetCameraParams().vViewDirection;
    auto* open = new CSkillsWinMouseOpenWindow(battle.UseUI(), 23);
    open->Show(false);
    const D3DXVECTOR3 shifted = cameras->GetHalcyrCamera()->m_vTargetOffset;
    EXPECT_FLOAT_EQ(shifted.x, -view.y * 100.0f);
    EXPECT_FLOAT_EQ(shifted.y, view.x * 100.0f);
    EXPECT_FLOAT_EQ(shifted.z, 0.0f);
    open->Hide();
    const D3DXVECTOR3 restored = cameras->GetHalcyrCamera()->m_vTargetOffset;
    EXPECT_EQ(restored.x, 0.0f);
    EXPECT_EQ(restored.y, 0.0f);
    CCameraManager::DestroyInstance();
}

TEST_F(SkillsWindowMouse, PerkPageWithoutRowsShowsTheSlotsAndHidesTheTreeAndPaging)
{
    hero->m_Level = 3;
    Slots(Id(u"aura"), 0, Id(u"buff"), 0);
    window->SetHero(hero);
    window->SetTabOnly(2);
    window->FillPage();
    struct SCase
    {
        uint32_t index;
        bool shown;
    };
    const SCase cases[] = {{9, false}, {12, false}, {18, false}, {26, true}, {29, true}, {32, true}, {33, false},
                           {40, true}, {41, false}, {34, false}, {35, false}, {36, false}, {44, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(Element(c.index)->IsVisible(), c.shown) << c.index;
    EXPECT_EQ(static_cast<C2UIIcon*>(Element(7))->GetState(), 9);
    EXPECT_EQ(static_cast<C2UIIcon*>(Element(5))->GetState(), 0);
    char16_t text[32] = {};
    Element(4)->GetProperty(UIProp::GetText, nullptr, text, 32, nullptr);
    EXPECT_EQ(std::u16string(text), u"3");
}

TEST_F(SkillsWindowMouse, ClearingRemovesEveryRowElementAndCountsTheRows)
{
    window->SetRows({1, 2, 3});
    window->AddElement(new C2UIImage(), 45 + 19 * 2 + 18);
    window->AddElement(new C2UIImage(), 45);
    EXPECT_EQ(window->ClearSkillIcons(), 3);
    EXPECT_EQ(Element(45 + 19 * 2 + 18), nullptr);
    EXPECT_EQ(Element(45), nullptr);
    EXPECT_EQ(window->GetSpells().GetCount(), 0);
    EXPECT_NE(Element(44), nullptr);
    EXPECT_EQ(window->ClearSkillIcons(), 0);
}
} // namespace
