// The options window's audio page: six volume sliders and the high-quality
// switch, which waits for the next start.
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/GetText.h"
#include "profile/options/C2Options.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/MenuWindowParts.h"

#include <cstdint>

namespace
{
using AudioHandler = C2FuncPostHFSpec<C2OptionsWindow>;
// Six volume sliders are built, captioned, filled and stored from one table of rows, so a further
// volume needs a row there and its own control indices. A slider change runs from OnVolumeChanged
// to the row's setter and back into ShowAudioPage, which rereads the options and rewrites the
// controls. The m_bAudioReady flag keeps the handler shut while the page itself moves the sliders.
// The high-quality box stores nothing at once: its new state travels through the restart question
// to OnHighAudioAnswered.
constexpr uint32_t kAudioLabelColour = 0xFFEDBC5Au;
constexpr int32_t kTopLevel = 10;
constexpr const char16_t* kSpeechSample = u"./sounds/options/Speech.wav";

// The setter and the field of a row must belong to the same option: the handler writes through the
// one and the page shows the other, so a mismatch would make the slider jump to a foreign level.
struct SVolumeRow
{
    uint32_t slider; // its label is one index below
    int32_t top;
    const char16_t* captionKey;
    void (C2Options::*setter)(uint8_t);
    uint8_t COptionParams::*field;
};

// In the order the page fills them: master, music, sound, terrain, speech, battle.
const SVolumeRow kVolumeRows[] = {
    {C2OptionsWindow::kMasterSlider, 120, u"common.options.Master", &C2Options::SetMasterVolume,
     &COptionParams::MasterVolume},
    {C2OptionsWindow::kMusicSlider, 170, u"common.options.Music", &C2Options::SetMusicVolume,
     &COptionParams::MusicVolume},
    {C2OptionsWindow::kSoundSlider, 210, u"common.options.Sound", &C2Options::SetSoundVolume,
     &COptionParams::SoundVolume},
    {C2OptionsWindow::kTerrainSlider, 330, u"common.options.Terrainsounds", &C2Options::SetTerrainSoundVolume,
     &COptionParams::TerrainSoundVolume},
    {C2OptionsWindow::kSpeechSlider, 290, u"common.options.Speech", &C2Options::SetSpeechVolume,
     &COptionParams::SpeechVolume},
    {C2OptionsWindow::kBattleSlider, 250, u"common.options.Battle", &C2Options::SetBattleSoundVolume,
     &COptionParams::BattleSoundVolume},
};

// Gives null when there is no core, and passes on whatever the core returns, so callers test the
// result before using it.
CAudioManager* OptionsAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}
} // namespace

void C2OptionsWindow::BuildAudioPage()
{
    for (const SVolumeRow& row : kVolumeRows)
    {
        auto* label = new C2UIText();
        AddElement(label, row.slider - 1);
        label->SetRect(C2Rect(120, row.top, 400, row.top + 20));
        menuparts::StyleText(label, static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3, 9, kAudioLabelColour);

        auto* slider = new C2UISlider();
        AddElement(slider, row.slider);
        slider->SetRect(C2Rect(400, row.top, 680, row.top + 20));
        slider->SetProperty(UIProp::Minimum, 0.0f, nullptr, 0);
        slider->SetProperty(UIProp::Maximum, static_cast<float>(kTopLevel), nullptr, 0);
        slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
        slider->SetProperty(UIProp::PageStep, 3.0f, nullptr, 0);
        slider->SetProperty(UIProp::Span, 1.0f, nullptr, 0);
        slider->SetTooltip(36, 20, nullptr);
        slider->SetTooltipFlags(true, false);
        slider->SetGamepadFocusable(g_bGamepadEnabled.load());
        slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new AudioHandler(this, &C2OptionsWindow::OnVolumeChanged));
    }
    // With a pad the page ends at the sliders. ShowAudioPage and ApplyAudioTexts still address the
    // box by its index, so their helpers must cope with an index that has no element.
    if (g_bGamepadEnabled.load())
        return;
    AddCheckBox(kHighAudioBox, C2Rect(400, 376, 680, 404), &C2OptionsWindow::OnHighAudioChanged);
}

void C2OptionsWindow::ApplyAudioTexts()
{
    for (const SVolumeRow& row : kVolumeRows)
        menuparts::SetText(this, row.slider - 1, GetText(row.captionKey));
    menuparts::SetText(this, kHighAudioBox, GetText(u"common.options.HighAudio"));
    SetTooltipText(kHighAudioBox, GetText(u"common.options.popup.HighAudio"));
}

void C2OptionsWindow::ShowAudioPage(bool show)
{
    // Runs over indices 40 to 52, where labels and sliders alternate and the box comes last.
    for (uint32_t index = kMasterSlider - 1; index <= kHighAudioBox; ++index)
        SetVisible(index, show);
    if (!show)
        return;
    // A slider that reports a change while it is being filled would otherwise store its level and
    // call this method again from OnVolumeChanged.
    m_bAudioReady = false;
    const C2Options* options = C2Options::GetInstance();
    for (const SVolumeRow& row : kVolumeRows)
        SetSliderValue(row.slider, options->*row.field);
    SetChecked(kHighAudioBox, options->AudioHighLevel);
    for (const SVolumeRow& row : kVolumeRows)
    {
        C2String tooltip;
        // Levels run from 0 to 10, so a stored 7 reads as 70%.
        tooltip.Format(u"%s %d%%", GetText(row.captionKey), (options->*row.field) * 10);
        SetTooltipText(row.slider, tooltip.GetBuffer());
    }
    m_bAudioReady = true;
}

void C2OptionsWindow::OnVolumeChanged(uint32_t key, EUIMsgType, float value, const char16_t*, uint64_t)
{
    if (!m_bAudioReady)
        return;
    const uint32_t index = key & 0xFFFFu;
    if (CAudioManager* audio = OptionsAudio())
    {
        // The bounds keep the level within 0 to 10, so the cast to uint8_t loses nothing.
        const auto level = static_cast<uint8_t>(TruncatedLevel(value, 0, kTopLevel));
        for (const SVolumeRow& row : kVolumeRows)
        {
            if (row.slider == index)
                (C2Options::GetInstance()->*row.setter)(level);
        }
        // The master level changes the sample's loudness too; the others cut it short.
        if (index != kMasterSlider)
            StopSpeechTestSound();
        // The setter has already stored the new level, and the running sample was stopped before
        // its id is overwritten here.
        if (index == kSpeechSlider)
            m_nSpeechTestSound = audio->PlaySpeech(audio->LoadSpeechSound(C2String(kSpeechSample)));
    }
    // Also runs without an audio manager: nothing was stored then, and the slider returns to the
    // old level.
    ShowAudioPage(true);
}

void C2OptionsWindow::OnHighAudioChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    if (m_bSuppressChanges)
        return;
    // The wanted state rides along as the question's value, because the option stays unchanged
    // until the answer arrives.
    AskRestart(&C2OptionsWindow::OnHighAudioAnswered, intValue);
}

void C2OptionsWindow::OnHighAudioAnswered(uint64_t value, bool answer)
{
    // On No the option still has its old value, so showing the page again puts the box back.
    if (answer)
        C2Options::GetInstance()->SetAudioHighLevel(value != 0);
    else
        ShowCurrentPage();
}
