// The tutorial manager's gates and queue: who may see a tutorial, which
// setting governs it, and what waits while another is on screen.
#include "quests/CTutorialManager.h"

#include "app/main/CMainCore.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/windows/lair/CBattleTutorialWindow.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps the process's two tutorial settings as a test found them.
class CTutorialSettingsKeeper
{
public:
    // Both values are read in the initialiser list, before a test body can change them. The
    // fixture holds one keeper, and each test gets a new fixture, so the saved pair is the one in
    // force when that test began.
    CTutorialSettingsKeeper()
        : m_plain(C2Options::GetInstance()->ShowTutorial), m_advanced(C2Options::GetInstance()->ShowAdvancedTutorial)
    {
    }
    // Runs after a failed ASSERT too, since that only returns from the test body, so no test hands
    // changed settings to the next.
    ~CTutorialSettingsKeeper() { Set(m_plain, m_advanced); }
    // A copy would write the saved pair back a second time when it died, possibly over values set
    // in between.
    CTutorialSettingsKeeper(const CTutorialSettingsKeeper&) = delete;
    CTutorialSettingsKeeper& operator=(const CTutorialSettingsKeeper&) = delete;
    // Static, so that a test can switch settings without naming the keeper. What it writes is
    // undone by the fixture's keeper.
    static void Set(bool plain, bool advanced)
    {
        C2Options::GetInstance()->ShowTutorial = plain;
        C2Options::GetInstance()->ShowAdvancedTutorial = advanced;
    }

private:
    bool m_plain;
    bool m_advanced;
};

// A battle whose machine hosts a game of the given users (0: no server here),
// with or without the tutorial popup (opened and closed without its drawing).
struct STutorialBattle
{
    // Builds outwards in: game control first, then the optional server users and popup, and the
    // tutorial manager last, when all that a gate may look at is in place.
    STutorialBattle(uint32_t users, bool withWindow)
    {
        // The event list belongs to the process, so events left by an earlier battle would
        // otherwise turn up in ClosedTutorialEvents().
        CEventHandler::ClearAll();
        auto* control = new CClientGameControl();
        control->SetOwnUserId(1);
        battle.Core()->SetGameControl(control);
        if (users > 0)
        {
            CServerGameControl* server = control->CreateServerControl();
            // Ids start at 1 to match the own user id given to the control above. With users == 2
            // the server therefore holds the local user 1 and a stranger, 2.
            for (uint32_t user = 1; user <= users; ++user)
                server->GetUsers().GetOrAdd(user).m_UserId = user;
        }
        if (withWindow)
        {
            C2UI* ui = battle.UseUI();
            ui->SetShowBypass(true);
            window = new CBattleTutorialWindow(ui, 66);
            battle.Battle()->AddWindow(window);
        }
        tutorials = battle.UseTutorials();
    }
    // The body runs before the members are destroyed, so posted events are gone while the battle
    // still exists.
    ~STutorialBattle() { CEventHandler::ClearAll(); }

    // Copies the queue into a vector so that a test can compare it, order included, with a literal
    // list.
    std::vector<int32_t> Queue() const
    {
        return std::vector<int32_t>(tutorials->GetQueue().begin(), tutorials->GetQueue().end());
    }

    CBattleFixture battle;
    CBattleTutorialWindow* window = nullptr; // the interface owns it
    CTutorialManager* tutorials = nullptr;
};

// The parameters of the posted "tutorial closed" events, in posting order (the
// popup posts its own "shown" events besides).
std::vector<uint64_t> ClosedTutorialEvents()
{
    // Only reads the delayed events and leaves them posted, so a second call in the same test
    // returns the earlier closings again along with new ones.
    std::vector<uint64_t> found;
    for (const auto& posted : CEventHandler::DelayedEvents())
        if (posted.first.event == E2EVENT_TUTORIAL_CLOSED)
            found.push_back(posted.first.parameter);
    return found;
}

class TutorialManagerTest : public ::testing::Test
{
protected:
    // Built before the test body and destroyed after its locals, so the settings go back only once
    // the test's battle is gone.
    CTutorialSettingsKeeper keeper;
};

// Every other gate is open here: one hosted user, a popup and both settings on. Show(1) can then
// be refused only because no type is pending until Reset() fills the entries.
TEST_F(TutorialManagerTest, AFreshManagerHasNothingPending)
{
    STutorialBattle world(1, true);
    ASSERT_EQ(world.tutorials, world.battle.Battle()->GetTutorialManager());
    CTutorialSettingsKeeper::Set(true, true);
    EXPECT_FALSE(world.tutorials->HasEntries());
    EXPECT_FALSE(world.tutorials->IsKnownType(1));
    world.tutorials->Show(1);
    EXPECT_EQ(world.tutorials->GetShown(), 0);
    world.tutorials->Reset();
    EXPECT_TRUE(world.tutorials->HasEntries());
}

// Each row builds a battle, asks for one type and checks what is on screen, what waits and whether
// the type is still pending. The first row passes every gate, and the others show what a closed
// gate leaves behind.
TEST_F(TutorialManagerTest, GatesOfShow)
{
    struct Case
    {
        const char* why;
        uint32_t users; // 0: no server on this machine
        bool window;
        bool plain;
        bool advanced;
        int32_t type;
        int32_t shown;
        // What IsKnownType() gives after the request. A tutorial on screen still counts as known,
        // as the first row shows; it stops being so once it has closed.
        bool known;
    };
    // Types 1 and 17 stand for the two settings: with plain off, 1 is held back and 17 shows, and
    // with advanced off, 17 is held back. One setting off leaves the type known, but both off make
    // even a pending type unknown.
    const Case cases[] = {
        {"alone on a hosted game", 1, true, true, true, 1, 1, true},
        {"not the host", 0, true, true, true, 1, 0, true},
        {"two users", 2, true, true, true, 1, 0, true},
        {"no tutorial window: stays pending", 1, false, true, true, 1, 0, true},
        {"plain setting off: a plain tutorial stays pending", 1, true, false, true, 1, 0, true},
        {"plain setting off: an advanced tutorial shows", 1, true, false, true, 17, 17, true},
        {"advanced setting off: an advanced tutorial stays pending", 1, true, true, false, 17, 0, true},
        {"both settings off", 1, true, false, false, 1, 0, false},
        {"no such type", 1, true, true, true, 40, 0, false},
        {"type none", 1, true, true, true, 0, 0, false},
    };
    for (const Case& c : cases)
    {
        // A new battle for each row, because a tutorial still on screen from the row before would
        // send this request to the queue.
        STutorialBattle world(c.users, c.window);
        CTutorialSettingsKeeper::Set(c.plain, c.advanced);
        world.tutorials->Reset();
        world.tutorials->Show(c.type);
        EXPECT_EQ(world.tutorials->GetShown(), c.shown) << c.why;
        // A refused request is not queued. Waiting is only for requests that come while another
        // tutorial is on screen.
        EXPECT_TRUE(world.tutorials->GetQueue().IsEmpty()) << c.why;
        EXPECT_EQ(world.tutorials->IsKnownType(c.type), c.known) << c.why;
    }
}

// With 2 on screen, the requests 5, 5, 3 leave the queue as 5, 3: a duplicate is dropped and the
// first request fixes the place.
TEST_F(TutorialManagerTest, RequestsWaitOnceEachWhileOneIsShown)
{
    STutorialBattle world(1, true);
    CTutorialSettingsKeeper::Set(true, true);
    world.tutorials->Reset();
    world.tutorials->Show(2);
    // The tutorial on screen is not itself counted as queued.
    EXPECT_FALSE(world.tutorials->HasQueued());
    world.tutorials->Show(5);
    world.tutorials->Show(5);
    world.tutorials->Show(3);
    EXPECT_EQ(world.tutorials->GetShown(), 2);
    EXPECT_EQ(world.Queue(), (std::vector<int32_t>{5, 3}));
    EXPECT_TRUE(world.tutorials->HasQueued());

    // The queue is kept, but with tutorials switched off nothing counts as waiting.
    CTutorialSettingsKeeper::Set(false, false);
    EXPECT_FALSE(world.tutorials->HasQueued());
    EXPECT_FALSE(world.tutorials->IsKnownType(5));
    EXPECT_EQ(world.Queue(), (std::vector<int32_t>{5, 3}));
}

TEST_F(TutorialManagerTest, CompleteClosesOnlyTheTutorialOnScreen)
{
    STutorialBattle world(1, true);
    CTutorialSettingsKeeper::Set(true, true);
    world.tutorials->Reset();
    world.tutorials->Show(2);
    // Puts the popup on screen explicitly, so that its disappearance below can only come from
    // Complete().
    world.window->Show(false);
    ASSERT_TRUE(world.window->IsVisible());

    // 5 is pending but not on screen, so completing it must neither hide the popup of 2 nor post
    // an event.
    world.tutorials->Complete(5);
    EXPECT_TRUE(world.window->IsVisible());
    EXPECT_TRUE(ClosedTutorialEvents().empty());

    world.tutorials->Complete(2);
    EXPECT_FALSE(world.window->IsVisible());
    // The event's parameter is the type that closed.
    EXPECT_EQ(ClosedTutorialEvents(), std::vector<uint64_t>{2u});
}
// OnTutorialClosed() is called directly in place of a click. It marks 2 as seen, posts its closed
// event and moves 5 from the queue to the screen.
TEST_F(TutorialManagerTest, ClosingThePopupShowsTheFirstQueuedOnceAndNeverTheSeenAgain)
{
    STutorialBattle world(1, true);
    CTutorialSettingsKeeper::Set(true, true);
    world.tutorials->Reset();
    world.tutorials->Show(2);
    world.tutorials->Show(5);
    world.tutorials->Show(5);
    EXPECT_EQ(world.Queue(), (std::vector<int32_t>{5}));
    world.tutorials->OnTutorialClosed();
    EXPECT_EQ(world.tutorials->GetShown(), 5);
    EXPECT_TRUE(world.Queue().empty());
    EXPECT_FALSE(world.tutorials->IsKnownType(2)) << "seen once it closed";
    EXPECT_EQ(ClosedTutorialEvents(), std::vector<uint64_t>{2u});
    // Asked while 5 is on screen, a pending type would have joined the queue, so the empty queue
    // proves that 2 is remembered as seen.
    world.tutorials->Show(2);
    EXPECT_EQ(world.tutorials->GetShown(), 5) << "a seen tutorial is not asked again";
    EXPECT_TRUE(world.Queue().empty());
}

TEST_F(TutorialManagerTest, TheSeenListCountsTheOneOnScreenAndReloadsWithoutStrangers)
{
    STutorialBattle world(1, true);
    CTutorialSettingsKeeper::Set(true, true);
    world.tutorials->Reset();
    world.tutorials->Show(9);
    A2Array<uint32_t> saved;
    world.tutorials->SaveShownTutorials(saved);
    EXPECT_EQ(std::vector<uint32_t>(saved.begin(), saved.end()), (std::vector<uint32_t>{9}));

    // Three values outside 1 to kTypeCount; the last would be -1 if taken as a signed type.
    // Loading must skip them without touching the entries of real types.
    saved.Add(0);
    saved.Add(40);
    saved.Add(0xFFFFFFFFu);
    world.tutorials->LoadShownTutorials(saved);
    // Loading also takes the current tutorial off the screen.
    EXPECT_EQ(world.tutorials->GetShown(), 0);
    EXPECT_FALSE(world.tutorials->IsKnownType(9));
    // Goes through every other type, so a stray value that marked the wrong entry as seen would be
    // caught.
    for (int32_t type = 1; type <= CTutorialManager::kTypeCount; ++type)
        if (type != 9)
        {
            ASSERT_TRUE(world.tutorials->IsKnownType(type)) << type;
        }
    world.tutorials->Show(9);
    EXPECT_EQ(world.tutorials->GetShown(), 0);

    world.tutorials->Clear(true);
    // Reuses the filled array, so the exact count also shows that saving does not add to what was
    // there.
    world.tutorials->SaveShownTutorials(saved);
    EXPECT_EQ(saved.GetCount(), CTutorialManager::kTypeCount) << "nothing pending: all seen";
}

// 1 takes the screen, so 2, 5, 3 wait in that order. Dropping window 6 removes both 2 and 3,
// although 5 stands between them.
TEST_F(TutorialManagerTest, AClosingWindowDropsTheQueuedOfItsWindow)
{
    STutorialBattle world(1, true);
    CTutorialSettingsKeeper::Set(true, true);
    world.tutorials->Reset();
    world.tutorials->Show(1);
    world.tutorials->Show(2); // window 6
    world.tutorials->Show(5); // window 8
    world.tutorials->Show(3); // window 6
    world.tutorials->RemoveQueuedOfWindow(6);
    EXPECT_EQ(world.Queue(), (std::vector<int32_t>{5}));
}

// Checks rows of the item table straight from the constructor, with no manager or battle. Type 40
// is past the last type and still gives a usable item: an empty name, window 0 and the same place
// and flags as 7, 24 and 39.
TEST_F(TutorialManagerTest, ItemRows)
{
    struct Case
    {
        int32_t type;
        const char16_t* name;
        int32_t windowId;
        int32_t x;
        int32_t y;
        int32_t anchorFlags;
        bool advanced;
    } cases[] = {
        {1, u"move_attack", 0, 961, 251, 12, false},
        {7, u"hold_position", 0, 1659, 805, 12, false},
        {16, u"companion_behaviour", 26, 269, 375, 33, true},
        {24, u"hp_mana_hotkeys", 0, 1659, 805, 12, false},
        {37, u"forge", 40, 960, 295, 34, true},
        {39, u"new_magic_item", 0, 1659, 805, 12, false},
        {40, u"", 0, 1659, 805, 12, false},
    };
    for (const Case& c : cases)
    {
        const CTutorialItem item(c.type);
        EXPECT_EQ(item.name, C2String(c.name)) << c.type;
        EXPECT_EQ(item.windowId, c.windowId) << c.type;
        EXPECT_EQ(item.point.x, c.x) << c.type;
        EXPECT_EQ(item.point.y, c.y) << c.type;
        EXPECT_EQ(item.anchorFlags, c.anchorFlags) << c.type;
        EXPECT_EQ(item.advanced, c.advanced) << c.type;
    }
}
} // namespace
