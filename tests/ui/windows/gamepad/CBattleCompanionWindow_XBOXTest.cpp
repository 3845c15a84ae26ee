// The gamepad companion window: attribute spending by pad presses, the page
// ring, the damage preview that leaves the companion as it was, the skills
// page with its panel and record of levels learned while open, and the
// behaviour page's settings.
#include "tests/ui/windows/mouse/CompanionTestWorld.h"
#include "app/core/MainWindowState.h"
#include "foundation/C2TextTable.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/windows/battle/CBattleSkillsPopup.h"
#include "tests/ui/windows/gamepad/VirtualPadPath.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "platform/FileSystem.h"
#include "units/components/CComponent_Modifier.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Button numbers as the UI's input handler takes them; Press() sends them on unchanged.
constexpr uint64_t kCompanionPadA = 17;
constexpr uint64_t kCompanionPadB = 16;
constexpr uint64_t kCompanionPadX = 18;
constexpr uint64_t kCompanionPadLB = 10;
constexpr uint64_t kCompanionPadRB = 11;
constexpr uint64_t kCompanionPadLeft = 6;
constexpr uint64_t kCompanionPadRight = 7;

// Counts the raised events of one id.
class CCompanionPadEventCounter final : public CEventHandler
{
public:
    explicit CCompanionPadEventCounter(int32_t event) { CEventHandler::Register(this, static_cast<E2Event>(event)); }
    // The handler registers for a single event id, so the arguments need no check and each call
    // counts.
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    int32_t count = 0;
};

// The two damage popups as a table of the test's own: each takes the percentage as "%s".
class CCompanionPadTexts
{
public:
    // Global state is changed in a fixed order: remember the working directory, move to the
    // temporary folder, write the files, then load the table and make it active. The destructor
    // undoes this.
    CCompanionPadTexts()
    {
        m_previous = platform::GetWorkingDirectory();
        platform::SetWorkingDirectory(std::u16string(m_folder.GamePath(u"").GetBuffer()));
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng</Languages>"
                                               "<LanguageName><eng>English</eng></LanguageName></L>");
        // Only Lang.xml is named to the table, but the popup texts stand in this second file of
        // the same folder and are expected to be loaded with it.
        m_folder.WriteFile("Strings/Pad.xml", "<?xml?>\n<T><battle><GUI><companion>"
                                              "<MeleeDPS><popup><eng>melee %s</eng></popup></MeleeDPS>"
                                              "<RangedDPS><popup><eng>ranged %s</eng></popup></RangedDPS>"
                                              "</companion></GUI></battle></T>");
        m_table = std::make_unique<C2TextTable>(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng"));
        SetActiveTextTable(m_table.get());
    }
    ~CCompanionPadTexts()
    {
        // The active table is a plain pointer to an object owned here, so it is cleared before the
        // table is destroyed and does not dangle in between.
        SetActiveTextTable(nullptr);
        m_table.reset();
        // The old directory is restored in the destructor's body. The members go after that, so
        // the temporary folder is no longer the working directory when it is destroyed.
        platform::SetWorkingDirectory(m_previous);
    }
    // A copy would restore the directory and clear the active table a second time, so copying is
    // ruled out.
    CCompanionPadTexts(const CCompanionPadTexts&) = delete;
    CCompanionPadTexts& operator=(const CCompanionPadTexts&) = delete;

private:
    TempFolder m_folder;
    std::u16string m_previous;
    std::unique_ptr<C2TextTable> m_table;
};

// Builds the companion world and the gamepad window under id 26, with the companion at level 5 and
// 10 skill points. The window stays closed, so a test sets the companion's values first and then
// calls Open().
class CompanionPad : public ::testing::Test
{
protected:
    // Passes on the index of the tree item that gets no spell; the default of -1 matches no item.
    explicit CompanionPad(int32_t skipSpell = -1) : w(skipSpell)
    {
        // The gamepad flag is global and is set before the window is built, so construction
        // already runs in gamepad mode. The destructor clears it for tests that expect a mouse.
        g_bGamepadEnabled = true;
        window = new CBattleCompanionWindow_XBOX(w.battle.UseUI(), 26);
        w.companion->m_Level = 5;
        w.companion->m_SkillPoints = 10;
    }
    ~CompanionPad() override
    {
        // The focus points at an element of this window, so it is dropped before the world and its
        // UI are torn down.
        w.battle.UseUI()->SetFocus(nullptr);
        // Shift and Ctrl are simulated globally; releasing them here covers a test that stops
        // halfway with a key held.
        CCompanionTestWorld::Keys(false, false, false);
        g_bGamepadEnabled = false;
    }

    C2UIElement* Element(uint32_t index) { return CCompanionTestWorld::Element(window, index); }
    bool Shown(uint32_t index) { return CCompanionTestWorld::Shown(window, index); }
    std::u16string TextOf(uint32_t index) { return CCompanionTestWorld::TextOf(window, index); }
    std::u16string TooltipOf(uint32_t index)
    {
        return CCompanionTestWorld::TextOf(window, index, UIProp::TooltipText);
    }
    // Show(false) opens the window, and the window takes its companion at that moment. The check
    // catches a world in which it found none.
    void Open()
    {
        window->Show(false);
        ASSERT_EQ(window->GetCompanion(), w.companion);
    }
    // The update with zero time lets the window react to the new focus, such as by showing the
    // button glyphs, without moving any timer.
    void Focus(uint32_t index)
    {
        w.battle.UseUI()->SetFocus(Element(index));
        window->Update(0.0f, nullptr, nullptr);
    }
    // One press is the pair of messages 266 and 267 for the same button, followed by an update
    // with zero time. The three flags stay false, so Shift and Ctrl reach the window through the
    // simulated keys and not through this call.
    void Press(uint64_t button)
    {
        const bool off = false;
        w.battle.UseUI()->HandleInput(266, button, 0, &off, &off, &off);
        w.battle.UseUI()->HandleInput(267, button, 0, &off, &off, &off);
        window->Update(0.0f, nullptr, nullptr);
    }
    // False also when the element is no check box, so a wrong index fails a test that expects a
    // tick.
    bool Checked(uint32_t index)
    {
        auto* box = dynamic_cast<C2UICheckBox*>(Element(index));
        return box != nullptr && box->GetState() == 1;
    }

    CCompanionTestWorld w;
    CBattleCompanionWindow_XBOX* window = nullptr;
};

// The same world, except that the tree item at index 3 has no spell.
class CompanionPadWithoutSpell : public CompanionPad
{
protected:
    CompanionPadWithoutSpell() : CompanionPad(3) {}
};
} // namespace

TEST_F(CompanionPad, ConstructionPlacesTheElementsInTheirOrderAndStaysClosed)
{
    EXPECT_EQ(window->GetWindowGroup(), 0);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(window->GetLayoutX(), 720.0f);
    EXPECT_EQ(window->GetLayoutY(), 60.0f);
    EXPECT_EQ(window->GetPage(), CBattleCompanionWindow_XBOX::kSkillsPage);
    // The element numbering has gaps. Code that walks the indices must expect null at these.
    for (uint32_t unused : {1u, 25u, 51u, 104u, 105u, 142u, 155u})
        EXPECT_EQ(Element(unused), nullptr) << unused;
    // Element ids follow the creation order, which the pad's routing walks.
    const uint32_t order[] = {0,  2,   143, 3,   4,   8,   9,   23,  24,  26,  31,  32,  46,  49,  50,  47,
                              48, 102, 103, 82,  92,  52,  62,  72,  83,  91,  101, 61,  71,  81,  106, 108,
                              109, 111, 112, 113, 117, 131, 132, 118, 119, 126, 127, 130, 133, 134, 136, 138,
                              137, 135, 139, 141, 140, 144, 145, 147, 146, 148, 149, 150, 151, 153, 152, 154};
    for (size_t i = 1; i < std::size(order); ++i)
    {
        ASSERT_NE(Element(order[i]), nullptr) << order[i];
        EXPECT_LT(Element(order[i - 1])->GetElementId(), Element(order[i])->GetElementId()) << order[i];
    }
    // These elements start hidden and appear with focus or a selection: the plus and minus glyphs
    // of the four attributes, and parts of the skills panel.
    for (uint32_t hidden : {7u, 8u, 12u, 13u, 17u, 18u, 22u, 23u, 145u, 146u, 150u, 154u})
        EXPECT_FALSE(Shown(hidden)) << hidden;
    EXPECT_EQ(TextOf(144), GetText(u"Common.Close"));
}

TEST_F(CompanionPad, AttributePointsFollowShiftAndCtrlAndComeBackOnlyAsRecorded)
{
    struct SCase
    {
        const char* name;
        int32_t free;
        uint64_t button;
        bool shift, ctrl;
        int32_t added; // by A before the row's own press
        int32_t expected;
    };
    // A plain press moves 1 point, Shift up to 5 and Ctrl all there are. So Shift+A gives 5 of 12
    // free points but only 3 of 3. Taking back is limited by what this opening added: after 7
    // added points, Shift+X goes from 17 to 12, and Ctrl+X stops at 10.
    const SCase cases[] = {
        {"A without free points", 0, kCompanionPadA, false, false, 0, 10},
        {"Shift+A with 3 free", 3, kCompanionPadA, true, false, 0, 13},
        {"Shift+A with 12 free", 12, kCompanionPadA, true, false, 0, 15},
        {"Ctrl+A with 12 free", 12, kCompanionPadA, false, true, 0, 22},
        {"X without a record", 12, kCompanionPadX, false, false, 0, 10},
        {"Ctrl+X returns exactly the points added", 12, kCompanionPadX, false, true, 7, 10},
        {"Shift+X returns at most 5", 12, kCompanionPadX, true, false, 7, 12},
        {"X returns one", 12, kCompanionPadX, false, false, 7, 16},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Free points and body are written anew for each row, since the row before has changed
        // both. Opening the window again also starts an empty record of added points.
        w.companion->m_AbilityPoints = c.free;
        w.companion->body = 10;
        Open();
        Focus(4);
        for (int32_t i = 0; i < c.added; ++i)
            Press(kCompanionPadA);
        // The modifiers go down only after the preparing presses; held earlier, they would make
        // each of those add more than one point.
        CCompanionTestWorld::Keys(false, c.shift, c.ctrl);
        Press(c.button);
        CCompanionTestWorld::Keys(false, false, false);
        EXPECT_EQ(w.companion->body, c.expected);
        // No point may be lost or made. For Shift+X, 12 free less 7 added leaves 5, and 5 returned
        // give 10, which equals 12 - (12 - 10).
        EXPECT_EQ(w.companion->GetAbilityPoints(), c.free - (c.expected - 10));
        window->Hide();
    }
}

TEST_F(CompanionPad, AttributeGlyphsShowOnlyBesideTheFocusedIconAndWhenTheyWouldAct)
{
    w.companion->m_AbilityPoints = 2;
    Open();
    // Draws the glyphs of the four attributes as pairs, plus at 7 + 5i and minus at 8 + 5i, with a
    // dot for a hidden one. The second pair, elements 12 and 13, belongs to the icon at 9.
    auto glyphs = [&] {
        std::string shown;
        for (uint32_t i = 0; i < 4; ++i)
            shown += std::string(Shown(7 + 5 * i) ? "+" : ".") + (Shown(8 + 5 * i) ? "-" : ".");
        return shown;
    };
    EXPECT_EQ(glyphs(), "........") << "no focus";
    Focus(9);
    // Plus shows because points are free; minus stays hidden because nothing has been added to
    // this attribute since opening.
    EXPECT_EQ(glyphs(), "..+.....");
    const std::u16string value = TextOf(11);
    const std::u16string free = TextOf(24);
    Press(kCompanionPadA);
    EXPECT_EQ(glyphs(), "..+-....");
    // The fill writes again the texts whose values moved.
    EXPECT_NE(TextOf(11), value);
    EXPECT_NE(TextOf(24), free);
    Focus(14);
    // The third attribute has no added point of its own, so the point spent on the second gives it
    // no minus.
    EXPECT_EQ(glyphs(), "....+...");
    Focus(9);
    Press(kCompanionPadA);
    EXPECT_EQ(glyphs(), "...-....") << "no free point left";
    Focus(62);
    EXPECT_EQ(glyphs(), "........") << "focus on a skill icon";
}

TEST_F(CompanionPad, PagesTurnAroundWithTheShoulderButtonsAndTheTabs)
{
    Open();
    struct SStep
    {
        const char* name;
        uint64_t button; // 0: a click on tab 49
        int32_t page;
    };
    // The steps run on from each other, starting on the skills page. There are two pages, 2 for
    // skills and 1 for behaviour, so either shoulder button leads to the other page and the ring
    // closes in both directions. The last click hits tab 49 while it is the selected one and still
    // turns the page.
    const SStep steps[] = {
        {"RB from skills", kCompanionPadRB, 1}, {"RB from behaviour", kCompanionPadRB, 2}, {"LB from skills", kCompanionPadLB, 1},
        {"LB from behaviour", kCompanionPadLB, 2}, {"tab click", 0, 1},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.name);
        if (step.button == 0)
            CCompanionTestWorld::Click(window, 49);
        else
            Press(step.button);
        EXPECT_EQ(window->GetPage(), step.page);
        const bool skills = step.page == CBattleCompanionWindow_XBOX::kSkillsPage;
        // The tab captioned with the shown page is selected.
        EXPECT_EQ(dynamic_cast<C2UIIcon*>(Element(49))->GetState(), skills ? 9 : 0);
        EXPECT_EQ(dynamic_cast<C2UIIcon*>(Element(50))->GetState(), skills ? 0 : 9);
        // One element stands for each page: 62 is a skill icon and 119 a loot box.
        EXPECT_EQ(Shown(62), skills);
        EXPECT_EQ(Shown(119), !skills);
    }
}

TEST_F(CompanionPad, DamagePreviewCoversBothFormsAndLeavesTheCompanionAsItWas)
{
    CCompanionPadEventCounter formEvents(21);
    CCompanionPadTexts texts;
    // The window was built before the test's table became active, so its texts are fetched again
    // to get the two popups with their "%s".
    window->ApplyTexts();
    struct SCase
    {
        float base;
        const char16_t* percent;
        int32_t colour;
    };
    // The colour changes at one hundred percent: 100 is printed in colour 148, and 99 already in
    // 149.
    const SCase cases[] = {{100.0f, u"100.00%", 148}, {99.0f, u"99.00%", 149}};
    for (const SCase& c : cases)
    {
        C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_BASE, c.base);
        // With nothing added per level, the companion's level 5 does not alter the percentage, and
        // the base value appears as it is.
        C2ConstArray::SetFloat(ConstId::COMPANION_DAMAGE_MODIFIER_PER_LEVEL, 0.0f);
        w.companion->SetBehaviour(3, true);
        // Setting the behaviour may have sent messages of its own. They are taken out here, so
        // whatever is found after opening comes from the preview.
        w.battle.TakeSent();
        Open();
        EXPECT_EQ(w.companion->GetBehaviour(), 3);
        // The preview needs figures for both forms while the companion is in one. Whatever it
        // switches must be back when the window is open: the same behaviour, no suspended modifier
        // sync left over, no form event raised and nothing sent to other machines.
        EXPECT_EQ(GetModifierSyncSuspendCount(), 0);
        EXPECT_EQ(formEvents.count, 0);
        EXPECT_TRUE(w.battle.TakeSent().empty());
        // The melee row uses elements 27 and 28, the ranged row 30 and 31.
        for (uint32_t j = 0; j < 2; ++j)
        {
            EXPECT_FALSE(TextOf(27 + 3 * j).empty());
            const std::u16string tooltip = CCompanionTestWorld::TooltipOf(window, 28 + 3 * j);
            C2String coloured(c.percent);
            // Wraps the string in place, so the expected tooltip is the table's text with the
            // already coloured percentage in place of "%s".
            WrapInColorTag(coloured, c.colour);
            const std::u16string expected = (j == 0 ? u"melee " : u"ranged ") +
                                            std::u16string(UnitsOf(coloured), static_cast<size_t>(coloured.GetLength()));
            EXPECT_EQ(tooltip, expected);
        }
        window->Hide();
    }
}

TEST_F(CompanionPad, SkillsPanelLearnsAndTakesBackOnlyWhatThisOpeningLearned)
{
    Open();
    ASSERT_EQ(window->GetShownSkills().GetCount(), 10) << "a tree of twenty shows ten";
    const uint32_t skill = CCompanionTestWorld::Pet(0);
    Focus(62);
    EXPECT_TRUE(Shown(145));
    // The A button has two meanings: on a focused icon it selects the skill and opens its panel,
    // and with the panel open it learns a level. This press selects, the next two learn.
    Press(kCompanionPadA);
    ASSERT_EQ(window->GetSelectedSkill(), skill);
    EXPECT_TRUE(Shown(146));
    EXPECT_FALSE(Element(62)->IsEnabled()) << "the panel alone takes input";

    // The level before learning is kept, because the two take-backs must end exactly there.
    const int32_t before = w.Spell(0)->GetLevel(true);
    Press(kCompanionPadA);
    const int32_t once = w.Spell(0)->GetLevel(true);
    Press(kCompanionPadA);
    EXPECT_GT(w.Spell(0)->GetLevel(true), once);
    EXPECT_EQ(window->GetLearnedInWindow(skill), 2);
    // Element 153 is the Unlearn control; it shows while this opening has levels on record.
    EXPECT_TRUE(Shown(153));
    Press(kCompanionPadX);
    Press(kCompanionPadX);
    EXPECT_EQ(window->GetLearnedInWindow(skill), 0);
    EXPECT_FALSE(Shown(153));
    EXPECT_EQ(w.Spell(0)->GetLevel(true), before);
    // The record is at zero by now, so another X must change nothing, and the skill points are the
    // proof.
    const int32_t points = w.companion->GetSkillPoints();
    Press(kCompanionPadX);
    EXPECT_EQ(w.companion->GetSkillPoints(), points) << "the third take-back is refused";

    // A take-back the companion refuses keeps the right to undo.
    Press(kCompanionPadA);
    // Clearing the flag behind the window's back makes the companion refuse the take-back. The
    // record must go down only when a level was really returned, so it stays at 1.
    w.Spell(0)->learned = false;
    Press(kCompanionPadX);
    EXPECT_EQ(window->GetLearnedInWindow(skill), 1);
    w.Spell(0)->learned = true;

    // Closing forgets the record: after reopening Unlearn stays hidden.
    window->Hide();
    Open();
    window->Update(0.0f, nullptr, nullptr);
    EXPECT_EQ(window->GetSelectedSkill(), skill) << "closing keeps the selection";
    EXPECT_FALSE(Shown(153));
    // B leaves the panel: the selection is cleared, the focus goes back to the icon the panel was
    // opened from, and the icons take input again.
    Press(kCompanionPadB);
    EXPECT_EQ(window->GetSelectedSkill(), 0u);
    EXPECT_EQ(w.battle.UseUI()->GetFocus(), Element(62));
    EXPECT_TRUE(Element(62)->IsEnabled());

    // With the magic cheat on, Unlearn always shows and learning records nothing.
    C2ConstArray::SetInt(ConstId::CHEAT_MAGIC_ON, 1);
    // The panel was closed above, so the first press selects the skill again and the second one
    // learns.
    Press(kCompanionPadA);
    Press(kCompanionPadA);
    EXPECT_EQ(window->GetLearnedInWindow(skill), 0);
    EXPECT_TRUE(Shown(153));
}

TEST_F(CompanionPadWithoutSpell, AnItemWithoutASpellLeavesItsSlotEmptyAndTheOthersAligned)
{
    Open();
    ASSERT_EQ(window->GetShownSkills().GetCount(), 10);
    // The empty item keeps its place as a 0 in the list. Dropping it would shift the later skills
    // by one, and icon 4 would select the wrong one.
    EXPECT_EQ(window->GetShownSkills()[3], 0u);
    EXPECT_FALSE(Shown(52 + 3));
    EXPECT_FALSE(Shown(62 + 3));
    // A click on the empty slot must not select anything, not even its id of 0 as if it were a
    // skill.
    CCompanionTestWorld::Click(window, 62 + 3);
    EXPECT_EQ(window->GetSelectedSkill(), 0u);
    Focus(62 + 4);
    Press(kCompanionPadA);
    EXPECT_EQ(window->GetSelectedSkill(), CCompanionTestWorld::Pet(4));
}

TEST_F(CompanionPad, ValueLimitStepsBothWaysAndSaturates)
{
    struct SCase
    {
        int32_t from;
        bool up;
        int32_t to;
    };
    // The step grows with the value: 100 below 1000, then 200, 500 from 2000, 1000 from 5000,
    // 10000 from 10000 and 50000 from 100000. Going down from a boundary uses the smaller step
    // below it, so 1000 goes to 900 and not to 800. Results stop at 0 and at INT32_MAX, without
    // overflow.
    const SCase cases[] = {
        {0, true, 100},         {900, true, 1000},      {1000, true, 1200},     {2000, true, 2500},
        {5000, true, 6000},     {10000, true, 20000},   {100000, true, 150000}, {INT32_MAX - 10, true, INT32_MAX},
        {50, false, 0},         {1000, false, 900},     {2000, false, 1800},    {5000, false, 4500},
        {10000, false, 9000},   {100000, false, 90000}, {150000, false, 100000}, {-5, false, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CBattleCompanionWindow_XBOX::StepValueLimit(c.from, c.up), c.to) << c.from << (c.up ? " up" : " down");
}

TEST_F(CompanionPad, BehaviourPageWritesTheSettingsFromThePad)
{
    // The starting values lie at the edges: health potions at the lowest count, mana potions at
    // the highest. Only buying health is switched on, which is why its count control is enabled
    // and the one for mana is not.
    w.companion->SetLootValueLimit(900);
    w.companion->SetHealthPotionsToBuy(1);
    w.companion->SetManaPotionsToBuy(20);
    w.companion->SetBuyHealthPotions(true);
    // The page is chosen while the window is closed, so the fill on opening has to serve the
    // behaviour page straight away.
    window->SetPage(CBattleCompanionWindow_XBOX::kBehaviourPage);
    Open();
    EXPECT_EQ(TextOf(128), u"900") << "the fill writes the limit";
    EXPECT_TRUE(Element(136)->IsEnabled()) << "count controls follow the box as just set";
    EXPECT_FALSE(Element(139)->IsEnabled());

    // The value-limit box: right steps, and sets bit 256 to the box's state.
    Focus(127);
    Press(kCompanionPadRight);
    EXPECT_EQ(w.companion->GetLootValueLimit(), 1000);
    EXPECT_EQ(TextOf(128), u"1000");
    // Stepping the limit leaves the box and its bit alone; only A changes them.
    EXPECT_FALSE(w.companion->IsLootTypeEnabled(256));
    Press(kCompanionPadA);
    EXPECT_TRUE(w.companion->IsLootTypeEnabled(256));
    EXPECT_TRUE(Checked(127));
    Press(kCompanionPadLeft);
    EXPECT_EQ(w.companion->GetLootValueLimit(), 900);
    EXPECT_TRUE(w.companion->IsLootTypeEnabled(256));

    // Counts stay within 1 to 20.
    Focus(134);
    // The count is already 1, so left has no effect, just as right has none at 20 below.
    Press(kCompanionPadLeft);
    EXPECT_EQ(w.companion->GetHealthPotionsToBuy(), 1);
    Press(kCompanionPadRight);
    EXPECT_EQ(w.companion->GetHealthPotionsToBuy(), 2);
    EXPECT_EQ(TextOf(136), u"2");
    // Changing the count does not switch the buying of health potions off.
    EXPECT_TRUE(w.companion->GetBuyHealthPotions());
    Focus(135);
    Press(kCompanionPadRight);
    EXPECT_EQ(w.companion->GetManaPotionsToBuy(), 20);
    // A on the same row works the box: buying mana is switched on, and its count control becomes
    // enabled with it.
    Press(kCompanionPadA);
    EXPECT_TRUE(w.companion->GetBuyManaPotions());
    EXPECT_TRUE(Element(139)->IsEnabled());

    // A loot box flips the companion's bit whatever the box showed.
    w.companion->SetLootTypes(1, true);
    Focus(119);
    Press(kCompanionPadA);
    EXPECT_FALSE(w.companion->IsLootTypeEnabled(1));
    EXPECT_FALSE(Checked(119));

    // The threshold rounds half up.
    struct SThreshold
    {
        float slider;
        float stored;
    };
    // The slider counts in percent and the companion stores a fraction: 33.4 becomes 0.33, while
    // 33.5 goes up to 0.34.
    for (const SThreshold& t : {SThreshold{33.4f, 0.33f}, SThreshold{33.5f, 0.34f}, SThreshold{50.0f, 0.50f}})
    {
        // The handler is called directly with the key of element 132 in window 26, since an exact
        // value such as 33.4 is easier to pass than to reach by pad steps.
        window->OnPotionThresholdChanged(MakeControlKey(26, 132), UIMSG_VALUE_CHANGED, t.slider, nullptr, 0);
        EXPECT_FLOAT_EQ(w.companion->GetPotionThreshold(), t.stored) << t.slider;
    }

    // Ghost form: the target options at half opacity, and a choice is not stored.
    Focus(109 + 2);
    // The three behaviour icons start at 109 and stand for behaviours 1 to 3, so 111 selects 3.
    Press(kCompanionPadA);
    EXPECT_EQ(w.companion->GetBehaviour(), 3);
    EXPECT_FLOAT_EQ(Element(114)->GetAlpha(), 0.5f);
    // The option icons start at 114 for option 0. The test picks one that differs from the stored
    // option, 115 if it is 2 and 116 otherwise, because a choice equal to the stored one would
    // hide an unwanted write.
    const int32_t target = w.companion->GetSwitchOption();
    Focus(114 + (target == 2 ? 1 : 2));
    Press(kCompanionPadA);
    EXPECT_EQ(w.companion->GetSwitchOption(), target);
    // Back in behaviour 1 the same kind of press counts again, and icon 116 stores option 2.
    Focus(109);
    Press(kCompanionPadA);
    EXPECT_EQ(w.companion->GetBehaviour(), 1);
    Focus(116);
    Press(kCompanionPadA);
    EXPECT_EQ(w.companion->GetSwitchOption(), 2);
}

TEST_F(CompanionPad, AnErrandOpensTheWindowDisabledAndAGoneCompanionIsLetGo)
{
    // A start time other than zero means the companion is away, so the window opens but its
    // elements are disabled. Refresh() looks at the time again and enables them without reopening.
    w.companion->m_ErrandStartTime = 5;
    Open();
    EXPECT_FALSE(window->AreElementsEnabled());
    w.companion->m_ErrandStartTime = 0;
    window->Refresh(false);
    EXPECT_TRUE(window->AreElementsEnabled());
    window->Hide();
    EXPECT_EQ(window->GetCompanion(), w.companion) << "closing keeps the companion";
    // The window is closed but still holds the companion. Once the user's companion id is 0, event
    // 5 makes it drop the pointer; kept longer, it could refer to a unit that no longer exists.
    w.battle.Control()->GetUsers()[1].m_CompanionId = 0;
    CEventHandler::RaiseEvent(static_cast<E2Event>(5), 0, nullptr);
    EXPECT_EQ(window->GetCompanion(), nullptr);
}

TEST_F(CompanionPad, TheVirtualPadSpendsAnAttributePointAndASkillLevel)
{
    // Here the buttons travel through the virtual controller and the UI's pad handling, where the
    // other tests call HandleInput directly. It shows that the controller's buttons arrive as the
    // numbers the window expects.
    CVirtualPadPath pad(w.battle.UseUI());
    ASSERT_TRUE(pad.Attach());
    w.companion->m_AbilityPoints = 1;
    w.companion->body = 10;
    Open();
    Focus(4);
    pad.Press(platform::ControllerButton::A);
    EXPECT_EQ(w.companion->body, 11);
    EXPECT_EQ(w.companion->GetAbilityPoints(), 0);

    const int32_t points = w.companion->GetSkillPoints();
    Focus(62);
    // As with direct input, the first A selects the skill and the second one learns it.
    pad.Press(platform::ControllerButton::A);
    ASSERT_EQ(window->GetSelectedSkill(), CCompanionTestWorld::Pet(0));
    pad.Press(platform::ControllerButton::A);
    EXPECT_TRUE(w.Spell(0)->learned);
    EXPECT_LT(w.companion->GetSkillPoints(), points);
    EXPECT_EQ(window->GetLearnedInWindow(CCompanionTestWorld::Pet(0)), 1);
    // B goes back one level at a time: first it closes the skill panel, and with no skill selected
    // it closes the window.
    pad.Press(platform::ControllerButton::B);
    EXPECT_EQ(window->GetSelectedSkill(), 0u);
    pad.Press(platform::ControllerButton::B);
    EXPECT_FALSE(window->IsVisible());
}
