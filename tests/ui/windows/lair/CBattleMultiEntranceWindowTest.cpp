// The lair map: which destinations get a button and where, the picture paths
// a destination may name, the click that travels and the ways it closes.
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/ui/windows/lair/LairWindowSounds.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/interactions/CInteraction_MultiEntrance.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sets up a local player with a hero and drives the lair map from the world's side: a test builds
// a CInteraction_MultiEntrance from a parameter string and lets the hero interact with it. The
// string lists destinations separated by commas, each a map name with an optional entry after a
// semicolon. One destination asks for the travel directly, several open the window, and a click on
// a button then asks for it. The request is read from the control as a pending map change, so no
// map is loaded. It stays there when the window is opened and closed again.
class LairMap : public ::testing::Test
{
protected:
    LairMap()
    {
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        profile->SetCurrentMapPath(C2String(u"terep_lair"));
        battle.Core()->SetProfile(profile);
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // Kept because the requested travel is recorded in this control, where Pending reads it.
        control = battle.PlayAsLocalUser(hero);
        C2UI* ui = battle.UseUI();
        window = new CBattleMultiEntranceWindow(ui, 44);
        // The interaction is given just its parameter and the hero, so it can reach the window
        // only once the battle knows it.
        battle.Battle()->AddWindow(window);
    }

    C2UIElement* Button(int32_t i) { return window->ElementAt(CBattleMultiEntranceWindow::kFirstButton + i); }
    // A mark shares its number with the button of the same destination.
    C2UIElement* Mark(int32_t i) { return window->ElementAt(CBattleMultiEntranceWindow::kFirstQuestMark + i); }
    const CClientGameControl::SMapChange* Pending() const { return control->GetPendingMapChange(); }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CBattleMultiEntranceWindow* window = nullptr; // the interface owns it
};
} // namespace

TEST_F(LairMap, OnlyTheAreasOfThePictureGetButtons)
{
    struct Case
    {
        const char16_t* destination;
        bool button;
        C2Point at;
        const char16_t* idle;
    };
    // Map names match whatever their case, and the picture path keeps the destination's own
    // spelling. The entry after the semicolon plays no part in either. A name that contains a path
    // separator or is empty gets no button, so a parameter cannot lead the picture path into
    // another folder.
    const Case cases[] = {
        {u"TEREP_BELVAROS;wp", true, {110, 280}, u"UI\\LairMap\\TEREP_BELVAROS_idle.tga"},
        {u"terep_gyarnegyed", true, {730, 100}, u"UI\\LairMap\\terep_gyarnegyed_idle.tga"},
        {u"..\\terep_belvaros", false, {}, nullptr},
        {u"terep_belvaros\\x", false, {}, nullptr},
        {u"Terep_Viztisztito_3_Ejjel;gate", true, {340, 650}, u"UI\\LairMap\\Terep_Viztisztito_3_Ejjel_idle.tga"},
        {u";terep_belvaros", false, {}, nullptr},
    };
    C2String parameter;
    for (const Case& c : cases)
    {
        // The comma goes between destinations, not before the first; a leading one would add an
        // empty destination and shift the numbers.
        if (parameter.GetLength() > 0)
            parameter += u",";
        parameter += c.destination;
    }
    CInteraction_MultiEntrance entrance(parameter);
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(Pending(), nullptr) << "several destinations are offered, not entered";
    // A refused destination keeps its number and leaves its button hidden. The later ones do not
    // move up, so the fifth row is still button 4.
    for (int32_t i = 0; i < 6; ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(Button(i)->IsVisible(), c.button) << i;
        EXPECT_FALSE(Mark(i)->IsVisible()) << "no markers";
        if (!c.button)
            continue;
        EXPECT_EQ(Button(i)->GetLayoutRect().left, c.at.x) << i;
        EXPECT_EQ(Button(i)->GetLayoutRect().top, c.at.y) << i;
        // The button holds the hash of the picture's path as its texture id, so the expected path
        // is hashed the same way.
        EXPECT_EQ(Button(i)->GetTextureId(), static_cast<int32_t>(HashName(c.idle))) << i;
    }
    for (int32_t i = 6; i < CBattleMultiEntranceWindow::kButtonCount; ++i)
        EXPECT_FALSE(Button(i)->IsVisible()) << i;
}

TEST_F(LairMap, ElevenDestinationsGiveTenButtons)
{
    C2String parameter(u"terep_belvaros;a");
    // One destination before the loop and ten from it make eleven. The ten are identical and are
    // not merged.
    for (int32_t i = 1; i < 11; ++i)
        parameter += u",terep_gyarnegyed;b";
    CInteraction_MultiEntrance entrance(parameter);
    entrance.Interact(hero);
    // All eleven stay in the list; the limit applies to the buttons, so the last destination has
    // none.
    EXPECT_EQ(window->GetDestinations().GetCount(), 11);
    for (int32_t i = 0; i < CBattleMultiEntranceWindow::kButtonCount; ++i)
        EXPECT_TRUE(Button(i)->IsVisible()) << i;
}

TEST_F(LairMap, AClickTravelsAndCloses)
{
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north,terep_gyarnegyed"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    // The second destination has no semicolon, so its entry is expected to be empty.
    Button(1)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_gyarnegyed"));
    EXPECT_EQ(Pending()->m_Entry, C2String());

    // Escape and the close button close it without travel.
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    entrance.Interact(hero);
    window->ElementAt(CBattleMultiEntranceWindow::kClose)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
    // Still the map of the first click, so neither way of closing asked for a travel or dropped
    // the one already pending.
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_gyarnegyed"));
}

TEST_F(LairMap, OneDestinationTravelsWithoutTheWindow)
{
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north"));
    entrance.Interact(hero);
    EXPECT_FALSE(window->IsVisible());
    // With a single destination the interaction makes the request itself. The text splits at the
    // semicolon into map and entry.
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_belvaros"));
    EXPECT_EQ(Pending()->m_Entry, C2String(u"north"));
}

TEST_F(LairMap, OpeningAndClosingSoundFourAndAClickSoundsOneBeforeTheTravel)
{
    // Created before the interaction, so that the opening sound is recorded too.
    CLairWindowSounds sounds;
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north,terep_gyarnegyed"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
    Button(0)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // TakePlays hands over the sounds since the last call, so the opening 4 is not in this list.
    // The order matters: 1 for the click, then 4 for the closing.
    EXPECT_EQ(sounds.TakePlays(), (std::vector<int32_t>{1, 4})) << "the click, then the closing";
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_belvaros"));
    entrance.Interact(hero);
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
    EXPECT_TRUE(window->OnEscape());
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
}
