// The first tutorials of a new game: what the opening cutscene's story data,
// the hero's skills and the tutorial window set off, and where the script
// stays idle or ends.
#include "scripts/chapters/CScript_Tutorial_Starting.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/C2UI.h"
#include "ui/windows/lair/CBattleTutorialWindow.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A single-player battle hosted here (or a game of more users), with the
// tutorial popup (opened and closed without its drawing), a profile and the
// local hero; both tutorial settings on.
class TutorialStartingTest : public ::testing::Test
{
protected:
    // The options object and the event registry are shared by all tests in the process, so the
    // constructor saves both settings before overwriting them and empties the registry before the
    // script exists. The script comes last because it registers its handlers while being
    // constructed; a later ClearAll would leave it deaf to every event raised below.
    TutorialStartingTest()
    {
        C2Options* options = C2Options::GetInstance();
        m_savedPlain = options->ShowTutorial;
        m_savedAdvanced = options->ShowAdvancedTutorial;
        options->ShowTutorial = true;
        options->ShowAdvancedTutorial = true;
        g_bGamepadEnabled = false;
        CEventHandler::ClearAll();

        CMainCore* core = battle.Core();
        auto* definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"HealingPotion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 1, 1);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        profile->SetGameState(new C2GameStateData());
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        core->SetGameControl(control);
        server = control->CreateServerControl();
        // User 1 is the control's own user and the only one on the server. The script reacts only
        // in this state; a second entry makes it idle.
        server->GetUsers().GetOrAdd(1).m_UserId = 1;

        C2UI* ui = battle.UseUI();
        ui->SetShowBypass(true);
        // The window tests raise E2EVENT_WINDOW_OPENED with this same 66, so keep the two numbers
        // equal.
        window = new CBattleTutorialWindow(ui, 66);
        battle.Battle()->AddWindow(window);
        // Nothing is pending until a test fills the entries.
        tutorials = battle.UseTutorials();

        CPlayer* local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        hero = battle.AddHero(local, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->ResetHealthToMax();
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        script = new CScript_Tutorial_Starting();
    }
    // The script is deleted in the body, while the battle fixture is still alive, since members
    // are destroyed only after the body has run. The settings then go back to their saved values
    // for the next test.
    ~TutorialStartingTest() override
    {
        delete script;
        C2Options::GetInstance()->ShowTutorial = m_savedPlain;
        C2Options::GetInstance()->ShowAdvancedTutorial = m_savedAdvanced;
        g_bGamepadEnabled = false;
        CEventHandler::ClearAll();
    }

    void At(int32_t ms) { battle.Battle()->SetGameTimeMs(ms); }
    // Raises only the event; nothing is stored in the profile. The script is called with the hash
    // of the name, not with its text.
    static void StoryData(const char16_t* name) { CEventHandler::RaiseEvent(E2EVENT_STORY_DATA_ADDED, HashName(name)); }
    // The tutorial on screen, then the waiting ones.
    std::vector<int32_t> Requested() const
    {
        // A shown value of 0 means that no tutorial is on screen and is left out, so an empty
        // result means nothing was requested. With 1 shown and 2 and 3 waiting the result is {1,
        // 2, 3}.
        std::vector<int32_t> types;
        if (tutorials->GetShown() != 0)
            types.push_back(tutorials->GetShown());
        types.insert(types.end(), tutorials->GetQueue().begin(), tutorials->GetQueue().end());
        return types;
    }
    int32_t Potions() const { return profile->HeroInventory.CountItemsOfType(HashName(u"HealingPotion")); }
    // Returns void because the ASSERT macros need it. A failed ASSERT leaves only this helper, and
    // the calling test goes on. A count of 3 makes melee_skill_a, melee_skill_b and melee_skill_c,
    // each a separate melee skill learned by the hero.
    void LearnMeleeSkills(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            const std::u16string name = u"melee_skill_" + std::u16string(1, static_cast<char16_t>(u'a' + i));
            C2Skill* skill = battle.AddSkill(name.c_str());
            ASSERT_NE(skill, nullptr);
            skill->category = SKILL_CATEGORY_MELEE;
            C2Spell* spell = battle.Learn(hero, skill);
            ASSERT_NE(spell, nullptr);
            spell->learned = true;
        }
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CServerGameControl* server = nullptr;
    CBattleTutorialWindow* window = nullptr; // the interface owns it
    CTutorialManager* tutorials = nullptr;
    CHero* hero = nullptr;
    CScript_Tutorial_Starting* script = nullptr;

private:
    bool m_savedPlain = true;
    bool m_savedAdvanced = true;
};

TEST_F(TutorialStartingTest, RegistersForItsEvents)
{
    EXPECT_EQ(script->GetTypeId(), static_cast<ESCRIPTTYPEID>(1004));
    for (E2Event event : {E2EVENT_ITEM_ADDED, E2EVENT_UNIT_EQUIPMENT_CHANGED, E2EVENT_SKILL_BAR_CHANGED,
                          E2EVENT_STORY_DATA_ADDED, E2EVENT_WINDOW_OPENED})
    {
        const CEventHandler::HandlerList* handlers = CEventHandler::Registry().Find(event);
        // A null list would be dereferenced by the loop below, so this one has to stop the test
        // instead of only reporting.
        ASSERT_NE(handlers, nullptr) << event;
        bool found = false;
        for (CEventHandler* handler : *handlers)
            found = found || handler == script;
        EXPECT_TRUE(found) << event;
    }
}

TEST_F(TutorialStartingTest, CutsceneEndCostsHalfTheHitPointsAndGivesAPotionThenTheFirstTutorials)
{
    // Reset gives the manager its entries. Without them Update reports that the script is done,
    // and nothing could be requested.
    tutorials->Reset();
    const float maximum = static_cast<float>(hero->GetMaxHealth(false));
    // With a maximum of 0, half the hit points would equal the full amount and the health check
    // would prove nothing.
    ASSERT_GT(maximum, 0.0f);
    At(10000);
    StoryData(u"cutscene_start_done");
    EXPECT_FLOAT_EQ(hero->GetHealth(), maximum * 0.5f);
    EXPECT_EQ(Potions(), 1);
    EXPECT_TRUE(Requested().empty());

    // The event only stores a time, here 10000; Update makes the requests later. The comparison is
    // strict: 10500 - 10000 is exactly 500 and still too early, while 10501 gives 501 and brings
    // all three.
    At(10500);
    EXPECT_TRUE(script->Update());
    EXPECT_TRUE(Requested().empty()) << "500 ms have not passed yet";
    At(10501);
    EXPECT_TRUE(script->Update());
    EXPECT_EQ(Requested(), (std::vector<int32_t>{1, 2, 3}));
    At(20000);
    EXPECT_TRUE(script->Update());
    EXPECT_EQ(Requested(), (std::vector<int32_t>{1, 2, 3})) << "the time was cleared";

    // Kept as the story has it: a second announcement after a load costs again.
    hero->ResetHealthToMax();
    StoryData(u"cutscene_start_done");
    EXPECT_FLOAT_EQ(hero->GetHealth(), maximum * 0.5f);
    EXPECT_EQ(Potions(), 2);
}

TEST_F(TutorialStartingTest, MapAndRageStoryData)
{
    tutorials->Reset();
    // Not every tutorial name leads to a request: this one is raised first and has to leave the
    // list empty.
    StoryData(u"tutorial_hold_position");
    EXPECT_TRUE(Requested().empty());
    StoryData(u"tutorial_map");
    EXPECT_EQ(Requested(), (std::vector<int32_t>{25}));
    StoryData(u"tutorial_rage");
    EXPECT_EQ(Requested(), (std::vector<int32_t>{25, 17}));
    EXPECT_EQ(hero->GetRage(), hero->GetMaxRage());
}

TEST_F(TutorialStartingTest, ANewItemInTheBagAsksForTheNewItemTutorial)
{
    tutorials->Reset();
    CArtifact* ring = MakeTestArtifact(*battle.Core()->GetArtifactPropertiesMap(), u"Ring");
    // No event is raised by hand in this test, so the request has to come out of AddItem itself.
    // The flag is therefore set before the item goes into the bag.
    ring->SetNewFlag(true);
    ASSERT_TRUE(profile->HeroInventory.AddItem(ring, SInventoryIndex(), false, false, false, true));
    EXPECT_EQ(Requested(), (std::vector<int32_t>{5}));
}

// A hero with 1, 2 or 3 melee skill actions changes its skill bar.
class TutorialStartingSkills : public TutorialStartingTest, public ::testing::WithParamInterface<int32_t>
{
};

TEST_P(TutorialStartingSkills, MeleeSkillActionsAskForTheSkillTutorials)
{
    tutorials->Reset();
    LearnMeleeSkills(GetParam());
    CEventHandler::RaiseEvent(E2EVENT_SKILL_BAR_CHANGED, hero->id);
    // Indexed by the parameter minus one, so the values in the instantiation have to stay within 1
    // to 3. One skill asks for nothing, two ask for 12, and three ask for 12 and then 11, in that
    // order.
    const std::vector<int32_t> expected[] = {{}, {12}, {12, 11}};
    EXPECT_EQ(Requested(), expected[GetParam() - 1]);
}

INSTANTIATE_TEST_SUITE_P(OneTwoThree, TutorialStartingSkills, ::testing::Values(1, 2, 3));

// The tutorial window has been open for a while, with or without a tutorial waiting.
struct STutorialWindowCase
{
    const char* why;
    bool queued;
    int32_t after;
    bool visible;
};

class TutorialStartingWindow : public TutorialStartingTest, public ::testing::WithParamInterface<STutorialWindowCase>
{
};

TEST_P(TutorialStartingWindow, TheTutorialWindowIsClosedAfter20SecondsOnlyForAWaitingOne)
{
    const STutorialWindowCase& c = GetParam();
    tutorials->Reset();
    // Tutorial 2 takes the screen, so 3, when added, has to wait behind it. That waiting entry is
    // what allows the script to close the window.
    tutorials->Show(2);
    if (c.queued)
        tutorials->Show(3);
    At(5000);
    // The argument does not hide the window: it is open after this call, and two of the three
    // cases expect it to remain visible. The event below lets the script note 5000 as the opening
    // time.
    window->Show(false);
    CEventHandler::RaiseEvent(E2EVENT_WINDOW_OPENED, 66);
    // With after = 20001 the clock reads 25001 and the limit is passed; with 20000 it reads 25000,
    // exactly at the limit, and the window stays.
    At(5000 + c.after);
    EXPECT_TRUE(script->Update()) << c.why;
    EXPECT_EQ(window->IsVisible(), c.visible) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Cases, TutorialStartingWindow,
                         ::testing::Values(STutorialWindowCase{"a tutorial waits, 20001 ms", true, 20001, false},
                                           STutorialWindowCase{"a tutorial waits, 20000 ms", true, 20000, true},
                                           STutorialWindowCase{"none waits", false, 20001, true}));

// One script goes through all the steps, so each step builds on the state left by the one before.
// Update returns true while the script idles and false once it ends.
TEST_F(TutorialStartingTest, WhereTheScriptIdlesAndWhereItEnds)
{
    // A manager without entries: the tutorials are all done.
    EXPECT_FALSE(script->Update());
    tutorials->Reset();

    // Both settings off: no reaction and no end.
    C2Options::GetInstance()->ShowTutorial = false;
    C2Options::GetInstance()->ShowAdvancedTutorial = false;
    At(1000);
    StoryData(u"cutscene_start_done");
    EXPECT_EQ(Potions(), 0);
    // This is 4000 ms after the announcement, well past the 500 ms delay, so a time stored while
    // the settings were off would show up as requests once a setting is on again.
    At(5000);
    EXPECT_TRUE(script->Update());
    C2Options::GetInstance()->ShowAdvancedTutorial = true;
    EXPECT_TRUE(script->Update());
    EXPECT_TRUE(Requested().empty()) << "the ignored announcement set no time";

    // A second user: idle, whatever else holds.
    server->GetUsers().GetOrAdd(2).m_UserId = 2;
    // Gamepad mode is switched on while the second user is still present. Update still returns
    // true, which shows that the check for more users comes before the one that ends the script.
    g_bGamepadEnabled = true;
    StoryData(u"tutorial_map");
    EXPECT_TRUE(script->Update());
    EXPECT_TRUE(Requested().empty());
    // Only the user is removed and gamepad mode stays on, so the last Update now reaches the check
    // that ends the script.
    server->GetUsers().Erase(2);

    // Gamepad mode ends it.
    EXPECT_FALSE(script->Update());
}
} // namespace
