// The options window's gameplay page: language, map opacity, the gameplay
// switches and, in a level, the active character's own automatic flags.
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "ui/C2UICheckBox.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UISlider.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/windows/menu/MenuWindowParts.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>

namespace
{
using GameplayHandler = C2FuncPostHFSpec<C2OptionsWindow>;
using GameplayMethod = void (C2OptionsWindow::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
// Value of CMainCore::GetCoreMode() that means a level is running. It decides whether the
// character's own boxes are shown and which heroes get a new helmet look.
constexpr int32_t kGameplayBattleMode = 1;
constexpr uint32_t kLabelColour = 0xFFEDBC5Au;
// Equipment slot passed to CHero::UpdateEquipmentLooks when the helmet switch changes.
constexpr int32_t kHeadSlot = 2;
// Casual and Normal; the automatic potion is the easy levels' help.
constexpr int32_t kFirstHardDifficulty = 2;

// One row describes one check box completely: BuildGameplayPage takes the place,
// ApplyGameplayTexts the text keys, ShowGameplayPage the field and OnGameplayBoxChanged the
// setter. A new switch of this kind therefore needs a row here and its two text keys, but no
// handler of its own.
struct SGameplayBox
{
    uint32_t index;
    C2Rect rect;
    const char16_t* suffix; // of "common.options." and "common.options.popup."
    // Changes go through the setter, while the page reads the plain field below. Both must name
    // the same option, or the box would show something other than what it stores.
    void (C2Options::*setter)(bool);
    bool COptionParams::*field;
};

// The switches of the gameplay settings, in the order the page fills them.
const SGameplayBox kGameplayBoxes[] = {
    {19, C2Rect(100, 190, 370, 218), u"lootalwaysvisible", &C2Options::SetLootVisibility,
     &COptionParams::LootVisibility},
    {20, C2Rect(400, 190, 670, 218), u"autolootpotions", &C2Options::SetAutoLootPotions,
     &COptionParams::AutoLootPotions},
    {22, C2Rect(400, 225, 670, 253), u"showenemyhitpoints", &C2Options::SetShowEnemyHitPoints,
     &COptionParams::ShowEnemyHitPoints},
    {25, C2Rect(100, 295, 370, 323), u"showtutorial", &C2Options::SetShowTutorial, &COptionParams::ShowTutorial},
    {26, C2Rect(400, 295, 670, 323), u"showadvancedtutorial", &C2Options::SetShowAdvancedTutorial,
     &COptionParams::ShowAdvancedTutorial},
    {21, C2Rect(100, 225, 370, 253), u"hidehelmet", &C2Options::SetHideHelmet, &COptionParams::HideHelmet},
    {31, C2Rect(100, 400, 370, 428), u"floatingbattletext", &C2Options::SetFloatingBattleText,
     &COptionParams::FloatingBattleText},
    {27, C2Rect(100, 330, 370, 358), u"autoequip", &C2Options::SetAutoEquip, &COptionParams::AutoEquip},
    {23, C2Rect(100, 260, 370, 288), u"showenemyhpcsik", &C2Options::SetShowEnemyHPCsik,
     &COptionParams::ShowEnemyHPCsik},
    {24, C2Rect(400, 260, 670, 288), u"showalliedhpcsik", &C2Options::SetShowAlliedHPCsik,
     &COptionParams::ShowAlliedHPCsik},
    {28, C2Rect(400, 330, 670, 358), u"noblood", &C2Options::SetNoBlood, &COptionParams::NoBlood},
    {29, C2Rect(100, 365, 370, 393), u"allmessages", &C2Options::SetAllMessages, &COptionParams::AllMessages},
};

// The character's own flags, kept in its game state.
struct SCharacterBox
{
    // Has to be unique in the table, because OnCharacterBoxChanged finds the flag by this number
    // alone.
    uint32_t index;
    C2Rect rect;
    const char16_t* suffix;
    // Read and written directly in the active profile's game state, so these flags belong to the
    // character and not to C2Options.
    bool C2GameStateData::*flag;
};
const SCharacterBox kCharacterBoxes[] = {
    {C2OptionsWindow::kAutoPowerupBox, C2Rect(100, 470, 370, 498), u"autopowerup", &C2GameStateData::autoPowerup},
    {C2OptionsWindow::kAutoPotionBox, C2Rect(400, 470, 670, 498), u"autopotiondrink",
     &C2GameStateData::autoPotionDrink},
    {C2OptionsWindow::kAutoEquipChangeBox, C2Rect(100, 505, 370, 533), u"autoequipchange",
     &C2GameStateData::autoEquipChange},
};

// A caption without a handler. The suffix yields both its text and its tooltip, as it does for the
// boxes.
struct SGameplayLabel
{
    uint32_t index;
    C2Rect rect;
    const char16_t* suffix;
};
const SGameplayLabel kGameplayLabels[] = {
    {C2OptionsWindow::kLanguageLabel, C2Rect(120, 120, 370, 144), u"language"},
    {C2OptionsWindow::kMapOpacityLabel, C2Rect(120, 155, 400, 175), u"mapopacity"},
    {C2OptionsWindow::kFloatingSizeLabel, C2Rect(400, 400, 600, 428), u"floatingtextsize"},
    {C2OptionsWindow::kCharacterLabel, C2Rect(100, 435, 300, 463), u"characterspecific"},
};

// Joins the two halves of a text key: "common.options." and "language" give
// "common.options.language", and with "common.options.popup." the same suffix names the tooltip.
C2String OptionKey(const char16_t* prefix, const char16_t* suffix)
{
    C2String key(prefix);
    key += suffix;
    return key;
}

// Null when there is no profile, so callers test the result before they touch a flag.
C2GameStateData* ActiveGameState()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGameState() : nullptr;
}

// Builds the tooltip of a percentage slider, for example the label's text followed by ": 80%" for
// 80. The doubled percent sign in the format prints a single one.
C2String PercentTooltip(const char16_t* labelKey, int32_t value)
{
    C2String text;
    text.Format(u"%s: %d%%", GetText(labelKey), value);
    return text;
}

// Adds a slider that ends at 100 and moves in steps of 1; only the lower end and the large step
// differ between the callers. The large step also serves as the span. The window must really be a
// C2OptionsWindow, because the handler is bound through an unchecked static_cast.
void AddGameplaySlider(C2Window* window, uint32_t index, const C2Rect& rect, int32_t minimum, int32_t largeStep,
                       GameplayMethod handler)
{
    auto* slider = new C2UISlider();
    window->AddElement(slider, index);
    slider->SetRect(rect);
    slider->SetProperty(UIProp::Minimum, static_cast<float>(minimum), nullptr, 0);
    slider->SetProperty(UIProp::Maximum, 100.0f, nullptr, 0);
    slider->SetProperty(UIProp::Step, 1.0f, nullptr, 0);
    slider->SetProperty(UIProp::PageStep, static_cast<float>(largeStep), nullptr, 0);
    slider->SetProperty(UIProp::Span, static_cast<float>(largeStep), nullptr, 0);
    slider->SetTooltip(36, 20, nullptr);
    slider->SetTooltipFlags(true, false);
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new GameplayHandler(static_cast<C2OptionsWindow*>(window), handler));
}
} // namespace

// Creates the page's controls without texts or values. ApplyGameplayTexts fills in the wording,
// FillLanguageList the languages, and ShowGameplayPage the visibility and the stored settings.
// Those methods reach the controls by the indices given here, except for the language list, which
// is also kept as a pointer.
void C2OptionsWindow::BuildGameplayPage()
{
    for (const SGameplayLabel& label : kGameplayLabels)
    {
        auto* text = new C2UIText();
        AddElement(text, label.index);
        text->SetRect(label.rect);
        menuparts::StyleText(text, static_cast<uint32_t>(m_nBaseFontSize), UIFONT_TEXT, 0, 3, 9, kLabelColour);
        text->SetTooltip(36, 20, nullptr);
    }

    auto* language = new C2UIComboBox();
    AddElement(language, kLanguageCombo);
    language->SetFont(11, UIFONT_TEXT, 0, 3);
    // Held in a named variable so that the buffer stays valid for both skin calls.
    const C2String skins = GetBaseDirectory() + u"UI\\Common\\options\\combobox_hatter\\";
    language->SetEditSkin(skins.GetBuffer());
    language->SetListSkin(skins.GetBuffer());
    language->SetRect(C2Rect(400, 118, 680, 146));
    language->UpdateList(600);
    // After the rectangle and the list: the first makes the edit part black, the second makes the list.
    language->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, kLabelColour);
    // FillLanguageList, ShowGameplayPage and the language handlers use this pointer and check it
    // for null, so they do nothing with the list until the page has been built.
    m_pLanguageCombo = language;

    // Opacity runs from 15 to 100, so the slider cannot make the map fully transparent.
    AddGameplaySlider(this, kMapOpacitySlider, C2Rect(400, 155, 680, 175), 15, 5,
                      &C2OptionsWindow::OnMapOpacityChanged);
    AddGameplaySlider(this, kFloatingSizeSlider, C2Rect(600, 404, 700, 424), 30, 10,
                      &C2OptionsWindow::OnFloatingTextSizeChanged);

    // The floating text switch gets a handler of its own because it also enables or disables the
    // size slider, which needs a refresh of the page. The other switches only store their value,
    // apart from the helmet case inside the common handler.
    for (const SGameplayBox& box : kGameplayBoxes)
        AddCheckBox(box.index, box.rect,
                    box.index == kFloatingTextBox ? &C2OptionsWindow::OnFloatingBattleTextChanged
                                                  : &C2OptionsWindow::OnGameplayBoxChanged);
    for (const SCharacterBox& box : kCharacterBoxes)
        AddCheckBox(box.index, box.rect, &C2OptionsWindow::OnCharacterBoxChanged);
}

// Looks the wording up again on each call, so it can be repeated when the texts change. The
// C2String returned by OptionKey is a temporary that lives until the end of the full statement,
// which is long enough for the nested GetText call; its buffer must not be kept beyond that.
void C2OptionsWindow::ApplyGameplayTexts()
{
    for (const SGameplayLabel& label : kGameplayLabels)
    {
        menuparts::SetText(this, label.index, GetText(OptionKey(u"common.options.", label.suffix).GetBuffer()));
        SetTooltipText(label.index, GetText(OptionKey(u"common.options.popup.", label.suffix).GetBuffer()));
    }
    for (const SGameplayBox& box : kGameplayBoxes)
    {
        menuparts::SetText(this, box.index, GetText(OptionKey(u"common.options.", box.suffix).GetBuffer()));
        SetTooltipText(box.index, GetText(OptionKey(u"common.options.popup.", box.suffix).GetBuffer()));
    }
    for (const SCharacterBox& box : kCharacterBoxes)
    {
        menuparts::SetText(this, box.index, GetText(OptionKey(u"common.options.", box.suffix).GetBuffer()));
        SetTooltipText(box.index, GetText(OptionKey(u"common.options.popup.", box.suffix).GetBuffer()));
    }
}

// Shows or hides the page and, when showing, copies the stored options into the controls. The
// handlers for floating text, map opacity and text size call it again after storing, so tooltips
// and enabled states follow the new value. Hiding stops after the visibility part and leaves the
// values alone.
void C2OptionsWindow::ShowGameplayPage(bool show)
{
    static constexpr uint32_t kShared[] = {8,
                                           kLanguageLabel,
                                           kLanguageCombo,
                                           kMapOpacityLabel,
                                           kMapOpacitySlider,
                                           kFloatingSizeLabel,
                                           kFloatingSizeSlider};
    for (uint32_t index : kShared)
        SetVisible(index, show);
    for (const SGameplayBox& box : kGameplayBoxes)
        SetVisible(box.index, show);

    // The character's boxes need both a visible page and a running level; outside a level they are
    // hidden even while the page is open.
    const bool battle = show && CMainCore::GetCoreMode() == kGameplayBattleMode;
    SetVisible(kCharacterLabel, battle);
    for (const SCharacterBox& box : kCharacterBoxes)
        SetVisible(box.index, battle);
    if (battle)
    {
        const C2GameStateData* state = ActiveGameState();
        // Difficulties 0 and 1 leave the potion box usable, 2 and above grey it out. Without a
        // game state there is no difficulty to judge by, so the box is greyed out as well.
        SetEnabled(kAutoPotionBox, state != nullptr && state->difficulty < kFirstHardDifficulty);
    }
    if (!show)
        return;

    C2Options* options = C2Options::GetInstance();
    if (m_pLanguageCombo != nullptr)
    {
        CMainCore* core = CMainCore::FindInstance();
        const C2TextTable* table = core != nullptr ? core->GetTextTable() : nullptr;
        const C2String name = table != nullptr ? table->GetLanguageName(options->Language) : C2String();
        // The list entries carry the hash of their language name as value, so the stored language
        // is found by hashing its name in the same way as FillLanguageList does. A negative result
        // means it is not listed, and the selection then stays as it is.
        const int32_t index = m_pLanguageCombo->FindValue(static_cast<int32_t>(HashName(name.GetBuffer())));
        if (index >= 0)
            m_pLanguageCombo->SetSelectedIndex(index);
    }
    SetSliderValue(kMapOpacitySlider, options->MapOpacity);
    SetTooltipText(kMapOpacitySlider, PercentTooltip(u"common.options.mapopacity", options->MapOpacity).GetBuffer());
    SetSliderValue(kFloatingSizeSlider, options->FloatingTextSize);
    SetTooltipText(kFloatingSizeSlider,
                   PercentTooltip(u"common.options.floatingtextsize", options->FloatingTextSize).GetBuffer());
    // The size only matters while floating text is switched on, so slider and caption are greyed
    // out together otherwise.
    SetEnabled(kFloatingSizeSlider, options->FloatingBattleText);
    SetEnabled(kFloatingSizeLabel, options->FloatingBattleText);
    for (const SGameplayBox& box : kGameplayBoxes)
        SetChecked(box.index, options->*box.field);

    // Without a game state the boxes keep their last marks.
    if (const C2GameStateData* state = ActiveGameState())
    {
        for (const SCharacterBox& box : kCharacterBoxes)
            SetChecked(box.index, state->*box.flag);
    }
}

// Common handler of the switches in kGameplayBoxes. It finds the row by the element index, stores
// the value through the row's setter and, for the helmet switch alone, goes on to refresh the
// heroes' looks. The setter runs first, so the option already holds its new value when the looks
// are updated.
void C2OptionsWindow::OnGameplayBoxChanged(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    // The element index sits in the low 16 bits of the message key.
    const uint32_t index = key & 0xFFFFu;
    C2Options* options = C2Options::GetInstance();
    for (const SGameplayBox& box : kGameplayBoxes)
    {
        if (box.index == index)
            (options->*box.setter)(intValue == 1);
    }
    menuparts::PlayClick();
    if (index != kHideHelmetBox)
        return;
    // The head slot's look follows the switch at once.
    if (CMainCore::GetCoreMode() == kGameplayBattleMode)
    {
        // In a level only the local hero is refreshed. Either the battle core or the hero may be
        // absent, and then nothing is updated.
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr)
            hero->UpdateEquipmentLooks(kHeadSlot);
        return;
    }
    CMainCore* core = CMainCore::FindInstance();
    if (CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr)
    {
        for (const auto& entry : entities->GetSoldiers())
        {
            // The soldier list can hold units that are not heroes; the cast yields null for them
            // and they are skipped.
            if (auto* hero = dynamic_cast<CHero*>(entry.second))
                hero->UpdateEquipmentLooks(kHeadSlot);
        }
    }
}

void C2OptionsWindow::OnFloatingBattleTextChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    C2Options::GetInstance()->SetFloatingBattleText(intValue == 1);
    menuparts::PlayClick();
    // Showing the page again enables or greys out the size slider to match the new state.
    ShowGameplayPage(true);
}

// Writes the flag straight into the game state; no C2Options setter is involved. Without an active
// profile the change is dropped, though the click still sounds.
void C2OptionsWindow::OnCharacterBoxChanged(uint32_t key, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    const uint32_t index = key & 0xFFFFu;
    if (C2GameStateData* state = ActiveGameState())
    {
        for (const SCharacterBox& box : kCharacterBoxes)
        {
            if (box.index == index)
                state->*box.flag = intValue == 1;
        }
    }
    menuparts::PlayClick();
}

void C2OptionsWindow::OnMapOpacityChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    // The limits 0 and 255 are the range of uint8_t, so the narrowing cast loses nothing. The
    // slider itself stays within 15 to 100.
    C2Options::GetInstance()->SetMapOpacity(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    ShowGameplayPage(true);
}

void C2OptionsWindow::OnFloatingTextSizeChanged(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    C2Options::GetInstance()->SetFloatingTextSize(static_cast<uint8_t>(TruncatedLevel(value, 0, 255)));
    // Rewrites the tooltip, which shows the size as a percentage.
    ShowGameplayPage(true);
}

void C2OptionsWindow::OnLootVisibilityToggleChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    C2Options::GetInstance()->SetLootVisibilityToggle(intValue == 1);
    menuparts::PlayClick();
}

void C2OptionsWindow::OnShowHitChancesChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t intValue)
{
    C2Options::GetInstance()->SetShowHitChances(intValue == 1);
    menuparts::PlayClick();
}

// Rebuilds the language list from the text table. A stored language that is in the list is not
// selected here but by ShowGameplayPage; if it is missing, the first entry is chosen. Without a
// text table the list stays empty.
void C2OptionsWindow::FillLanguageList()
{
    C2UIComboBox* combo = m_pLanguageCombo;
    if (combo == nullptr)
        return;
    combo->Clear();
    CMainCore* core = CMainCore::FindInstance();
    const C2TextTable* table = core != nullptr ? core->GetTextTable() : nullptr;
    if (table != nullptr)
    {
        for (const C2String& name : table->GetLanguageNames())
            combo->AddItem(name.GetBuffer(), static_cast<int32_t>(HashName(name.GetBuffer())));
        const C2String stored = table->GetLanguageName(C2Options::GetInstance()->Language);
        if (combo->FindValue(static_cast<int32_t>(HashName(stored.GetBuffer()))) < 0 && combo->GetItemCount() > 0)
            combo->SetSelectedIndex(0);
    }
    // Attached after the entries and the default selection, so during the first fill none of these
    // steps can reach OnLanguageSelected.
    combo->SetMessageHandler(UIMSG_LIST_SELECTION, new GameplayHandler(this, &C2OptionsWindow::OnLanguageSelected));
}

// Applies the chosen language at once and then asks for a restart if it differs from the one in
// use. The previous entry travels with the question, so that OnLanguageAnswered can go back to it
// on a refusal.
void C2OptionsWindow::OnLanguageSelected(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    menuparts::PlayClick();
    C2UIComboBox* combo = m_pLanguageCombo;
    CMainCore* core = CMainCore::FindInstance();
    if (combo == nullptr || core == nullptr)
        return;
    // Read before SelectLanguage below, so that it names the language to return to.
    const C2String inUse = core->GetLanguageDisplayName();
    // The search starts at the second entry and wraps round to the first.
    const int32_t count = combo->GetItemCount();
    int32_t current = -1;
    for (int32_t step = 0; step < count && current < 0; ++step)
    {
        // With three entries the order is 1, 2, 0. If no entry matches, current stays -1.
        const int32_t index = (step + 1) % count;
        if (combo->GetItemText(index).Equals(inUse))
            current = index;
    }
    const int32_t selected = combo->GetSelectedIndex();
    if (selected < 0)
        return;
    core->SelectLanguage(combo->GetItemText(selected));
    // The -1 for "not found" is widened with its sign; OnLanguageAnswered reverses the casts and
    // gets -1 back.
    if (selected != current)
        AskRestart(&C2OptionsWindow::OnLanguageAnswered, static_cast<uint64_t>(static_cast<int64_t>(current)));
}

// A yes needs no work, since the language was already selected before the question. A no selects
// the former one again and refreshes the page, so the list shows the stored language.
void C2OptionsWindow::OnLanguageAnswered(uint64_t value, bool answer)
{
    if (answer)
        return;
    const auto index = static_cast<int32_t>(static_cast<int64_t>(value));
    CMainCore* core = CMainCore::FindInstance();
    // The index is checked against the list as it is now, which rejects -1 and covers a list that
    // became shorter while the question was open.
    if (core != nullptr && m_pLanguageCombo != nullptr && index >= 0 && index < m_pLanguageCombo->GetItemCount())
        core->SelectLanguage(m_pLanguageCombo->GetItemText(index));
    ShowGameplayPage(true);
}
