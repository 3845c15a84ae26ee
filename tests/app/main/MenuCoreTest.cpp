// The menu core: the logo videos of the first visit, the scene's load, the
// fades of a change of the shown character, the camera path of the scene and
// the menu's input while the scene has no navigation net.
#include "app/core/C2Mouse.h"
#include "app/core/CoreCommandTypes.h"
#include "app/core/InputCommands.h"
#include "app/core/MainWindowState.h"
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "audio/AudioCommands.h"
#include "audio/AudioReplies.h"
#include "audio/CAudioSystemHandler.h"
#include "cameras/CCameraManager.h"
#include "cameras/CCameraScripted.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/RenderCoreCommands.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/support/UIHarness.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "ui/C2Window.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace menucoretest
{
using maincoretest::DataFolderFixture;

// One list for the whole process: RecordAudio fills it and the tests read it. It outlives each
// test, so SetUp clears it, and the first test clears it again between its two visits.
std::vector<C2String>& Music()
{
    static std::vector<C2String> names;
    return names;
}

// Takes the audio system's place as the receiver of posted commands, and with that their
// ownership: each one is deleted here, whatever its type, and only the creation of a music leaves
// a trace, its file name.
void RecordAudio(CCoreThreadInterchangeData* command)
{
    if (auto* create = dynamic_cast<CCTID_AS_CreateMusic*>(command))
        Music().push_back(create->GetFileName());
    delete command;
}

// The handler made in CreateWindows keeps a plain pointer to the counter. The tests hold theirs on
// the stack, so they call the menu's Release before the counter goes out of scope.
struct ClickCounter
{
    int clicks = 0;
    void Post(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { ++clicks; }
};

// Steps its own frame time and can give its UI a plain window with one
// clickable element instead of the menu windows.
class CMenuTestCore : public CGLMenuCore
{
public:
    // Milliseconds that one RunFrame advances the menu. A fixed step keeps the fades exact: at
    // 100, a 500 ms fade takes five frames.
    float frameMs = 100.0f;
    ClickCounter* counter = nullptr;

    float ReadFrameTime() const override { return frameMs; }
    void CreateWindows() override
    {
        // The tests that want the plain window set the counter before they call CreateUI; with no
        // counter the real menu windows are made.
        if (counter == nullptr)
        {
            CGLMenuCore::CreateWindows();
            return;
        }
        auto* window = new CTestWindow(m_UI, 4);
        window->Show(false);
        auto* element = new C2UIDummy();
        window->AddElement(element, 1);
        // The click test holds the mouse at (50, 50), inside this rectangle.
        element->SetScreenRect(C2Rect(0, 0, 100, 100));
        element->SetMessageHandler(UIMSG_LEFT_CLICK, new C2FuncPostHFSpec<ClickCounter>(counter, &ClickCounter::Post));
        AddWindow(window);
    }
    // What the graphics thread's two answers leave.
    void FinishLoading()
    {
        // Both answers are needed before a frame can find the scene ready. Whatever they post is
        // dropped, so that a later look at the queue shows only what the frames themselves posted.
        OnLevelPropertiesLoaded();
        OnFinishedLoad();
        CGraphicsCoreThread::DiscardQueue();
    }
    void SetFadeTime(float ms) { m_FadeTime = ms; }
};

// Posted render commands of one type, oldest first; the commands are deleted.
std::vector<C2String> TakeVideoPaths()
{
    // Taking the queue empties it and hands over its commands, so a second call reports only the
    // videos posted since the first. Commands of other types are lost too: a test that also wants
    // to count those has to look at the queue another way.
    std::vector<C2String> paths;
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        if (auto* video = dynamic_cast<CCTID_RC_PlayVideo*>(command))
        {
            C2String path;
            uint8_t mode = 0;
            C2Rect rect;
            bool flag = false;
            video->GetData(path, mode, rect, flag);
            paths.push_back(path);
        }
        delete command;
    }
    return paths;
}

bool EndsWith(const C2String& text, const char16_t* tail)
{
    // Only the tail is compared, so the folder in front of it doesn't matter. The length is tested
    // first, so that Right is never asked for more characters than the text has.
    const C2String end(tail);
    return text.GetLength() >= end.GetLength() && text.Right(end.GetLength()).Equals(end);
}

class MenuCore : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        // The order matters: the home variable and the audio poster are in place before the main
        // core is made, so that its creation already works with the temporary folder and the
        // recorder. What it posts to the graphics queue meanwhile is dropped, and each test starts
        // with an empty queue.
        DataFolderFixture::SetUp();
        m_homeVariable.PointAt(m_documents.Root());
        CAudioSystemHandler::SetPoster(&RecordAudio);
        Music().clear();
        m_core = CMainCore::GetInstance(true);
        CGraphicsCoreThread::DiscardQueue();
    }
    void TearDown() override
    {
        // The constants belong to the process, not to the fixture. Tests here set this one to 1,
        // and the next test must find it at 0 again.
        C2ConstArray::SetInt(ConstId::NO_FANCY_FOMENU, 0);
        // The menu goes before the main core it works with. The audio poster is taken away only
        // after both, so a command posted during their destruction still reaches RecordAudio and
        // is deleted there. After a test has released the pointer this line does nothing.
        m_menu.reset();
        CGraphicsCoreThread::DiscardQueue();
        CMainCore::DestroyInstance();
        CAudioSystemHandler::SetPoster(nullptr);
        m_homeVariable.Restore();
        DataFolderFixture::TearDown();
    }

    CMainCore* m_core = nullptr;
    // Made together with the fixture, so before SetUp creates the main core; the constructor can't
    // count on the core being there.
    std::unique_ptr<CMenuTestCore> m_menu = std::make_unique<CMenuTestCore>();
    TempFolder m_documents;

private:
    ScopedHome m_homeVariable;
};

TEST_F(MenuCore, TheFirstVisitPlaysTheFiveLogosInOrderThenTheThemeAndALaterVisitOnlyTheTheme)
{
    C2ConstArray::SetInt(ConstId::NO_FANCY_FOMENU, 1);
    m_menu->Initialize();
    m_menu->Load();
    // Load has started the first logo. Each call reports one end: the first four start the next
    // logo, the fifth starts the theme.
    for (int32_t i = 0; i < CGLMenuCore::kIntroVideoCount; ++i)
        m_menu->PlayIntroVideos(true); // each video's end
    const std::vector<C2String> videos = TakeVideoPaths();
    const char16_t* names[] = {u"brastil_logo", u"distributor_logo1", u"distributor_logo2", u"distributor_logo3",
                               u"ZK_Logo"};
    ASSERT_EQ(videos.size(), 5u);
    // Each logo brings its sound as a music of the same base name, so five logos and the theme
    // make six entries.
    ASSERT_EQ(Music().size(), 6u);
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(EndsWith(videos[i], (C2String(u"Videos\\ENG\\") + names[i] + u".wmv").GetBuffer())) << i;
        EXPECT_TRUE(EndsWith(Music()[i], (C2String(u"Videos\\ENG\\") + names[i] + u".ogg").GetBuffer())) << i;
    }
    EXPECT_TRUE(EndsWith(Music()[5], u"Sounds\\Music\\ZK Main Theme 04 slow.ogg"));
    EXPECT_TRUE(m_core->IsForegroundVideoPlaying());

    // The next visit: no video, the theme at once.
    m_menu->Unload();
    Music().clear();
    m_menu->Load();
    EXPECT_TRUE(TakeVideoPaths().empty());
    ASSERT_EQ(Music().size(), 1u);
    EXPECT_TRUE(EndsWith(Music()[0], u"Sounds\\Music\\ZK Main Theme 04 slow.ogg"));
    EXPECT_FALSE(m_core->IsForegroundVideoPlaying());
    EXPECT_EQ(m_core->GetRequestedCursor(), CMainCore::kCursorIdle);

    // With the gamepad the menu shows no cursor.
    g_bGamepadEnabled = true;
    // The gamepad switch is global and TearDown leaves it alone, so it is set back below. The
    // check between is an EXPECT, which lets the test run on to that line when it fails.
    m_menu->Load();
    EXPECT_EQ(m_core->GetRequestedCursor(), CMainCore::kCursorNone);
    g_bGamepadEnabled = false;
}

// The end of a video in the menu passes on whether a key skipped it: only
// then is the flag left to swallow that key. A video that ran out, or had no
// file (a new character's opening here), leaves the flag clear, so that the
// first Escape of the level started after it opens the game menu.
TEST_F(MenuCore, AVideoEndKeepsTheKeyFilterOnlyWhenAKeySkippedIt)
{
    C2ConstArray::SetInt(ConstId::NO_FANCY_FOMENU, 1);
    m_menu->Initialize();
    m_menu->Load();
    // The main core gets the menu, because the video's end has to travel through its command
    // handler. m_menu is empty from here on and must not be used again in this test.
    m_core->SetMenuCore(m_menu.release());
    const int32_t mode = CMainCore::GetCoreMode();
    // The mode is static and would leak into later tests, so the old one is kept and put back at
    // the end.
    CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
    struct Case
    {
        const char* video;
        int32_t value;
        bool filterAfter;
    };
    // One running sequence, not separate cases: the rows follow the logos started by Load, so
    // their order can't be changed freely. The values 0x100 and 0x101 differ only in the lowest
    // bit, yet the first counts as run out and the second as skipped.
    const Case cases[] = {
        {"first logo, skipped", 1, true},
        {"second logo, ran out", 0, false},
        {"third logo, high bits only", 0x100, false},
        {"fourth logo, skipped", 0x101, true},
        {"last logo, ran out", 0, false},
        {"a character's opening, ran out", 0, false},
        {"a character's opening, skipped", 1, true},
    };
    for (const Case& c : cases)
    {
        // The flag starts as the opposite of what is expected, so a handler that left it untouched
        // would fail every row. For the first logo it goes from false to true, for the second from
        // true to false.
        m_core->SetForegroundVideoPlaying(!c.filterAfter);
        CCTID_MC_ForegroundVideoPlayed played(c.value);
        EXPECT_TRUE(m_core->HandleMainCoreCommand(&played)) << c.video;
        EXPECT_EQ(m_core->IsForegroundVideoPlaying(), c.filterAfter) << c.video;
    }
    // One logo from Load and one from each of the first four ends. The fifth end starts the theme,
    // and the last two start no video.
    EXPECT_EQ(TakeVideoPaths().size(), 5u) << "the five logos, then the theme";
    CMainCore::SetCoreModeForTest(mode);
}

TEST_F(MenuCore, TheSceneLoadsItsSoldiersUnlessTheFancyMenuIsOff)
{
    m_core->Initialize(nullptr, 800, 600);
    // Drops what Initialize posted, so that the counts below come from the menu's Load alone.
    CGraphicsCoreThread::DiscardQueue();
    // A menu map of the sample's unit types, in a folder of its own.
    TempFolder base;
    base.WriteFile("Cfg/Map/terep_fomenu.cfg",
                   "localplayer=0\nplayercount=1\nplayer[0].name=Menu\nplayer[0].soldiercount=2\n"
                   "player[0].soldier[0].name=kelmoth\nplayer[0].soldier[0].type=Warden\n"
                   "player[0].soldier[1].name=Ink_Monster\nplayer[0].soldier[1].type=Mirefolk_Chieftain\n");
    GetBaseDirectory() = base.GamePath(u"");
    // Paths are appended straight to the base directory, so it has to end in a backslash. The
    // length is tested first because an empty string has no last character to read.
    if (GetBaseDirectory().GetLength() == 0 || GetBaseDirectory().GetAt(GetBaseDirectory().GetLength() - 1) != u'\\')
        GetBaseDirectory() += u"\\";
    struct Case
    {
        int32_t noFancy;
        size_t terrains;
        size_t soldiers;
    };
    for (const Case& c : {Case{0, 1, 2}, Case{1, 0, 0}})
    {
        C2ConstArray::SetInt(ConstId::NO_FANCY_FOMENU, c.noFancy);
        CMenuTestCore menu;
        menu.Load();
        size_t terrains = 0;
        size_t soldiers = 0;
        // DiscardQueue deletes the commands but returns their types, which is enough for counting.
        for (int32_t type : CGraphicsCoreThread::DiscardQueue())
        {
            terrains += type == RenderCommandType::kLoadTerrain ? 1 : 0;
            soldiers += type == RenderCommandType::kLoadSoldier ? 1 : 0;
        }
        EXPECT_EQ(terrains, c.terrains) << c.noFancy;
        EXPECT_EQ(soldiers, c.soldiers) << c.noFancy;
        EXPECT_EQ(m_core->GetRequestedCursor(), CMainCore::kCursorIdle);
        // Without the fancy menu nothing waits for the graphics thread.
        EXPECT_EQ(menu.IsLoadFinished(), c.noFancy);
        if (c.noFancy == 0)
        {
            // The ink monster waits unseen until a save has charged it.
            int32_t inkMonsters = 0;
            for (auto& entry : m_core->GetEntityManager()->m_Soldiers)
            {
                if (!entry.second->GetName().Equals(u"Ink_Monster"))
                    continue;
                ++inkMonsters;
                EXPECT_TRUE(entry.second->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
            }
            // Without this count the loop would also pass if no soldier had that name.
            EXPECT_EQ(inkMonsters, 1);
        }
        menu.Unload();
    }
}

TEST_F(MenuCore, TheFadeAlphaFollowsTheRemainingTime)
{
    struct Case
    {
        float fadeTime;
        bool fadingOut;
        uint32_t alpha;
    };
    // The expected values follow the share of 500 ms that remains, rounded and held within 0 to
    // 255. Fading in, 250 ms gives 127.5, so 128, and 750 ms stays at 255. Fading out turns it
    // round: 400 ms left gives a fifth of 255, which is 51, and 100 ms left gives 204.
    const Case cases[] = {
        {250.0f, false, 128}, {750.0f, false, 255}, {500.0f, false, 255}, {0.0f, false, 0},
        {250.0f, true, 128},  {400.0f, true, 51},   {750.0f, true, 0},    {100.0f, true, 204},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CGLMenuCore::FadeAlphaByte(c.fadeTime, c.fadingOut), c.alpha) << c.fadeTime << " " << c.fadingOut;
}

TEST_F(MenuCore, ASaveOfTheOtherVariantFadesOutSwitchesAndFadesInTheSameVariantAtOnce)
{
    m_core->Initialize(nullptr, 800, 600);
    CCharacterProfile* profile = m_core->GetProfile();
    ASSERT_TRUE(profile->CreateNewCharacter(u"Townsman", DIFFICULTY_NORMAL, false, false));
    ASSERT_TRUE(profile->CreateNewCharacter(u"Lairkeeper", DIFFICULTY_NORMAL, false, false));
    // The map in the saved state is what makes this the save of the other variant. Lairkeeper was
    // created last, so the profile's current state is his, and it is written under his name for
    // ShowCharacter to find.
    profile->GetGameState()->currentMap = u"terep_lair";
    ASSERT_TRUE(m_core->SaveProfile(CCharacterProfile::GetSaveFolder() + u"Lairkeeper.sav"));
    m_menu->FinishLoading();
    CGameToGraphicsInterchangeData first;
    m_menu->RunFrame(&first);
    ASSERT_TRUE(m_menu->IsSceneReady());
    // The loading screen is asked to go once.
    EXPECT_EQ(CGraphicsCoreThread::DiscardQueue(), std::vector<int32_t>{CoreCommandType::kLoadingScreenSwitch});
    CGameToGraphicsInterchangeData second;
    m_menu->RunFrame(&second);
    EXPECT_TRUE(CGraphicsCoreThread::DiscardQueue().empty());

    m_menu->ShowCharacter(u"Townsman");
    EXPECT_FALSE(m_menu->IsCharacterChangePending()) << "the same variant switches at once";
    EXPECT_EQ(m_menu->GetFadeTime(), 0.0f);
    EXPECT_TRUE(m_menu->GetPendingCharacter().Equals(u"Townsman"));

    m_menu->ShowCharacter(u"Lairkeeper");
    EXPECT_TRUE(m_menu->IsCharacterChangePending());
    EXPECT_EQ(m_menu->GetFadeTime(), 500.0f);
    EXPECT_EQ(m_menu->IsLairScene(), 0);
    m_menu->frameMs = 100.0f;
    std::vector<uint32_t> alphas;
    for (int32_t frame = 0; frame < 16; ++frame)
    {
        CGameToGraphicsInterchangeData record;
        m_menu->RunFrame(&record);
        const A2Array<S2GUIRenderData*>& items = record.GetGUIRenderData();
        // The fade is drawn last, over everything else, so its quad is the last item; its alpha is
        // the top byte of the colour. A frame without items counts as 0.
        alphas.push_back(items.IsEmpty() ? 0u : items[items.GetCount() - 1]->nColor >> 24);
        if (frame == 4)
        {
            EXPECT_EQ(m_menu->IsLairScene(), 1) << "switched after 500 ms";
            EXPECT_FALSE(m_menu->IsCharacterChangePending());
        }
    }
    // Out over 500 ms (black at its end), in over 1000 ms.
    const std::vector<uint32_t> expected = {51, 102, 153, 204, 255, 255, 255, 255, 255, 255, 204, 153, 102, 51, 0, 0};
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(m_menu->GetFadeTime(), 0.0f);
}

TEST_F(MenuCore, TheSceneCountsAsPlacedWithOrWithoutItsLevelFile)
{
    for (bool present : {false, true})
    {
        TempFolder base;
        if (present)
        {
            // A level file whose camera part holds no path.
            C2Archive archive;
            archive.RewindForStore();
            archive.WriteInt32(0);
            std::filesystem::create_directories(base.Root() / "Terrains" / "fomenu");
            ASSERT_TRUE(archive.SaveToFile(base.GamePath(u"Terrains\\fomenu\\fomenu.QZR"), false, true));
        }
        GetBaseDirectory() = base.GamePath(u"");
        if (GetBaseDirectory().GetLength() == 0 || GetBaseDirectory().GetAt(GetBaseDirectory().GetLength() - 1) != u'\\')
            GetBaseDirectory() += u"\\";
        // A type other than the scripted camera's is set first, so the check can tell a switch
        // from no change: without the level file it stays 6, and with one the scripted camera
        // takes over even though there is no path.
        CCameraManager::GetInstance()->SetCameraType(6);
        CMenuTestCore menu;
        menu.PlaceScene();
        EXPECT_EQ(menu.IsScenePlaced(), 1) << present;
        EXPECT_EQ(CCameraManager::GetInstance()->GetCameraType(), present ? CCameraScripted::kType : 6) << present;
    }
}

TEST_F(MenuCore, WithoutANavigationNetTheMenuStillTakesAClick)
{
    platform::SteppedClock clock;
    // The clock lives on this test's stack, so the source is set back to null before the test
    // ends.
    platform::SetClockSource(&clock);
    m_core->SetScreenSize(1280, 720);
    ClickCounter counter;
    m_menu->counter = &counter;
    m_menu->CreateUI();
    m_menu->FinishLoading();
    ASSERT_EQ(CMainCore::FindQuadNet(), nullptr);
    C2Mouse* mouse = m_core->GetMouse();
    // One frame of input: the mouse takes its state, the clock moves on, the menu runs, and
    // EndFrame closes the mouse's frame last, after the menu has read it.
    auto frameWith = [&](bool down) {
        CCTID_MouseStateParams state;
        state.x = 50.0f;
        state.y = 50.0f;
        state.bLeft = down;
        mouse->HandleCommand(&state);
        clock.AdvanceMilliseconds(16);
        CGameToGraphicsInterchangeData record;
        m_menu->RunFrame(&record);
        mouse->EndFrame();
    };
    // The button is first seen up, so that the next frame is a real press. The release makes the
    // click, and the extra frame with the button up shows that it isn't counted twice.
    frameWith(false);
    frameWith(true);
    frameWith(false);
    frameWith(false);
    EXPECT_EQ(counter.clicks, 1);
    m_menu->Release();
    platform::SetClockSource(nullptr);
}

TEST_F(MenuCore, TheMissingAudioIsReportedOnce)
{
    m_core->SetScreenSize(1280, 720);
    ClickCounter counter;
    m_menu->counter = &counter;
    m_menu->CreateUI();
    m_menu->FinishLoading();
    const CCTID_AS_Ret_InitializationError failed(true);
    CAudioSystemHandler::GetInstance()->HandleReply(&failed);
    C2Window* box = m_menu->FindWindow(1);
    ASSERT_NE(box, nullptr);
    ASSERT_FALSE(box->IsVisible());
    CGameToGraphicsInterchangeData first;
    m_menu->RunFrame(&first);
    EXPECT_TRUE(box->IsVisible());
    // Hidden by hand, so that a second report would show up as the box becoming visible again.
    box->Hide();
    CGameToGraphicsInterchangeData second;
    m_menu->RunFrame(&second);
    EXPECT_FALSE(box->IsVisible()) << "shown once";
    // The handler is a shared instance that would keep the failure, so a reply of success clears
    // it for the tests that follow.
    const CCTID_AS_Ret_InitializationError working(false);
    CAudioSystemHandler::GetInstance()->HandleReply(&working);
    m_menu->Release();
}
} // namespace menucoretest
