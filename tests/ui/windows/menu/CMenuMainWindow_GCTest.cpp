// The alternative main menu on the harness, with prepared saves in a
// temporary profile folder: the slot layout by the tuning constants, start
// and join held back until a slot is chosen, the double click that starts,
// Escape, and the introduction queued once.
#include "ui/windows/menu/CMenuMainWindow_GC.h"

#include "app/core/GameCorePost.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CSteamHolder.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIElement.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/windows/menu/CMenuMsgBoxWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Drives the alternative main menu with save files in a temporary HOME and checks what it loads
// into the profile, opens or queues. HOME is redirected before the options are created, so that
// the save folder lies in the temporary folder. The tests write saves, make the window and then
// send it messages; the profile's map path tells whether a save was loaded. Commands posted to the
// game core are collected in a global list for the test to run, while render commands from the
// options are deleted on arrival.
void DropGCMenuCommand(CCoreThreadInterchangeData* command) { delete command; }

// Global because the poster is a plain function without access to the fixture. The list owns its
// commands: whoever takes them out deletes them, and TearDown deletes the rest.
std::vector<CCoreThreadInterchangeData*> g_gcMenuPosted;
void GCMenuCollectPosted(CCoreThreadInterchangeData* command) { g_gcMenuPosted.push_back(command); }

// Empties the graphics queue at both ends, so that commands of one test do not reach the next, and
// destroys the singletons the test has used.
struct GCMenuGuard
{
    GCMenuGuard() { CGraphicsCoreThread::DiscardQueue(); }
    ~GCMenuGuard()
    {
        CSteamHolder::DestroyInstance();
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }
};

class GCMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        // getenv gives null when HOME is unset; m_oldHome then stays empty and TearDown removes
        // the variable again. The text is copied because setenv may invalidate the pointer.
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        setenv("HOME", m_folder.Root().c_str(), 1);
        C2Options::SetRenderCommandSink(&DropGCMenuCommand);
        // An instance left from earlier would keep its old folders; the next GetInstance builds a
        // new one under the changed HOME.
        DeleteOptionsInstance();
        m_harness = std::make_unique<UIHarness>();
        m_profile = new CCharacterProfile();
        CMainCore::GetInstance()->SetProfile(m_profile);
        C2Options* options = C2Options::GetInstance();
        // With the list emptied, the added profile gets index 0, the one selected below.
        options->Profiles.Clear();
        options->AddProfile(C2String(u"p0"), C2String(u"Player"));
        options->SelectedProfileIndex = 0;
        // Ends in the id of the selected profile, p0, so the menu and WriteSave work on the same
        // folder.
        m_saveFolder = options->GetSaveGameFolder(false) + u"p0\\";
    }
    void TearDown() override
    {
        // The harness and its windows go first, while the options and the main core they were
        // built over still exist.
        m_harness.reset();
        for (CCoreThreadInterchangeData* command : g_gcMenuPosted)
            delete command;
        // The list outlives the test, so its deleted pointers must not stay in it.
        g_gcMenuPosted.clear();
        SetGameCorePoster(nullptr);
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        if (m_oldHome)
            setenv("HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("HOME");
        // Tests overwrite constants with SetInt; registering them again brings back the defaults
        // for whatever runs next.
        C2ConstArray::RegisterGameConstants();
    }

    // A prepared save whose character stands on the map.
    void WriteSave(const char16_t* name, const char16_t* map)
    {
        CCharacterProfile source;
        auto* state = new C2GameStateData();
        state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
        state->characterName = name;
        state->currentMap = map;
        state->advanceLevel = 1;
        source.SetGameState(state);
        C2Archive archive;
        archive.RewindForStore();
        source.Serialize(archive);
        // The file is named after the character: E3 becomes E3.sav in the profile's folder, which
        // may not exist yet and is created before saving.
        const C2String path = m_saveFolder + name + u".sav";
        CreateDirectoryPath(path, true);
        // A failed ASSERT leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_TRUE(archive.SaveToFile(path, false, true));
    }

    // Call it after the saves and constants are prepared. The id 4 has to match the one in the
    // tests' MakeControlKey calls, and Enabled and Visible read the m_window set here.
    CMenuMainWindow_GC* MakeWindow()
    {
        m_window = new CMenuMainWindow_GC(&m_harness->UI(), 4);
        return m_window;
    }
    bool Enabled(uint32_t index) { return m_harness->Element(m_window, index)->IsEffectivelyEnabled(); }
    bool Visible(uint32_t index) { return m_harness->Element(m_window, index)->IsEffectivelyVisible(); }
    // Empty as long as no save has been loaded. Each character is cut to one byte, so this suits
    // plain ASCII map names only.
    std::string Map() const
    {
        const C2String path = m_profile->GetCurrentMapPath();
        std::string out;
        for (int32_t i = 0; i < path.GetLength(); ++i)
            out += static_cast<char>(path.GetAt(i));
        return out;
    }

    // Declared first and therefore destroyed last, after TearDown and after the other members are
    // gone.
    GCMenuGuard m_guard;
    TempFolder m_folder;
    std::optional<std::string> m_oldHome;
    std::unique_ptr<UIHarness> m_harness;
    CCharacterProfile* m_profile = nullptr;
    C2String m_saveFolder;
    CMenuMainWindow_GC* m_window = nullptr;
};
} // namespace

TEST_F(GCMenuTest, SlotLayoutFollowsTheConstants)
{
    struct Case
    {
        int32_t threeSlots;
        int32_t multiplayer;
        int32_t lefts[3];
        bool thirdShown;
    };
    // The slots are 600 apart and 492 wide. Two shown slots span 414 to 1506 and three span 114 to
    // 1806, so both rows are centred on 960. The hidden third slot still has its place, at 1614.
    const Case cases[] = {
        {0, 1, {414, 1014, 1614}, false},
        {1, 0, {114, 714, 1314}, true},
    };
    uint32_t id = 4;
    for (const Case& c : cases)
    {
        C2ConstArray::SetInt(ConstId::IS_3_PALYAS_BUILD, c.threeSlots);
        C2ConstArray::SetInt(ConstId::IS_MULTIPLAYER_ENABLED, c.multiplayer);
        // The constants are set before this line because the layout is checked right after
        // construction; each case therefore gets a new window with its own id.
        m_window = new CMenuMainWindow_GC(&m_harness->UI(), id++);
        for (uint32_t slot = 0; slot < 3; ++slot)
        {
            const C2Rect& rect = m_harness->Element(m_window, 1 + slot)->GetLayoutRect();
            EXPECT_EQ(rect.left, c.lefts[slot]) << slot;
            EXPECT_EQ(rect.right, c.lefts[slot] + 492) << slot;
            EXPECT_EQ(rect.top, 510);
        }
        EXPECT_EQ(Visible(3), c.thirdShown);
        EXPECT_EQ(Visible(CMenuMainWindow_GC::kJoin), c.multiplayer != 0);
        m_window->Hide();
    }
}

TEST_F(GCMenuTest, StartWaitsForASlotAndADoubleClickStarts)
{
    WriteSave(u"E3", u"Harbour");
    MakeWindow();
    // The buttons' enabled state is read only after a frame, here and after the click below.
    m_harness->Frame();
    EXPECT_FALSE(Enabled(CMenuMainWindow_GC::kStart));
    EXPECT_FALSE(Enabled(CMenuMainWindow_GC::kJoin));
    // Start without a slot does nothing.
    m_window->OnButton(MakeControlKey(4, CMenuMainWindow_GC::kStart), UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(Map(), "");

    // A single click only selects.
    m_harness->Send(m_window, 2, UIMSG_LEFT_CLICK);
    m_harness->Frame();
    // Elements count from 1 and saves from 0: the slot at element 2 is save 1.
    EXPECT_EQ(m_window->GetSelectedSave(), 1);
    EXPECT_TRUE(Enabled(CMenuMainWindow_GC::kStart));
    // Starts at a value neither check expects, so a query that writes nothing is noticed.
    uint64_t state = 99;
    m_harness->Get(m_window, 2, UIProp::GetState, nullptr, nullptr, 0, &state);
    EXPECT_EQ(state, 2u);
    m_harness->Get(m_window, 1, UIProp::GetState, nullptr, nullptr, 0, &state);
    EXPECT_EQ(state, 0u);
    EXPECT_EQ(Map(), "");

    m_harness->Send(m_window, 2, UIMSG_LEFT_DOUBLE_CLICK);
    EXPECT_EQ(Map(), "Harbour");
}

TEST_F(GCMenuTest, JoinLoadsTheSaveThenOpensTheGameList)
{
    // Set before the clicks, so that what Join posts is held back until the test runs it.
    SetGameCorePoster(&GCMenuCollectPosted);
    WriteSave(u"Teto", u"Roof");
    auto* gameList = new CTestWindow(&m_harness->UI(), 11);
    MakeWindow();
    m_harness->Send(m_window, 1, UIMSG_LEFT_CLICK);
    m_harness->Send(m_window, CMenuMainWindow_GC::kJoin, UIMSG_LEFT_CLICK);
    // The save is already loaded although no posted command has run yet; only opening the game
    // list waits for them.
    ASSERT_NE(m_profile->GetGameState(), nullptr);
    EXPECT_EQ(m_profile->GetGameState()->characterName, C2String(u"Teto"));
    std::vector<CCoreThreadInterchangeData*> posted;
    // The commands are moved out first: one that posts again while running then adds to the
    // emptied global list, not to the vector being walked.
    posted.swap(g_gcMenuPosted);
    for (CCoreThreadInterchangeData* command : posted)
    {
        command->Execute();
        delete command;
    }
    EXPECT_TRUE(gameList->IsVisible());

    // A prepared save that is missing leaves the menu as it was.
    gameList->Hide();
    // No file was written for the third slot, so Join can load nothing: it posts no command and
    // the menu stays open.
    m_harness->Send(m_window, 3, UIMSG_LEFT_CLICK);
    m_harness->Send(m_window, CMenuMainWindow_GC::kJoin, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(g_gcMenuPosted.empty());
    EXPECT_TRUE(m_window->IsVisible());
}

TEST_F(GCMenuTest, EscapeKeepsTheMenuAndTheIntroductionIsQueuedOnce)
{
    // Made before the menu's first frame, so that the introduction has a queue to go to.
    auto* queue = new CMenuMsgBoxWindow(&m_harness->UI(), 17);
    MakeWindow();
    m_harness->Frame();
    // The second frame proves that the same menu does not queue the introduction again.
    m_harness->Frame();
    ASSERT_EQ(queue->GetQueue().GetCount(), 1);
    EXPECT_EQ(queue->GetQueue()[0].kind, CMenuMsgBoxWindow::kKindAgreement);
    EXPECT_EQ(queue->GetQueue()[0].title, C2String(u"Menu.Introduction.Title"));
    EXPECT_EQ(queue->GetQueue()[0].text, C2String(u"Menu.Introduction.Desc"));

    // A second menu in the same run finds the flag taken.
    queue->Hide();
    m_window->Hide();
    // The flag outlives the window: this new menu, with its own id, adds nothing, and the count
    // stays at the one entry from before.
    new CMenuMainWindow_GC(&m_harness->UI(), 5);
    m_harness->Frame();
    EXPECT_EQ(queue->GetQueue().GetCount(), 1);

    EXPECT_TRUE(m_window->OnEscape());
    // -1 stands for no selected slot.
    EXPECT_EQ(m_window->GetSelectedSave(), -1);
}

TEST_F(GCMenuTest, TheGamepadLayoutStartsTheFocusedSlotByItsGlyphMessage)
{
    WriteSave(u"E3", u"Sewer");
    // Both settings must precede MakeWindow, since the kind of the start button is already fixed
    // when the window has been made.
    C2ConstArray::SetInt(ConstId::CONTROLLER_ENABLED, 1);
    m_harness->ForceGamepad(true);
    MakeWindow();
    EXPECT_NE(dynamic_cast<C2UI_XBOXButton*>(m_harness->Element(m_window, CMenuMainWindow_GC::kStart)), nullptr);
    // Without a focused slot the glyph does nothing.
    m_window->OnButton(MakeControlKey(4, CMenuMainWindow_GC::kStart), static_cast<EUIMsgType>(187), 0.0f, nullptr, 0);
    EXPECT_EQ(Map(), "");
    // The same message is sent before and after; only the focus differs. Element 2 is the slot of
    // E3, so its map is loaded without any click having selected it.
    m_window->SetFocusElement(m_harness->Element(m_window, 2));
    m_window->OnButton(MakeControlKey(4, CMenuMainWindow_GC::kStart), static_cast<EUIMsgType>(187), 0.0f, nullptr, 0);
    EXPECT_EQ(Map(), "Sewer");
}
