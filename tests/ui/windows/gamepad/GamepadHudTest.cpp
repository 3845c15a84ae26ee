// The gamepad HUD root and action bar: the bulbs on the stepped clock, the
// reserved rage, the controls overlay and its pause, and the power-up marks.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Hero whose maximum health and alive flag the tests can set directly. A negative maxHealth leaves
// the normal calculation in force.
class CPadHudHero : public CHero
{
public:
    using CHero::CHero;
    int32_t GetMaxHealth(bool raw) override { return maxHealth >= 0 ? maxHealth : CHero::GetMaxHealth(raw); }
    // Sets only the flag, so a test can show a dead hero on the HUD without going through a real
    // death.
    void SetAliveForTest(bool on) { alive = on; }
    int32_t maxHealth = -1;
};

class GamepadHud : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bGamepadEnabled = true;
        // The constant is global, so its value is kept here and put back in TearDown. A fixed cost
        // of 10 makes the rage sums in the tests exact.
        savedCost = C2ConstArray::GetInt(ConstId::RAGE_PER_POWERUP);
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, 10);
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = new CPadHudHero(CHeroProperties(), battle.SoldierType(u"TestHero", true));
        battle.PlaceHero(hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // The hero is set both as the battle's local hero and as the soldier under control.
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        cleave = battle.AddSkill(u"cleave");
        cleave->powerups.Add(POWERUP_DAMAGE);
        cleave->powerups.Add(POWERUP_FIRE_DAMAGE);
        cleave->powerups.Add(POWERUP_RANGE);
        spell = battle.Learn(hero, cleave);
        spell->learned = true;
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            spell->powerups.Set(type, 0);
        // Slot 1 carries the skill for every test; the action bar test puts it into slot 0 as
        // well.
        hero->SetSkillBarSlot(1, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)});
        harness = std::make_unique<UIHarness>();
        harness->ForceGamepad(true);
        // The shown bulb values belong to the class and not to a window, so without the reset a
        // test would start from the fill the previous one left.
        CBattleMainWindow_XBOX::ResetShownValues();
    }
    void TearDown() override
    {
        // The windows on the harness UI go while the battle and hero still exist, and the event
        // handlers are cleared last.
        harness.reset();
        C2Selector::GetInstance()->ClearControlledSoldier();
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, savedCost);
        g_bGamepadEnabled = false;
        CEventHandler::ClearAll();
    }
    // Only the harness clock moves by the given time; Update gets 16 in every call. The easing
    // must follow the clock, or a step of 500 ms would count as 16.
    void Step(CBattleMainWindow_XBOX* hud, int64_t ms)
    {
        harness->Clock().AdvanceMilliseconds(ms);
        hud->Update(16.0f, nullptr, nullptr);
    }
    // -100 lies far outside any fill ratio, so a missing control or one of another type fails the
    // comparison and cannot pass for an empty bulb.
    float Bulb(C2Window* window, uint32_t index) const
    {
        auto* bulb = dynamic_cast<UI_AlphaAnimatedImage_MagicBulb*>(harness->Element(window, index));
        return bulb != nullptr ? bulb->GetFillRatio() : -100.0f;
    }
    // Adds the same power-up to the slot the given number of times, so 2 means selected twice. The
    // flag is needed for the call but not read.
    void Select(int32_t slot, int32_t powerup, int32_t times)
    {
        bool short_ = false;
        for (int32_t i = 0; i < times; ++i)
            hero->AddSlotAction(slot, powerup, short_);
    }
    std::u16string Text(C2Window* window, uint32_t index) const
    {
        char16_t buffer[64] = {};
        harness->Element(window, index)->GetProperty(UIProp::GetText, nullptr, buffer, 64, nullptr);
        return buffer;
    }
    uint32_t Property(C2Window* window, uint32_t index, uint32_t property) const
    {
        uint64_t value = 0;
        harness->Get(window, index, property, nullptr, nullptr, 0, &value);
        return static_cast<uint32_t>(value);
    }

    CBattleFixture battle;
    CPadHudHero* hero = nullptr;
    C2Skill* cleave = nullptr;
    C2Spell* spell = nullptr;
    std::unique_ptr<UIHarness> harness;
    int32_t savedCost = 0;
};
} // namespace

TEST_F(GamepadHud, HealthEasesAfterAHitAndSnapsOnAKill)
{
    auto* hud = new CBattleMainWindow_XBOX(&harness->UI(), 4);
    hero->maxHealth = 100;
    hero->SetHealth(100.0f);
    // At half a bulb per second a full sweep takes two seconds, so five are enough to reach the
    // full bulb from any starting fill.
    Step(hud, 5000);
    ASSERT_FLOAT_EQ(CBattleMainWindow_XBOX::GetShownHealth(), 1.0f);
    struct Case
    {
        float health;
        int64_t ms;
        float shown;
    };
    // Half a bulb per second: a hit that halves the health takes 1000 ms.
    const Case cases[] = {{50.0f, 500, 0.75f}, {50.0f, 500, 0.5f}, {0.0f, 16, 0.0f}};
    for (const Case& c : cases)
    {
        hero->SetAliveForTest(c.health > 0.0f);
        hero->SetHealth(c.health);
        Step(hud, c.ms);
        EXPECT_NEAR(CBattleMainWindow_XBOX::GetShownHealth(), c.shown, 1e-4f) << c.health << " after " << c.ms;
        EXPECT_NEAR(Bulb(hud, CBattleMainWindow_XBOX::kHealthBulb), c.shown, 1e-4f);
    }
}

TEST_F(GamepadHud, TwoSelectionsReserveTwiceThePowerupCost)
{
    auto* hud = new CBattleMainWindow_XBOX(&harness->UI(), 4);
    const int32_t maxRage = hero->GetMaxRage();
    // Rage of 25 must fit under the maximum, or the expected ratios below would not hold.
    ASSERT_GE(maxRage, 25);
    hero->SetRage(25);
    Step(hud, 16);
    EXPECT_NEAR(Bulb(hud, CBattleMainWindow_XBOX::kRageBulb), 25.0f / maxRage, 1e-6f);
    EXPECT_FALSE(harness->Element(hud, CBattleMainWindow_XBOX::kWholeRage)->IsVisible());
    Select(1, 0, 1);
    Select(1, 2, 1);
    Step(hud, 16);
    // Two selections at cost 10 reserve 20 of the 25, so the bulb falls to the 5 still free, and
    // the control for the whole rage appears with the reservation.
    EXPECT_NEAR(Bulb(hud, CBattleMainWindow_XBOX::kRageBulb), 5.0f / maxRage, 1e-6f);
    EXPECT_TRUE(harness->Element(hud, CBattleMainWindow_XBOX::kWholeRage)->IsVisible());
}

TEST_F(GamepadHud, TheOverlayPausesOnlyASinglePlayerGameAndOnlyOnce)
{
    auto* control = new CClientGameControl();
    control->SetOwnUserId(1);
    battle.Core()->SetGameControl(control);
    // The server knows one user, which makes this a single-player game as far as the pause is
    // concerned.
    control->CreateServerControl()->GetUsers().GetOrAdd(1).m_UserId = 1;
    auto* hud = new CBattleMainWindow_XBOX(&harness->UI(), 4);
    CGLBattleCore* core = battle.Battle();
    // Pauses are counted, so the test compares with the count before and not with zero.
    const int32_t before = core->GetPauseCount();

    EXPECT_FALSE(hud->OnEscape());
    hud->SetPopupOpen(true);
    // Opening an open overlay must not pause again; a second count would survive the single close
    // below and leave the game paused.
    hud->SetPopupOpen(true);
    EXPECT_EQ(core->GetPauseCount(), before + 1);
    // OnEscape reports true while the overlay is open but does not close it: the dim layer is
    // still visible on the next line.
    EXPECT_TRUE(hud->OnEscape());
    EXPECT_TRUE(harness->Element(hud, CBattleMainWindow_XBOX::kDimLayer)->IsVisible());
    // B on the dim layer closes the overlay and resumes.
    hud->OnHelpButton(MakeControlKey(4, 0), static_cast<EUIMsgType>(188), 0.0f, nullptr, 0);
    EXPECT_FALSE(hud->IsPopupOpen());
    EXPECT_EQ(core->GetPauseCount(), before);
    EXPECT_FALSE(hud->OnEscape());

    // A second user connected: the overlay opens without pausing.
    control->GetLocalServer()->GetUsers().GetOrAdd(2).m_UserId = 2;
    hud->SetPopupOpen(true);
    EXPECT_TRUE(hud->IsPopupOpen());
    // The overlay is open, yet the count has not moved, because a pause would also stop the second
    // user.
    EXPECT_EQ(core->GetPauseCount(), before);
}

TEST_F(GamepadHud, TheActionBarShowsFreeSelectionsAndCounts)
{
    auto* bar = new CBattleLowerRightWindow_XBOX(&harness->UI(), 8);
    hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)});
    hero->SetRage(25);
    Select(0, 0, 2);
    // Selecting only reserves rage. The hero still holds all 25, and the bar has to work out
    // itself what is left.
    ASSERT_EQ(hero->GetRage(), 25);
    ASSERT_EQ(hero->CountSlotAction(0, 0), 2);
    ASSERT_EQ(spell->GetPowerupCost(), 10);
    bar->Update(16.0f, nullptr, nullptr);
    // Rage 25 at cost 10 buys two, both taken by the power-up selected twice.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_TRUE(harness->Element(bar, 19 + k)->IsVisible()) << k;
    EXPECT_TRUE(harness->Element(bar, 25)->IsVisible());
    // The text counts how often the first power-up is selected. The second one has no selection,
    // so its count at 26 stays hidden.
    EXPECT_EQ(Text(bar, 25), u"2");
    EXPECT_FALSE(harness->Element(bar, 26)->IsVisible());
    // A slot with the basic attack shows its icon and no marks.
    hero->SetSkillBarSlot(1, SHeroAction{ACTION_SLOT_SKILL, 0});
    bar->Update(16.0f, nullptr, nullptr);
    // The icon is compared by the hash of its name, which is how the property reports it.
    EXPECT_EQ(Property(bar, 16, UIProp::ShownItem), HashName(u"attack"));
    // The marks of slot 1 start at 22, three after those of slot 0. The skill that SetUp put there
    // has been replaced, so its marks must be gone.
    for (uint32_t k = 0; k < 3; ++k)
        EXPECT_FALSE(harness->Element(bar, 22 + k)->IsVisible()) << k;
}
