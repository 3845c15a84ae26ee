// The interactions that open a service window: which window each opens, the
// hero's note of the object it serves, the inventory beside the forge and the
// trophy display, and the resurrection of a fallen hero (window 59, EVENT).
#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattleTrainerWindow.h"
#include "ui/windows/battle/CBattleWaypointWindow.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/lair/CBattleInkMonsterWindow.h"
#include "ui/windows/lair/CBattleLairGeneratorWindow.h"
#include "ui/windows/lair/CBattleResetAbilityWindow.h"
#include "ui/windows/lair/CBattleResetSkillWindow.h"
#include "ui/windows/lair/CBattleTrapLearnWindow.h"
#include "ui/windows/lair/CBattleTrapSlotsWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "units/players/CPlayer.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Alchemy.h"
#include "world/interactions/CInteraction_Enchant.h"
#include "world/interactions/CInteraction_Trainer.h"
#include "world/objects/CWaypointObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// Runs service interactions through Interact in a fixture battle and checks what they leave
// behind: a visible window, the object noted on the hero and, for a resurrection, the bytes sent.
// SetUp prepares the local player and hero, while windows are added only on demand, so one
// interaction can be tried without its window and then with it. The table from WindowCases pairs a
// way to make an interaction with its window id, and two tests walk through it. Resurrect builds
// on this fixture and puts a recording network behind the client's game control.
class ServiceWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is fixed by the data: the hero is made for this player, and the battle's local
        // hero id is read from the hero.
        own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        // The windows' own showing comes with their issues; only the opening is looked at here.
        ui->SetShowBypass(true);
    }

    // Keeps the concrete class in the return type, so a test can read members such as
    // GetMaxEnchantCount without a cast. The pointer is borrowed; a test must not delete it. The
    // fixture's ui must be set first, since each window is built with it.
    template <class WINDOW> WINDOW* AddWindow(uint32_t id)
    {
        auto* window = new WINDOW(ui, id); // the manager owns it
        battle.Battle()->AddWindow(window);
        return window;
    }

    // The window of the id, made of the class the kind looks for.
    C2Window* AddWindowOfId(uint32_t id)
    {
        switch (id)
        {
        case 29:
            return AddWindow<CBattleStorageWindow_Win>(id);
        case 30:
            return AddWindow<CBattleTrainerWindow>(id);
        case 31:
            return AddWindow<CBattleAlchemyWindow_Win>(id);
        case 32:
            return AddWindow<C2BattleTrophyDisplayWindow>(id);
        case 33:
            return AddWindow<CBattleEnchantWindow>(id);
        case 34:
            return AddWindow<CBattleResetSkillWindow>(id);
        // Both ability resets use the same window class, so only the id tells their windows apart.
        case 35:
        case 36:
            return AddWindow<CBattleResetAbilityWindow>(id);
        case 38:
            return AddWindow<CBattleWaypointWindow>(id);
        case 39:
            return AddWindow<CBattleInkMonsterWindow>(id);
        case 40:
            return AddWindow<CBattleArtifactForgeWindow>(id);
        case 41:
            return AddWindow<CBattleLairGeneratorWindow>(id);
        case 42:
            return AddWindow<CBattleTrapSlotsWindow>(id);
        case 43:
            return AddWindow<CBattleTrapLearnWindow>(id);
        // An id without a class here gives null, which the first table test stops on. Windows 19
        // and 59 are not in the list; their tests call AddWindow with the class directly.
        default:
            return nullptr;
        }
    }

    // Declared first and therefore destroyed last, after the two actors below.
    CBattleFixture battle;
    CPlayer* own = nullptr;
    CTestHero* hero = nullptr;
    C2UI* ui = nullptr;
    CAnimActor owner{EID_INTERACTABLE};
    // Put on the hero before a run, so that a note left alone can be told from one that was
    // cleared or replaced.
    CAnimActor earlier{EID_INTERACTABLE};
};

// One row of the table the two general tests share. It holds a factory and not an interaction,
// because each test takes ownership of a fresh one.
struct SWindowCase
{
    const char* name;
    std::function<CInteraction*()> make;
    uint32_t window;
    // True where Interact replaces the hero's noted object with the interaction's owner. It also
    // picks the unsuitable user in AUserThatIsNoHeroOpensNothing.
    bool recordsSource;
};

const std::vector<SWindowCase>& WindowCases()
{
    // Built on the first call and shared by the tests after that; the rows hold no interaction, so
    // nothing carries over through them. Enchant, alchemy and trainer are constructed directly
    // because they take a text parameter, while CreateInteraction is given just the kind.
    static const std::vector<SWindowCase> cases = {
        {"forge", [] { return CreateInteraction(INTERACTION_ARTIFACT_FORGE); }, 40, true},
        {"lair generator", [] { return CreateInteraction(INTERACTION_LAIR_GENERATOR); }, 41, true},
        {"ink monster", [] { return CreateInteraction(INTERACTION_INK_MONSTER); }, 39, true},
        {"trap shop", [] { return CreateInteraction(INTERACTION_TRAPSHOP); }, 42, true},
        {"trap learn", [] { return CreateInteraction(INTERACTION_TRAPLEARN); }, 43, true},
        {"enchant", [] { return new CInteraction_Enchant(C2String(u"2")); }, 33, true},
        {"alchemy", [] { return new CInteraction_Alchemy(C2String(u"gem_enchant")); }, 31, true},
        {"trainer", [] { return new CInteraction_Trainer(C2String()); }, 30, true},
        {"storage", [] { return CreateInteraction(INTERACTION_STORAGE); }, 29, true},
        {"trophy display", [] { return CreateInteraction(INTERACTION_TROPHY_DISPLAY); }, 32, true},
        {"reset skill", [] { return CreateInteraction(INTERACTION_RESET_SKILL); }, 34, false},
        {"reset ability", [] { return CreateInteraction(INTERACTION_RESET_ABILITY); }, 35, false},
        {"reset companion ability", [] { return CreateInteraction(INTERACTION_RESET_VIRAVEZE); }, 36, false},
    };
    return cases;
}
} // namespace

TEST_F(ServiceWindows, EachKindOpensItsWindowAndOnlyTheResetsLeaveTheSourceAlone)
{
    for (const SWindowCase& c : WindowCases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CInteraction> interaction(c.make());
        ASSERT_NE(interaction, nullptr);
        interaction->SetOwner(&owner);
        // Needed on each pass: the forge row leaves the owner noted on the hero, and without this
        // the check before the next row's window exists would fail.
        hero->SetInteractionObject(&earlier);

        interaction->Interact(hero); // no window yet: nothing happens
        EXPECT_EQ(hero->GetInteractionObject(), &earlier);

        // Added only after the first Interact. The ids in the table are all different, so no
        // earlier row has already supplied this window.
        C2Window* window = AddWindowOfId(c.window);
        ASSERT_NE(window, nullptr);
        // A window starts hidden, so being visible two lines later is the work of Interact.
        EXPECT_FALSE(window->IsVisible());
        interaction->Interact(hero);
        EXPECT_TRUE(window->IsVisible());
        // For example, the forge row expects the owner here, while the reset skill row still
        // expects the earlier object.
        EXPECT_EQ(hero->GetInteractionObject(), c.recordsSource ? static_cast<CActor*>(&owner) : &earlier);
    }
}

TEST_F(ServiceWindows, AUserThatIsNoHeroOpensNothing)
{
    CSoldier* soldier = battle.AddSoldier(own, D3DXVECTOR3(120.0f, 100.0f, 0.0f));
    for (const SWindowCase& c : WindowCases())
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CInteraction> interaction(c.make());
        // Looked up before it is added, so that an id is not registered twice in one battle.
        C2Window* window = battle.Battle()->FindWindow(c.window);
        if (window == nullptr)
            window = AddWindowOfId(c.window);
        interaction->SetOwner(&owner);
        // Kinds that note their source get a soldier, the three resets get no user at all: the
        // forge row passes the soldier, the reset skill row passes null.
        interaction->Interact(c.recordsSource ? soldier : nullptr);
        EXPECT_FALSE(window->IsVisible());
    }
}

TEST_F(ServiceWindows, ForgeAndTrophyDisplayShowTheInventoryBesideThemUnlessItIsOpen)
{
    struct Case
    {
        EINTERACTION_TYPE kind;
        uint32_t window;
    };
    // The struct's two fields must agree with the id in WindowCases, since AddWindowOfId chooses
    // the window class from the id.
    for (const Case c : {Case{INTERACTION_ARTIFACT_FORGE, 40}, Case{INTERACTION_TROPHY_DISPLAY, 32}})
    {
        SCOPED_TRACE(c.window);
        auto* inventory = static_cast<CBattleInventoryWindow*>(battle.Battle()->FindWindow(19));
        // The inventory is added on the first pass and reused on the second, unlike the service
        // window, which differs per case.
        if (inventory == nullptr)
            inventory = AddWindow<CBattleInventoryWindow>(19);
        C2Window* window = AddWindowOfId(c.window);
        std::unique_ptr<CInteraction> interaction(CreateInteraction(c.kind));
        interaction->SetOwner(&owner);

        // The first pass leaves the inventory open with partner 77. Still open, it would be left
        // alone by the trophy display, and the partner check would find 77 and not 32.
        inventory->Hide();
        window->Hide();
        interaction->Interact(hero);
        EXPECT_TRUE(inventory->IsVisible());
        EXPECT_EQ(inventory->GetPartnerWindowId(), c.window);

        // Already open: neither shown again nor given a new partner.
        window->Hide();
        // 77 is a marker that belongs to neither case. If it survives the second Interact, the
        // partner was not set again.
        inventory->SetPartnerWindowId(77);
        interaction->Interact(hero);
        // The service window opens even when the inventory beside it needs nothing.
        EXPECT_TRUE(window->IsVisible());
        EXPECT_EQ(inventory->GetPartnerWindowId(), 77u);
    }
}

TEST_F(ServiceWindows, EnchantTellsTheWindowItsCountBeforeShowing)
{
    struct Case
    {
        const char16_t* parameter;
        int32_t count;
    };
    auto* window = AddWindow<CBattleEnchantWindow>(33);
    // The count comes from the leading digits, and text without any gives 0: "12abc" yields 12,
    // "x" and the empty text yield 0. Going from 12 to 0 on the same window also shows that an old
    // count does not linger.
    for (const Case c : {Case{u"3", 3}, Case{u"12abc", 12}, Case{u"x", 0}, Case{u"", 0}})
    {
        CInteraction_Enchant enchant{C2String(c.parameter)};
        enchant.SetOwner(&owner);
        // All cases share one window, so it must be hidden again for the visibility check to mean
        // anything.
        window->Hide();
        enchant.Interact(hero);
        EXPECT_EQ(window->GetMaxEnchantCount(), c.count);
        EXPECT_TRUE(window->IsVisible());
    }
}

TEST_F(ServiceWindows, AWaypointMustBeEnabledAndIsActivatedBeforeItsWindowOpens)
{
    auto* profile = new CCharacterProfile();
    // The game state and the map path are in place before the core gets the profile and before a
    // waypoint is built.
    profile->SetGameState(new C2GameStateData());
    profile->SetCurrentMapPath(C2String(u"Mb"));
    battle.Core()->SetProfile(profile);
    auto* window = AddWindow<CBattleWaypointWindow>(38);
    // The disabled pass comes first, while the window has never been shown.
    for (const bool enabled : {false, true})
    {
        SCOPED_TRACE(enabled);
        C2WaypointData record;
        record.instanceid = C2String(u"Gate");
        record.enabled = enabled;
        CWaypointObject waypoint(record);
        // The waypoint brings its own interaction, made from the record. SetOwner is not called
        // here, so the hero noting the waypoint below shows that the two are already tied
        // together.
        ASSERT_NE(waypoint.GetInteraction(), nullptr);
        ASSERT_EQ(waypoint.GetInteraction()->GetKind(), INTERACTION_WAYPOINT);
        // Starting from null lets the last check tell the passes apart: the disabled gate must
        // leave null, the enabled one must put the waypoint there.
        hero->SetInteractionObject(nullptr);
        waypoint.GetInteraction()->Interact(hero);
        EXPECT_EQ(waypoint.IsActivated(), enabled);
        EXPECT_EQ(window->IsVisible(), enabled);
        EXPECT_EQ(hero->GetInteractionObject(), enabled ? &waypoint : nullptr);
        window->Hide();
    }
}

namespace
{
// Adds a client game control whose network only records, so tests can look at what an interaction
// sends. SentToRealm turns the recorded calls into plain message bytes.
class Resurrect : public ServiceWindows
{
protected:
    void SetUp() override
    {
        // The base must run first, as the tests need its hero, player and user interface.
        ServiceWindows::SetUp();
        auto* control = new CClientGameControl();
        control->SetOwnUserId(3);
        control->SetRealmMasterId(1);
        // Passed by address, so the calls made through the control land in the recorder that the
        // tests read.
        control->SetNetwork(&network);
        battle.Core()->SetGameControl(control);
    }

    // The realm blocks the client sent, unwrapped.
    std::vector<std::vector<uint8_t>> SentToRealm() const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("Send"))
        {
            SGCM_ClientToRealm envelope;
            std::vector<uint8_t> block = call.block;
            // A send that does not read as a client-to-realm envelope is skipped. The inner bytes
            // are copied into a vector of their own, so the result does not depend on the local
            // block, which ends with this pass.
            if (ReadClientToRealm(block.data(), static_cast<uint32_t>(block.size()), envelope))
                found.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        }
        return found;
    }

    CRecordingNetwork network;
};
} // namespace

TEST_F(Resurrect, WithoutTheProgressWindowNothingIsSent)
{
    // The target belongs to a second player, not to the local one.
    CTestHero* fallen = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(130.0f, 100.0f, 0.0f));
    std::unique_ptr<CInteraction> resurrect(CreateInteraction(INTERACTION_RESURRECT));
    resurrect->SetOwner(fallen);
    resurrect->Interact(hero);
    // Looks at the raw calls and not at SentToRealm, so a send of any form would fail the test.
    EXPECT_TRUE(network.CallsOf("Send").empty());
}

TEST_F(Resurrect, StartsTheTimedActionAndTellsTheRealm)
{
    CTestHero* fallen = AddTestHero(battle, battle.AddPlayer(), D3DXVECTOR3(130.0f, 100.0f, 0.0f));
    // Must exist before Interact; the test above shows that nothing is sent without it.
    auto* progress = AddWindow<C2BattleIdentifyProgressWindow>(59);
    std::unique_ptr<CInteraction> resurrect(CreateInteraction(INTERACTION_RESURRECT));
    resurrect->SetOwner(fallen);

    resurrect->Interact(hero);

    EXPECT_EQ(progress->GetActionKind(), 6);
    EXPECT_EQ(progress->GetDurationMs(), 5000u);
    // The value of the timed action is the id of the hero to be raised, the same id that ends the
    // message.
    EXPECT_EQ(progress->GetActionValue(), static_cast<int32_t>(fallen->id));
    const uint32_t id = fallen->id;
    // The first eight bytes are fixed and the last four are the target's id, lowest byte first: an
    // id of 0x0102 would end the block with 02 01 00 00.
    const std::vector<uint8_t> expected = {0x99,
                                           0x02,
                                           0x03,
                                           0x00,
                                           0x0B,
                                           0x00,
                                           0x00,
                                           0x00,
                                           static_cast<uint8_t>(id),
                                           static_cast<uint8_t>(id >> 8),
                                           static_cast<uint8_t>(id >> 16),
                                           static_cast<uint8_t>(id >> 24)};
    const std::vector<std::vector<uint8_t>> sent = SentToRealm();
    // Stops the test unless exactly one block was sent, since reading sent[0] from an empty vector
    // would be undefined.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], expected);
}
