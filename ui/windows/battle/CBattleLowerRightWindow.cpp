/*
 * Builds a HUD panel with a grid of eight buttons that open and close battle windows, and draws
 * attention to those with something new. Game events set marker flags and show call-outs; Refresh
 * copies the flags to the controls, places the reputation call-out and writes the tooltips. Update
 * does what must follow the game at every call: the plus signs, the pressed looks and the slide.
 * An arrow click only changes the slide state, which Update carries on from. The constructor must
 * add the controls before anything else runs, because the other methods reach them by index.
 */
#include "ui/windows/battle/CBattleLowerRightWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/KeyText.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/HudSlide.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <numbers>

namespace
{
// Game events the panel listens to.
constexpr int32_t kLowerRightEventItemAdded = 7;
constexpr int32_t kLowerRightEventLevelUp = 17;
constexpr int32_t kLowerRightEventKeysChanged = 30;
constexpr int32_t kLowerRightEventDeedLevel = 37;
constexpr int32_t kLowerRightEventPerkPoints = 38;
constexpr int32_t kLowerRightEventWindowShown = 52;
constexpr int32_t kLowerRightEventTutorialShown = 54;
constexpr int32_t kLowerRightEventTutorialClosed = 55;

// This and the next constant are compared with the parameter of the tutorial events, and each
// selects one circle in OnEvent.
constexpr int32_t kLowerRightTutorialNewItem = 5;
constexpr int32_t kLowerRightTutorialMap = 25;
constexpr int32_t kLowerRightSoundSlide = 5;
constexpr int32_t kLowerRightKeyColour = 140;
constexpr float kLowerRightSlideMs = 1000.0f;
// The background spans 1676 to 1920, so a shift of 208 leaves a strip of 36 at the right edge. The
// arrows at 1677 to 1713 then start at 1885, where the player can still click to bring the panel
// back.
constexpr float kLowerRightSlideWidth = 208.0f;

// The button grid's origin and steps.
constexpr int32_t kLowerRightGridX = 1730;
constexpr int32_t kLowerRightGridY = 993;
constexpr int32_t kLowerRightButtonSize = 34;

// Control indices.
constexpr uint32_t kLowerRightGearFirst = 1;
constexpr uint32_t kLowerRightGearSecond = 3;
constexpr uint32_t kLowerRightCloseArrow = 4;
constexpr uint32_t kLowerRightOpenArrow = 5;
constexpr uint32_t kLowerRightFirstButton = 6;
constexpr uint32_t kLowerRightTutorialInventory = 15;
constexpr uint32_t kLowerRightInventoryMarker = 16;
constexpr uint32_t kLowerRightTutorialMapCircle = 17;
constexpr uint32_t kLowerRightSkillsMarker = 18;
constexpr uint32_t kLowerRightPerksMarker = 19;
constexpr uint32_t kLowerRightDeedBurst = 20;
constexpr uint32_t kLowerRightSheetMarker = 21;
constexpr uint32_t kLowerRightSkillsPlus = 22;
constexpr uint32_t kLowerRightPerksPlus = 23;
constexpr uint32_t kLowerRightSheetPlus = 24;
constexpr uint32_t kLowerRightLevelUpLink = 25;
constexpr uint32_t kLowerRightLevelUpCallout = 26;
constexpr uint32_t kLowerRightReputationLink = 27;
constexpr uint32_t kLowerRightReputationCallout = 28;

// One row for each grid button. The row number fixes the button's place in the grid and its
// element index, so reordering rows also means changing the button numbers used for the pressed
// looks, plus signs and circles.
struct SLowerRightButton
{
    // The battle window that a click toggles.
    uint32_t windowId;
    // The action whose key is shown in the tooltip.
    int32_t command;
    const char16_t* label;
    const char16_t* texture; // the file stem in the window button folder
};

// Buttons 0-7 are elements 6-13.
constexpr SLowerRightButton kLowerRightButtons[] = {
    {WindowId::BattleInventory, 62, u"Battle.GUI.Inventory.label", u"Inventory_ikon"},
    {WindowId::BattleCharacterSheet, 60, u"Battle.GUI.CharacterSheet.label", u"CharacterSheet_ikon"},
    {WindowId::BattleSkills, 64, u"Battle.GUI.SkillsWindow.label", u"SkillTree_ikon"},
    {WindowId::BattlePerk, 68, u"Battle.GUI.PerkWindow.title", u"Perks_ikon"},
    {WindowId::BattleJournal, 66, u"Battle.GUI.JournalWindow.label", u"Journal_ikon"},
    {WindowId::BattleMap, 63, u"Battle.GUI.MapWindow.label", u"Map_ikon"},
    {WindowId::BattleHeroicDeeds, 69, u"Battle.GUI.HeroicDeedsWindow.label", u"Heroic_deeds_ikon"},
    {WindowId::BattleMenu, 13, u"common.menu", u"Menu_ikon"},
};
// Written by hand and not taken from the array, so it must match the number of rows. A larger
// value would make the constructor and Refresh read past the end.
constexpr int32_t kLowerRightButtonCount = 8;

// The pressed look follows these windows, in this order.
constexpr std::pair<uint32_t, int32_t> kLowerRightPressedLooks[] = {
    {WindowId::BattleInventory, 0}, {WindowId::BattleSkills, 2}, {WindowId::BattleCharacterSheet, 1},
    {WindowId::BattleMap, 5},       {WindowId::BattleHeroicDeeds, 6}, {WindowId::BattleJournal, 4},
    {WindowId::BattlePerk, 3},      {WindowId::BattleMenu, 7}};

// Fills the grid row by row, four buttons to a row. Button 5 is column 1, row 1, so x = 1730 + 44
// = 1774 and y = 993 + 46 = 1039, and the rectangle ends at 1808, 1073. A positive grow adds that
// much on every side: button 0 with 7 runs from 1723 to 1771 across, which is 48 wide.
C2Rect LowerRightButtonRect(int32_t button, int32_t grow = 0)
{
    const int32_t x = kLowerRightGridX + (button % 4) * 44;
    const int32_t y = kLowerRightGridY + (button / 4) * 46;
    return C2Rect(x - grow, y - grow, x + kLowerRightButtonSize + grow, y + kLowerRightButtonSize + grow);
}

// Gives null both when there is no battle and when the battle has no such window, so callers need
// a single test.
C2Window* LowerRightBattleWindow(uint32_t windowId)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(windowId) : nullptr;
}

// A window that does not exist counts as closed, so its button keeps the normal look.
bool LowerRightWindowOpen(uint32_t windowId)
{
    C2Window* window = LowerRightBattleWindow(windowId);
    return window != nullptr && window->IsVisible();
}

// Opens a window of the battle that exists and is closed.
void LowerRightOpen(uint32_t windowId)
{
    C2Window* window = LowerRightBattleWindow(windowId);
    if (window != nullptr && !window->IsVisible())
        window->Show(false);
}

C2UIImage* LowerRightAddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(path, false);
    return image;
}

C2UIIcon* LowerRightAddIcon(C2Window* window, uint32_t index, const C2Rect& rect, const C2String& stem)
{
    auto* icon = new C2UIIcon(false);
    window->AddElement(icon, index);
    icon->SetIconImages((stem + u"_idle.tga").GetBuffer(), (stem + u"_rollover.tga").GetBuffer(),
                        (stem + u"_pressed.tga").GetBuffer(), false);
    icon->SetRect(rect);
    return icon;
}

// Shared by the looping circles and the burst that plays once. The mode is an integer constant but
// has to be passed in the float argument. The animation starts hidden, and OnEvent or Refresh
// shows it.
void LowerRightAddAnimation(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path,
                            float framesPerSecond, int32_t mode)
{
    auto* animation = new C2UIAnimatedImage();
    window->AddElement(animation, index);
    animation->SetRect(rect);
    animation->SetAnimatedImage(path, 21, false);
    animation->SetProperty(UIProp::PlayMode, static_cast<float>(mode), nullptr, 0);
    animation->SetProperty(UIProp::FramesPerSecond, framesPerSecond, nullptr, 0);
    animation->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

// The normal, rollover and pressed labels of a call-out differ only in the colour passed in.
SIconLabelStyle LowerRightCalloutStyle(uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 13;
    style.fontWeight = 3;
    style.shadowColour = 0xFF000000u;
    style.fontIndex = 1;
    style.fontFlags = 0;
    style.textColour = colour;
    style.anchorFlags = 12;
    return style;
}

// The call-out has no text yet; ApplyTexts fills it in. It stays hidden until an event shows it.
void LowerRightAddCallout(C2Window* window, uint32_t index, const C2Rect& rect)
{
    C2UIIcon* icon = LowerRightAddIcon(window, index, rect, C2String(u"UI\\Alap_UI\\LevelUp\\LevelUp_ikon"));
    icon->SetLabelStyle(LowerRightCalloutStyle(0xFFC7C7A8u));
    icon->SetRolloverLabelStyle(LowerRightCalloutStyle(GetNamedColor(154)));
    icon->SetPressedLabelStyle(LowerRightCalloutStyle(GetNamedColor(155)));
    icon->SetLabelShares(0.65f, 0.65f);
    icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

// Allocates a new handler on each call, so no two controls share one object.
template <class Method> C2FuncPostHFSpec<CBattleLowerRightWindow>* LowerRightHandler(CBattleLowerRightWindow* window,
                                                                                      Method method)
{
    return new C2FuncPostHFSpec<CBattleLowerRightWindow>(window, method);
}
} // namespace

CBattleLowerRightWindow::CBattleLowerRightWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // These are the events that OnEvent has a case for. An event missing here is not registered
    // for this panel, even if OnEvent handles it.
    for (int32_t event : {kLowerRightEventKeysChanged, kLowerRightEventLevelUp, kLowerRightEventPerkPoints,
                          kLowerRightEventWindowShown, kLowerRightEventTutorialShown, kLowerRightEventTutorialClosed,
                          kLowerRightEventItemAdded, kLowerRightEventDeedLevel})
        CEventHandler::Register(this, static_cast<E2Event>(event));

    LowerRightAddImage(this, 0, C2Rect(1676, 972, 1920, 1080), u"UI\\Alap_UI\\jobb_also\\Jobb_alul_nyitott.tga");
    LowerRightAddImage(this, kLowerRightGearFirst, C2Rect(1810, 1023, 1910, 1123),
                       u"UI\\Alap_UI\\jobb_also\\Jobb_alul_nyitott_fogaskerek1.tga");
    LowerRightAddImage(this, kLowerRightGearSecond, C2Rect(1850, 1016, 1990, 1156),
                       u"UI\\Alap_UI\\jobb_also\\Jobb_alul_nyitott_fogaskerek2.tga");
    LowerRightAddImage(this, 2, C2Rect(1816, 1012, 1920, 1080),
                       u"UI\\Alap_UI\\jobb_also\\Jobb_alul_nyitott_fogaskerek1_fole.tga");
    // Both arrows use the same rectangle, and Refresh shows one of them at a time. Their click
    // handler is attached further down.
    const C2Rect arrowRect(1677, 1044, 1713, 1080);
    LowerRightAddIcon(this, kLowerRightCloseArrow, arrowRect, C2String(u"UI\\Alap_UI\\ikonok\\Jobbra_nyil"))
        ->SetTooltip(34, 33, nullptr);
    LowerRightAddIcon(this, kLowerRightOpenArrow, arrowRect, C2String(u"UI\\Alap_UI\\ikonok\\Balra_nyil"))
        ->SetTooltip(34, 33, nullptr);
    for (int32_t k = 0; k < kLowerRightButtonCount; ++k)
    {
        C2String stem(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\");
        stem += kLowerRightButtons[k].texture;
        C2UIIcon* button =
            LowerRightAddIcon(this, kLowerRightFirstButton + static_cast<uint32_t>(k), LowerRightButtonRect(k), stem);
        button->SetTooltip(36, 20, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  LowerRightHandler(this, &CBattleLowerRightWindow::OnWindowButtonClicked));
    }
    constexpr const char16_t* plus = u"UI\\Alap_UI\\jobb_also\\Plusz.tga";
    // The plus signs are not hidden here, because Update sets their visibility from the unspent
    // points at every call. Each lies exactly over its button: character sheet 1, skills 2, perks
    // 3.
    LowerRightAddImage(this, kLowerRightSheetPlus, LowerRightButtonRect(1), plus);
    LowerRightAddImage(this, kLowerRightSkillsPlus, LowerRightButtonRect(2), plus);
    LowerRightAddImage(this, kLowerRightPerksPlus, LowerRightButtonRect(3), plus);
    constexpr const char16_t* circle = u"UI\\Alap_UI\\animated\\circle_anim\\circle_anim.tga";
    // The tutorial circle for the inventory is grown by 7, so it stands outside the marker circle
    // on the same button when both are visible.
    const std::pair<uint32_t, C2Rect> circles[] = {
        {kLowerRightTutorialInventory, LowerRightButtonRect(0, 7)}, {kLowerRightInventoryMarker, LowerRightButtonRect(0)},
        {kLowerRightTutorialMapCircle, LowerRightButtonRect(5)},    {kLowerRightSheetMarker, LowerRightButtonRect(1)},
        {kLowerRightSkillsMarker, LowerRightButtonRect(2)},         {kLowerRightPerksMarker, LowerRightButtonRect(3)}};
    for (const auto& [index, rect] : circles)
        LowerRightAddAnimation(this, index, rect, circle, 20.0f, C2UIAnimatedImage::kLoop);
    // The deed burst lies over the perks button, 11 larger on every side. It uses the play mode
    // that runs once and hides, so no code here hides it again.
    LowerRightAddAnimation(this, kLowerRightDeedBurst, LowerRightButtonRect(3, 11),
                           u"UI\\Alap_UI\\animated\\skill_learn\\skill_learn_00.tga", 40.0f,
                           C2UIAnimatedImage::kPlayOnceHide);
    constexpr const char16_t* link = u"UI\\Alap_UI\\LevelUp\\LevelUp_osszekoto.tga";
    LowerRightAddImage(this, kLowerRightLevelUpLink, C2Rect(1740, 974, 1884, 990), link)
        ->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    LowerRightAddCallout(this, kLowerRightLevelUpCallout, C2Rect(1712, 932, 1912, 980));
    // Starts in the same place as the level-up link, and the two call-outs also coincide. Refresh
    // moves the reputation pair up when the level-up call-out is visible.
    LowerRightAddImage(this, kLowerRightReputationLink, C2Rect(1740, 974, 1884, 990), link)
        ->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    LowerRightAddCallout(this, kLowerRightReputationCallout, C2Rect(1712, 932, 1912, 980));
    // The controls were added above, so these lookups are used without the null test found in the
    // other methods. Keep them after the additions.
    ElementAt(kLowerRightCloseArrow)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, LowerRightHandler(this, &CBattleLowerRightWindow::OnToggleClicked));
    ElementAt(kLowerRightOpenArrow)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, LowerRightHandler(this, &CBattleLowerRightWindow::OnToggleClicked));
    ElementAt(kLowerRightLevelUpCallout)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, LowerRightHandler(this, &CBattleLowerRightWindow::OnLevelUpClicked));
    ElementAt(kLowerRightReputationCallout)
        ->SetMessageHandler(UIMSG_LEFT_CLICK, LowerRightHandler(this, &CBattleLowerRightWindow::OnReputationClicked));

    m_nSlideState = kSlideOpen;
    m_fSlideTime = 0.0f;
    // Read now, so that the first slide step measures from here and not from the clock's zero.
    m_nLastUpdateTime = platform::TimeGetTime();
    // The four flags hold which buttons have something new. They are cleared before Refresh, which
    // copies them to the circles.
    m_bCharacterSheetMarker = false;
    m_bSkillsMarker = false;
    m_bPerksMarker = false;
    m_bInventoryMarker = false;
    // Refresh comes after ApplyTexts and adds the texts that ApplyTexts leaves out: the button
    // tooltips and the one on the close arrow.
    ApplyTexts();
    Show(false);
    Refresh();
    SetAnchor(34);
}

CBattleLowerRightWindow::~CBattleLowerRightWindow() = default;

bool CBattleLowerRightWindow::OnEscape()
{
    return false;
}


void CBattleLowerRightWindow::SetShown(uint32_t index, bool shown)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

// The plus signs and pressed looks come before the slide, because the method returns early when
// nothing moves. Placed after that return, they would be updated only while the panel slides.
void CBattleLowerRightWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // Without a local hero the sign is hidden. Ability and skill points belong to the hero, while
    // perk points further down come from the profile and so do not depend on a battle.
    SetShown(kLowerRightSheetPlus, hero != nullptr && hero->GetAbilityPoints() > 0);
    SetShown(kLowerRightSkillsPlus, hero != nullptr && hero->GetSkillPoints() > 0);
    CCharacterProfile* profile = CMainCore::FindProfile();
    SetShown(kLowerRightPerksPlus, profile != nullptr && profile->GetPerkPoints() > 0);
    for (const auto& [windowId, button] : kLowerRightPressedLooks)
    {
        // The look is read from the window itself and not from the clicks, so it is also right
        // when a window was opened or closed by a key or by other code.
        if (C2UIElement* element = ElementAt(kLowerRightFirstButton + static_cast<uint32_t>(button)))
            element->SetProperty(UIProp::State, 0.0f, nullptr, LowerRightWindowOpen(windowId) ? 2 : 0);
    }

    const SHudSlideStep slide = AdvanceHudSlide(m_nSlideState, m_fSlideTime, m_nLastUpdateTime, kLowerRightSlideMs);
    if (!slide.moving)
        return;
    const float x = slide.x;
    // The shift is to the right, so it is positive: x = 0.25 gives 52 and x = 1 gives the full
    // 208.
    SetPosition(kLowerRightSlideWidth * x, 0.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    // In this panel the first gear is the smaller one, 100 across against 140. It makes a full
    // turn while the larger makes half a turn the other way.
    if (C2UIElement* gear = ElementAt(kLowerRightGearFirst))
        gear->SetProperty(UIProp::Rotation, -2.0f * pi * x, nullptr, 0);
    if (C2UIElement* gear = ElementAt(kLowerRightGearSecond))
        gear->SetProperty(UIProp::Rotation, pi * x, nullptr, 0);
    // Brings the tooltips back after opening, and swaps the arrows after closing.
    if (slide.finished)
        Refresh();
}

// Sets only the texts that do not depend on the slide. The button tooltips and the close arrow's
// tooltip are blanked during a slide, so Refresh writes those.
void CBattleLowerRightWindow::ApplyTexts()
{
    if (C2UIElement* element = ElementAt(kLowerRightLevelUpCallout))
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.LevelUp"), 0);
    if (C2UIElement* element = ElementAt(kLowerRightReputationCallout))
        element->SetProperty(UIProp::Text, 0.0f, GetText(u"battle.GUI.ReputationUp"), 0);
    if (C2UIElement* element = ElementAt(kLowerRightOpenArrow))
        element->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Battle.GUI.LowerRightWindow.Open.popup"), 0);
}

// Can be called at any time and repeatedly: it derives everything from the slide state, the flags
// and the level-up call-out's visibility. Code that shows or hides that call-out must do so before
// calling Refresh, or the reputation call-out is placed for the old situation.
void CBattleLowerRightWindow::Refresh()
{
    // The close arrow stays visible during both slides; the open arrow appears only once the panel
    // is fully closed.
    SetShown(kLowerRightCloseArrow, m_nSlideState != kSlideClosed);
    SetShown(kLowerRightOpenArrow, m_nSlideState == kSlideClosed);
    SetShown(kLowerRightSheetMarker, m_bCharacterSheetMarker);
    SetShown(kLowerRightSkillsMarker, m_bSkillsMarker);
    SetShown(kLowerRightPerksMarker, m_bPerksMarker);
    SetShown(kLowerRightInventoryMarker, m_bInventoryMarker);

    // The reputation call-out makes room for the level-up one.
    C2UIElement* levelUp = ElementAt(kLowerRightLevelUpCallout);
    const bool raised = levelUp != nullptr && levelUp->IsEffectivelyVisible();
    // The raised places are 50 higher. The reputation call-out, 48 high, then covers 882 to 930
    // and clears the level-up one, which starts at 932. Its link at 924 to 940 bridges the gap
    // between them.
    const std::pair<uint32_t, C2Point> moves[] = {
        {kLowerRightReputationLink, raised ? C2Point(1740, 924) : C2Point(1740, 974)},
        {kLowerRightReputationCallout, raised ? C2Point(1712, 882) : C2Point(1712, 932)}};
    for (const auto& [index, at] : moves)
    {
        C2UIElement* element = ElementAt(index);
        if (element == nullptr)
            continue;
        const C2Rect& rect = element->GetLayoutRect();
        // Only the corner moves; width and height are kept. The link, 144 by 16, goes from 1740,
        // 974 to 1740, 924 and ends at 1884, 940. The targets are fixed places and not steps, so
        // repeated calls do not push it further up.
        element->SetRect(C2Rect(at.x, at.y, at.x + rect.right - rect.left, at.y + rect.bottom - rect.top));
    }

    if (m_nSlideState == kSlideOpen)
    {
        for (int32_t k = 0; k < kLowerRightButtonCount; ++k)
        {
            C2UIElement* button = ElementAt(kLowerRightFirstButton + static_cast<uint32_t>(k));
            if (button == nullptr)
                continue;
            C2String key;
            // The key is looked up on every Refresh, which is how a changed binding reaches the
            // tooltips through the keys-changed event. If the bindings change during a slide, the
            // Refresh after opening picks them up.
            GetActionKeyText(key, kLowerRightButtons[k].command);
            WrapInColorTag(key, kLowerRightKeyColour);
            // The localised suffix is a format from data: a mismatch shows it as written.
            C2String tooltip(GetText(kLowerRightButtons[k].label));
            tooltip += FormatText(C2String(u" (%s)"), key);
            button->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer(), 0);
        }
        if (C2UIElement* close = ElementAt(kLowerRightCloseArrow))
            close->SetProperty(UIProp::TooltipText, 0.0f, GetText(u"Battle.GUI.LowerRightWindow.Close.popup"), 0);
    }
    else if (m_nSlideState == kSlideOpening || m_nSlideState == kSlideClosing)
    {
        // The tooltips are emptied while the panel moves. When it is fully closed neither branch
        // runs, so they stay empty until the panel has opened again.
        for (uint32_t index = kLowerRightFirstButton; index < kLowerRightFirstButton + kLowerRightButtonCount; ++index)
        {
            if (C2UIElement* button = ElementAt(index))
                button->SetProperty(UIProp::TooltipText, 0.0f, u"", 0);
        }
        if (C2UIElement* close = ElementAt(kLowerRightCloseArrow))
            close->SetProperty(UIProp::TooltipText, 0.0f, u"", 0);
    }
}

// Hides the call-out and its link but keeps the marker flags, so the circles on the buttons
// remain. The reputation call-out keeps its raised place until the next Refresh.
void CBattleLowerRightWindow::HideLevelUpMarkers()
{
    SetShown(kLowerRightLevelUpLink, false);
    SetShown(kLowerRightLevelUpCallout, false);
}

// Hides only the reputation pair. The perks circle follows its own flag and is not affected.
void CBattleLowerRightWindow::HideMarkers()
{
    SetShown(kLowerRightReputationLink, false);
    SetShown(kLowerRightReputationCallout, false);
}

// Can set the flag but not clear it; clearing is done when the window is shown. If the manager or
// the window does not exist, the flag stays as it was.
void CBattleLowerRightWindow::SetMarkerUnlessOpen(bool& marker, uint32_t windowId)
{
    C2UI* manager = GetManager();
    C2UIHandler* window = manager != nullptr ? manager->GetHandler(windowId) : nullptr;
    if (window != nullptr && !window->IsVisible())
        marker = true;
}

void CBattleLowerRightWindow::OnToggleClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // A click during a slide is ignored, so the state changes only from one of the two resting
    // positions.
    if (m_nSlideState != kSlideOpen && m_nSlideState != kSlideClosed)
        return;
    m_nSlideState = m_nSlideState == kSlideOpen ? kSlideClosing : kSlideOpening;
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kLowerRightSoundSlide, false, true);
    // Called at once and not left to Update, so the tooltips are blanked and the arrows updated as
    // the slide starts.
    Refresh();
}

void CBattleLowerRightWindow::OnWindowButtonClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*,
                                                    uint64_t)
{
    const uint32_t index = controlKey & 0xFFFFu;
    // Guards the table lookup below. The index is unsigned, so a value under 6 would wrap to a
    // huge number when 6 is subtracted. Index 9 passes and gives row 3, the perks window.
    if (index < kLowerRightFirstButton || index >= kLowerRightFirstButton + kLowerRightButtonCount)
        return;
    const uint32_t windowId = kLowerRightButtons[index - kLowerRightFirstButton].windowId;
    C2Window* window = LowerRightBattleWindow(windowId);
    if (window == nullptr)
        return;
    // The button toggles its window. The menu is the one window shown with true; the others get
    // false.
    if (window->IsVisible())
        window->Hide();
    else
        window->Show(windowId == WindowId::BattleMenu);
}

// Opens whichever of the two windows is closed and leaves an open one open, unlike the grid
// buttons, which would close it.
void CBattleLowerRightWindow::OnLevelUpClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    LowerRightOpen(WindowId::BattleCharacterSheet);
    LowerRightOpen(WindowId::BattleSkills);
}

void CBattleLowerRightWindow::OnReputationClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    LowerRightOpen(WindowId::BattlePerk);
}

void CBattleLowerRightWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    switch (static_cast<int32_t>(event))
    {
    case kLowerRightEventItemAdded: {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CArtifact* item = entities != nullptr ? entities->GetArtifact(static_cast<uint32_t>(parameter)) : nullptr;
        // Only quest items mark the inventory button; other items, and ids that find no artifact,
        // change nothing.
        if (item != nullptr && item->GetType() == ARTIFACT_TYPE_QUESTITEM)
        {
            SetMarkerUnlessOpen(m_bInventoryMarker, WindowId::BattleInventory);
            Refresh();
        }
        break;
    }
    case kLowerRightEventLevelUp: {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // Level-ups of other heroes are ignored. The id is widened through a signed type, so a
        // negative one matches only a parameter that was widened in the same way.
        if (battle == nullptr || parameter != static_cast<uint64_t>(static_cast<int64_t>(battle->GetLocalHeroId())))
            break;
        const bool hadSheet = m_bCharacterSheetMarker;
        const bool hadSkills = m_bSkillsMarker;
        // Fresh locals are needed because the marker flags may already be true from an earlier
        // level-up and could not tell whether a window is closed now. With the sheet open and the
        // skills window closed, sheet stays false and skills becomes true: only the skills flag is
        // raised, and the call-out appears. With both open, there is no call-out.
        bool sheet = false;
        bool skills = false;
        SetMarkerUnlessOpen(sheet, WindowId::BattleCharacterSheet);
        SetMarkerUnlessOpen(skills, WindowId::BattleSkills);
        m_bCharacterSheetMarker = hadSheet || sheet;
        m_bSkillsMarker = hadSkills || skills;
        if (sheet || skills)
        {
            SetShown(kLowerRightLevelUpLink, true);
            SetShown(kLowerRightLevelUpCallout, true);
        }
        Refresh();
        break;
    }
    case kLowerRightEventKeysChanged:
        Refresh();
        break;
    case kLowerRightEventDeedLevel:
        // The pointer is only tested, not read: an event without one is ignored.
        if (pointer == nullptr)
            break;
        SetShown(kLowerRightDeedBurst, true);
        // A new deed level marks the perks button, the same one the burst covers, but does not
        // show the reputation call-out.
        SetMarkerUnlessOpen(m_bPerksMarker, WindowId::BattlePerk);
        Refresh();
        break;
    case kLowerRightEventPerkPoints: {
        C2Window* perks = LowerRightBattleWindow(WindowId::BattlePerk);
        // With the perks window open the player gets neither circle nor call-out. Both are set
        // before Refresh, which then places the call-out.
        if (perks != nullptr && !perks->IsVisible())
        {
            m_bPerksMarker = true;
            SetShown(kLowerRightReputationLink, true);
            SetShown(kLowerRightReputationCallout, true);
        }
        Refresh();
        break;
    }
    case kLowerRightEventWindowShown:
        // Showing a window clears its marker. The call-outs are not touched here;
        // HideLevelUpMarkers and HideMarkers put them away.
        switch (static_cast<uint32_t>(parameter))
        {
        case WindowId::BattleCharacterSheet:
            m_bCharacterSheetMarker = false;
            break;
        case WindowId::BattleSkills:
            m_bSkillsMarker = false;
            break;
        case WindowId::BattlePerk:
            m_bPerksMarker = false;
            break;
        case WindowId::BattleInventory:
            m_bInventoryMarker = false;
            break;
        default:
            // Returns instead of breaking, because other windows change no flag and need no
            // Refresh.
            return;
        }
        Refresh();
        break;
    case kLowerRightEventTutorialShown:
    case kLowerRightEventTutorialClosed: {
        const bool shown = static_cast<int32_t>(event) == kLowerRightEventTutorialShown;
        // Each tutorial controls one circle, shown and hidden directly and without a flag, so
        // Refresh does not affect it.
        if (parameter == kLowerRightTutorialNewItem)
            SetShown(kLowerRightTutorialInventory, shown);
        else if (parameter == kLowerRightTutorialMap)
            SetShown(kLowerRightTutorialMapCircle, shown);
        break;
    }
    default:
        break;
    }
}
