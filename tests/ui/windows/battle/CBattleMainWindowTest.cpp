// The HUD root: the per-frame clock, the gear animations that potions and
// level-ups start, and the mouse layout's bulbs, experience bar and potion
// buttons.
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/CBattleMainWindow.h"
#include "ui/windows/mouse/CBattleMainWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
using audiotest::CCommandRecorder;

// Expected gear angles are built from this value and compared with a tolerance of 1e-4, so its
// float rounding does not matter.
constexpr float kHudTestPi = 3.14159265358979f;

// Records the slots the base's frame calls, in order, with their elapsed time.
class CHudClockProbe : public CBattleMainWindow
{
public:
    using CBattleMainWindow::CBattleMainWindow;
    bool OnEscape() override { return false; }
    // std::to_string writes a float with six decimals, so a 16 ms frame is recorded as "status
    // 16.000000". The frame clock test compares against exactly that form.
    void UpdateSkillBar(float ms) override { calls.push_back("status " + std::to_string(ms)); }
    void UpdatePotionAnimation(float ms) override { calls.push_back("potion " + std::to_string(ms)); }
    void UpdateLevelUpAnimation(float ms) override { calls.push_back("level " + std::to_string(ms)); }
    void UpdatePowerUpCombo(float ms) override { calls.push_back("combo " + std::to_string(ms)); }
    // This slot gets no elapsed time, so its entry is the bare word. The order of the entries
    // shows that it runs after the timed updates.
    void UpdatePopupLayout() override { calls.push_back("layout"); }
    std::vector<std::string> calls;
};

// A hero whose maximum health and level a test sets.
class CHudTestHero : public CHero
{
public:
    using CHero::CHero;
    // A negative maxHealth falls through to the hero's own calculation. Zero is a real override,
    // which the bulb test needs for a unit that has no maximum.
    int32_t GetMaxHealth(bool raw) override { return maxHealth >= 0 ? maxHealth : CHero::GetMaxHealth(raw); }
    int32_t GetMaxMana() override { return maxMana >= 0 ? maxMana : CHero::GetMaxMana(); }
    // Writes the field directly, so a fractional amount such as 12.7 reaches the HUD just as the
    // test gave it.
    void SetManaForTest(float mana) { m_Mana = mana; }
    void SetPotionCooldownForTest(int32_t index, float seconds) { m_PotionCooldown[index] = seconds; }
    // Changes the level alone. The experience stays as it was, so what the bar shows at the cap
    // must come from the level.
    void SetLevelForTest(int32_t level) { m_Level = level; }
    // Being alive is kept apart from health, so a test that wants a dead hero sets this as well as
    // a health of 0.
    void SetAliveForTest(bool on) { alive = on; }
    int32_t maxHealth = -1;
    int32_t maxMana = -1;
};

// Counts the plays recorded since the recorder was last emptied. Take() hands over the lines and
// clears them, so two calls in a row do not count the same play twice.
int HudTestPlays()
{
    int plays = 0;
    // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
    // The blank after 154 keeps a longer number such as 1540 from counting.
    for (const std::string& line : CCommandRecorder::Take())
        plays += line.rfind("154 ", 0) == 0 ? 1 : 0;
    return plays;
}

// A battle with a local hero, a profile with potion definitions, the gear
// sound (7) as a tiny wave posted to the recorder, and the UI harness's stepped clock.
class BattleMainWindowTest : public ::testing::Test
{
protected:
    // The order matters: the base directory, the sound file and the recorder must be in place
    // before the sound is registered, and the battle must exist before the hero and the UI. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        // Handlers left from an earlier test would otherwise receive the events that these tests
        // raise by hand.
        CEventHandler::ClearAll();
        g_bGamepadEnabled = false;
        m_savedBase = GetBaseDirectory();
        // GetBaseDirectory() returns a reference, so this assignment redirects file lookups for
        // the whole process. The old value is kept in m_savedBase and put back in TearDown.
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec spec;
        spec.nRate = 22050;
        // The samples can be silent because the tests look at the posted commands and not at what
        // would be heard.
        spec.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(spec);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Gear.wav", std::string(wave.begin(), wave.end()));
        // Paths looked up before the base directory changed could still be cached, so the cache is
        // emptied once the file exists. TearDown does the same after switching back.
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);

        m_battle = std::make_unique<CBattleFixture>();
        CMainCore* core = m_battle->Core();
        m_definitions = new CArtifactPropertiesMap();
        // A stack may hold up to 10, so the two or three potions that a test adds fit in one bag
        // slot.
        DefineTestArtifact(*m_definitions, u"HealingPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        DefineTestArtifact(*m_definitions, u"ManaPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_MANAPOTION, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        // The definitions, like the profile below, are handed to the core. The fixture keeps plain
        // pointers to both and does not delete them.
        core->SetArtifactPropertiesMap(m_definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        m_profile = new CCharacterProfile();
        core->SetProfile(m_profile);
        CAudioManager* audio = core->GetAudioManager();
        ASSERT_NE(audio, nullptr);
        ASSERT_TRUE(audio->RegisterPreloadedSound(C2String(u"Sounds\\Gear.wav"), 7, true));

        CPlayer* own = m_battle->AddPlayer();
        m_battle->SetLocalPlayer(own);
        // The hero is built here and then placed, because the tests need the subclass with its
        // overrides. The second hero below is an ordinary one from AddHero.
        m_hero = new CHudTestHero(CHeroProperties(), m_battle->SoldierType(u"TestHero", true));
        m_battle->PlaceHero(m_hero, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // Level-up events carry a hero's id, and the HUD answers those of the local hero. m_other
        // belongs to the same player but has another id, so it serves as the counterexample.
        m_battle->Battle()->SetLocalHeroId(static_cast<int32_t>(m_hero->id));
        m_other = m_battle->AddHero(own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));

        m_harness = std::make_unique<UIHarness>();
        // Drops the commands posted during set-up, so that they are not counted as gear sounds
        // later.
        CCommandRecorder::Take();
    }

    // Takes things down in reverse: first the selection, then the UI, whose windows refer to the
    // battle, then the battle. The recorder stays connected until both are gone, so commands
    // posted while they are destroyed still have somewhere to go.
    void TearDown() override
    {
        C2Selector::GetInstance()->ClearControlledSoldier();
        m_harness.reset();
        m_battle.reset();
        CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
        CEventHandler::ClearAll();
    }

    // Builds the mouse layout as window 4 and empties the recorder, so play counts start at zero
    // after construction. The UI owns the window, so tests do not delete it.
    CBattleMainWindow_Win* MakeHud()
    {
        auto* hud = new CBattleMainWindow_Win(&m_harness->UI(), 4);
        CCommandRecorder::Take();
        return hud;
    }

    // One HUD frame ms after the last.
    void Step(CBattleMainWindow* hud, int64_t ms)
    {
        m_harness->Clock().AdvanceMilliseconds(ms);
        // The 16 passed here is not the time the animations use. The HUD measures elapsed time
        // from the stepped clock: the wrap case passes 16 as well, yet expects 32.
        hud->Update(16.0f, nullptr, nullptr);
    }

    // The selector keeps the unit's id, not a pointer. Bars and tooltips describe whichever unit
    // is selected here.
    void Control(CSoldier* unit) { C2Selector::GetInstance()->SetControlledSoldierId(unit->id); }

    float Rotation(CBattleMainWindow* hud, uint32_t index) const
    {
        auto* image = dynamic_cast<C2UIImage*>(m_harness->Element(hud, index));
        // -100 lies outside the angles the tests expect, so a missing element or one of another
        // type fails the comparison instead of crashing.
        return image != nullptr ? image->GetRotation() : -100.0f;
    }

    float Bulb(CBattleMainWindow* hud, uint32_t index) const
    {
        auto* bulb = dynamic_cast<UI_AlphaAnimatedImage_MagicBulb*>(m_harness->Element(hud, index));
        return bulb != nullptr ? bulb->GetFillRatio() : -100.0f;
    }

    std::u16string Text(CBattleMainWindow* hud, uint32_t index) const
    {
        // The buffer starts zeroed, so an element that writes nothing reads as an empty string.
        char16_t buffer[256] = {};
        m_harness->Get(hud, index, UIProp::GetText, nullptr, buffer, 256);
        return buffer;
    }

    // Reads the popup text as it stands and does not refresh it. A test that wants current numbers
    // calls UpdateTexts for the same index first.
    std::u16string Tooltip(CBattleMainWindow* hud, uint32_t index) const
    {
        C2UIElement* element = m_harness->Element(hud, index);
        auto* popup = element != nullptr ? static_cast<C2UIPopup*>(element->GetTooltip()) : nullptr;
        return popup != nullptr ? std::u16string(UnitsOf(popup->GetPopupText())) : u"(no tooltip)";
    }

    // Puts a stack into the profile's hero inventory. The count texts do not follow by themselves:
    // tests raise event 6 before they read them. A failed ASSERT in here leaves this helper only,
    // and the test goes on.
    void AddToBag(const char16_t* name, int32_t stack)
    {
        CArtifact* item = MakeTestArtifact(*m_definitions, name, stack);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(m_profile->HeroInventory.AddItem(item, SInventoryIndex(), false, false, false, false));
    }

    TempFolder m_folder;
    C2String m_savedBase;
    std::unique_ptr<CBattleFixture> m_battle;
    std::unique_ptr<UIHarness> m_harness;
    // These four are borrowed pointers to objects that live in the battle or its core. They are
    // not to be used once TearDown has reset m_battle.
    CArtifactPropertiesMap* m_definitions = nullptr;
    CCharacterProfile* m_profile = nullptr;
    CHudTestHero* m_hero = nullptr;
    CHero* m_other = nullptr;
};
} // namespace

TEST_F(BattleMainWindowTest, FrameClockMeasuresFromConstructionAndAcrossTheWrap)
{
    struct SCase
    {
        int64_t builtAtMs;
        int64_t laterMs;
        const char* elapsed;
    };
    // In the second row the counter goes from 0xFFFFFFF0 to 0x10. Unsigned subtraction gives 0x10
    // - 0xFFFFFFF0 = 0x20, so the frame still measures 32 ms and not a huge or negative time.
    const SCase cases[] = {
        {5000000, 16, "16.000000"},
        {0xFFFFFFF0LL, 0x20, "32.000000"}, // the millisecond counter wraps to 0x10
    };
    int64_t now = 0;
    // The first probe stays in the UI while the second is built, so each gets its own id: 300,
    // then 301.
    uint32_t windowId = 300;
    for (const SCase& c : cases)
    {
        // The clock takes steps, not absolute times, so the distance from the last position is
        // added. This happens before construction: a first frame that counted from clock zero
        // would report 5000016 ms instead of 16.
        m_harness->Clock().AdvanceMilliseconds(c.builtAtMs - now);
        now = c.builtAtMs;
        auto* probe = new CHudClockProbe(&m_harness->UI(), windowId++); // the manager owns it
        Step(probe, c.laterMs);
        now += c.laterMs;
        const std::string e = c.elapsed;
        // Comparing whole vectors checks the order of the slots and also that nothing else was
        // called.
        EXPECT_EQ(probe->calls, (std::vector<std::string>{"status " + e, "potion " + e, "level " + e, "combo " + e,
                                                           "layout"}))
            << "built at " << c.builtAtMs;
    }

    // The mouse layout measures the same way (and leaves the popup layout out).
    m_harness->Clock().AdvanceMilliseconds(5000000);
    CBattleMainWindow_Win* hud = MakeHud();
    // The animation time advances only while the animation runs, so it is started by hand. After
    // one frame it then equals the measured frame time.
    hud->StartPotionAnimation();
    Step(hud, 16);
    EXPECT_FLOAT_EQ(hud->GetPotionAnimationTime(), 16.0f);
}

TEST_F(BattleMainWindowTest, PotionsAndLevelUpsSpinTheGears)
{
    CBattleMainWindow_Win* hud = MakeHud();
    EXPECT_TRUE(hud->IsVisible());

    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        bool potion;
        bool levelUp;
        int plays;
    };
    const uint64_t local = m_hero->id;
    // The rows build on each other, with no frame between them. The potion animation started by
    // the third row is therefore still running in the fourth and fifth.
    const SCase cases[] = {
        {8, 25, false, false, 0},    // a consumable
        {17, m_other->id, false, false, 0},
        {8, 22, true, false, 1},
        {8, 23, true, false, 0},     // already running: no restart, no sound
        {17, local, true, true, 1},  // only the level-up animation was stopped
    };
    for (const SCase& c : cases)
    {
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter);
        EXPECT_EQ(hud->IsPotionAnimationRunning(), c.potion) << c.event << " " << c.parameter;
        EXPECT_EQ(hud->IsLevelUpAnimationRunning(), c.levelUp) << c.event << " " << c.parameter;
        // Reading the plays also clears them, so the number belongs to this row alone.
        EXPECT_EQ(HudTestPlays(), c.plays) << c.event << " " << c.parameter;
    }

    // With both stopped a level-up plays the gear sound once for each animation.
    Step(hud, 2000);
    ASSERT_FALSE(hud->IsPotionAnimationRunning());
    ASSERT_FALSE(hud->IsLevelUpAnimationRunning());
    CEventHandler::RaiseEvent(static_cast<E2Event>(17), local);
    // The count is 2 here but 1 in the last table row, because there the potion animation was
    // already running and so started no second sound.
    EXPECT_EQ(HudTestPlays(), 2);

    // Half of the 2000 ms run. Gear 4 ends at two pi and so stands at pi now. The run before had
    // already left it at two pi, so the angle is taken from the current run and not added to the
    // old one.
    Step(hud, 1000);
    EXPECT_TRUE(hud->IsPotionAnimationRunning());
    EXPECT_NEAR(Rotation(hud, 4), kHudTestPi, 1e-4f); // half way: s = 0.5
    Step(hud, 1000);
    EXPECT_FALSE(hud->IsPotionAnimationRunning());
    EXPECT_FALSE(hud->IsLevelUpAnimationRunning());
    // Finishing puts the timer back to zero, which lets the next potion start a full run.
    EXPECT_FLOAT_EQ(hud->GetPotionAnimationTime(), 0.0f);
    struct SGear
    {
        uint32_t index;
        float angle;
    };
    // The gears keep their end angles after the animation stops. A negative angle means the gear
    // turns the other way, and gear 2 stays still.
    const SGear gears[] = {{4, 2.0f * kHudTestPi}, {5, -kHudTestPi},    {9, 2.0f * kHudTestPi},
                           {0, 2.0f * kHudTestPi}, {1, kHudTestPi},     {3, 2.0f * kHudTestPi},
                           {8, -kHudTestPi},       {2, 0.0f}};
    for (const SGear& gear : gears)
        EXPECT_NEAR(Rotation(hud, gear.index), gear.angle, 1e-4f) << "gear " << gear.index;
}

TEST_F(BattleMainWindowTest, BulbsFollowTheirTargets)
{
    CBattleMainWindow_Win* hud = MakeHud();
    m_hero->maxHealth = 100;
    m_hero->SetHealth(100.0f);
    Control(m_hero);
    // The shown fraction is static and so outlives a HUD, which means its start value depends on
    // earlier tests. At half a bulb per second, 5000 ms covers 2.5 bulbs, more than the whole
    // range.
    Step(hud, 5000); // long enough to fill the bulb from anywhere
    ASSERT_FLOAT_EQ(CBattleMainWindow_Win::GetShownLifeFraction(), 1.0f);

    struct SCase
    {
        const char* name;
        int32_t maximum;
        float health;
        bool alive;
        float shown;
        float stored;
    };
    // Each row starts from the fraction the last one stored. In 100 ms the bulb moves 0.05: from
    // 1.0 to 0.95, then death drops it to 0 at once, then it climbs to 0.05. With a maximum of 0
    // the bulb shows empty while the stored 0.05 stays.
    const SCase cases[] = {
        {"half a bulb per second toward 0.5", 100, 50.0f, true, 0.95f, 0.95f},
        {"dead: snaps", 100, 0.0f, false, 0.0f, 0.0f},
        {"back to full after death", 100, 100.0f, true, 0.05f, 0.05f},
        {"no maximum: empty, stored kept", 0, 0.0f, true, 0.0f, 0.05f},
    };
    for (const SCase& c : cases)
    {
        m_hero->maxHealth = c.maximum;
        m_hero->SetAliveForTest(c.alive);
        m_hero->SetHealth(c.health);
        Step(hud, 100);
        EXPECT_NEAR(Bulb(hud, 13), c.shown, 1e-5f) << c.name;
        EXPECT_NEAR(CBattleMainWindow_Win::GetShownLifeFraction(), c.stored, 1e-5f) << c.name;
    }

    // A unit that is not a hero shows no mana, rage or experience.
    CSoldier* soldier = m_battle->AddMelee(nullptr, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    Control(soldier);
    Step(hud, 16);
    EXPECT_FLOAT_EQ(Bulb(hud, 14), 0.0f);
    EXPECT_FLOAT_EQ(Bulb(hud, 15), 0.0f);
    EXPECT_FALSE(m_harness->Element(hud, 16)->IsVisible());
    // UpdateTexts returns true when there is a unit to describe, even if that unit has no rage and
    // reads 0/0. With the selection cleared it returns false, as checked below.
    EXPECT_TRUE(hud->UpdateTexts(15));
    EXPECT_EQ(Tooltip(hud, 15), u"Battle.GUI.charactersheet.RAGE.label: 0/0");

    C2Selector::GetInstance()->ClearControlledSoldier();
    EXPECT_FALSE(hud->UpdateTexts(15));
}

TEST_F(BattleMainWindowTest, ExperienceAtTheLevelCap)
{
    CBattleMainWindow_Win* hud = MakeHud();
    Control(m_hero);
    m_hero->SetLevelForTest(CHero::kHeroLevelCap);
    Step(hud, 16);
    auto* bar = dynamic_cast<C2UIImage*>(m_harness->Element(hud, 12));
    ASSERT_NE(bar, nullptr);
    // Both rectangles are held by reference, so the check after the second Step sees the new width
    // without fetching them again.
    const C2Rect& visible = bar->GetVisibleRect();
    const C2Rect& whole = bar->GetScreenRect();
    // A bar of zero width would make the next comparison true without proving anything.
    ASSERT_GT(whole.right - whole.left, 0);
    EXPECT_EQ(visible.right - visible.left, whole.right - whole.left);
    EXPECT_TRUE(hud->UpdateTexts(11));
    EXPECT_EQ(Tooltip(hud, 11), u"common.levellimitreached");

    // At level 1 with no experience the same bar must shrink to nothing, and the tooltip counts
    // toward the threshold of level 2.
    m_hero->SetLevelForTest(1);
    Step(hud, 16);
    EXPECT_EQ(visible.right - visible.left, 0); // no experience yet
    EXPECT_TRUE(hud->UpdateTexts(11));
    EXPECT_EQ(Tooltip(hud, 11),
              u"Battle.GUI.charactersheet.xp " + std::u16string(UnitsOf(C2String::FromFormat(
                                                     u"%d/%d", 0, m_hero->GetExperienceForLevel(2)))));
}

TEST_F(BattleMainWindowTest, PotionButtonsCountTheBag)
{
    CBattleMainWindow_Win* hud = MakeHud();
    AddToBag(u"HealingPotion", 3);
    // Adding the item does not refresh the counts. The HUD recounts the bag when this event
    // arrives.
    CEventHandler::RaiseEvent(static_cast<E2Event>(6), 0);

    struct SCase
    {
        uint32_t button;
        uint32_t count;
        const char16_t* text;
        int32_t state;
    };
    // Button 24 has its count in element 26, and button 25 in element 27. The bag holds three
    // healing potions and no mana potion, so the second button shows 0 and takes state 9 instead
    // of 0.
    const SCase cases[] = {{24, 26, u"3", 0}, {25, 27, u"0", 9}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Text(hud, c.count), c.text) << c.button;
        auto* button = dynamic_cast<C2UIIcon*>(m_harness->Element(hud, c.button));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetState(), c.state) << c.button;
    }

    // The tooltip still names the key of its command.
    Control(m_hero);
    EXPECT_TRUE(hud->UpdateTexts(25));
    const std::u16string tooltip = Tooltip(hud, 25);
    // The name of the key between the brackets depends on the binding, so the test checks the text
    // before it and the text after it.
    EXPECT_EQ(tooltip.rfind(u"Battle.GUI.Popup.DrinkPotionType1 (", 0), 0u) << std::string(tooltip.begin(), tooltip.end());
    EXPECT_NE(tooltip.find(u")\nBattle.GUI.Popup.PotionType1"), std::u16string::npos);
}

TEST_F(BattleMainWindowTest, TutorialMarkersFollowTheTutorials)
{
    CBattleMainWindow_Win* hud = MakeHud();
    C2UIElement* marker = m_harness->Element(hud, 23);
    ASSERT_NE(marker, nullptr);
    EXPECT_FALSE(marker->IsVisible());
    struct SCase
    {
        int32_t event;
        uint64_t tutorial;
        bool shown;
    };
    // Event 54 shows the marker and event 55 hides it, but only for tutorial 3 here. Tutorials 5
    // and 18 must leave it as it was, so each row's result depends on the one before.
    const SCase cases[] = {{54, 5, false}, {54, 3, true}, {55, 18, true}, {55, 3, false}};
    for (const SCase& c : cases)
    {
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.tutorial);
        EXPECT_EQ(marker->IsVisible(), c.shown) << c.event << " " << c.tutorial;
    }
}

TEST_F(BattleMainWindowTest, TownPortalStartsTheDelayedTeleport)
{
    CBattleMainWindow_Win* hud = MakeHud();
    // Without the progress window, the set-up window or a lair nothing happens.
    ASSERT_TRUE(m_harness->Send(hud, 19, UIMSG_LEFT_CLICK));
    // Send must report the click as handled even though there is nothing for the button to act on
    // yet.
    ASSERT_TRUE(m_harness->Send(hud, 18, UIMSG_LEFT_CLICK));

    auto* progress = new C2BattleIdentifyProgressWindow(&m_harness->UI(), 59);
    // Once the battle knows the progress window, the same click on button 19 that did nothing
    // above starts a timed action in it.
    m_battle->Battle()->AddWindow(progress);
    ASSERT_TRUE(m_harness->Send(hud, 19, UIMSG_LEFT_CLICK));
    EXPECT_EQ(progress->GetActionKind(), 1);
    EXPECT_EQ(progress->GetDurationMs(), 1400u);
    EXPECT_EQ(progress->GetActionValue(), 0);
    EXPECT_EQ(progress->GetActionText().GetLength(), 0);
    CBattleFixture::DiscardRenderCommands();
}

TEST_F(BattleMainWindowTest, PotionButtonDrinksTheFirstPotionOfItsKind)
{
    CBattleMainWindow_Win* hud = MakeHud();
    AddToBag(u"HealingPotion", 2);
    m_hero->maxHealth = 100;
    m_hero->SetHealth(10.0f);
    ASSERT_TRUE(m_harness->Send(hud, 25, UIMSG_LEFT_CLICK)); // no mana potion: nothing
    // Cooldown 0 belongs to the healing potion. It must stay at zero when the other button is
    // clicked with no mana potion in the bag.
    EXPECT_FLOAT_EQ(m_hero->GetPotionCooldown(0), 0.0f);
    ASSERT_TRUE(m_harness->Send(hud, 24, UIMSG_LEFT_CLICK));
    EXPECT_GT(m_hero->GetPotionCooldown(0), 0.0f);
    EXPECT_TRUE(hud->IsPotionAnimationRunning());
    // The drink takes one of the two potions, and the count text shows the remaining 1 after this
    // event.
    CEventHandler::RaiseEvent(static_cast<E2Event>(6), 0);
    EXPECT_EQ(Text(hud, 26), u"1");
}

TEST_F(BattleMainWindowTest, ManaRageAndPotionCooldowns)
{
    const int32_t savedCost = C2ConstArray::GetInt(ConstId::RAGE_PER_POWERUP);
    // A cost of 10 makes the reserved rage easy to follow: 30 in total, less one queued power-up,
    // leaves 20. The constant is global, so the old value is put back at the end.
    C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, 10);
    C2Skill* cleave = m_battle->AddSkill(u"cleave");
    cleave->powerups.Add(POWERUP_DAMAGE);
    C2Spell* spell = m_battle->Learn(m_hero, cleave);
    spell->learned = true;
    spell->powerups.Set(POWERUP_DAMAGE, 0);
    // Slot 0 must hold a learned skill that offers a power-up. AddSlotAction below queues the
    // power-up through that slot.
    m_hero->SetSkillBarSlot(0, SHeroAction{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)});
    CBattleMainWindow_Win* hud = MakeHud();
    Control(m_hero);

    // Only whole points of mana count.
    m_hero->maxMana = 50;
    m_hero->SetManaForTest(12.7f);
    m_hero->SetRage(30);
    // Makes sure the hero really took 30, so that the fractions below rest on a known amount.
    ASSERT_EQ(m_hero->GetRage(), 30);
    const float maxRage = static_cast<float>(m_hero->GetMaxRage());
    m_hero->SetPotionCooldownForTest(0, 2.0f);
    // The shown mana fraction is static, so a long frame lets it arrive from wherever an earlier
    // test left it. The target is 12/50 = 0.24, as 12.7 is cut to 12.
    Step(hud, 5000);
    EXPECT_NEAR(Bulb(hud, 14), 12.0f / 50.0f, 1e-6f);
    EXPECT_NEAR(CBattleMainWindow_Win::GetShownManaFraction(), 12.0f / 50.0f, 1e-6f);
    // Nothing reserved: the free rage is all of it and the whole-rage image hides.
    EXPECT_NEAR(Bulb(hud, 15), 30.0f / maxRage, 1e-6f);
    EXPECT_FALSE(m_harness->Element(hud, 16)->IsVisible());
    const float cooldown = C2ConstArray::GetFloat(ConstId::POTION_DRINK_COOLDOWN_SEC);
    auto* health = dynamic_cast<UI_AlphaAnimatedImage*>(m_harness->Element(hud, 28));
    auto* mana = dynamic_cast<UI_AlphaAnimatedImage*>(m_harness->Element(hud, 29));
    ASSERT_NE(health, nullptr);
    ASSERT_NE(mana, nullptr);
    // The mask starts at one minus the share of the cooldown still to run. The mana potion has
    // nothing left to wait for, so its mask starts at 1.
    EXPECT_NEAR(health->GetMaskStart(), 1.0f - 2.0f / cooldown, 1e-6f);
    EXPECT_FLOAT_EQ(mana->GetMaskStart(), 1.0f);

    // One queued power-up holds back its cost.
    bool short_ = false;
    ASSERT_TRUE(m_hero->AddSlotAction(0, 0, short_));
    Step(hud, 16);
    // 30 rage less the cost of 10 leaves 20 free. Element 16 appears now that the total and the
    // free rage differ.
    EXPECT_NEAR(Bulb(hud, 15), 20.0f / maxRage, 1e-6f);
    auto* whole = dynamic_cast<UI_AlphaAnimatedImage*>(m_harness->Element(hud, 16));
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->IsVisible());
    C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, savedCost);
}

TEST_F(BattleMainWindowTest, TooltipsOfTheBarsAndButtons)
{
    CBattleMainWindow_Win* hud = MakeHud();
    m_hero->maxHealth = 100;
    m_hero->maxMana = 50;
    m_hero->SetManaForTest(50.0f);
    m_hero->SetRage(30);
    CSoldier* soldier = m_battle->AddMelee(nullptr, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    const std::u16string maxRage(UnitsOf(C2String::FromFormat(u"%d", m_hero->GetMaxRage())));
    const std::u16string soldierHealth(UnitsOf(C2String::FromFormat(u"%d", soldier->GetMaxHealth(false))));
    // The regeneration text from the data takes a float; without the text
    // table the key comes back, which takes none, and is shown as it stands.
    const std::u16string regen = u" Battle.GUI.charactersheet.regen_value";

    struct SCase
    {
        CSoldier* unit;
        float health;
        uint32_t index;
        std::u16string tooltip;
    };
    // A health of 49.6 is shown rounded as 50. The hero's regeneration text joins the line only
    // below full health, and the plain soldier's line goes without it. Experience and mana of a
    // plain soldier read 0/0.
    const SCase cases[] = {
        {m_hero, 100.0f, 13, u"Battle.GUI.charactersheet.HP.label: 100/100"},
        {m_hero, 49.6f, 13, u"Battle.GUI.charactersheet.HP.label: 50/100" + regen},
        {m_hero, 100.0f, 14, u"Battle.GUI.charactersheet.MANA.label: 50/50"},
        {m_hero, 100.0f, 15, u"Battle.GUI.charactersheet.RAGE.label: 30/" + maxRage},
        {soldier, 20.0f, 11, u"Battle.GUI.charactersheet.xp: 0/0"},
        {soldier, 10.0f, 13, u"Battle.GUI.charactersheet.HP.label: 10/" + soldierHealth},
        {soldier, 20.0f, 14, u"Battle.GUI.charactersheet.MANA.label: 0/0"},
    };
    for (const SCase& c : cases)
    {
        // The unit must be selected before UpdateTexts, which writes the tooltip for the selected
        // unit.
        Control(c.unit);
        c.unit->SetHealth(c.health);
        EXPECT_TRUE(hud->UpdateTexts(c.index));
        EXPECT_EQ(Tooltip(hud, c.index), c.tooltip) << c.index;
    }

    // The town portal names its key; the button is off where the portal is not allowed.
    EXPECT_TRUE(hud->UpdateTexts(19));
    const std::u16string portal = Tooltip(hud, 19);
    EXPECT_EQ(portal.rfind(u"Battle.GUI.TownPortal.text (", 0), 0u);
    const std::u16string tail = u")\nBattle.GUI.TownPortal.popup";
    // Guards the subtraction below: a shorter text would wrap the unsigned start position and make
    // substr throw.
    ASSERT_GT(portal.size(), tail.size());
    EXPECT_EQ(portal.substr(portal.size() - tail.size()), tail);
    Step(hud, 16);
    // The enabled state is set during a frame, so the test steps the HUD once before reading it.
    EXPECT_FALSE(m_harness->Element(hud, 19)->IsEnabled());

    // The captions.
    auto* button = dynamic_cast<C2UIIcon*>(m_harness->Element(hud, 19));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetLabel(), nullptr);
    EXPECT_EQ(std::u16string(button->GetLabel()->GetText()), u"Battle.GUI.TownPortal.text");
    EXPECT_EQ(Tooltip(hud, 18), u"Battle.GUI.PowerUpCombo.popup");
}
