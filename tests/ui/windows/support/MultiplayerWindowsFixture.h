/*
 * Builds the process-wide state the multiplayer windows read and takes it down again after each
 * test. SetUp clears what an earlier test may have left, then makes the interface, hands a new
 * profile and game control to the main core, and last builds the two windows on that interface.
 * Tests prepare a character or a save through the helpers, drive the windows, and read results
 * from the message box, the network and the element readers. TearDown destroys the interface first
 * and the main core near the end, so windows go before the objects they work with.
 */
#pragma once
// The multiplayer windows on the headless interface: a main core with a
// character profile and a client game control on a recording transport, a
// recording message box (window 1), a stand-in connecting window (14) and
// the stepped clock; HOME in a folder of the test's own.
#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CSteamHolder.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "tests/ui/windows/support/RecordingMatchMaker.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/WindowIds.h"
#include "ui/WindowInterfaces.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// The message box: records each text it was asked to show.
class CRecordingMessageBox : public C2Window, public IMessageBoxWindow
{
public:
    CRecordingMessageBox(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId) {}
    bool OnEscape() override { return false; }
    void ApplyTexts() override {}
    // Takes over the functor and deletes it uncalled, so no answer to the box ever reaches the
    // code that asked. A null text is recorded as an empty one, which keeps texts and kinds the
    // same length: entry i of both belongs to the same call.
    void Setup(const char16_t* text, C2FunctorMsgBox* functor, uint64_t, int32_t kind) override
    {
        delete functor;
        texts.emplace_back(text != nullptr ? text : u"");
        kinds.push_back(kind);
    }
    std::vector<std::u16string> texts;
    std::vector<int32_t> kinds;
};

// The sink receives ownership of the command, so dropping it means deleting it.
inline void MultiplayerDropCommand(CCoreThreadInterchangeData* command) { delete command; }

class MultiplayerWindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CGraphicsCoreThread::DiscardQueue();
        C2ConstArray::RegisterGameConstants();
        CEventHandler::ClearAll();
        // HOME is moved before the options instance is dropped, so options made from here on are
        // made with HOME in the test's folder.
        m_home.PointAt(m_folder.Root());
        C2Options::SetRenderCommandSink(&MultiplayerDropCommand);
        DeleteOptionsInstance();
        m_harness = std::make_unique<UIHarness>();
        m_profile = new CCharacterProfile();
        CMainCore::GetInstance()->SetProfile(m_profile);
        m_control = new CClientGameControl();
        // The control gets the address of a fixture member. TearDown takes the control off the
        // main core while that member still lives.
        m_control->SetNetwork(&m_network);
        CMainCore::GetInstance()->SetGameControl(m_control);
        // Both windows register under the ids the code under test looks up, and need the harness
        // made above. The fixture itself never deletes them.
        m_messageBox = new CRecordingMessageBox(&m_harness->UI(), WindowId::MessageBox);
        m_connecting = new CTestWindow(&m_harness->UI(), WindowId::MenuConnecting);
    }
    void TearDown() override
    {
        m_harness.reset();
        CMainCore::GetInstance()->SetGameControl(nullptr);
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        m_home.Restore();
        CEventHandler::ClearAll();
        C2ConstArray::RegisterGameConstants();
        CSteamHolder::DestroyInstance();
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }

    // The character loaded into the profile.
    void SetCharacter(const char16_t* name, int32_t level, bool hardcore, bool cloud)
    {
        auto* state = new C2GameStateData();
        state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
        state->characterName = name;
        state->currentMap = u"Village";
        state->hero.level = level;
        state->hardcore = hardcore;
        state->cloudSave = cloud;
        // The state is handed over as a raw pointer and not deleted here.
        m_profile->SetGameState(state);
    }

    // A save of the selected player profile, written by the character profile.
    void WriteSave(const char16_t* name, bool cloud)
    {
        C2Options* options = C2Options::GetInstance();
        // A second save in the same test reuses the player profile, so all saves land under index
        // 0.
        if (options->GetProfileCount() == 0)
            options->AddProfile(u"p0", u"Player");
        options->SelectedProfileIndex = 0;
        // A separate profile writes the file, so the character loaded in m_profile stays as it is.
        CCharacterProfile source;
        auto* state = new C2GameStateData();
        state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
        state->characterName = name;
        state->currentMap = u"Village";
        state->cloudSave = cloud;
        source.SetGameState(state);
        C2Archive archive;
        archive.RewindForStore();
        source.Serialize(archive);
        const C2String path = CCharacterProfile::GetSaveFolder() + name + u".sav";
        CreateDirectoryPath(path, true);
        // A failed assertion here only leaves this helper; the test that called it goes on.
        ASSERT_TRUE(archive.SaveToFile(path, false, true));
    }

    // The text of a text element, or the caption of an icon.
    std::u16string Text(C2Window* window, uint32_t index) const
    {
        // A missing element survives the cast as null and reads as an empty text, so a test can't
        // tell it from an element without text.
        C2UIElement* element = m_harness->Element(window, index);
        if (auto* icon = dynamic_cast<C2UIIcon*>(element))
            element = icon->GetLabel();
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? text : u"";
    }
    bool Visible(C2Window* window, uint32_t index) const
    {
        C2UIElement* element = m_harness->Element(window, index);
        return element != nullptr && element->IsVisible();
    }

    // Declared before m_registry, which is initialised from it and is therefore destroyed before
    // it.
    TempFolder m_folder;
    ScopedRegistryFile m_registry{m_folder};
    ScopedHome m_home;
    std::unique_ptr<UIHarness> m_harness;
    CRecordingSearchNetwork m_network;
    CCharacterProfile* m_profile = nullptr;  // the main core's
    CClientGameControl* m_control = nullptr; // the main core's
    CRecordingMessageBox* m_messageBox = nullptr;
    CTestWindow* m_connecting = nullptr;
};
