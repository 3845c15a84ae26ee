// The mouse companion window: point spending, the damage preview that leaves
// the companion as it was, the equipment tab's moves, the behaviour settings
// and the skills tab with its record of levels learned while open.
#include "tests/ui/windows/mouse/CompanionTestWorld.h"
#include "ai/CSoldierAIBase.h"
#include "ui/CommandKeys.h"
#include "ui/game/ExecuteGameCommand.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "ui/windows/battle/CBattleAlchemyWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// The crafting windows' intake recorded instead of run.
class CCompanionRouteWindow final : public CBattleCompanionWindow_Win
{
public:
    using CBattleCompanionWindow_Win::CBattleCompanionWindow_Win;
    // One name for each intake that ran, in order, so a test can see both which route was taken
    // and that it was taken once.
    std::vector<std::string> calls;

protected:
    // The intakes note their name and leave the item where it is. The two questions answer yes, so
    // the item's own properties do not decide whether it may be enchanted or forged.
    void PutIntoAlchemy(CBattleAlchemyWindow&, CArtifact*) override { calls.push_back("alchemy"); }
    bool IsEnchantable(CArtifact*) override { return true; }
    void PutIntoEnchanting(CBattleEnchantWindow&, CArtifact*) override { calls.push_back("enchant"); }
    bool CanPutIntoForge(CBattleArtifactForgeWindow&, CArtifact*) override { return true; }
    void PutIntoForge(CBattleArtifactForgeWindow&, CArtifact*) override { calls.push_back("forge"); }
    void PlaceOnDisplay(C2BattleTrophyDisplayWindow&, CArtifact*) override { calls.push_back("display"); }
};

// An open window of the given id, standing for the alchemy window.
class CCompanionRouteAlchemy final : public CBattleAlchemyWindow
{
public:
    using CBattleAlchemyWindow::CBattleAlchemyWindow;
    // The hooks are empty, so showing this window does no alchemy work and it simply counts as
    // open for the routing.
    void Refresh() override {}
    void ShowWindow() override {}
    void OnShow() override {}
    void OnHide() override {}
};

// Kept apart from the gtest fixture so that the table-driven tests can build a new scene for each
// case. CompanionWindow inherits it for the tests that get along with one.
class CompanionScene
{
public:
    CompanionScene()
    {
        window = new CCompanionRouteWindow(w.battle.UseUI(), 26);
        // Well below level 30, where the level-limit test sets the companion itself, and different
        // from the 6 that the text-build test changes it to.
        w.companion->m_Level = 5;
    }
    // The arguments are Alt, Shift and Ctrl in that order. Releasing them here keeps a held key
    // out of the next scene.
    ~CompanionScene() { CCompanionTestWorld::Keys(false, false, false); }

    uint32_t Key(uint32_t index) const { return MakeControlKey(26, index); }
    std::u16string TextOf(uint32_t index) { return CCompanionTestWorld::TextOf(window, index); }
    std::u16string TooltipOf(uint32_t index) { return CCompanionTestWorld::TooltipOf(window, index); }
    bool Shown(uint32_t index) { return CCompanionTestWorld::Shown(window, index); }
    // Hands the companion window a drag message directly and returns its answer. A source of 26
    // means the companion window itself, and another id stands for the inventory window. With
    // UIMSG_DRAG_ACCEPTS it asks whether the drop would be taken instead of dropping.
    bool Drop(uint32_t source, uint32_t sourceControl, uint32_t target, CArtifact* item,
              EUIMsgType type = UIMSG_DRAG_DROP)
    {
        SDragDropInfo info;
        info.sourceWindow = source == 26 ? static_cast<C2Window*>(window) : inventory;
        info.sourceKey = MakeControlKey(source, sourceControl);
        info.object = item;
        return window->OnDragDrop(Key(target), type, info);
    }
    // The controls of one attribute lie six apart from those of the next: attribute 0 has its plus
    // at 7 and its minus at 8, attribute 1 at 13 and 14.
    void Plus(int32_t attribute) { window->OnAttributePlusClicked(Key(7 + 6 * attribute), UIMSG_LEFT_CLICK, 0, nullptr, 0); }
    void Minus(int32_t attribute) { window->OnAttributeMinusClicked(Key(8 + 6 * attribute), UIMSG_LEFT_CLICK, 0, nullptr, 0); }
    // The skill comes from the hovered entry, not from the key, which is 163 for any slot. It
    // therefore has to be set before the click, and the skills tab must already be filled, because
    // the slot indexes the current page.
    void Learn(int32_t slot)
    {
        window->SetHoveredSkill(window->GetPageSkills()[slot]);
        window->OnLearnSkillClicked(Key(163), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    }
    // Works through the hovered skill as Learn does, with the first minus button as the key.
    void Unlearn(int32_t slot)
    {
        window->SetHoveredSkill(window->GetPageSkills()[slot]);
        window->OnUnlearnSkillClicked(Key(173), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    }

    // Declared first because the initialiser of inventory below already uses its battle. For the
    // same reason the inventory window exists before the constructor body creates the companion
    // window.
    CCompanionTestWorld w;
    CCompanionRouteWindow* window = nullptr;
    C2Window* inventory = new CBattleInventoryWindow_Win(w.battle.UseUI(), 19);
};

class CompanionWindow : public ::testing::Test, public CompanionScene
{
};

// Counts the showings of the first item popup (event 51 names the window shown).
class CPopupShownCounter final : public CEventHandler
{
public:
    CPopupShownCounter() { CEventHandler::Register(this, static_cast<E2Event>(51)); }
    // 61 is the id that the hover test gives its first popup. Showings of the comparison popups,
    // 62 and 63, leave the count alone.
    void OnEvent(E2Event, uint64_t parameter, void*) override { count += parameter == 61 ? 1 : 0; }
    int32_t count = 0;
};
} // namespace

TEST_F(CompanionWindow, PlusAndMinusFollowTheModifierKeys)
{
    struct SCase
    {
        const char* name;
        int32_t free;
        bool shift, ctrl;
        int32_t added;
    };
    // The amount asked for is cut to the free points: Shift wants five and gets 3, Ctrl takes all
    // 7. With none free the plus is hidden, and a click sent anyway must change nothing.
    const SCase cases[] = {
        {"shift with 3 free", 3, true, false, 3},
        {"ctrl with 7 free", 7, false, true, 7},
        {"plain", 7, false, false, 1},
        {"no free point", 0, false, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Set while the window is closed, so that each opening starts with its own points and no
        // record from the case before.
        w.companion->m_AbilityPoints = c.free;
        w.companion->body = 10;
        window->Show(false);
        ASSERT_EQ(window->GetCompanion(), w.companion);
        EXPECT_EQ(Shown(7), c.free > 0);
        CCompanionTestWorld::Keys(false, c.shift, c.ctrl);
        Plus(0);
        EXPECT_EQ(w.companion->body, 10 + c.added);
        EXPECT_EQ(w.companion->GetAbilityPoints(), c.free - c.added);
        window->Hide();
    }

    // Taking back: Shift takes five, then the two left; reopening makes them permanent.
    w.companion->m_AbilityPoints = 7;
    w.companion->body = 10;
    window->Show(false);
    CCompanionTestWorld::Keys(false, false, true);
    // Ctrl spends all 7 and body is 17. The first Shift minus brings it to 12, the second finds
    // two recorded points and brings it to 10, and the third finds none.
    Plus(0);
    CCompanionTestWorld::Keys(false, true, false);
    Minus(0);
    EXPECT_EQ(w.companion->body, 12);
    EXPECT_TRUE(Shown(8));
    Minus(0);
    EXPECT_EQ(w.companion->body, 10);
    EXPECT_FALSE(Shown(8));
    Minus(0);
    EXPECT_EQ(w.companion->body, 10);
    CCompanionTestWorld::Keys(false, false, false);
    // One point more makes body 11. Closing the window ends its record, so after reopening the
    // minus is hidden and a click on it leaves 11.
    Plus(0);
    window->Hide();
    window->Show(false);
    EXPECT_FALSE(Shown(8));
    Minus(0);
    EXPECT_EQ(w.companion->body, 11);
}

TEST_F(CompanionWindow, DamagePreviewLeavesTheCompanionAsItWas)
{
    // Two calls are needed to give the companion a history: behaviour 3 now, 1 before it. A
    // preview that put things back with plain SetBehaviour calls would restore the 3 but could
    // lose the 1.
    w.companion->SetBehaviour(1, true);
    w.companion->SetBehaviour(3, false); // ghost, the previous behaviour melee
    ASSERT_EQ(w.companion->GetPreviousBehaviour(), 1);
    // Holds the hero's defence, which a preview on the companion must not shift either.
    const int32_t hitsBefore = w.hero->GetDefense();
    window->Show(false);
    window->UpdateValues();
    EXPECT_EQ(w.companion->GetBehaviour(), 3);
    EXPECT_EQ(w.companion->GetPreviousBehaviour(), 1);
    EXPECT_EQ(w.hero->GetDefense(), hitsBefore);
    // Whatever the preview suspends has to be resumed by the end of the fill.
    EXPECT_EQ(GetModifierSyncSuspendCount(), 0);
    // Both damage texts are filled although the companion is in neither form at the moment.
    EXPECT_FALSE(TextOf(CBattleCompanionWindow_Win::kMeleeDps).empty());
    EXPECT_FALSE(TextOf(CBattleCompanionWindow_Win::kRangedDps).empty());
}

TEST_F(CompanionWindow, LevelCapAndKnockedOut)
{
    w.companion->m_Level = 30;
    window->Show(false);
    // No text table is active here, so the key itself is the text that appears.
    EXPECT_EQ(TooltipOf(CBattleCompanionWindow_Win::kLevel), u"common.levellimitreached");
    EXPECT_EQ(TextOf(CBattleCompanionWindow_Win::kLevel), u"30");
    window->Hide();
    w.companion->m_Level = 5;
    // The rest needs a controller that accepts state 4. Where the fixture cannot provide that, the
    // test is skipped instead of failing for a reason that has nothing to do with the window.
    if (w.companion->GetAIController() == nullptr)
        GTEST_SKIP() << "the companion has no AI controller in this fixture";
    w.companion->GetAIController()->SetState(4);
    if (w.companion->GetAIController()->GetState() != 4)
        GTEST_SKIP() << "the companion's controller refuses state 4 here";
    window->Show(false);
    // The window shows current over maximum health, so a knocked-out companion with a maximum of
    // 120 would read 0/120. The maximum is read from the companion, not fixed here.
    const std::u16string max = std::u16string(u"0/") + [&] {
        const std::string digits = std::to_string(w.companion->GetMaxHealth(false));
        return std::u16string(digits.begin(), digits.end());
    }();
    EXPECT_EQ(TextOf(CBattleCompanionWindow_Win::kHitPoints), max);
}

TEST(CompanionWindowItems, EquipmentMovesByDragAndRightClick)
{
    struct SCase
    {
        const char* name;
        // Performs the move and returns what answer is compared with. The click handlers give no
        // answer of their own, so those cases return true or a condition they look up themselves,
        // and check carries the proof.
        std::function<bool(CompanionScene&)> act;
        bool answer;
        std::function<void(CompanionScene&)> check;
    };
    // The lambdas capture these by reference: act sets the item and check compares against it
    // afterwards. They have to outlive the table and are set again by the cases that use them.
    CArtifact* ring = nullptr;
    CArtifact* sword = nullptr;
    CArtifact* heroSword = nullptr;
    const SCase cases[] = {
        {"ring 1 onto the empty ring-2 frame",
         [&](CompanionScene& t) {
             // Slot frames start at control 59 and slot icons at 71. Offsets 4 and 5 are the two
             // ring slots, 10 and 11.
             ring = t.w.CompanionItem(u"Ring", 10);
             return t.Drop(26, 71 + 4, 59 + 5, ring);
         },
         true, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(11, false), ring); }},
        {"ring 1 over the ring-2 icon",
         [&](CompanionScene& t) {
             // Only the question is sent, no drop. With ring slot 11 taken the answer is no, and
             // the first ring must still be worn in slot 10.
             ring = t.w.CompanionItem(u"Ring", 10);
             t.w.CompanionItem(u"Ring", 11);
             return t.Drop(26, 71 + 4, 71 + 5, ring, UIMSG_DRAG_ACCEPTS);
         },
         false, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(10, false), ring); }},
        {"grid ring right click",
         [&](CompanionScene& t) {
             // Slot 12 stands for the bag rather than a worn slot. A plain right click puts the
             // ring into the first ring slot, 10.
             ring = t.w.CompanionItem(u"Ring", 12);
             t.window->OnInventoryItemRightClicked(ring->id);
             return true;
         },
         true, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(10, false), ring); }},
        {"grid ring right click with Ctrl",
         [&](CompanionScene& t) {
             // Same ring, but Ctrl sends it to the second ring slot, 11, even though the first is
             // free.
             ring = t.w.CompanionItem(u"Ring", 12);
             CCompanionTestWorld::Keys(false, false, true);
             t.window->OnInventoryItemRightClicked(ring->id);
             return true;
         },
         true, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(11, false), ring); }},
        {"alt on the sword, hero armed",
         [&](CompanionScene& t) {
             // Both wear a sword in slot 0, so the click has to exchange them: neither sword may
             // end up in a bag or be lost.
             sword = t.w.CompanionItem(u"Sword", 0);
             heroSword = t.w.HeroItem(u"Sword", 0);
             CCompanionTestWorld::Keys(true, false, false);
             t.window->OnEquippedItemRightClicked(t.Key(71), UIMSG_RIGHT_CLICK, 0, nullptr, 0);
             return true;
         },
         true,
         [&](CompanionScene& t) {
             EXPECT_EQ(t.w.hero->GetEquippedItem(0, false), sword);
             EXPECT_EQ(t.w.companion->GetEquippedItem(0, false), heroSword);
         }},
        {"alt on the sword, hero unarmed",
         [&](CompanionScene& t) {
             // With nothing to exchange, the sword moves to the hero and the companion's slot is
             // left empty.
             sword = t.w.CompanionItem(u"Sword", 0);
             CCompanionTestWorld::Keys(true, false, false);
             t.window->OnEquippedItemRightClicked(t.Key(71), UIMSG_RIGHT_CLICK, 0, nullptr, 0);
             return true;
         },
         true,
         [&](CompanionScene& t) {
             EXPECT_EQ(t.w.hero->GetEquippedItem(0, false), sword);
             EXPECT_EQ(t.w.companion->GetEquippedItem(0, false), nullptr);
         }},
        {"alchemy open, unidentified grid item",
         [&](CompanionScene& t) {
             (new CCompanionRouteAlchemy(t.w.battle.UseUI(), 31))->Show(false);
             ring = t.w.CompanionItem(u"Ring", 12);
             // An unidentified item must not reach the alchemy intake even while that window is
             // open, so the list of calls stays empty.
             ring->identified = false;
             t.window->OnInventoryItemRightClicked(ring->id);
             return t.window->calls.empty();
         },
         true, [&](CompanionScene&) {}},
        {"alchemy open, identified grid item",
         [&](CompanionScene& t) {
             (new CCompanionRouteAlchemy(t.w.battle.UseUI(), 31))->Show(false);
             ring = t.w.CompanionItem(u"Ring", 12);
             t.window->OnInventoryItemRightClicked(ring->id);
             // Comparing the whole list also rules out a second call or another route. The check
             // then makes sure that the same click did not put the ring on as well.
             return t.window->calls == std::vector<std::string>{"alchemy"};
         },
         true, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(10, false), nullptr); }},
        {"shift on an equipped item",
         [&](CompanionScene& t) {
             // Shift takes the ring off, puts it into the hero's bag and opens the inventory
             // window, which is what this case returns.
             ring = t.w.CompanionItem(u"Ring", 10);
             CCompanionTestWorld::Keys(false, true, false);
             t.window->OnEquippedItemRightClicked(t.Key(71 + 4), UIMSG_RIGHT_CLICK, 0, nullptr, 0);
             return t.inventory->IsVisible();
         },
         true,
         [&](CompanionScene& t) {
             EXPECT_TRUE(t.w.profile->HeroInventory.Contains(ring));
             EXPECT_EQ(t.w.companion->GetEquippedItem(10, false), nullptr);
         }},
        {"tab 57 drop, page 1 full, from window 19",
         [&](CompanionScene& t) {
             // Tab 57 stands for page 1 of the companion's bag. When that page has no room the
             // drop is refused and the sword stays in the hero's bag.
             t.w.FillCompanionPage(1);
             sword = t.w.HeroItem(u"Sword", 12);
             return t.Drop(19, 0, 57, sword);
         },
         false, [&](CompanionScene& t) { EXPECT_TRUE(t.w.profile->HeroInventory.Contains(sword)); }},
        {"tab 57 drop, page 1 full, from window 26",
         [&](CompanionScene& t) {
             t.w.FillCompanionPage(1);
             sword = t.w.CompanionItem(u"Sword", 12, 2);
             // This time the source is a worn item. A refused drop must leave it worn, so it may
             // not be taken off before a place for it is certain.
             t.w.companion->EquipItem(sword, 0);
             return t.Drop(26, 71, 57, sword);
         },
         false, [&](CompanionScene& t) { EXPECT_EQ(t.w.companion->GetEquippedItem(0, false), sword); }},
        {"tab 57 drop with room, from window 19",
         [&](CompanionScene& t) {
             // The sword is worn by the hero. Afterwards it must be in exactly one place: in the
             // companion's bag, not in the hero's bag and no longer in the hero's slot.
             sword = t.w.HeroItem(u"Sword", 0);
             return t.Drop(19, 0, 57, sword);
         },
         true,
         [&](CompanionScene& t) {
             EXPECT_TRUE(t.w.profile->CompanionInventory.Contains(sword));
             EXPECT_FALSE(t.w.profile->HeroInventory.Contains(sword));
             EXPECT_EQ(t.w.hero->GetEquippedItem(0, false), nullptr);
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new scene for each case, so that worn items, full pages and open windows do not carry
        // over.
        CompanionScene t;
        t.window->Show(false);
        EXPECT_EQ(c.act(t), c.answer);
        c.check(t);
        CCompanionTestWorld::Keys(false, false, false);
    }
}

// A drag from the inventory window onto a companion slot: what cannot be
// worn stays in the bag, and of a potion or consumable stack only what is
// used leaves it.
TEST(CompanionWindowItems, ADragOntoASlotLosesNothing)
{
    struct SCase
    {
        const char* name;
        const char16_t* item;
        int32_t stack;
        bool identified;
        bool hurt;
        // Accepting a drag and carrying out the drop are separate answers. A health potion is
        // accepted for its kind, yet dropping it at full health is answered with no because
        // nothing is drunk.
        bool accepted; // the answer to the drag's accepts message
        bool answer;   // the answer to the drop
        int32_t leftInBag;
        int32_t worn;     // in ring slot 10
        int32_t consumed; // in the companion's consumed list
    };
    const SCase cases[] = {
        {"an unidentified ring", u"Ring", 1, false, false, false, false, 1, 0, 0},
        {"an identified ring", u"Ring", 1, true, false, true, true, 0, 1, 0},
        {"five potions, the companion hurt: one is drunk", u"Potion", 5, true, true, true, true, 4, 0, 0},
        {"five potions at full health: none is drunk", u"Potion", 5, true, false, true, false, 5, 0, 0},
        {"three loaves: one is eaten", u"Loaf", 3, true, false, true, true, 2, 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompanionScene t;
        // Defined for each case because the definitions belong to that scene's world. The stack
        // limits of 10 and 3 leave room for the five potions and three loaves below.
        DefineTestArtifact(*t.w.definitions, u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        DefineTestArtifact(*t.w.definitions, u"Loaf", ARTIFACT_TYPE_CONSUMABLE, ARTIFACT_SUBTYPE_NONE, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 3);
        t.window->Show(false);
        t.inventory->Show(false);
        CArtifact* item = t.w.Make(c.item);
        item->stackCount = c.stack;
        item->identified = c.identified;
        const bool gear = item->GetType() == ARTIFACT_TYPE_RING;
        SInventoryIndex place(gear ? 1 : 0, -1);
        // A cell of -1 asks for a place in the given section, 1 for the ring and 0 for the rest. A
        // negative result means that none was found, and the item must not be placed then.
        place.cell = t.w.profile->HeroInventory.FindPlace(item, place, 0);
        ASSERT_GE(place.cell, 0);
        t.w.profile->HeroInventory.PlaceItem(place, item);
        // Full health first, so that only the case marked hurt is below its maximum and has a use
        // for a potion.
        t.w.companion->ResetHealthToMax();
        if (c.hurt)
            t.w.companion->SetHealth(t.w.companion->GetHealth() * 0.5f);
        // The frame of ring slot 10.
        EXPECT_EQ(t.Drop(19, 0, 59 + 4, item, UIMSG_DRAG_ACCEPTS), c.accepted);
        EXPECT_EQ(t.Drop(19, 0, 59 + 4, item), c.answer);
        // Adds up the stacks of this kind, so the total does not depend on how many entries the
        // bag keeps them in.
        int32_t inBag = 0;
        for (const auto& entry : t.w.profile->HeroInventory.GetItems())
            if (entry.second->definitionId == item->definitionId)
                inBag += entry.second->stackCount;
        EXPECT_EQ(inBag, c.leftInBag);
        EXPECT_EQ(t.w.companion->GetEquippedItem(10, false) != nullptr ? 1 : 0, c.worn);
        EXPECT_EQ(t.w.companion->GetConsumedItems().GetCount(), c.consumed);
        // Nothing may land in the companion's bag instead: what is not worn or used stays with the
        // hero.
        EXPECT_TRUE(t.w.profile->CompanionInventory.GetItems().IsEmpty());
    }
}

TEST_F(CompanionWindow, BehaviourSettings)
{
    window->Show(false);
    window->SetTab(1);
    // Ranged chosen: form 2, announced.
    window->OnFormChanged(Key(209), UIMSG_VALUE_CHANGED, 0, nullptr, 1);
    // The option list counts from 0 and the behaviours from 1, so option 1 is behaviour 2 and
    // option 2 below is behaviour 3.
    EXPECT_EQ(w.companion->GetBehaviour(), 2);
    // Ghost, then a tactic: the options are drawn dimmed and the tactic stays.
    window->OnFormChanged(Key(209), UIMSG_VALUE_CHANGED, 0, nullptr, 2);
    ASSERT_EQ(w.companion->GetBehaviour(), 3);
    // The click asks for a tactic other than the current one. Otherwise an unchanged value would
    // not show that the click was ignored.
    const int32_t tactic = w.companion->GetSwitchOption();
    window->OnTacticChanged(Key(214), UIMSG_VALUE_CHANGED, 0, nullptr, tactic == 2 ? 3 : 2);
    EXPECT_EQ(w.companion->GetSwitchOption(), tactic);
    EXPECT_FLOAT_EQ(CCompanionTestWorld::Element(window, 215)->GetAlpha(), 0.5f);

    // The Unique box twice: bit 128 goes and comes back, the others stay.
    w.companion->SetLootTypes(1 | 128, true);
    for (const bool expected : {false, true})
    {
        // The message carries 0 both times, so the handler flips the stored bit instead of taking
        // over a value: 129 becomes 1, then 129 again.
        window->OnLootTypeClicked(Key(227), UIMSG_VALUE_CHANGED, 0, nullptr, 0);
        EXPECT_EQ(w.companion->IsLootTypeEnabled(128), expected);
        EXPECT_TRUE(w.companion->IsLootTypeEnabled(1));
    }

    struct SCase
    {
        const char16_t* typed;
        int32_t limit;
    };
    // A zero or a text that is no number keeps the old limit, here 700. A number too large for 32
    // bits is held at the largest value. The order matters, because each case starts from the
    // limit the one before left.
    const SCase cases[] = {{u"0", 700}, {u"abc", 700}, {u"2500", 2500}, {u"99999999999", 2147483647}};
    w.companion->SetLootValueLimit(700);
    for (const SCase& c : cases)
    {
        // The message brings no text with it, so the typed text has to be in the control before
        // the handler is called.
        CCompanionTestWorld::Element(window, 229)->SetProperty(UIProp::Text, 0.0f, c.typed, 0);
        window->OnValueLimitChanged(Key(229), UIMSG_VALUE_CHANGED, 0, nullptr, 0);
        EXPECT_EQ(w.companion->GetLootValueLimit(), c.limit);
    }

    window->OnPotionThresholdChanged(Key(231), UIMSG_VALUE_CHANGED, 17.0f, nullptr, 17);
    // The slider works in percent and the companion stores a fraction: 17 becomes 0.17.
    EXPECT_FLOAT_EQ(w.companion->GetPotionThreshold(), 0.17f);
    // Without a text table the key stands for the text: its tooltip is set, the value is the stored one.
    EXPECT_FALSE(TooltipOf(230).empty());

    CCompanionTestWorld::Element(window, 235)->SetProperty(UIProp::Text, 0.0f, u"12", 0);
    // Amount and check box are both put into their controls before the call, because the message
    // names only the box and the amount of 12 can come only from control 235.
    CCompanionTestWorld::Element(window, 233)->SetProperty(UIProp::Value, 0.0f, nullptr, 1);
    window->OnHealthPotionPurchaseChanged(Key(233), UIMSG_VALUE_CHANGED, 0, nullptr, 1);
    EXPECT_EQ(w.companion->GetHealthPotionsToBuy(), 12);
    EXPECT_TRUE(w.companion->GetBuyHealthPotions());
}

TEST_F(CompanionWindow, SkillsAreLearnedAndTakenBackWithinOneOpening)
{
    w.companion->m_SkillPoints = 4;
    w.companion->m_Level = 25;
    window->Show(false);
    window->SetTab(2);
    ASSERT_EQ(window->GetPageSkills().GetCount(), 10);
    EXPECT_TRUE(Shown(163));
    EXPECT_FALSE(Shown(173));

    CCompanionTestWorld::Keys(false, false, true);
    // Ctrl puts all four points into one skill, so the record for this opening is 4 and the first
    // minus button appears.
    Learn(0);
    C2Spell* pet = w.Spell(0);
    EXPECT_TRUE(pet->learned);
    EXPECT_EQ(w.companion->GetSkillPoints(), 0);
    EXPECT_EQ(window->GetLearnedInWindow(CCompanionTestWorld::Pet(0)), 4);
    EXPECT_TRUE(Shown(173));
    const int32_t raised = pet->GetLevel(true);

    CCompanionTestWorld::Keys(false, true, false);
    // Shift takes back up to five levels, which covers all four, so the points return and the
    // record is empty again.
    Unlearn(0);
    EXPECT_EQ(w.companion->GetSkillPoints(), 4);
    EXPECT_EQ(window->GetLearnedInWindow(CCompanionTestWorld::Pet(0)), 0);
    // Either outcome is accepted: the skill is no longer learned, or it is learned at a lower
    // level than the one noted above.
    EXPECT_FALSE(pet->learned && pet->GetLevel(true) == raised);
    EXPECT_FALSE(Shown(173));

    // Levels learned in an earlier opening cannot be taken back here.
    CCompanionTestWorld::Keys(false, false, false);
    Learn(1);
    window->Hide();
    window->Show(false);
    window->SetTab(2);
    // 174 is the minus of the second slot, 173 + 1. The level learned before Hide is not in the
    // new record, so the button is hidden and a click on it takes nothing.
    EXPECT_FALSE(Shown(174));
    Unlearn(1);
    EXPECT_TRUE(w.Spell(1)->learned);
    // Unless the magic cheat is on: every shown slot then has a minus.
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    // Setting the tab again fills it anew, so that the buttons follow the changed constant.
    window->SetTab(2);
    for (uint32_t slot = 0; slot < 10; ++slot)
        EXPECT_TRUE(Shown(173 + slot)) << slot;
}

TEST(CompanionWindowTree, ATreeEntryWithoutASpellHidesItsSlotOnly)
{
    // The argument is the tree entry that gets no spell. It keeps its place on the page as 0, so
    // entry 3 still stands in slot 3 and does not move up.
    CCompanionTestWorld w(2);
    auto* window = new CBattleCompanionWindow_Win(w.battle.UseUI(), 26);
    const auto Shown = [&](uint32_t index) { return CCompanionTestWorld::Shown(window, index); };
    const auto Key = [](uint32_t index) { return MakeControlKey(26, index); };
    window->Show(false);
    window->SetTab(2);
    ASSERT_EQ(window->GetPageSkills().GetCount(), 10);
    EXPECT_EQ(window->GetPageSkills()[2], 0u);
    EXPECT_EQ(window->GetPageSkills()[3], CCompanionTestWorld::Pet(3));
    EXPECT_FALSE(Shown(133 + 2));
    EXPECT_TRUE(Shown(133 + 3));
    // Page 1 shows eight slots.
    window->OnSkillPageClicked(Key(132), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    EXPECT_EQ(window->GetSkillPage(), 1);
    EXPECT_EQ(window->GetPageSkills().GetCount(), 8);
    // The first page used slots 8 and 9 for its last two entries, so these must be hidden again
    // when a page with eight follows.
    EXPECT_FALSE(Shown(133 + 8));
    EXPECT_FALSE(Shown(133 + 9));
}

TEST_F(CompanionWindow, TheInventoryRouteAndTheHotKeyReachTheWindow)
{
    // Shift + right click on a hero item gives it to the companion and opens the equipment tab.
    CArtifact* ring = w.HeroItem(u"Ring", 12);
    // The scene keeps this window as a plain C2Window, and the item click is a method of the
    // inventory window itself.
    auto* heroInventory = dynamic_cast<CBattleInventoryWindow_Win*>(inventory);
    heroInventory->Show(false);
    CCompanionTestWorld::Keys(false, true, false);
    heroInventory->OnItemRightClick(ring->id);
    EXPECT_TRUE(w.profile->CompanionInventory.Contains(ring));
    EXPECT_TRUE(window->IsVisible() || window->GetTab() == 0);
    // Closed first, so that the two messages below start from a known state and show one opening
    // and one closing.
    window->Hide();
    // Message 1 with value 2 toggles the window, as the key binding sends it.
    w.battle.UseUI()->SendWindowMessage(26, static_cast<EUIMsgType>(1), 0.0f, nullptr, 2);
    EXPECT_TRUE(window->IsVisible());
    w.battle.UseUI()->SendWindowMessage(26, static_cast<EUIMsgType>(1), 0.0f, nullptr, 2);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(CompanionWindow, TheCompanionKeyTogglesTheWindowThroughTheCommandDispatcher)
{
    // These are the values of the Windows messages WM_KEYDOWN and WM_KEYUP.
    constexpr int32_t kKeyDown = 256;
    constexpr int32_t kKeyUp = 257;
    // The scene creates the window without adding it to the battle, so the test does that before
    // it sends any command.
    w.battle.Battle()->AddWindow(window);
    // Outside a level the key does nothing.
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    ExecuteGameCommand(kKeyDown, CKT_PET_WINDOW);
    EXPECT_FALSE(window->IsVisible());
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    ExecuteGameCommand(kKeyDown, CKT_PET_WINDOW);
    EXPECT_TRUE(window->IsVisible());
    ExecuteGameCommand(kKeyUp, CKT_PET_WINDOW);
    EXPECT_TRUE(window->IsVisible()) << "the window toggles on the press";
    ExecuteGameCommand(kKeyDown, CKT_PET_WINDOW);
    EXPECT_FALSE(window->IsVisible());
    // The mode is set through a static call and would outlast this test, so it is put back.
    CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
}

TEST_F(CompanionWindow, AHoveredWornItemShowsItsPopupOnceAndAltComparesWithTheHero)
{
    // The three take ids 61, 62 and 63. The first shows the hovered item and the second the hero's
    // item to compare with.
    CBattlePropertyPopup* popups[3];
    for (uint32_t n = 0; n < 3; ++n)
        popups[n] = new CBattlePropertyPopup(w.battle.UseUI(), 61 + n);
    // Both swords are worn in slot 0, so the comparison has a counterpart on the hero.
    CArtifact* sword = w.CompanionItem(u"Sword", 0);
    CArtifact* heroSword = w.HeroItem(u"Sword", 0);
    window->Show(false);
    window->SetTab(0);
    // Focus on a slot's icon stands for the mouse resting on it.
    w.battle.UseUI()->SetFocus(window->ElementAt(CBattleCompanionWindow_Win::kFirstSlotIcon));
    // Created after the window is open, so it counts only what the updates below show.
    CPopupShownCounter shown;
    // Two updates with the same item under the mouse: the second must find it already shown and
    // neither build nor show it again.
    window->Update(16.0f, nullptr, nullptr);
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_TRUE(popups[0]->IsVisible());
    EXPECT_EQ(popups[0]->GetArtifact(), sword);
    EXPECT_EQ(popups[0]->GetBuildCount(), 1) << "the same item is built once";
    EXPECT_EQ(shown.count, 1) << "and shown once";
    EXPECT_FALSE(popups[1]->IsVisible());

    CCompanionTestWorld::Keys(true, false, false);
    window->Update(16.0f, nullptr, nullptr);
    // While Alt is held the first popup is tied to the hero instead of the companion, and the
    // hero's own sword appears in the second.
    EXPECT_EQ(popups[0]->GetOwner(), w.hero);
    EXPECT_TRUE(popups[1]->IsVisible());
    EXPECT_EQ(popups[1]->GetArtifact(), heroSword);

    CCompanionTestWorld::Keys(false, false, false);
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(popups[1]->IsVisible());
    w.battle.UseUI()->SetFocus(nullptr);
    // A popup follows the focus at the next update, not at the moment the focus goes.
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(popups[0]->IsVisible());
}

TEST_F(CompanionWindow, AFillBuildsOnlyTheTextsWhoseValuesChangedAndEachChangeShows)
{
    w.companion->body = 10;
    window->Show(false);
    window->SetTab(0);
    // The first fill has built its texts by now, so the count is the mark that an unchanged second
    // fill may not pass.
    const int32_t first = window->GetTextBuilds();
    window->UpdateValues();
    EXPECT_EQ(window->GetTextBuilds(), first) << "a fill of unchanged values builds no text";

    struct SShown
    {
        // One text to watch: the control, and whether its tooltip or its own text is meant.
        uint32_t control;
        bool tooltip;
    };
    struct SCase
    {
        const char* name;
        std::function<void(CompanionScene&)> change;
        std::vector<SShown> shows;
    };
    // The changes add up, as all cases use one companion. Each must differ from the state before
    // it: the level goes from the scene's 5 to 6. Body shows in one text and three tooltips, and a
    // fill that refreshed only the number would fail on the others.
    const SCase cases[] = {
        {"level", [](CompanionScene& t) { t.w.companion->m_Level = 6; },
         {{CBattleCompanionWindow_Win::kLevel, false}, {CBattleCompanionWindow_Win::kLevel, true}}},
        {"experience", [](CompanionScene& t) { t.w.companion->SetExperience(t.w.companion->GetExperience() + 7); },
         {{CBattleCompanionWindow_Win::kLevel, true}}},
        {"free points", [](CompanionScene& t) { t.w.companion->m_AbilityPoints += 2; },
         {{CBattleCompanionWindow_Win::kFreePoints, false}}},
        {"body", [](CompanionScene& t) { t.w.companion->body += 3; }, {{6, false}, {9, true}, {7, true}, {8, true}}},
        {"health", [](CompanionScene& t) { t.w.companion->SetHealth(t.w.companion->GetHealth() - 5.0f); },
         {{CBattleCompanionWindow_Win::kHitPoints, false}}},
        {"name", [](CompanionScene& t) { t.w.companion->SetName(u"Rex the second"); }, {{2, false}}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> before;
        for (const SShown& s : c.shows)
            before.push_back(s.tooltip ? TooltipOf(s.control) : TextOf(s.control));
        const int32_t builds = window->GetTextBuilds();
        c.change(*this);
        window->UpdateValues();
        // Asks for at least one build. Whether the right texts were built follows from comparing
        // the listed ones below.
        EXPECT_GT(window->GetTextBuilds(), builds);
        std::vector<std::u16string> after;
        for (size_t i = 0; i < c.shows.size(); ++i)
        {
            const SShown& s = c.shows[i];
            after.push_back(s.tooltip ? TooltipOf(s.control) : TextOf(s.control));
            EXPECT_NE(after[i], before[i]) << "control " << s.control;
        }
        // Built from scratch (new texts forget what was shown), every text reads the same.
        NoteTextsChanged();
        window->UpdateValues();
        for (size_t i = 0; i < c.shows.size(); ++i)
        {
            const SShown& s = c.shows[i];
            // A difference here would mean that the partial fill had left an outdated text which a
            // full fill corrects.
            EXPECT_EQ(s.tooltip ? TooltipOf(s.control) : TextOf(s.control), after[i]) << "control " << s.control;
        }
        // After the full build the count must settle again, which shows that the fill remembers
        // what it has just written.
        const int32_t settled = window->GetTextBuilds();
        window->UpdateValues();
        EXPECT_EQ(window->GetTextBuilds(), settled);
    }
}

TEST_F(CompanionWindow, EveryTabShowsTheSameControlsWhateverTabWasFilledBefore)
{
    window->Show(false);
    // Records for each control index whether it is shown. Texts and positions are not compared.
    const auto snapshot = [&] {
        std::vector<bool> shown;
        for (uint32_t index = 0; index < CBattleCompanionWindow_Win::kControlCount; ++index)
            shown.push_back(Shown(index));
        return shown;
    };
    std::vector<bool> firstFill[3];
    for (int32_t tab = 0; tab < 3; ++tab)
    {
        window->SetTab(tab);
        firstFill[tab] = snapshot();
    }
    // Coming from tab 2, this goes 2-1, 1-0, 0-2, 2-1, 1-2, 2-0 and finally 0-0. Together with 0-1
    // from the first round, each change between two tabs occurs at least once, and so does setting
    // the same tab again.
    const int32_t order[] = {1, 0, 2, 1, 2, 0, 0};
    for (int32_t tab : order)
    {
        SCOPED_TRACE(tab);
        window->SetTab(tab);
        EXPECT_EQ(snapshot(), firstFill[tab]);
    }
    // If the tabs showed the same controls, the comparisons above would prove nothing.
    EXPECT_NE(firstFill[0], firstFill[1]);
    EXPECT_NE(firstFill[0], firstFill[2]);
}

TEST_F(CompanionWindow, AnEquipmentFillShowsWhatAFullRebuildShows)
{
    window->Show(false);
    window->SetTab(0);
    const auto snapshot = [&] {
        std::vector<bool> shown;
        for (uint32_t index = 0; index < CBattleCompanionWindow_Win::kControlCount; ++index)
            shown.push_back(Shown(index));
        return shown;
    };
    CArtifact* sword = nullptr;
    struct SCase
    {
        const char* name;
        std::function<void(CompanionScene&)> change;
        // Tells whether the change alters which controls are visible. The false cases make sure
        // that a fill without new items does not show or hide anything.
        bool changesShown;
    };
    // The order counts: the sword put on in the first case is the one taken off in the fourth, and
    // the ring stays on from the second case onwards.
    const SCase cases[] = {
        {"sword worn", [&](CompanionScene& t) { sword = t.w.CompanionItem(u"Sword", 0); }, true},
        {"ring worn", [](CompanionScene& t) { t.w.CompanionItem(u"Ring", 10); }, true},
        {"nothing changed", [](CompanionScene&) {}, false},
        {"sword taken off", [&](CompanionScene& t) { t.w.companion->UnequipItem(sword, true, 1); }, true},
        {"another page", [](CompanionScene& t) { t.window->SetInventoryPage(0); }, false},
        {"skills tab, then back", [](CompanionScene& t) { t.window->SetTab(2); t.window->SetTab(0); }, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<bool> before = snapshot();
        c.change(*this);
        window->UpdateValues();
        const std::vector<bool> after = snapshot();
        EXPECT_EQ(after != before, c.changesShown);
        // New texts make the next fill lay the whole tab out again.
        NoteTextsChanged();
        window->UpdateValues();
        // A control left over or forgotten by the partial fill would differ from the full layout
        // here.
        EXPECT_EQ(snapshot(), after);
    }
}
