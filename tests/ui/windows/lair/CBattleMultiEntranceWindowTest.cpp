// The lair map: which destinations get a button and where, the picture paths
// a destination may name, the click that travels and the ways it closes.
#include "ui/windows/lair/CBattleMultiEntranceWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "audio/CAudioSystemHandler.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/FileSystem.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "world/interactions/CInteraction_MultiEntrance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// The click (1) and open/close (4) sounds registered from files of a base
// folder of the test's own; the main core's audio manager posts to the
// command recorder, and the plays are read back as the preloaded ids.
class CLairMapSounds
{
public:
    CLairMapSounds()
    {
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        audiotest::SWaveSpec format;
        format.nRate = 22050;
        format.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(format);
        m_folder.MakeFolder("Sounds");
        m_folder.WriteFile("Sounds/Click.wav", std::string(wave.begin(), wave.end()));
        m_folder.WriteFile("Sounds/Open.wav", std::string(wave.begin(), wave.end()));
        platform::ClearPathCache();
        CAudioSystemHandler::SetPoster(&audiotest::CCommandRecorder::Post);
        CAudioManager* audio = CMainCore::FindInstance()->GetAudioManager();
        EXPECT_NE(audio, nullptr);
        if (audio == nullptr)
            return;
        m_ids[0] = Register(audio, u"Sounds\\Click.wav", "Click.wav", 1);
        m_ids[1] = Register(audio, u"Sounds\\Open.wav", "Open.wav", 4);
    }
    ~CLairMapSounds()
    {
        audiotest::CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
    }
    CLairMapSounds(const CLairMapSounds&) = delete;
    CLairMapSounds& operator=(const CLairMapSounds&) = delete;

    // The preloaded ids played since the last call, in order.
    std::vector<int32_t> TakePlays()
    {
        std::vector<int32_t> plays;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            for (int32_t i = 0; i < 2; ++i)
            {
                if (!m_ids[i].empty() && line.rfind("154 " + m_ids[i] + " ", 0) == 0)
                    plays.push_back(i == 0 ? 1 : 4);
            }
        }
        return plays;
    }

private:
    // The manager's own id of the registered sound, read from its creation command.
    static std::string Register(CAudioManager* audio, const char16_t* path, const std::string& file, uint32_t id)
    {
        EXPECT_TRUE(audio->RegisterPreloadedSound(C2String(path), id, true));
        std::string soundId;
        for (const std::string& line : audiotest::CCommandRecorder::Take())
        {
            if (line.find(file) != std::string::npos)
                soundId = line.substr(line.rfind(' ') + 1);
        }
        return soundId;
    }

    TempFolder m_folder;
    C2String m_savedBase;
    std::string m_ids[2];
};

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
        control = battle.PlayAsLocalUser(hero);
        C2UI* ui = battle.UseUI();
        window = new CBattleMultiEntranceWindow(ui, 44);
        battle.Battle()->AddWindow(window);
    }

    C2UIElement* Button(int32_t i) { return window->ElementAt(CBattleMultiEntranceWindow::kFirstButton + i); }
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
        if (parameter.GetLength() > 0)
            parameter += u",";
        parameter += c.destination;
    }
    CInteraction_MultiEntrance entrance(parameter);
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(Pending(), nullptr) << "several destinations are offered, not entered";
    for (int32_t i = 0; i < 6; ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(Button(i)->IsVisible(), c.button) << i;
        EXPECT_FALSE(Mark(i)->IsVisible()) << "no markers";
        if (!c.button)
            continue;
        EXPECT_EQ(Button(i)->GetLayoutRect().left, c.at.x) << i;
        EXPECT_EQ(Button(i)->GetLayoutRect().top, c.at.y) << i;
        EXPECT_EQ(Button(i)->GetTextureId(), static_cast<int32_t>(HashName(c.idle))) << i;
    }
    for (int32_t i = 6; i < CBattleMultiEntranceWindow::kButtonCount; ++i)
        EXPECT_FALSE(Button(i)->IsVisible()) << i;
}

TEST_F(LairMap, ElevenDestinationsGiveTenButtons)
{
    C2String parameter(u"terep_belvaros;a");
    for (int32_t i = 1; i < 11; ++i)
        parameter += u",terep_gyarnegyed;b";
    CInteraction_MultiEntrance entrance(parameter);
    entrance.Interact(hero);
    EXPECT_EQ(window->GetDestinations().GetCount(), 11);
    for (int32_t i = 0; i < CBattleMultiEntranceWindow::kButtonCount; ++i)
        EXPECT_TRUE(Button(i)->IsVisible()) << i;
}

TEST_F(LairMap, AClickTravelsAndCloses)
{
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north,terep_gyarnegyed"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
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
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_gyarnegyed"));
}

TEST_F(LairMap, OneDestinationTravelsWithoutTheWindow)
{
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north"));
    entrance.Interact(hero);
    EXPECT_FALSE(window->IsVisible());
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_belvaros"));
    EXPECT_EQ(Pending()->m_Entry, C2String(u"north"));
}

TEST_F(LairMap, OpeningAndClosingSoundFourAndAClickSoundsOneBeforeTheTravel)
{
    CLairMapSounds sounds;
    CInteraction_MultiEntrance entrance(C2String(u"terep_belvaros;north,terep_gyarnegyed"));
    entrance.Interact(hero);
    ASSERT_TRUE(window->IsVisible());
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
    Button(0)->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_EQ(sounds.TakePlays(), (std::vector<int32_t>{1, 4})) << "the click, then the closing";
    ASSERT_NE(Pending(), nullptr);
    EXPECT_EQ(Pending()->m_Map, C2String(u"terep_belvaros"));
    entrance.Interact(hero);
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
    EXPECT_TRUE(window->OnEscape());
    EXPECT_EQ(sounds.TakePlays(), std::vector<int32_t>{4});
}
