// The mouse skills window: its fixed elements, the active perk slots' drag
// and drop and right click, the page arrows, the tree rows with their
// clicks, the page refresh and the hover tooltip.
#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraHalcyr.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The page refresh counted instead of drawn.
class CSkillsWinMouseTestWindow : public CBattleSkillsWindow_Win
{
public:
    using CBattleSkillsWindow_Win::CBattleSkillsWindow_Win;
    // Handlers that refresh the page land here, so a test can count refreshes without the page
    // being filled. FillPage runs the real refresh when it is wanted.
    void UpdatePage() override { ++refreshes; }
    // Replaces the row list by plain skill ids without making elements. That is enough for
    // handlers that turn a control index into a row.
    void SetRows(std::initializer_list<uint32_t> ids)
    {
        spells.Clear();
        for (uint32_t id : ids)
            spells.Add(SSpell{id, 0, 0});
    }
    // Puts the hero in directly, for tests that do not open the window with Show.
    void SetHero(CHero* value) { hero = value; }
    // Changes the tab number alone; rows and page stay as they were until the test builds them.
    void SetTabOnly(int32_t value) { tab = value; }
    // The class name in front bypasses the counting override above and runs the window's own
    // refresh.
    void FillPage() { CBattleSkillsWindow_Win::UpdatePage(); }
    int32_t refreshes = 0;
};

// Opening and closing without the tree rows.
class CSkillsWinMouseOpenWindow : public CSkillsWinMouseTestWindow
{
public:
    using CSkillsWinMouseTestWindow::CSkillsWinMouseTestWindow;
    // The fixture that uses this class loads no skill tree, so Show and Hide are tested with the
    // row building left out.
    void BuildSkillTree(bool) override {}
};

// A hero who knows two auras and two buffs, and a window of id 22 without rows. No skill tree is
// loaded, so tests set the rows by hand.
class SkillsWindowMouse : public ::testing::Test
{
protected:
    SkillsWindowMouse()
    {
        C2ConstArray::RegisterGameConstants();
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (const char16_t* name : {u"aura", u"aura2", u"buff", u"buff2"})
            battle.Learn(hero, battle.AddSkill(name));
        // The category decides which active slots a perk fits: auras go to slots 0 and 1, buffs to
        // 2 and 3.
        Skill(u"aura")->category = SKILL_CATEGORY_AURA;
        Skill(u"aura2")->category = SKILL_CATEGORY_AURA;
        Skill(u"buff")->category = SKILL_CATEGORY_BUFF;
        Skill(u"buff2")->category = SKILL_CATEGORY_BUFF;
        window = new CSkillsWinMouseTestWindow(battle.UseUI(), 22);
    }

    // A skill's id is the hash of its name, signed here because the hero's slots hold signed ids.
    // Skill turns it back to unsigned for the map.
    static int32_t Id(const char16_t* name) { return static_cast<int32_t>(HashName(name)); }
    C2Skill* Skill(const char16_t* name)
    {
        return battle.Core()->GetSkillMap()->objects.FindValue(static_cast<uint32_t>(Id(name)));
    }
    // Goes from index to control key to element id to element, and gives null where no control was
    // made.
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    uint32_t Key(uint32_t index) const { return MakeControlKey(22, index); }
    // Sets the four active slots in order, two for auras and then two for buffs. An id of 0
    // empties a slot.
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
    // Index 45 is asked for on purpose. It is where the tree rows begin, and construction must not
    // have made it yet.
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
    // Row elements start at 45 and take 19 each, with the icon at offset 2: 47 is row 0, 66 row 1,
    // 85 row 2, and 104 would be a fourth row. Slots 0 and 1 have icons 32 and 33, slots 2 and 3
    // have 40 and 41. Frames 30 and 38 answer for slots 0 and 2.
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
        {"empty slot dropped on a filled one swaps", 33, 32, UIMSG_DRAG_DROP, true, true, {0, a, b, 0}},
        {"aura slot dropped on slot 1 swaps", 32, 33, UIMSG_DRAG_DROP, true, true, {0, a, b, 0}},
        {"drop on a caption", 32, 37, UIMSG_DRAG_DROP, true, false, {a, 0, b, 0}},
        {"refused aura slot empties it", 32, 40, UIMSG_DRAG_REFUSED, true, true, {0, 0, b, 0}},
        {"refused buff slot empties it", 38, 0, UIMSG_DRAG_REFUSED, true, true, {a, 0, 0, 0}},
        {"refused row changes nothing", 47, 0, UIMSG_DRAG_REFUSED, true, false, {a, 0, b, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A drop or a refusal changes the hero's slots, so the rows and slots are set afresh for
        // each case.
        window->SetRows({static_cast<uint32_t>(a), static_cast<uint32_t>(b), static_cast<uint32_t>(a2)});
        Slots(a, 0, b, 0);
        SDragDropInfo info;
        // A null source stands for a drag from some other window. DRAG_ACCEPTS must then say no,
        // whatever the two keys are.
        info.sourceWindow = c.fromThisWindow ? window : nullptr;
        info.sourceKey = Key(c.source);
        // A refused drag acts on where it came from: a slot loses its perk, while a row has
        // nothing to lose and answers false.
        EXPECT_EQ(window->OnPerkDragDrop(Key(c.target), c.message, info), c.answer);
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(hero->GetExtraSkillSlot(i), c.slots[i]) << i;
    }
}

TEST_F(SkillsWindowMouse, RightClickEmptiesItsSlotAndArrowsTurnPages)
{
    // The window has not been shown, so the hero it works on is set by hand.
    window->SetHero(hero);
    Slots(Id(u"aura"), Id(u"aura2"), Id(u"buff"), Id(u"buff2"));
    // Icon 41 is slot 3. Its neighbour, slot 2, must keep its buff, and the page is refreshed
    // once.
    window->OnActiveSlotRightClick(Key(41), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(3), 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(2), Id(u"buff"));
    EXPECT_EQ(window->refreshes, 1);
    window->OnActiveSlotRightClick(Key(32), UIMSG_RIGHT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(hero->GetExtraSkillSlot(0), 0);

    // Turning pages must work without a hero, so he is taken away for the arrows.
    window->SetHero(nullptr);
    struct SCase
    {
        uint32_t arrow;
        int32_t upper;
        int32_t lower;
    };
    // No clamping here: the refresh hides arrows that would leave the pages.
    const SCase cases[] = {{36, 1, 0}, {36, 2, 0}, {34, 1, 0}, {44, 1, 1}, {42, 1, 0}, {42, 1, -1}};
    // The page numbers carry over from row to row. Arrows 36 and 34 step the upper list up and
    // down, 44 and 42 the lower one, and the last click takes it to -1.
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
    // The shift is kept in the target offset of this camera type, so that type must be in use
    // before the window opens.
    cameras->SetCameraType(CCameraHalcyr::kType);
    ASSERT_NE(cameras->GetHalcyrCamera(), nullptr);
    // The view direction is copied before opening, so the expected shift does not depend on what
    // Show does to the camera.
    const D3DXVECTOR3 view = cameras->GetCameraParams().vViewDirection;
    // Takes id 23, because the fixture's window already has 22 in the same UI.
    auto* open = new CSkillsWinMouseOpenWindow(battle.UseUI(), 23);
    open->Show(false);
    const D3DXVECTOR3 shifted = cameras->GetHalcyrCamera()->m_vTargetOffset;
    // The shift is the view direction turned a quarter turn on the ground and made 100 long: a
    // view along (0, 1) gives (-100, 0). Height stays as it was.
    EXPECT_FLOAT_EQ(shifted.x, -view.y * 100.0f);
    EXPECT_FLOAT_EQ(shifted.y, view.x * 100.0f);
    EXPECT_FLOAT_EQ(shifted.z, 0.0f);
    open->Hide();
    const D3DXVECTOR3 restored = cameras->GetHalcyrCamera()->m_vTargetOffset;
    EXPECT_EQ(restored.x, 0.0f);
    EXPECT_EQ(restored.y, 0.0f);
    // The camera manager is one shared instance. Dropping it keeps this camera type out of the
    // tests that follow.
    CCameraManager::DestroyInstance();
}

TEST_F(SkillsWindowMouse, PerkPageWithoutRowsShowsTheSlotsAndHidesTheTreeAndPaging)
{
    hero->m_Level = 3;
    Slots(Id(u"aura"), 0, Id(u"buff"), 0);
    window->SetHero(hero);
    window->SetTabOnly(2);
    // The page is filled without building rows first, so an empty list must be handled.
    window->FillPage();
    struct SCase
    {
        uint32_t index;
        bool shown;
    };
    // Slot icons 32 and 40 show because slots 0 and 2 hold perks; 33 and 41 stay hidden for the
    // empty ones. With a single page in either list, no paging element is needed.
    const SCase cases[] = {{9, false}, {12, false}, {18, false}, {26, true}, {29, true}, {32, true}, {33, false},
                           {40, true}, {41, false}, {34, false}, {35, false}, {36, false}, {44, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(Element(c.index)->IsVisible(), c.shown) << c.index;
    // State 9 marks the current tab's button, here 7 for tab 2, and 0 one that is not current.
    EXPECT_EQ(static_cast<C2UIIcon*>(Element(7))->GetState(), 9);
    EXPECT_EQ(static_cast<C2UIIcon*>(Element(5))->GetState(), 0);
    char16_t text[32] = {};
    Element(4)->GetProperty(UIProp::GetText, nullptr, text, 32, nullptr);
    // Element 4 shows the hero's level, set to 3 above.
    EXPECT_EQ(std::u16string(text), u"3");
}

TEST_F(SkillsWindowMouse, ClearingRemovesEveryRowElementAndCountsTheRows)
{
    window->SetRows({1, 2, 3});
    // With three rows the elements run from 45 to 45 + 19 * 3 - 1 = 101. This is the last of them
    // and 45 the first, so both ends of the range are tested. The indexes between have no element,
    // and clearing must pass over them.
    window->AddElement(new C2UIImage(), 45 + 19 * 2 + 18);
    window->AddElement(new C2UIImage(), 45);
    EXPECT_EQ(window->ClearSkillIcons(), 3);
    EXPECT_EQ(Element(45 + 19 * 2 + 18), nullptr);
    EXPECT_EQ(Element(45), nullptr);
    EXPECT_EQ(window->GetSpells().GetCount(), 0);
    // Index 44 is the last fixed element, just below the rows, and must survive.
    EXPECT_NE(Element(44), nullptr);
    // The first call also emptied the row list, so a second one finds nothing to count.
    EXPECT_EQ(window->ClearSkillIcons(), 0);
}
} // namespace

namespace
{
// Class "kelmoth": thirteen melee skills t0-t12; t0 in a row of maximum level
// 10, t1 of 5, t2 of 4, t3 of 20, the rest 10; melee mastery feats at 10, 20 and 30.
std::string SkillsWinTreeConfig()
{
    // Row and skill counts come with their entries numbered from 0, so a changed count needs a
    // matching change in the loops below.
    std::string text = "kelmoth.rowcount=4\nkelmoth.row[0].maxlevel=10\nkelmoth.row[1].maxlevel=5\n"
                       "kelmoth.row[2].maxlevel=4\nkelmoth.row[3].maxlevel=20\nkelmoth.skillcount=13\n"
                       "kelmoth.skill[0].category=melee\n";
    for (int32_t i = 0; i < 13; ++i)
    {
        const std::string prefix = "kelmoth.skill[" + std::to_string(i) + "].";
        text += prefix + "name=t" + std::to_string(i) + "\n";
        // Skills t0 to t3 each take the row of their own number. The other nine go to row 0 and so
        // share its maximum of 10.
        text += prefix + "row=" + std::to_string(i < 4 ? i : 0) + "\n";
    }
    text += "kelmoth.masteryfeatcount=3\n";
    for (int32_t j = 0; j < 3; ++j)
    {
        const std::string prefix = "kelmoth.masteryfeat[" + std::to_string(j) + "].";
        // Feat j asks for a mastery of 10 * (j + 1), which gives 10, 20 and 30.
        text += prefix + "nameid=feat" + std::to_string(j) + "\n" + prefix + "iconname=Feat" + std::to_string(j) +
                "\n" + prefix + "masterycategory=melee\n" + prefix + "masterygrouplevel=" +
                std::to_string(10 * (j + 1)) + "\n";
    }
    return text;
}

// Adds a loaded skill tree to the setup, with a level 50 hero who has 30 points to spend and knows
// his skills at chosen levels. Tests raise and lower them through the window's row handlers.
class SkillsWindowMouseTree : public ::testing::Test
{
protected:
    using Handler = void (CBattleSkillsWindow_Win::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);

    SkillsWindowMouseTree()
    {
        C2ConstArray::RegisterGameConstants();
        // The file has to be on disk before the tree map loads it.
        folder.WriteFile("skilltree.cfg", SkillsWinTreeConfig());
        auto* trees = new CSkillTreeMap(folder.GamePath(u"skilltree.cfg"));
        trees->Load();
        battle.Core()->SetSkillTreeMap(trees);
        profile = battle.UseProfile();
        hero = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The hero's class must match the name in front of the lines in the config, or the tree
        // would not be his.
        hero->herocaste = HERO_CLASS_KELMOTH;
        hero->m_Level = 50;
        hero->AddSkillPoints(30);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (int32_t i = 0; i < 13; ++i)
            Make(Name(u"t", i).c_str(), SKILL_CATEGORY_MELEE, -1);
        // Nine auras are one more than the eight places of a perk page, which makes a second page
        // possible.
        for (int32_t i = 0; i < 9; ++i)
            Make(Name(u"au", i).c_str(), SKILL_CATEGORY_AURA, -1);
        for (const char16_t* name : {u"e0", u"e1"})
            Make(name, SKILL_CATEGORY_MELEE, -1);
        // Skills t0 to t2 get two upgrades each, e0 for the expert tier and e1 for the master
        // tier. As all three have both, the tiers shown can differ only through the row's maximum
        // level.
        for (int32_t i = 0; i < 3; ++i)
        {
            Skill(Name(u"t", i).c_str())->SetUpgradeSkill(0, Id(u"e0"));
            Skill(Name(u"t", i).c_str())->SetUpgradeSkill(1, Id(u"e1"));
        }
        // t0 has power-ups 0 and 2, t1 has 0 and 1.
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_NONE, POWERUP_RANGE})
            Skill(u"t0")->powerups.Add(type);
        // This list has no gap, so the range power-up is number 1 here, while it is number 2 on
        // t0.
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_RANGE})
            Skill(u"t1")->powerups.Add(type);
        window = new CSkillsWinMouseTestWindow(battle.UseUI(), 22);
    }
    ~SkillsWindowMouseTree() override
    {
        // The key states and the constant below outlive the fixture, so both are put back for
        // later tests. This body runs before the members are destroyed, while the battle still
        // exists.
        Modifiers(false, false);
        C2ConstArray::SetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL, 10);
    }

    // Joins a stem and a number, so u"t" and 12 give u"t12". Digits are plain ASCII and can be
    // widened one by one.
    static std::u16string Name(const char16_t* stem, int32_t i)
    {
        const std::string number = std::to_string(i);
        return stem + std::u16string(number.begin(), number.end());
    }
    static uint32_t Id(const char16_t* name) { return HashName(name); }
    C2Skill* Skill(const char16_t* name) { return battle.Core()->GetSkillMap()->objects.FindValue(Id(name)); }
    // The order matters: the skill must exist before the hero can learn it, and SetRaw looks up
    // the spell that learning created.
    void Make(const char16_t* name, ESkillCategory category, int32_t raw)
    {
        battle.AddSkill(name)->category = category;
        battle.Learn(hero, Skill(name));
        SetRaw(name, raw);
    }
    // A raw level counts from 0, the first level, and -1 means not learned. The spell keeps the
    // two facts apart, so -1 is stored as level 0 with the learned mark off.
    void SetRaw(const char16_t* name, int32_t raw)
    {
        C2Spell* spell = hero->FindSpell(static_cast<int32_t>(Id(name)));
        spell->learned = raw >= 0;
        spell->level = raw < 0 ? 0 : raw;
    }
    // Reads the level in the scale SetRaw writes, with -1 for a skill not learned.
    int32_t Raw(const char16_t* name) { return hero->GetSkillLevel(static_cast<int32_t>(Id(name)), true); }
    // Writes the keys into the current, the previous and the stored mouse records, so a handler
    // sees the same keys in whichever of them it reads.
    static void Modifiers(bool shift, bool ctrl)
    {
        C2Mouse* mouse = CMainCore::FindInstance()->GetMouse();
        for (C2MouseParams* record : {&mouse->m_current, &mouse->m_previous})
        {
            record->bShift = shift;
            record->bCtrl = ctrl;
        }
        for (C2MouseParams* record : mouse->m_history)
        {
            record->bShift = shift;
            record->bCtrl = ctrl;
        }
    }
    C2UIElement* Element(uint32_t index)
    {
        C2UI* manager = window->GetManager();
        const uint32_t id = manager->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    // Row elements that were not made also count as hidden, so tests of missing tiers and buttons
    // need no null check.
    bool Shown(uint32_t index)
    {
        C2UIElement* element = Element(index);
        return element != nullptr && element->IsVisible();
    }
    // Brings the window to a tab without Show. The rows must be built before the page is filled,
    // and FillPage is called because the window's own refresh only counts.
    void Open(int32_t tab)
    {
        window->SetHero(hero);
        window->SetTabOnly(tab);
        window->BuildSkillTree(false);
        window->FillPage();
    }
    // Calls the handler with a left click, whichever button it is meant for, as the handler itself
    // decides what happens. The real refresh follows, so the buttons match the new levels.
    void Click(Handler handler, uint32_t index)
    {
        (window->*handler)(MakeControlKey(22, index), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
        window->FillPage();
    }

    // Declared first and so destroyed last: the folder outlives the battle whose tree was loaded
    // from it.
    TempFolder folder;
    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CSkillsWinMouseTestWindow* window = nullptr;
};
} // namespace

TEST_F(SkillsWindowMouseTree, SkillRowsSitAtTheTablePlacesWithTheirTiersAndPowerups)
{
    Open(0);
    // Thirteen tree skills, eleven places.
    ASSERT_EQ(window->GetSpells().GetCount(), 11);
    const C2Point places[11] = {{254, 220}, {474, 220}, {804, 220}, {144, 440}, {364, 440}, {584, 440},
                                {804, 440}, {144, 660}, {364, 660}, {584, 660}, {804, 660}};
    for (int32_t row = 0; row < 11; ++row)
    {
        // A row's first element, at offset 0, carries its place.
        const C2Rect& rect = Element(static_cast<uint32_t>(45 + 19 * row))->GetLayoutRect();
        EXPECT_EQ(rect.left, places[row].x) << row;
        EXPECT_EQ(rect.top, places[row].y) << row;
    }
    // Power-ups 0 and 2 but no 1: only power-up 0, at place 0's point (232, 175) + the icon offset.
    ASSERT_NE(Element(58), nullptr);
    // Power-up icons start at offset 13, so 58 is row 0's first. The point 232, 175 moves by 5
    // both ways to 237, 180.
    EXPECT_EQ(Element(58)->GetLayoutRect().left, 237);
    EXPECT_EQ(Element(58)->GetLayoutRect().top, 180);
    EXPECT_EQ(Element(59), nullptr);
    EXPECT_EQ(Element(60), nullptr);
    // The list stops at the gap, so the range power-up behind it is not counted either.
    EXPECT_EQ(window->GetSpells()[0].powerupCount, 1);

    struct SCase
    {
        int32_t row;
        int32_t maxLevel;
        bool tier0;
        bool tier1;
    };
    // A maximum level of 5 is enough for the first tier and 4 is not; the second tier shows at 10
    // but not at 5. Offsets 9 and 7 belong to the first tier, 10 and 8 to the second.
    const SCase cases[] = {{0, 10, true, true}, {1, 5, true, false}, {2, 4, false, false}};
    for (const SCase& c : cases)
    {
        const auto base = static_cast<uint32_t>(45 + 19 * c.row);
        EXPECT_EQ(Shown(base + 9), c.tier0) << c.maxLevel;
        EXPECT_EQ(Shown(base + 7), c.tier0) << c.maxLevel;
        EXPECT_EQ(Shown(base + 10), c.tier1) << c.maxLevel;
        EXPECT_EQ(Shown(base + 8), c.tier1) << c.maxLevel;
    }
}

TEST_F(SkillsWindowMouseTree, PerkListsPageByEightWithEmptyPlaces)
{
    struct SCase
    {
        int32_t auras;
        int32_t page;
        int32_t shownPerks;
        int32_t pages;
        bool left;
        bool text;
        bool right;
    };
    // Even an empty list has one page. Eight perks still fit on one, the ninth opens a second, and
    // the arrows and the page text appear only then.
    const SCase cases[] = {
        {0, 0, 0, 1, false, false, false},
        {8, 0, 8, 1, false, false, false},
        {9, 0, 8, 2, false, true, true},
        {9, 1, 1, 2, true, true, false},
    };
    for (const SCase& c : cases)
    {
        // Names the case by a number: nine auras on page 1 read as 91.
        SCOPED_TRACE(c.auras * 10 + c.page);
        // Levels stay from the case before, so all nine auras are set each time, to learned or
        // back to not learned.
        for (int32_t i = 0; i < 9; ++i)
            SetRaw(Name(u"au", i).c_str(), i < c.auras ? 0 : -1);
        Open(2);
        window->SetGroup(c.page, true);
        // SetGroup changes the page number, and this refresh draws it.
        window->FillPage();
        // Both lists show eight places on a page, the buff list all empty.
        ASSERT_EQ(window->GetSpells().GetCount(), 16);
        int32_t shown = 0;
        // Offset 2 is the row's icon. An empty place keeps its row but hides the icon, so the sum
        // counts real perks.
        for (int32_t row = 0; row < 16; ++row)
            shown += Shown(static_cast<uint32_t>(45 + 19 * row + 2)) ? 1 : 0;
        EXPECT_EQ(shown, c.shownPerks);
        EXPECT_EQ(window->GetUpperPageCount(), c.pages);
        EXPECT_EQ(window->GetLowerPageCount(), 1);
        // The left arrow needs a page before this one and the right arrow a page after it; the
        // text between them shows on both pages.
        EXPECT_EQ(Shown(34), c.left);
        EXPECT_EQ(Shown(35), c.text);
        EXPECT_EQ(Shown(36), c.right);
        // The buff list has a single page in each case, so its arrows and text stay hidden.
        EXPECT_FALSE(Shown(42) || Shown(43) || Shown(44));
    }
    // The ninth aura opens page 2 at the first place.
    for (int32_t row = 0; row < window->GetSpells().GetCount(); ++row)
        if (window->GetSpells()[row].skillId == Id(u"au8"))
        {
            // The window still shows page 1 of nine auras from the last case. Places 0 to 7 of
            // page 0 hold au0 to au7, so au8 starts the next page.
            const C2Rect& rect = Element(static_cast<uint32_t>(45 + 19 * row))->GetLayoutRect();
            EXPECT_EQ(rect.left, 54);
            EXPECT_EQ(rect.top, 219);
        }
}

TEST_F(SkillsWindowMouseTree, RowHandlersFindTheirRowFromTheIndex)
{
    // Both skills start at their first level; the minus cases below must lead back to exactly
    // this.
    SetRaw(u"t1", 0);
    SetRaw(u"t2", 0);
    Open(0);
    struct SCase
    {
        const char* name;
        Handler handler;
        uint32_t index;
        const char16_t* skill;
        int32_t powerup; // -1: the raw level
        int32_t expected;
    };
    // The row is (index - 45) / 19 and the offset is the remainder. 88 is 43 past the start: row
    // 2, offset 5, the plus button. 78 is 33 past it: row 1, offset 14, the second power-up. Row
    // 11 is one past the last row, 10, and its click must do nothing.
    const SCase cases[] = {
        {"plus 88 is row 2", &CBattleSkillsWindow_Win::OnPlusClick, 88, u"t2", -1, 1},
        {"minus 89 is row 2", &CBattleSkillsWindow_Win::OnMinusClick, 89, u"t2", -1, 0},
        {"power-up 78 is row 1, tier 1", &CBattleSkillsWindow_Win::OnPowerupClick, 78, u"t1", 1, 1},
        {"power-up 78 taken back", &CBattleSkillsWindow_Win::OnPowerupRightClick, 78, u"t1", 1, 0},
        {"icon 85 is row 2", &CBattleSkillsWindow_Win::OnSkillClick, 85, u"t2", -1, 1},
        {"icon 85 taken back", &CBattleSkillsWindow_Win::OnSkillRightClick, 85, u"t2", -1, 0},
        {"a row outside the list", &CBattleSkillsWindow_Win::OnPlusClick, 45 + 19 * 11 + 5, u"t2", -1, 0},
    };
    // The cases run as one chain. Each "taken back" undoes the step before it, so their order must
    // be kept.
    for (const SCase& c : cases)
    {
        Click(c.handler, c.index);
        const auto id = static_cast<int32_t>(Id(c.skill));
        // A level and an unlocked power-up are both turned into one number, the power-up as 1 or
        // 0, to fit the same column.
        const int32_t got = c.powerup < 0 ? Raw(c.skill) : (hero->IsSkillActionUnlocked(id, c.powerup) ? 1 : 0);
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(SkillsWindowMouseTree, ModifierKeysSetHowManyStepsARowTakes)
{
    // Skill t3 has a row maximum of 20, which leaves room for steps of 5 and 10.
    SetRaw(u"t3", 0);
    Open(0);
    struct SCase
    {
        const char* name;
        Handler handler;
        uint32_t offset;
        bool shift;
        bool ctrl;
        bool resetMode;
        int32_t raw;
    };
    // The levels build on each other: 0, then 1, then 6 with shift's five steps, then 19, the top
    // of 20 levels counted from 0. Ctrl takes ten away to 9 and shift five to 4. In reset mode the
    // minus button takes a single step, to 3.
    const SCase cases[] = {
        {"plus", &CBattleSkillsWindow_Win::OnPlusClick, 5, false, false, false, 1},
        {"shift plus", &CBattleSkillsWindow_Win::OnPlusClick, 5, true, false, false, 6},
        // Ctrl offers every free point; the raises stop at the row's maximum.
        {"ctrl plus", &CBattleSkillsWindow_Win::OnPlusClick, 5, false, true, false, 19},
        {"ctrl minus", &CBattleSkillsWindow_Win::OnMinusClick, 6, false, true, false, 9},
        {"shift minus", &CBattleSkillsWindow_Win::OnMinusClick, 6, true, false, false, 4},
        {"ctrl minus in reset mode", &CBattleSkillsWindow_Win::OnMinusClick, 6, false, true, true, 3},
        // The right click ignores reset mode: ten attempts take it below its first level.
        {"ctrl right click in reset mode", &CBattleSkillsWindow_Win::OnSkillRightClick, 2, false, true, true, -1},
    };
    for (const SCase& c : cases)
    {
        // Keys and reset mode are set before the click, since the handler works out its number of
        // steps when it is called.
        Modifiers(c.shift, c.ctrl);
        window->SetResetMode(c.resetMode);
        Click(c.handler, 45 + 19 * 3 + c.offset);
        EXPECT_EQ(Raw(u"t3"), c.raw) << c.name;
    }
}

TEST_F(SkillsWindowMouseTree, MasteryBarFeatsAndTreeArrows)
{
    // Mastery 10 + 10 + 5 = 25.
    SetRaw(u"t3", 9);
    // The mastery sum counts levels from 1, so raw levels 9, 9 and 4 add 10, 10 and 5.
    SetRaw(u"t4", 9);
    SetRaw(u"t5", 4);
    struct SCase
    {
        int32_t perLevel;
        float fill;
    };
    // The bar shows what is left over from whole steps of the constant: 25 leaves 5 of 10, which
    // is 0.5, and 4 of 7. A constant of 0 must give an empty bar and no division by zero.
    const SCase cases[] = {{10, 0.5f}, {0, 0.0f}, {7, 4.0f / 7.0f}};
    for (const SCase& c : cases)
    {
        // The constant is changed before the page is filled, because the bar is worked out during
        // the fill.
        C2ConstArray::SetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL, c.perLevel);
        Open(0);
        auto* bar = dynamic_cast<C2UIImage*>(Element(10));
        ASSERT_NE(bar, nullptr);
        // A screen of its own size: the fill kept is the share of its height.
        bar->SetScreenRect(C2Rect(0, 0, 10, 1000));
        const C2Rect& screen = bar->GetScreenRect();
        const C2Rect& visible = bar->GetVisibleRect();
        // The height is the divisor of the next check, so the test stops if it is 0.
        ASSERT_GT(screen.bottom - screen.top, 0);
        EXPECT_NEAR(static_cast<float>(visible.bottom - visible.top) / static_cast<float>(screen.bottom - screen.top),
                    c.fill, 0.01f)
            << c.perLevel;
    }
    char16_t text[32] = {};
    Element(11)->GetProperty(UIProp::GetText, nullptr, text, 32, nullptr);
    EXPECT_EQ(std::u16string(text), u"+25%");
    // The feats ask for 10, 20 and 30. A mastery of 25 reaches the first two, so their elements 12
    // and 13 show and 14 does not.
    EXPECT_TRUE(Shown(12));
    EXPECT_TRUE(Shown(13));
    EXPECT_FALSE(Shown(14));
    // A texture's id is the hash of its path, so the picture can be told from the id alone.
    EXPECT_EQ(static_cast<uint32_t>(Element(18)->GetTextureId()),
              HashName(u"UI\\SkillWindow\\nyilak\\Jobbra_Balra_off.tga"));
    EXPECT_EQ(static_cast<uint32_t>(Element(21)->GetTextureId()),
              HashName(u"UI\\SkillWindow\\nyilak\\Le_Kicsi_on.tga"));
}

TEST_F(SkillsWindowMouseTree, HoverShowsTheSkillPopupOncePerRowAndNotOverPowerups)
{
    // The window finds this popup in the shared UI by itself, as it is handed no pointer to it. It
    // must exist before the first hover.
    auto* popup = new CBattleSkillsPopup(battle.UseUI(), 64);
    window->Show(false);
    // Show has taken over the local hero; the tests that skip Show have to set him by hand.
    ASSERT_EQ(window->GetHero(), hero);
    struct SCase
    {
        uint32_t hovered;
        bool shown;
        int32_t last;
    };
    // The last column is the hovered row's first element: 47 and 49 both lie in row 0 and give 45.
    // The 64 is row 1's start, 45 + 19, and not the popup's window id. 0 means that no popup is
    // shown.
    const SCase cases[] = {
        {47, true, 45},       // row 0's icon
        {49, true, 45},       // row 0 again: not rebuilt
        {58, false, 0},       // a power-up has its own tooltip
        {45 + 19 + 4, true, 64}, // row 1's level text
        {8, false, 0},        // the close button
    };
    for (const SCase& c : cases)
    {
        // Focus stands in for the mouse resting on an element, and Update then reacts to it.
        battle.UseUI()->SetFocus(Element(c.hovered));
        window->Update(0.0f, nullptr, nullptr);
        EXPECT_EQ(popup->IsVisible(), c.shown) << c.hovered;
        EXPECT_EQ(window->GetShownPopupControl(), c.last) << c.hovered;
        if (c.shown)
        {
            EXPECT_EQ(popup->GetSourceWindowId(), 22);
        }
    }
    // The focus points at an element of this window, so it is cleared before the test ends.
    battle.UseUI()->SetFocus(nullptr);
}

// A hovered power-up or expert tier icon shows its tooltip, made for the
// hero as it is when the popup is drawn.
TEST_F(SkillsWindowMouseTree, HoveredPowerupAndTierIconsShowTheirTooltips)
{
    // The skill must be learned, because its tooltips are built from the hero's own spell.
    SetRaw(u"t0", 5);
    window->Show(false);
    Open(0);
    C2Spell* spell = hero->FindSpell(static_cast<int32_t>(Id(u"t0")));
    // Builds the extra line that invites a click: a line break, then the given text with the
    // coloured name of the mouse button put in.
    const auto learnLine = [](const char16_t* key) {
        C2String click(GetText(u"Common.Mouse.LeftClick"));
        WrapInColorTag(click, 140);
        return C2String(u"\n") + FormatText(C2String(GetText(key)), click);
    };
    struct SCase
    {
        uint32_t hovered;
        int32_t powerup; // -1: a tier icon
        int32_t tier;
        int32_t points;
    };
    const SCase cases[] = {
        {58, 0, -1, 30},  // row 0's power-up 0, points to spend: the learn line
        {58, 0, -1, -30}, // still hovered, the points gone: the line goes with them
        {54, -1, 0, 30},  // the expert tier
        {55, -1, 1, 0},   // the master tier
    };
    // The cases share one hero and one open window, so skill points and the hovered element carry
    // over from one to the next.
    for (const SCase& c : cases)
    {
        hero->AddSkillPoints(c.points);
        battle.UseUI()->SetFocus(Element(c.hovered));
        battle.UseUI()->Draw();
        C2String expected;
        // The expected text is worked out from the hero as he is now, by the rule the window has
        // to follow: the spell's text first, then the learn line when learning is possible.
        if (c.powerup >= 0)
        {
            spell->BuildPowerupTooltip(expected, c.powerup, 1, 0xFFFFFFFFu);
            if (hero->GetSkillPoints() > 0)
                expected += learnLine(u"Battle.GUI.SkillsWindow.LearnPowerup");
        }
        else
        {
            spell->BuildMasteryTooltip(expected, c.tier, 0xFFFFFFFFu);
            // A tier is learned as a skill of its own, e0 or e1, so it is that skill which must be
            // learnable and not t0.
            if (hero->CanLearnSkill(static_cast<int32_t>(Id(c.tier == 0 ? u"e0" : u"e1"))))
                expected += learnLine(u"Battle.GUI.SkillsWindow.LearnMastery");
        }
        // An empty expectation would match an empty tooltip, so it must hold text.
        ASSERT_GT(expected.GetLength(), 0) << c.hovered;
        auto* popup = dynamic_cast<C2UIPopup*>(Element(c.hovered)->GetTooltip());
        ASSERT_NE(popup, nullptr) << c.hovered;
        EXPECT_EQ(std::u16string(UnitsOf(popup->GetPopupText())), std::u16string(UnitsOf(expected))) << c.hovered;
        EXPECT_FALSE(popup->GetTextLines().IsEmpty()) << c.hovered; // laid out for this frame
    }
    battle.UseUI()->SetFocus(nullptr);
}

TEST_F(SkillsWindowMouseTree, OnlyLearnedAurasAndBuffsThatMayRiseCountAsPerksToRaise)
{
    // One learned aura and one learned melee skill. The aura au1 stays unlearned, so each refusal
    // below has a reason of its own.
    SetRaw(u"au0", 0);
    SetRaw(u"t3", 0);
    struct SCase
    {
        const char16_t* skill;
        int32_t points;
        bool expected;
    };
    const SCase cases[] = {
        {u"au0", 5, true},
        {u"au1", 5, false}, // not learned
        {u"t3", 5, false},  // not an aura or buff
        {u"au0", 0, false}, // no point to pay with
    };
    for (const SCase& c : cases)
    {
        // AddSkillPoints takes a difference: going from the fixture's 30 points to 5 adds -25.
        hero->AddSkillPoints(c.points - hero->GetSkillPoints());
        EXPECT_EQ(hero->CanLearnPerk(static_cast<int32_t>(Id(c.skill))), c.expected) << c.points;
    }
    // The perk row's plus button follows it.
    hero->AddSkillPoints(5 - hero->GetSkillPoints());
    // The aura au0 is the one learned perk, so it stands in row 0, and offset 5 is its plus
    // button.
    Open(2);
    EXPECT_TRUE(Shown(45 + 5));
    hero->AddSkillPoints(-hero->GetSkillPoints());
    // The rows stay as built; filling the page again is enough to hide the button once the points
    // are gone.
    window->FillPage();
    EXPECT_FALSE(Shown(45 + 5));
}
