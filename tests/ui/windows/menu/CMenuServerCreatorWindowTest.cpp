// The server creator: its fields after opening with a character, the start
// settings Create hands to the host's game control, the game-mode map file,
// and the player limit kept within what the transports can hold.
#include "ui/windows/menu/CMenuServerCreatorWindow.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamecontrol/CServerGameControl.h"
#include "tests/ui/windows/support/MultiplayerWindowsFixture.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ServerCreatorTest : public MultiplayerWindowsFixture
{
protected:
    void SetUp() override
    {
        MultiplayerWindowsFixture::SetUp();
        m_previousBase = GetBaseDirectory();
        C2String base = m_folder.GamePath(u"");
        if (base.GetLength() == 0 || base.GetAt(base.GetLength() - 1) != u'\\')
            base += u"\\";
        GetBaseDirectory() = base;
        m_folder.WriteFile("Cfg/Map/GameMode/GameMode.cfg",
                           "arena\n{\n\tGameMode=deathmatch,CTF,nonsense\n}\nfort\n{\n\tGameMode=ctf\n}\n");
        // A local save is a character outside cloud storage (a cloud flag would refuse it here).
        WriteSave(u"Ann", false);
        m_window = new CMenuServerCreatorWindow(&m_harness->UI(), WindowId::MenuServerCreator);
    }
    void TearDown() override
    {
        GetBaseDirectory() = m_previousBase;
        MultiplayerWindowsFixture::TearDown();
    }
    C2UIComboBox* Combo(uint32_t index) const
    {
        return dynamic_cast<C2UIComboBox*>(m_harness->Element(m_window, index));
    }
    C2UICheckBox* Check(uint32_t index) const
    {
        return dynamic_cast<C2UICheckBox*>(m_harness->Element(m_window, index));
    }
    void SetText(uint32_t index, const char16_t* text)
    {
        m_harness->Set(m_window, index, UIProp::Text, 0.0f, text);
    }
    // Offers a mode the window does not offer itself: the entry's index is the mode.
    void SelectMode(int32_t mode)
    {
        while (Combo(CMenuServerCreatorWindow::kMode)->GetItemCount() <= mode)
            Combo(CMenuServerCreatorWindow::kMode)->AddItem(u"other", 0);
        Combo(CMenuServerCreatorWindow::kMode)->SetSelectedIndex(mode);
        m_harness->Send(m_window, CMenuServerCreatorWindow::kMode, UIMSG_LIST_SELECTION);
    }
    const SServerSettings& Started() const { return m_control->GetLocalServer()->GetSettings(); }

    C2String m_previousBase;
    CMenuServerCreatorWindow* m_window = nullptr; // the manager's
};
} // namespace

TEST_F(ServerCreatorTest, OpeningFillsTheFieldsFromTheCharacter)
{
    Check(CMenuServerCreatorWindow::kSafety)->SetCheckValue(1);
    m_window->SetStartParameters(u"Ann", u"");
    ASSERT_TRUE(m_window->IsVisible());
    struct Case
    {
        uint32_t index;
        const char16_t* text;
    };
    const Case cases[] = {
        {CMenuServerCreatorWindow::kName, u"Ann's game"}, {CMenuServerCreatorWindow::kLowestLevel, u"1"},
        {CMenuServerCreatorWindow::kHighestLevel, u"30"}, {CMenuServerCreatorWindow::kFragLimit, u"100"},
        {CMenuServerCreatorWindow::kTimeLimit, u"0"},     {CMenuServerCreatorWindow::kMaxPlayers, u"16"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(m_window, c.index), c.text) << c.index;
    // The safety box shows the cloud flag and cannot be changed.
    EXPECT_EQ(Check(CMenuServerCreatorWindow::kSafety)->GetState(), 0);
    EXPECT_FALSE(m_harness->Element(m_window, CMenuServerCreatorWindow::kSafety)->IsEnabled());
    // Only the cooperative modes are offered, so the competitive fields stay hidden.
    EXPECT_EQ(Combo(CMenuServerCreatorWindow::kMode)->GetItemCount(), 2);
    for (uint32_t index = CMenuServerCreatorWindow::kMaxPlayersLabel; index <= CMenuServerCreatorWindow::kFragLimit;
         ++index)
        EXPECT_FALSE(Visible(m_window, index)) << index;

    // The password field follows its box.
    EXPECT_FALSE(m_harness->Element(m_window, CMenuServerCreatorWindow::kPassword)->IsEnabled());
    Check(CMenuServerCreatorWindow::kPasswordBox)->SetCheckValue(1);
    m_harness->Send(m_window, CMenuServerCreatorWindow::kPasswordBox, UIMSG_VALUE_CHANGED, 1.0f);
    EXPECT_TRUE(m_harness->Element(m_window, CMenuServerCreatorWindow::kPassword)->IsEnabled());
    Check(CMenuServerCreatorWindow::kPasswordBox)->SetCheckValue(0);
    m_harness->Send(m_window, CMenuServerCreatorWindow::kPasswordBox, UIMSG_VALUE_CHANGED, 0.0f);
    EXPECT_FALSE(m_harness->Element(m_window, CMenuServerCreatorWindow::kPassword)->IsEnabled());

    // The map file: modes case-blind, unknown words left out.
    const CMenuServerCreatorWindow::SMapInfo* arena = m_window->GetMaps().Find(HashName(u"arena"));
    ASSERT_NE(arena, nullptr);
    ASSERT_EQ(arena->modes.GetCount(), 2);
    EXPECT_EQ(arena->modes[0], GAME_MODE_DEATHMATCH);
    EXPECT_EQ(arena->modes[1], GAME_MODE_CTF);
    EXPECT_EQ(m_window->GetMaps().GetCount(), 2);

    EXPECT_TRUE(m_window->OnEscape());
    EXPECT_FALSE(m_window->IsVisible());
}

TEST_F(ServerCreatorTest, CreateHandsTheStartSettingsToTheHost)
{
    struct Case
    {
        const char* step;
        int32_t mode;
        bool passwordChecked;
        int32_t visibilityEntry;
        int32_t maxPlayers;
        const char16_t* mapPath;
        uint32_t password;
        bool isPublic;
    };
    const Case cases[] = {
        {"coop, password unchecked", 0, false, 0, 3, u"Scenario\\cave", 0, true},
        {"coop, password checked", 0, true, 0, 3, u"Scenario\\cave", HashName(u"secret"), true},
        {"scenario, friends only", 1, false, 1, 3, u"Scenario\\scenario_lair", 0, false},
    };
    for (const Case& c : cases)
    {
        m_window->SetStartParameters(u"Ann", u"Scenario\\cave");
        SetText(CMenuServerCreatorWindow::kName, u"Ann's den");
        SetText(CMenuServerCreatorWindow::kPassword, u"secret");
        SetText(CMenuServerCreatorWindow::kLowestLevel, u"40");
        SetText(CMenuServerCreatorWindow::kHighestLevel, u"5");
        Check(CMenuServerCreatorWindow::kPasswordBox)->SetCheckValue(c.passwordChecked ? 1 : 0);
        Combo(CMenuServerCreatorWindow::kVisibility)->SetSelectedIndex(c.visibilityEntry);
        SelectMode(c.mode);
        m_harness->Send(m_window, CMenuServerCreatorWindow::kCreate, UIMSG_LEFT_CLICK);

        ASSERT_NE(m_control->GetLocalServer(), nullptr) << c.step;
        EXPECT_FALSE(m_window->IsVisible()) << c.step;
        EXPECT_EQ(Started().m_GamePort, 27015) << c.step;
        EXPECT_EQ(Started().m_MaxPlayers, c.maxPlayers) << c.step;
        EXPECT_EQ(Started().m_GameName, C2String(u"Ann's den")) << c.step;
        EXPECT_EQ(static_cast<uint32_t>(Started().m_Password), c.password) << c.step;
        EXPECT_EQ(Started().m_Public, c.isPublic) << c.step;
        // Reversed limits are kept as typed.
        EXPECT_EQ(Started().m_LevelLimitLow, 40) << c.step;
        EXPECT_EQ(Started().m_LevelLimitHigh, 5) << c.step;
        EXPECT_EQ(m_window->GetMapPath(), C2String(c.mapPath)) << c.step;
    }
}

TEST_F(ServerCreatorTest, TheCompetitivePlayerLimitIsKeptWithinTwoToSixteen)
{
    struct Case
    {
        const char16_t* maximum;
        int32_t maxPlayers;
    };
    const Case cases[] = {{u"0", 1}, {u"1", 1}, {u"-5", 1}, {u"abc", 1}, {u"99", 15}, {u"16", 15}, {u"2", 1},
                          {u"99999999999", 15}};
    for (const Case& c : cases)
    {
        m_window->SetStartParameters(u"Ann", u"");
        SelectMode(GAME_MODE_DEATHMATCH);
        EXPECT_TRUE(Visible(m_window, CMenuServerCreatorWindow::kMaxPlayers));
        ASSERT_EQ(Combo(CMenuServerCreatorWindow::kMap)->GetItemCount(), 1);
        SetText(CMenuServerCreatorWindow::kMaxPlayers, c.maximum);
        m_window->CreateGame();
        ASSERT_NE(m_control->GetLocalServer(), nullptr);
        EXPECT_EQ(Started().m_MaxPlayers, c.maxPlayers) << std::u16string(c.maximum).size();
        EXPECT_EQ(m_window->GetMapPath(), C2String(u"GameMode\\arena"));
    }

    // A competitive mode without a map: nothing is hosted, the window stays.
    m_window->SetStartParameters(u"Ann", u"");
    SelectMode(GAME_MODE_KING_OF_THE_HILL);
    EXPECT_EQ(Combo(CMenuServerCreatorWindow::kMap)->GetItemCount(), 0);
    m_window->CreateGame();
    EXPECT_TRUE(m_window->IsVisible());
}

// The level range's fields are narrow (40 layout units, 26 pixels at
// 1280 x 720): each shows its whole number from its first figure.
TEST_F(ServerCreatorTest, TheLevelRangeShowsBothNumbersWholeOnTheSmallerScreen)
{
    // The window lays itself out for the screen it is made on.
    m_harness->SetScreenSize(1280, 720);
    auto* window = new CMenuServerCreatorWindow(&m_harness->UI(), WindowId::MenuServerCreator + 100);
    window->SetStartParameters(u"Ann", u"");
    m_harness->Frame();
    for (const uint32_t index : {CMenuServerCreatorWindow::kLowestLevel, CMenuServerCreatorWindow::kHighestLevel})
    {
        auto* field = dynamic_cast<C2UIEditBox*>(m_harness->Element(window, index));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetFirstVisible(), 0) << Text(window, index).size() << " figures, from the "
                                               << field->GetFirstVisible() + 1 << ". shown";
    }
}

// A combo box's shown entry is in the window's colour, not the black that
// laying the box out gives its edit part.
TEST_F(ServerCreatorTest, TheComboBoxesShowTheirEntryInTheWindowsColours)
{
    m_window->SetStartParameters(u"Ann", u"");
    m_harness->Frame();
    struct Case
    {
        uint32_t index;
        uint32_t colour;
    };
    const Case cases[] = {{CMenuServerCreatorWindow::kVisibility, 0xFFE9D9AAu},
                          {CMenuServerCreatorWindow::kMode, 0xFFD2B464u},
                          {CMenuServerCreatorWindow::kMap, 0xFFE9D9AAu}};
    for (const Case& c : cases)
    {
        C2UIEditBox* shown = Combo(c.index)->GetEdit();
        ASSERT_NE(shown, nullptr) << c.index;
        uint64_t colour = 0;
        shown->GetProperty(UIProp::GetForegroundColour, nullptr, nullptr, 0, &colour);
        EXPECT_EQ(static_cast<uint32_t>(colour), c.colour) << c.index;
    }
}

// The password and safety boxes draw their picture and their label: a label
// without a font draws nothing, and neither does the box's picture then.
TEST_F(ServerCreatorTest, TheCheckBoxesShowAPictureAndTheirWords)
{
    m_window->SetStartParameters(u"Ann", u"");
    m_harness->Frame();
    for (const uint32_t index : {CMenuServerCreatorWindow::kPasswordBox, CMenuServerCreatorWindow::kSafety})
    {
        C2UICheckBox* box = Check(index);
        ASSERT_NE(box->GetLabel(), nullptr) << index;
        EXPECT_NE(box->GetLabel()->GetFont(), nullptr) << index;
        EXPECT_NE(box->GetShownPicture(), nullptr) << index;
        EXPECT_FALSE(Text(m_window, index).empty()) << index;
    }
}

// The host's password field: the interface dump writes its mask, as the screen shows it.
TEST_F(ServerCreatorTest, TheInterfaceDumpShowsThePasswordFieldAsItsMask)
{
    m_window->SetStartParameters(u"Ann", u"");
    ASSERT_TRUE(m_window->IsVisible());
    Check(CMenuServerCreatorWindow::kPasswordBox)->SetCheckValue(1);
    m_harness->Send(m_window, CMenuServerCreatorWindow::kPasswordBox, UIMSG_VALUE_CHANGED, 1.0f);
    SetText(CMenuServerCreatorWindow::kPassword, u"Secret");
    m_harness->Frame();
    const std::string dump = m_harness->UI().DescribeShownTexts();
    EXPECT_EQ(dump.find("Secret"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\t******\n"), std::string::npos) << dump;
}
