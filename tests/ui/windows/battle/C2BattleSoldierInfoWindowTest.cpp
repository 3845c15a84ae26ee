// The target information bar: the bar size and colour by quality and hit
// points, the numbers option, lingering off a living unit, the units it
// never describes, the shield row, and the developer lines' evade value and
// expected damage.
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/options/C2Options.h"
#include "skills/SActionContext.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction.h"

#include <gtest/gtest.h>

namespace
{
// A trader whose offer a test switches on and off.
class InfoBarMerchant : public CInteraction
{
public:
    // The state is fixed at construction, so a test that needs an open and a closed trader creates
    // two objects.
    explicit InfoBarMerchant(bool enabled) : CInteraction(static_cast<EINTERACTION_TYPE>(0), 50.0f), m_on(enabled) {}
    void Interact(CSoldier*) override {}
    bool IsEnabled() override { return m_on; }

private:
    bool m_on;
};

// The fixture sets up a hero, an enemy player and the bar, and drives them one frame at a time on
// a clock that moves only when told to. The clock source, the selector and the options are global,
// so the destructor puts them back for the tests that follow.
class InfoBarWorld : public ::testing::Test
{
protected:
    InfoBarWorld()
    {
        // The constants have to be registered before a test looks one up by id, as the evade test
        // does for the default parry.
        C2ConstArray::RegisterGameConstants();
        platform::SetClockSource(&clock);
        // The option is remembered before a test changes it, because the options object outlives
        // the fixture.
        numbersBefore = C2Options::GetInstance()->ShowEnemyHitPoints;
        own = battle.AddPlayer();
        enemy = battle.AddPlayer(true);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new C2BattleSoldierInfoWindow(battle.UseUI(), 10);
    }
    // The body runs before the members are destroyed, so the selector lets go of its units while
    // the battle still exists, and the clock is uninstalled before it goes away.
    ~InfoBarWorld() override
    {
        C2Selector::GetInstance()->SetTarget(SIDHolder());
        C2Selector::GetInstance()->ClearControlledSoldier();
        C2Options::GetInstance()->ShowEnemyHitPoints = numbersBefore;
        platform::SetClockSource(nullptr);
    }

    CSoldier* Unit(const char16_t* type, ESoldierQuality quality, int32_t maximum, float health)
    {
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        // Quality belongs to the type, not to the unit, and is set before the soldier is created.
        // Units that share a type name share it too, so tests give each unit a type name of its
        // own when the quality or attack matters.
        battle.SoldierType(type).quality = quality;
        CSoldier* unit = battle.AddSoldier(enemy, D3DXVECTOR3(200.0f, 100.0f, 0.0f), options);
        unit->SetBaseMaxHealth(maximum);
        unit->SetHealth(health);
        return unit;
    }
    // One frame of the bar after ms milliseconds, with the cursor over the unit (null: over nothing).
    void Frame(CSoldier* under, int64_t ms = 16)
    {
        // Time moves first, then the target changes, then the window updates. The clock and the
        // update receive the same number of milliseconds, so the bar sees one consistent frame
        // length whichever of them it uses.
        clock.AdvanceMilliseconds(ms);
        C2Selector::GetInstance()->SetTarget(under != nullptr ? SIDHolder(EID_SOLDIER, under->id) : SIDHolder());
        window->Update(static_cast<float>(ms), nullptr, nullptr);
    }
    C2UIElement* At(uint32_t control) const { return window->ElementAt(control); }
    bool Visible(uint32_t control) const { return At(control)->IsVisible(); }
    C2String Text(uint32_t control) const { return C2String(At(control)->GetText()); }

    // Declared before the battle, the clock is built first and destroyed last.
    platform::SteppedClock clock{1000000};
    CBattleFixture battle;
    bool numbersBefore = false;
    CPlayer* own = nullptr;
    CPlayer* enemy = nullptr;
    CTestHero* hero = nullptr;
    C2BattleSoldierInfoWindow* window = nullptr;
};
} // namespace

TEST_F(InfoBarWorld, TheBarGrowsWithTheUnitsStrength)
{
    struct SCase
    {
        const char16_t* type;
        ESoldierQuality quality;
        int32_t maximum;
        int32_t width;
        uint32_t colour;
    };
    // A common unit gets its width from its maximum hit points: 149 gives 160, 150 already gives
    // 230, and 1500 gives 650. For the other qualities the width comes from the quality, so a boss
    // with 10 hit points gets the same 650 as a common unit with 1500.
    const SCase cases[] = {
        {u"common149", SOLDIER_QUALITY_COMMON, 149, 160, 0xFFE9D9AAu},
        {u"common150", SOLDIER_QUALITY_COMMON, 150, 230, 0xFFE9D9AAu},
        {u"common1500", SOLDIER_QUALITY_COMMON, 1500, 650, 0xFFE9D9AAu},
        {u"minion", SOLDIER_QUALITY_MINION, 10, 280, 0xFFD2B48Cu},
        {u"champion", SOLDIER_QUALITY_CHAMPION, 10, 500, 0xFF6A5ACDu},
        {u"boss", SOLDIER_QUALITY_BOSS, 10, 650, 0xFFFFD700u},
    };
    for (const SCase& c : cases)
    {
        // The case number is the distance from the start of the array, which works because c is a
        // reference to the element and not a copy.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        CSoldier* unit = Unit(c.type, c.quality, c.maximum, 5.0f);
        Frame(unit);
        const int32_t size = window->GetBarSize();
        EXPECT_EQ(C2BattleSoldierInfoWindow::GetBarWidth(size), c.width);
        // Each bar size has its own background, with consecutive control ids from kLifeBack on.
        // Adding the size therefore picks the one in use, and its laid out width has to agree with
        // the width the window reports.
        const C2Rect back = At(C2BattleSoldierInfoWindow::kLifeBack + size)->GetLayoutRect();
        EXPECT_EQ(back.right - back.left, c.width);
        // The backgrounds of the other sizes have to be hidden, including the one that the
        // previous case left visible.
        for (int32_t other = 0; other < C2BattleSoldierInfoWindow::kBarSizeCount; ++other)
            EXPECT_EQ(Visible(C2BattleSoldierInfoWindow::kLifeBack + other), other == size) << other;
        // The property is written into a 64-bit variable, of which the comparison uses the lower
        // 32 bits.
        uint64_t colour = 0;
        At(C2BattleSoldierInfoWindow::kName)->GetProperty(UIProp::GetForegroundColour, nullptr, nullptr, 0, &colour);
        EXPECT_EQ(static_cast<uint32_t>(colour), c.colour);
    }
}

TEST_F(InfoBarWorld, NumbersFollowTheOptionAndRoundUp)
{
    // With 0.4 hit points left, rounding to the nearest number would give "0/20" for a unit that
    // is still alive. Rounding up gives "1/20".
    CSoldier* unit = Unit(u"numbers", SOLDIER_QUALITY_COMMON, 20, 0.4f);
    C2Options::GetInstance()->ShowEnemyHitPoints = true;
    Frame(unit);
    EXPECT_TRUE(Visible(C2BattleSoldierInfoWindow::kLifeNumbers));
    EXPECT_EQ(Text(C2BattleSoldierInfoWindow::kLifeNumbers), C2String(u"1/20"));
    // The option changes between two frames without a reset, so the window has to read it anew
    // while the same unit stays under the cursor.
    C2Options::GetInstance()->ShowEnemyHitPoints = false;
    Frame(unit);
    EXPECT_FALSE(Visible(C2BattleSoldierInfoWindow::kLifeNumbers));
}

TEST_F(InfoBarWorld, TheBarLingersOffALivingUnitOnly)
{
    CSoldier* unit = Unit(u"linger", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    Frame(unit);
    ASSERT_TRUE(Visible(C2BattleSoldierInfoWindow::kName));
    // After 400 ms without a target the bar is still there. The next frame brings the total to 501
    // ms and the bar is gone, so the limit lies between these two.
    Frame(nullptr, 400);
    EXPECT_TRUE(Visible(C2BattleSoldierInfoWindow::kName));
    EXPECT_EQ(window->GetShownUnit(), unit->id);
    Frame(nullptr, 101);
    EXPECT_FALSE(Visible(C2BattleSoldierInfoWindow::kName));
    EXPECT_EQ(window->GetShownUnit(), 0u);

    Frame(unit);
    ASSERT_TRUE(Visible(C2BattleSoldierInfoWindow::kName));
    // The unit dies while its bar is up. One millisecond off it is now enough to hide the bar,
    // although a living unit would have kept it for hundreds.
    unit->Die(nullptr, 0);
    ASSERT_FALSE(unit->IsAlive());
    Frame(nullptr, 1);
    EXPECT_FALSE(Visible(C2BattleSoldierInfoWindow::kName));
}

// Frames slower than the linger, as a loaded machine draws them: the bar of
// the unit under the cursor shows in each of them, and goes one slow frame
// after the cursor left.
TEST_F(InfoBarWorld, TheBarShowsUnderTheCursorInFramesLongerThanTheLinger)
{
    CSoldier* unit = Unit(u"slow", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    // Each frame lasts 700 ms, longer than the linger tested above. A bar that compared the time
    // since the previous frame before noticing the unit under the cursor would flicker or vanish
    // here, so several frames are checked in a row.
    for (int32_t frame = 0; frame < 3; ++frame)
    {
        Frame(unit, 700);
        EXPECT_TRUE(Visible(C2BattleSoldierInfoWindow::kName)) << "frame " << frame;
        EXPECT_TRUE(Visible(C2BattleSoldierInfoWindow::kLifeFill)) << "frame " << frame;
    }
    Frame(nullptr, 700);
    EXPECT_FALSE(Visible(C2BattleSoldierInfoWindow::kName));
}

TEST_F(InfoBarWorld, SomeUnitsAreNeverDescribed)
{
    CSoldier* ghost = Unit(u"ghost", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    ghost->SetSoldierFlag(SOLDIERFLAG_GHOST, true, 0.0f, true);
    CSoldier* merchant = Unit(u"merchant", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    merchant->SetInteraction(new InfoBarMerchant(true));
    CSoldier* closedShop = Unit(u"closed", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    closedShop->SetInteraction(new InfoBarMerchant(false));
    // This makes the hero the controlled unit, which is the first case of the table.
    C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
    struct SCase
    {
        CSoldier* unit;
        bool described;
    };
    const SCase cases[] = {{hero, false}, {ghost, false}, {merchant, false}, {closedShop, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        // A second over nothing outlasts the linger, so the bar of the previous case cannot be
        // mistaken for the one under test.
        Frame(nullptr, 1000);
        Frame(c.unit);
        EXPECT_EQ(Visible(C2BattleSoldierInfoWindow::kName), c.described);
        // The shown unit has to agree with the visible name: its id when described, and 0 when
        // not.
        EXPECT_EQ(window->GetShownUnit(), c.described ? c.unit->id : 0u);
    }
}

TEST_F(InfoBarWorld, AShieldAddsARowAndPushesTheDescriptionDown)
{
    CSoldier* unit = Unit(u"shielded", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    Frame(unit);
    // The position without a shield is the baseline that the later positions are measured against.
    const int32_t plain = At(C2BattleSoldierInfoWindow::kDescription)->GetLayoutRect().top;
    const int32_t size = window->GetBarSize();
    EXPECT_FALSE(Visible(C2BattleSoldierInfoWindow::kShieldBack + size));
    unit->SetShieldHealth(5.0f);
    Frame(unit);
    // The second frame checks that the shift is not added again: the description has to stay 20
    // below the baseline and not move on to 40.
    Frame(unit);
    // The shield background follows the same size index as the life background, so both rows have
    // the same bar size.
    EXPECT_TRUE(Visible(C2BattleSoldierInfoWindow::kShieldBack + size));
    EXPECT_EQ(At(C2BattleSoldierInfoWindow::kDescription)->GetLayoutRect().top, plain + 20);
    unit->SetShieldHealth(0.0f);
    Frame(unit);
    // With the shield used up, the description returns to the baseline on the next frame.
    EXPECT_EQ(At(C2BattleSoldierInfoWindow::kDescription)->GetLayoutRect().top, plain);
}

TEST_F(InfoBarWorld, TheEvadeValueOfAnAttacker)
{
    CSoldier* melee = battle.AddMelee(enemy, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    // The attack is set on the type before Unit creates a soldier of it. An attacker without
    // attack has no chance to evade against, so the text is a dash instead of a percentage.
    battle.SoldierType(u"unarmed").attack = 0;
    CSoldier* unarmed = Unit(u"unarmed", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    EXPECT_EQ(C2BattleSoldierInfoWindow::GetEvadeText(unarmed, hero), C2String(u"-"));
    // A hero that parries everything is never hit by a melee attacker.
    hero->m_FirstWeaponSet = true;
    // The modifier adds what the default parry lacks to 100: a default of 5 would need 95. The sum
    // therefore stays exactly 100 when the constant changes.
    AddHeroModifier(hero, PROPERTY_PARRY, MODIFIER_PRIORITY_BASE_FIX,
                    static_cast<float>(100 - C2ConstArray::GetInt(ConstId::SOLDIER_DEFAULT_PARRY)));
    ASSERT_EQ(hero->GetParryChance(), 100);
    EXPECT_EQ(C2BattleSoldierInfoWindow::GetEvadeText(melee, hero), C2String(u"100%"))
        << C2BattleSoldierInfoWindow::GetEvadeText(melee, hero).GetNarrow();
}

TEST_F(InfoBarWorld, ExpectedDamageOnTheHero)
{
    struct SCase
    {
        bool facingAttacker;
        float frontResistance;
        float expected;
    };
    // 100 with piercing 50 against resistance 40, vulnerability 25 and a flat reduction of 10.
    const SCase cases[] = {{false, 20.0f, 90.0f}, {true, 20.0f, 77.5f}};
    battle.SoldierType(u"plain").attack = 0;
    CSoldier* attacker = Unit(u"plain", SOLDIER_QUALITY_COMMON, 20, 20.0f);
    // The attacker's own attack has to be 0, so that the figures come from the damage handed in
    // and from the modifiers alone.
    ASSERT_EQ(attacker->GetAttack(), 0);
    AddHeroModifier(attacker, PROPERTY_ARMOR_PIERCING, MODIFIER_PRIORITY_BASE_FIX, 50.0f);
    AddHeroModifier(hero, PROPERTY_PHYSICAL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 40.0f);
    AddHeroModifier(hero, PROPERTY_VULNERABILITY, MODIFIER_PRIORITY_BASE_FIX, 25.0f);
    AddHeroModifier(hero, PROPERTY_DAMAGE_REDUCTION, MODIFIER_PRIORITY_BASE_FIX, 10.0f);
    // The front resistance is present in both cases; the direction the hero faces decides whether
    // it counts.
    AddHeroModifier(hero, PROPERTY_FRONT_FULL_RESISTANCE, MODIFIER_PRIORITY_BASE_FIX, 20.0f);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.facingAttacker ? "facing" : "facing away");
        // The attacker stands on +x of the hero.
        hero->PlaceAt(D3DXVECTOR3(100.0f, 100.0f, 0.0f),
                      D3DXVECTOR3(c.facingAttacker ? 1.0f : -1.0f, 0.0f, 0.0f));
        SDamage damage;
        damage.type = DAMAGE_TYPE_PHYSICAL;
        damage.value = 100.0f;
        EXPECT_FLOAT_EQ(C2BattleSoldierInfoWindow::GetExpectedDamage(attacker, hero, damage), c.expected);
        // No damage stays at exactly 0. The flat reduction of 10 must not turn it into a negative
        // number.
        damage.value = 0.0f;
        EXPECT_EQ(C2BattleSoldierInfoWindow::GetExpectedDamage(attacker, hero, damage), 0.0f);
    }
}

TEST_F(InfoBarWorld, TheDeveloperFlagAddsTheCombatLines)
{
    CSoldier* melee = battle.AddMelee(enemy, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    for (bool flag : {false, true})
    {
        SCOPED_TRACE(flag ? "flag on" : "flag off");
        battle.Battle()->SetBattleInfoFlag(static_cast<EBATTLE_INFO_FLAG>(C2BattleSoldierInfoWindow::kCombatInfoFlag),
                                           flag);
        // The reset comes after the flag has changed and before the frame, so the second pass does
        // not start from the description built in the first.
        window->OnReset();
        Frame(melee);
        const C2String text = Text(C2BattleSoldierInfoWindow::kDescription);
        // The search includes the line break, so the damage line has to follow an earlier line of
        // the description. The comparison with the flag covers both directions: present when on,
        // absent when off.
        EXPECT_EQ(text.Find(u"\nPhysical Damage: ") >= 0, flag);
    }
}
