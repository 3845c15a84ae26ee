// The party portraits: the rows of the other players, the command popup by
// host and Steam, the companion's sweep while away or dead, the level-up ring
// and peer texts shown literally.
#include "foundation/GetText.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "net/CSteamHolder.h"
#include "tests/ui/windows/mouse/CompanionTestWorld.h"
#include "ui/C2UIImage.h"
#include "ui/windows/battle/CBattleUpperLeftWindow.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
using Window = CBattleUpperLeftWindow;

// Runs the portraits window, id 7, and the companion window, id 26, over one companion test world.
// Tests edit users, companion or Steam state directly and then call Frame, since the window picks
// such edits up in its Update.
class PortraitsWindow : public ::testing::Test
{
protected:
    PortraitsWindow()
    {
        window = new CBattleUpperLeftWindow(w.battle.UseUI(), 7);
        companionWindow = new CBattleCompanionWindow_Win(w.battle.UseUI(), 26);
    }
    // The Steam flag sits in a singleton that outlives the fixture, so it is switched off here to
    // keep one test's setting from reaching the next.
    ~PortraitsWindow() override { CSteamHolder::GetInstance()->SetSteamRunningForTest(false); }

    // The id serves both as map key and as the record's own field, and both must agree. The
    // returned reference lets a test fill in further fields, such as hero or platform id.
    SUser& AddUser(uint32_t id, const char16_t* name)
    {
        SUser& user = w.battle.Control()->GetUsers()[id];
        user.m_UserId = id;
        user.m_Name = C2String(name);
        return user;
    }
    void Frame() { window->Update(16.0f, nullptr, nullptr); }
    void RightClick(int32_t row)
    {
        // The key joins window id 7 with the control's id; rows count from 0, so row 2 is the
        // third avatar.
        window->OnPortraitRightClicked(MakeControlKey(7, Window::kFirstAvatar + static_cast<uint32_t>(row)),
                                       UIMSG_RIGHT_CLICK, 0, nullptr, 0);
    }
    float Sweep()
    {
        auto* sweep = dynamic_cast<UI_AlphaAnimatedImage*>(window->ElementAt(Window::kSweep));
        // Returns -1 if the element is absent or of another type. No case expects that value, so
        // the comparison fails instead of a null pointer being used.
        return sweep != nullptr ? sweep->GetMaskStart() : -1.0f;
    }
    C2Rect PopupRect() { return window->ElementAt(Window::kPopup)->GetLayoutRect(); }

    CCompanionTestWorld w;
    CBattleUpperLeftWindow* window = nullptr;
    CBattleCompanionWindow_Win* companionWindow = nullptr;
};
} // namespace

TEST_F(PortraitsWindow, FourLowestUserIdsAreListedAndThePopupFollowsTheRow)
{
    // Added out of order on purpose: the rows must come out sorted by id. All five users are
    // listed, but the four rows checked hold 2, 3, 5 and 7, with 9 left in fifth place.
    for (uint32_t id : {9u, 3u, 7u, 2u, 5u})
        AddUser(id, u"peer");
    CSteamHolder::GetInstance()->SetSteamRunningForTest(true);
    Frame();
    ASSERT_EQ(window->GetListedUsers().GetCount(), 5);
    const uint32_t expected[] = {2, 3, 5, 7};
    for (int32_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ(window->GetListedUsers()[k], expected[k]);
        EXPECT_TRUE(CCompanionTestWorld::Shown(window, Window::kFirstAvatar + static_cast<uint32_t>(k)));
    }
    RightClick(2);
    EXPECT_EQ(window->GetSelectedUser(), 5u);
    // The popup moves down 100 for each row from a start of 166, so row 2 puts its top at 366.
    EXPECT_EQ(PopupRect().top, 100 * 2 + 166);
}

TEST_F(PortraitsWindow, CommandsFollowHostAndSteam)
{
    struct SCase
    {
        const char* name;
        bool host, steam;
        int32_t commands;
        int32_t height;
    };
    // Hosting cannot be undone here: the host comes last.
    const SCase cases[] = {
        {"neither", false, false, 0, 0},
        {"Steam, not host", false, true, 1, 30},
        {"host with Steam", true, true, 3, 70},
    };
    AddUser(4, u"peer");
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.host)
            w.battle.Control()->CreateServerControl();
        CSteamHolder::GetInstance()->SetSteamRunningForTest(c.steam);
        Frame();
        RightClick(0);
        EXPECT_EQ(window->GetPlayerCommands().GetCount(), c.commands);
        EXPECT_EQ(CCompanionTestWorld::Shown(window, Window::kPopup), c.commands > 0);
        if (c.commands > 0)
        {
            EXPECT_EQ(PopupRect().bottom - PopupRect().top, c.height);
        }
        // A left click on the portrait closes the popup, which also lets the next case start with
        // it closed.
        window->OnPortraitClicked(MakeControlKey(7, Window::kFirstAvatar), UIMSG_LEFT_CLICK, 0, nullptr, 0);
        EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kPopup));
    }
}

TEST_F(PortraitsWindow, ASelectedUserWhoLeavesClosesThePopupAndGetsNothing)
{
    AddUser(4, u"peer");
    // Hosting gives the popup commands while Steam is off; with neither, the popup would not open
    // and there would be nothing to close.
    w.battle.Control()->CreateServerControl();
    Frame();
    RightClick(0);
    ASSERT_EQ(window->GetSelectedUser(), 4u);
    // Gone before the click: the command finds nobody and only closes the popup.
    w.battle.Control()->GetUsers().Erase(4);
    // No Frame runs between the erase and this click, so the window still has user 4 selected when
    // the command arrives.
    window->OnPlayerCommandClicked(MakeControlKey(7, Window::kFirstCommand), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    EXPECT_EQ(window->GetSelectedUser(), 0u);
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kPopup));

    // The second way to lose the user: no command is clicked, and the next Frame has to notice by
    // itself that the selected id is gone.
    AddUser(4, u"peer");
    Frame();
    RightClick(0);
    w.battle.Control()->GetUsers().Erase(4);
    Frame();
    EXPECT_EQ(window->GetSelectedUser(), 0u);
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kPopup));
}

TEST_F(PortraitsWindow, SweepWhileAwayOrDead)
{
    struct SCase
    {
        const char* name;
        int32_t errandStart;
        int32_t clock;
        float respawn;
        float sweep;
    };
    // The sweep is elapsed time over 60 s: 25000 - 10000 = 15000 ms gives 0.25, and 45 s left to
    // respawn means 15 s passed, again 0.25. In the last case the elapsed time would be -5000 ms,
    // which must show as 0 and not as a negative sweep, with the companion still away.
    const SCase cases[] = {
        {"15 s into a 60 s errand", 10000, 25000, 0.0f, 0.25f},
        {"dead, 45 s left", 0, 25000, 45.0f, 0.25f},
        {"a clock behind the errand's start", 30000, 25000, 0.0f, 0.0f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Errand start, respawn timer and clock are all set in each case, so nothing carries over
        // from the one before.
        w.companion->m_ErrandStartTime = c.errandStart;
        w.companion->SetRespawnTimer(c.respawn);
        w.battle.Battle()->SetGameTimeMs(c.clock);
        Frame();
        EXPECT_TRUE(CCompanionTestWorld::Shown(window, Window::kSweep));
        EXPECT_FLOAT_EQ(Sweep(), c.sweep);
        EXPECT_FALSE(CCompanionTestWorld::Enabled(window, Window::kFirstForm));
        EXPECT_FLOAT_EQ(window->ElementAt(Window::kPortrait)->GetAlpha(), 0.5f);
    }
    // A start time of 0 means no errand and a timer of 0 means alive; both must be cleared for the
    // sweep to go and the form buttons to work again.
    w.companion->m_ErrandStartTime = 0;
    w.companion->SetRespawnTimer(0.0f);
    Frame();
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kSweep));
    EXPECT_TRUE(CCompanionTestWorld::Enabled(window, Window::kFirstForm));
}

TEST_F(PortraitsWindow, LevelUpRingUntilTheCompanionWindowIsShown)
{
    // The event carries the companion's id, and the ring is looked for after the next Frame.
    CEventHandler::RaiseEvent(static_cast<E2Event>(17), w.companion->id);
    Frame();
    EXPECT_TRUE(CCompanionTestWorld::Shown(window, Window::kRing));
    // The portrait opens the companion window; its showing clears the notice.
    window->OnPortraitClicked(MakeControlKey(7, Window::kPortrait), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    EXPECT_TRUE(companionWindow->IsVisible());
    // Raised by hand with the companion window's id, 26, so the check does not depend on that
    // window sending the event itself.
    CEventHandler::RaiseEvent(static_cast<E2Event>(52), 26);
    Frame();
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kRing));
}

TEST_F(PortraitsWindow, FormButtonsSwitchTheCompanion)
{
    // The second button, index 1, selects behaviour 2: button indexes and behaviour values are one
    // apart.
    window->OnFormClicked(MakeControlKey(7, Window::kFirstForm + 1), UIMSG_LEFT_CLICK, 0, nullptr, 0);
    EXPECT_EQ(w.companion->GetBehaviour(), 2);
    Frame();
    uint64_t state = 0;
    // Read after a Frame, so that the button state reflects the behaviour just set on the
    // companion.
    window->ElementAt(Window::kFirstForm + 1)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &state);
    EXPECT_EQ(state, 2u);
}

// Needs no fixture, because the tooltip is built by a static function from the player info alone.
TEST(PortraitTooltips, PeerTextsStayLiteral)
{
    CBattleUpperLeftWindow::SPlayerInfo info;
    info.name = C2String(u"[c=FFFF0000]x%d");
    info.health = -1;
    info.maxHealth = -1;
    // A map name with path characters must add no map line at all, which is why even the line's
    // label key is searched for below.
    info.mapName = C2String(u"..\\x");
    const C2String text = CBattleUpperLeftWindow::BuildPlayerTooltip(info);
    const std::u16string units(UnitsOf(text), static_cast<size_t>(text.GetLength()));
    EXPECT_EQ(units.find(u"[c=FFFF0000]"), std::u16string::npos); // the '[' cannot open markup
    EXPECT_NE(units.find(u"x%d"), std::u16string::npos);           // and '%' is no format
    EXPECT_EQ(units.find(u"menu.main.character.map"), std::u16string::npos);
    // A plain name is placed inside a text key, so "Millbrook_2" must appear as part of
    // "Battle.GUI.map.Millbrook_2.name".
    info.mapName = C2String(u"Millbrook_2");
    const C2String withMap = CBattleUpperLeftWindow::BuildPlayerTooltip(info);
    const std::u16string mapUnits(UnitsOf(withMap), static_cast<size_t>(withMap.GetLength()));
    EXPECT_NE(mapUnits.find(u"Battle.GUI.map.Millbrook_2.name"), std::u16string::npos);
}

// The player's way through the windows, by their elements' own messages: the
// portrait opens the companion window, an item is equipped by drag, the form
// button switches to ranged, a companion skill is learned and taken back.
TEST_F(PortraitsWindow, ThePlayersWayThroughTheCompanionWindows)
{
    // One point is just what the single learn click spends: the count goes to 0 and returns to 1
    // when the skill is taken back.
    w.companion->m_SkillPoints = 1;
    w.companion->m_Level = 10;
    CCompanionTestWorld::Click(window, Window::kPortrait);
    ASSERT_TRUE(companionWindow->IsVisible());

    CArtifact* ring = w.HeroItem(u"Ring", 12);
    auto* heroInventory = new CBattleInventoryWindow_Win(w.battle.UseUI(), 19);
    // The drag is not played with the mouse: its source window, source key and item are filled in
    // here and handed to the drop handler of the target frame.
    SDragDropInfo info;
    info.sourceWindow = heroInventory;
    info.sourceKey = MakeControlKey(19, 152);
    info.object = ring;
    // Frame index and equipment slot are different numbers: the frame at index 4 equips into slot
    // 10.
    C2UIElement* frame = companionWindow->ElementAt(CBattleCompanionWindow_Win::kFirstSlotFrame + 4);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(frame->GetDragDrop(), nullptr);
    EXPECT_TRUE(frame->GetDragDrop()->Invoke(MakeControlKey(26, CBattleCompanionWindow_Win::kFirstSlotFrame + 4),
                                             UIMSG_DRAG_DROP, info));
    EXPECT_EQ(w.companion->GetEquippedItem(10, false), ring);

    CCompanionTestWorld::Click(window, Window::kFirstForm + 1);
    EXPECT_EQ(w.companion->GetBehaviour(), 2);

    CCompanionTestWorld::Click(companionWindow, CBattleCompanionWindow_Win::kFirstTab + 2);
    ASSERT_EQ(companionWindow->GetTab(), 2);
    // The plus and minus buttons are clicked with a hovered skill set, so it is set before each of
    // the two clicks.
    companionWindow->SetHoveredSkill(CCompanionTestWorld::Pet(0));
    CCompanionTestWorld::Click(companionWindow, CBattleCompanionWindow_Win::kFirstSkillPlus);
    EXPECT_TRUE(w.Spell(0)->learned);
    EXPECT_EQ(w.companion->GetSkillPoints(), 0);
    companionWindow->SetHoveredSkill(CCompanionTestWorld::Pet(0));
    CCompanionTestWorld::Click(companionWindow, CBattleCompanionWindow_Win::kFirstSkillMinus);
    EXPECT_EQ(w.companion->GetSkillPoints(), 1);
    // Both sides of the undo are checked: the point is back on the companion, and the window no
    // longer counts the skill as learned in it.
    EXPECT_EQ(companionWindow->GetLearnedInWindow(CCompanionTestWorld::Pet(0)), 0);
}

TEST_F(PortraitsWindow, AFrameOfUnchangedValuesBuildsNoTextAndAChangeShows)
{
    CHero* peer = w.battle.AddHero(w.battle.AddPlayer(), D3DXVECTOR3(300.0f, 300.0f, 0.0f));
    // Linking the user to a hero on the map lets the row's tooltip show that hero's level.
    AddUser(4, u"peer").m_HeroId = static_cast<int32_t>(peer->id);
    // The starting levels 3 and 4 differ from the 7 and 9 set later, so those cases are real
    // changes.
    w.companion->m_Level = 3;
    peer->SetLevel(4);
    Frame();
    const int32_t first = window->GetTextBuilds();
    EXPECT_EQ(first, 2); // the companion's tooltip and the peer's row
    Frame();
    EXPECT_EQ(window->GetTextBuilds(), first);

    struct SCase
    {
        const char* name;
        std::function<void()> change;
        uint32_t control;
        bool tooltip;
        const char16_t* shows;
    };
    // The changes pile up, since nothing is undone between cases. The peer's hero is taken away
    // only after its level case, because the tooltip then reads as unavailable.
    const SCase cases[] = {
        {"companion level", [&] { w.companion->m_Level = 7; }, Window::kPortrait, true, u"common.Labels.Level: 7"},
        {"peer level", [&] { peer->SetLevel(9); }, Window::kFirstAvatar, true, u"common.Labels.Level: 9"},
        {"peer name", [&] { w.battle.Control()->GetUsers()[4].m_Name = C2String(u"renamed"); }, Window::kFirstName,
         false, u"renamed"},
        {"peer leaves the map", [&] { w.battle.Control()->GetUsers()[4].m_HeroId = 0; }, Window::kFirstAvatar, true,
         u"Battle.GUI.UpperLeftWindow.Unavailable.popup"},
        {"companion sent away", [&] { w.companion->m_ErrandStartTime = 1000; }, Window::kPortrait, true,
         u"Battle.GUI.UpperLeftWindow.OnErrand.popup"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int32_t before = window->GetTextBuilds();
        c.change();
        Frame();
        // One build for each change: a change to the peer must not rebuild the companion's text,
        // nor the other way round.
        EXPECT_EQ(window->GetTextBuilds(), before + 1);
        const std::u16string text =
            c.tooltip ? CCompanionTestWorld::TooltipOf(window, c.control) : CCompanionTestWorld::TextOf(window, c.control);
        EXPECT_NE(text.find(c.shows), std::u16string::npos);
        // A second Frame shows that the new value was remembered; if it were not, the text would
        // be built again on every frame.
        Frame();
        EXPECT_EQ(window->GetTextBuilds(), before + 1);
    }
    // New texts build every tooltip again.
    const int32_t before = window->GetTextBuilds();
    NoteTextsChanged();
    Frame();
    // Two builds, the companion's tooltip and the peer's row, as in the very first frame, although
    // none of their values changed.
    EXPECT_EQ(window->GetTextBuilds(), before + 2);
}

TEST_F(PortraitsWindow, ALobbyRecordListsNoRowsAndClosesThePopup)
{
    AddUser(4, u"peer");
    w.battle.Control()->CreateServerControl();
    Frame();
    RightClick(0);
    ASSERT_TRUE(CCompanionTestWorld::Shown(window, Window::kPopup));
    // Swapped in while the popup is open, so the next Frame has to drop rows, popup and selection
    // together.
    w.battle.Control()->ReplaceGameModeInfo(new CClientGameModeInfo());
    Frame();
    // User 4 is still in the user map here; the list is empty because of the game mode record
    // alone.
    EXPECT_EQ(window->GetListedUsers().GetCount(), 0);
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kFirstAvatar));
    EXPECT_FALSE(CCompanionTestWorld::Shown(window, Window::kPopup));
    EXPECT_EQ(window->GetSelectedUser(), 0u);
    // Removing the record brings the row back without the user being added again.
    w.battle.Control()->ReplaceGameModeInfo(nullptr);
    Frame();
    EXPECT_EQ(window->GetListedUsers().GetCount(), 1);
}

TEST_F(PortraitsWindow, AnAvatarIsLoadedOnlyWhenTheRowsUserChanges)
{
    AddUser(4, u"peer").m_PlatformId = 77;
    AddUser(6, u"other").m_PlatformId = 0;
    CSteamHolder::GetInstance()->SetSteamRunningForTest(true);
    Frame();
    EXPECT_EQ(window->GetAvatarLoads(), 1); // the user without a platform id keeps the default picture
    struct SCase
    {
        const char* name;
        std::function<void()> change;
        int32_t loads;
    };
    // Loads are counted per case, and the changes pile up. User 6 has platform id 0 and never adds
    // one, so the restarted service loads just user 4's picture. In the last case user 2 takes the
    // first row and user 4 moves to the second, which makes two loads.
    const SCase cases[] = {
        {"unchanged frame", [] {}, 0},
        {"another user in the row", [&] { w.battle.Control()->GetUsers()[4].m_PlatformId = 78; }, 1},
        {"the service stops", [] { CSteamHolder::GetInstance()->SetSteamRunningForTest(false); }, 0},
        {"the service runs again", [] { CSteamHolder::GetInstance()->SetSteamRunningForTest(true); }, 1},
        {"a user before it shifts the rows", [&] { AddUser(2, u"first").m_PlatformId = 90; }, 2},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The counter keeps running over the whole test, so each case compares against its value
        // just before the change.
        const int32_t before = window->GetAvatarLoads();
        c.change();
        Frame();
        EXPECT_EQ(window->GetAvatarLoads(), before + c.loads);
        Frame();
        EXPECT_EQ(window->GetAvatarLoads(), before + c.loads) << "a repeated frame loads none";
    }
}

// The service had no picture for the user yet (here it never has one): the
// row keeps asking, a while apart, instead of keeping the blank for good.
TEST_F(PortraitsWindow, AnAvatarTheServiceHasNotGivenYetIsAskedForAgainAWhileLater)
{
    // A platform id other than 0 is needed, since a user without one is not asked for at all.
    AddUser(4, u"peer").m_PlatformId = 77;
    CSteamHolder::GetInstance()->SetSteamRunningForTest(true);
    Frame();
    ASSERT_EQ(window->GetAvatarLoads(), 1);
    // Runs one frame fewer than the retry interval. With an interval of 3, two frames would pass
    // quietly and the third, run after the check, would ask again.
    for (int32_t frame = 1; frame < CBattleUpperLeftWindow::kAvatarRetryFrames; ++frame)
        Frame();
    EXPECT_EQ(window->GetAvatarLoads(), 1) << "not every frame";
    Frame();
    EXPECT_EQ(window->GetAvatarLoads(), 2);
}

TEST_F(PortraitsWindow, AnUnnamedCompanionShowsItsKindsNameAndAGivenNameStands)
{
    // The companion must start without a name, or the first half would not test the fallback to
    // its kind.
    ASSERT_EQ(w.companion->GetName().GetLength(), 0);
    Frame();
    const C2String kind = w.companion->GetNameKey();
    const std::u16string unnamed = CCompanionTestWorld::TooltipOf(window, Window::kPortrait);
    // A backward search limited to position 0 yields 0 only if the tooltip begins with the name.
    // The " (" after it makes sure the name ends there and is not the start of a longer one.
    EXPECT_EQ(unnamed.rfind(std::u16string(GetText(kind.GetBuffer())) + u" (", 0), 0u) << "the kind's name leads";

    // Once set, the given name must replace the kind's name at the head of the tooltip after one
    // Frame.
    w.companion->SetName(C2String(u"Rusty"));
    Frame();
    EXPECT_EQ(CCompanionTestWorld::TooltipOf(window, Window::kPortrait).rfind(u"Rusty (", 0), 0u);
}
