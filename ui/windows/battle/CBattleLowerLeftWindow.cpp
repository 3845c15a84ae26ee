/*
 * Builds a HUD panel that shows which weapon set the local hero is using and that slides off to
 * the left and back. The constructor adds each control at a fixed index, and the other methods
 * find it again by that index. A click on an arrow changes only the slide state; Update then moves
 * the panel and calls Refresh when the slide finishes. A click on a weapon button only sends a
 * request to the hero, and the buttons change their look when Refresh next reads the hero.
 */
#include "ui/windows/battle/CBattleLowerLeftWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/KeyText.h"
#include "ui/windows/battle/HudSlide.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <numbers>

namespace
{
// Game events the panel listens to.
constexpr int32_t kLowerLeftEventEquipment = 5;
constexpr int32_t kLowerLeftEventCompanionBehaviour = 21;
constexpr int32_t kLowerLeftEventLocalHeroSet = 29;
constexpr int32_t kLowerLeftEventTutorialShown = 54;
constexpr int32_t kLowerLeftEventTutorialClosed = 55;

// Compared with the parameter of the two tutorial events; any other value leaves the circles as
// they are.
constexpr int32_t kLowerLeftTutorialSwitchWeapons = 2;
constexpr int32_t kLowerLeftSoundSlide = 5;
constexpr int32_t kLowerLeftKeyColour = 140;
constexpr int32_t kLowerLeftWeaponSwitchCommand = 77;
constexpr int32_t kLowerLeftInUseState = 9;
constexpr float kLowerLeftSlideMs = 1000.0f;
// The background is 192 wide, so a shift of 156 leaves a strip of 36 on screen. The arrows at 154
// to 190 then sit at -2 to 34, where the player can still click to bring the panel back.
constexpr float kLowerLeftSlideWidth = 156.0f;

// Control indices.
constexpr uint32_t kLowerLeftGearFirst = 1;
constexpr uint32_t kLowerLeftGearSecond = 2;
constexpr uint32_t kLowerLeftCloseArrow = 4;
constexpr uint32_t kLowerLeftOpenArrow = 5;
constexpr uint32_t kLowerLeftMelee = 6;
// The constructor adds each circle at its weapon button's index plus one: 6 goes with 7, and 8
// with 9. Renumber such a pair together.
constexpr uint32_t kLowerLeftMeleeCircle = 7;
constexpr uint32_t kLowerLeftRanged = 8;
constexpr uint32_t kLowerLeftRangedCircle = 9;

C2UIImage* LowerLeftAddImage(C2Window* window, uint32_t index, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, index);
    image->SetRect(rect);
    image->SetImage(path, false);
    return image;
}

// An icon of the stem's idle, rollover and pressed files; with an overlay, its "_in" file too.
C2UIIcon* LowerLeftAddIcon(C2Window* window, uint32_t index, const C2Rect& rect, const C2String& stem, bool inUse)
{
    auto* icon = new C2UIIcon(false);
    window->AddElement(icon, index);
    const C2String idle = stem + u"_idle.tga";
    const C2String rollover = stem + u"_rollover.tga";
    const C2String pressed = stem + u"_pressed.tga";
    if (inUse)
        icon->SetIconImagesWithOverlay(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(),
                                       (stem + u"_in.tga").GetBuffer(), false);
    else
        icon->SetIconImages(idle.GetBuffer(), rollover.GetBuffer(), pressed.GetBuffer(), false);
    icon->SetRect(rect);
    return icon;
}

void LowerLeftAddCircle(C2Window* window, uint32_t index, const C2Rect& rect)
{
    auto* animation = new C2UIAnimatedImage();
    window->AddElement(animation, index);
    animation->SetRect(rect);
    animation->SetAnimatedImage(u"UI\\Alap_UI\\animated\\forgos_tegla_allo\\forgos_tegla_allo_00.tga", 21, false);
    animation->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, 0);
    animation->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
    // Hidden until OnEvent shows it. Visible is read from the last argument, as in SetShown, while
    // the two properties above travel in the float.
    animation->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

template <class Method> C2FuncPostHFSpec<CBattleLowerLeftWindow>* LowerLeftHandler(CBattleLowerLeftWindow* window,
                                                                                    Method method)
{
    return new C2FuncPostHFSpec<CBattleLowerLeftWindow>(window, method);
}

// Gives the label followed by the coloured key name in brackets. The key is looked up during the
// call, so the tooltip shows the binding that held when ApplyTexts last ran. Both weapon buttons
// name the same key, because one command swaps the sets.
C2String LowerLeftWeaponTooltip(const char16_t* label)
{
    C2String key;
    GetActionKeyText(key, kLowerLeftWeaponSwitchCommand);
    WrapInColorTag(key, kLowerLeftKeyColour);
    C2String tooltip(GetText(label));
    tooltip += FormatText(C2String(u" (%s)"), key);
    return tooltip;
}
} // namespace

CBattleLowerLeftWindow::CBattleLowerLeftWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    // These are the events that OnEvent has a case for; keep the two lists in step.
    for (int32_t event : {kLowerLeftEventEquipment, kLowerLeftEventCompanionBehaviour, kLowerLeftEventLocalHeroSet,
                          kLowerLeftEventTutorialShown, kLowerLeftEventTutorialClosed})
        CEventHandler::Register(this, static_cast<E2Event>(event));

    LowerLeftAddImage(this, 0, C2Rect(0, 972, 192, 1080), u"UI\\Alap_UI\\bal_also\\Bal_alul_nyitott_kicsi.tga");
    LowerLeftAddImage(this, kLowerLeftGearFirst, C2Rect(-61, 996, 79, 1136),
                      u"UI\\Alap_UI\\bal_also\\Bal_alul_nyitott_fogaskerek1.tga");
    LowerLeftAddImage(this, kLowerLeftGearSecond, C2Rect(17, 1022, 117, 1122),
                      u"UI\\Alap_UI\\bal_also\\Bal_alul_nyitott_fogaskerek2.tga");
    LowerLeftAddImage(this, 3, C2Rect(0, 972, 168, 1080),
                      u"UI\\Alap_UI\\bal_also\\Bal_alul_nyitott_fogaskerekek_fole.tga");
    const C2Rect arrowRect(154, 1044, 190, 1080);
    // Both arrows share one rectangle and one click handler. Refresh shows one of them at a time,
    // so they act as a single button with two looks.
    for (const auto& [index, stem] : {std::pair<uint32_t, const char16_t*>{kLowerLeftCloseArrow, u"Balra_nyil"},
                                      std::pair<uint32_t, const char16_t*>{kLowerLeftOpenArrow, u"Jobbra_nyil"}})
    {
        C2UIIcon* arrow = LowerLeftAddIcon(this, index, arrowRect, C2String(u"UI\\Alap_UI\\ikonok\\") + stem, false);
        arrow->SetTooltip(33, 34, nullptr);
        arrow->SetMessageHandler(UIMSG_LEFT_CLICK, LowerLeftHandler(this, &CBattleLowerLeftWindow::OnToggleClicked));
    }
    const std::pair<uint32_t, C2Rect> weapons[] = {{kLowerLeftMelee, C2Rect(66, 990, 98, 1074)},
                                                   {kLowerLeftRanged, C2Rect(110, 990, 142, 1074)}};
    for (const auto& [index, rect] : weapons)
    {
        const C2String stem(index == kLowerLeftMelee ? u"UI\\Alap_UI\\ikonok\\Kard" : u"UI\\Alap_UI\\ikonok\\Pisztoly");
        C2UIIcon* button = LowerLeftAddIcon(this, index, rect, stem, true);
        button->SetTooltip(36, 20, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK,
                                  LowerLeftHandler(this, &CBattleLowerLeftWindow::OnWeaponSetClicked));
        // The circle is 8 wider than its button on each side: the melee button at 66 to 98 gets a
        // circle at 58 to 106.
        LowerLeftAddCircle(this, index + 1, C2Rect(rect.left - 8, 982, rect.right + 8, 1083));
    }

    m_nSlideState = kSlideOpen;
    m_fSlideTime = 0.0f;
    // Read now, so that the first slide step measures from here and not from the clock's zero.
    m_nLastUpdateTime = platform::TimeGetTime();
    // ApplyTexts and Refresh look controls up by index, so both must come after the controls are
    // added. Refresh also needs the slide state set above. Being virtual, both run this class's
    // version here, even for a derived class.
    ApplyTexts();
    Show(false);
    Refresh();
    SetAnchor(33);
}

CBattleLowerLeftWindow::~CBattleLowerLeftWindow() = default;

bool CBattleLowerLeftWindow::OnEscape()
{
    return false;
}


// The flag goes in the integer argument; the float is a filler. An index with no element is
// ignored.
void CBattleLowerLeftWindow::SetShown(uint32_t index, bool shown)
{
    if (C2UIElement* element = ElementAt(index))
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

void CBattleLowerLeftWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // The state, the time and the last clock reading are this window's own, so each panel slides
    // independently. The frame time passed to Update is not used.
    const SHudSlideStep slide = AdvanceHudSlide(m_nSlideState, m_fSlideTime, m_nLastUpdateTime, kLowerLeftSlideMs);
    if (!slide.moving)
        return;
    const float x = slide.x;
    // The offset is computed from x and not added up, so no error builds up: x = 0 gives 0, x =
    // 0.5 gives -78 and x = 1 gives -156.
    SetPosition(-kLowerLeftSlideWidth * x, 0.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    // The gears turn in opposite directions, and the smaller one (100 across against 140) turns
    // twice as far: a full turn against a half turn over the whole slide. Both depend on x alone,
    // so sliding back unwinds them.
    if (C2UIElement* gear = ElementAt(kLowerLeftGearFirst))
        gear->SetProperty(UIProp::Rotation, -pi * x, nullptr, 0);
    if (C2UIElement* gear = ElementAt(kLowerLeftGearSecond))
        gear->SetProperty(UIProp::Rotation, 2.0f * pi * x, nullptr, 0);
    // Swaps the arrows and updates the weapon buttons for the state in which the slide ended.
    if (slide.finished)
        Refresh();
}

void CBattleLowerLeftWindow::ApplyTexts()
{
    const std::pair<uint32_t, C2String> tooltips[] = {
        {kLowerLeftOpenArrow, C2String(GetText(u"Battle.GUI.LowerLeftWindow.Open.popup"))},
        {kLowerLeftCloseArrow, C2String(GetText(u"Battle.GUI.LowerLeftWindow.Close.popup"))},
        {kLowerLeftMelee, LowerLeftWeaponTooltip(u"Battle.GUI.LowerLeftWindow.Sword.popup")},
        {kLowerLeftRanged, LowerLeftWeaponTooltip(u"Battle.GUI.LowerLeftWindow.Pistol.popup")}};
    for (const auto& [index, text] : tooltips)
    {
        // A null buffer is replaced by an empty text, so a null pointer is not passed on as the
        // tooltip.
        if (C2UIElement* element = ElementAt(index))
            element->SetProperty(UIProp::TooltipText, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
    }
}

void CBattleLowerLeftWindow::Refresh()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // With no battle or no local hero nothing changes, not even the arrows. The event for the
    // local hero being set calls Refresh again.
    if (hero == nullptr)
        return;
    SetShown(kLowerLeftCloseArrow, m_nSlideState != kSlideClosed);
    // The weapon looks are updated only while the panel is fully open. A switch made during a
    // slide or while closed shows up when the panel has opened and Update calls Refresh.
    if (m_nSlideState == kSlideOpen)
    {
        const bool first = hero->IsFirstWeaponSet();
        if (C2UIElement* melee = ElementAt(kLowerLeftMelee))
            melee->SetProperty(UIProp::State, 0.0f, nullptr, first ? kLowerLeftInUseState : 0);
        if (C2UIElement* ranged = ElementAt(kLowerLeftRanged))
            ranged->SetProperty(UIProp::State, 0.0f, nullptr, first ? 0 : kLowerLeftInUseState);
    }
    SetShown(kLowerLeftOpenArrow, m_nSlideState == kSlideClosed);
}

void CBattleLowerLeftWindow::OnToggleClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Clicks during a slide are dropped, so a slide runs to its end before it can be reversed.
    if (m_nSlideState != kSlideOpen && m_nSlideState != kSlideClosed)
        return;
    m_nSlideState = m_nSlideState == kSlideOpen ? kSlideClosing : kSlideOpening;
    CMainCore* core = CMainCore::FindInstance();
    if (CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr)
        audio->PlayPreloadedSound(kLowerLeftSoundSlide, false, true);
    Refresh();
}

void CBattleLowerLeftWindow::OnWeaponSetClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
        return;
    // The control's index is in the low 16 bits of the key: 0x60008 gives 8, the ranged button.
    const uint32_t index = controlKey & 0xFFFFu;
    // The request below names no weapon set, it only asks for a switch. Without this test, a click
    // on the set already in use would switch away from it.
    if ((index == kLowerLeftRanged && hero->IsUsingSecondWeaponSet()) ||
        (index == kLowerLeftMelee && hero->IsFirstWeaponSet()))
        return;
    hero->RequestWeaponSwitch();
}

void CBattleLowerLeftWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    switch (static_cast<int32_t>(event))
    {
    case kLowerLeftEventEquipment:
    case kLowerLeftEventCompanionBehaviour:
    case kLowerLeftEventLocalHeroSet:
        Refresh();
        break;
    case kLowerLeftEventTutorialShown:
    case kLowerLeftEventTutorialClosed:
        // Shown and closed share this branch, and both circles change together.
        if (parameter == kLowerLeftTutorialSwitchWeapons)
        {
            const bool shown = static_cast<int32_t>(event) == kLowerLeftEventTutorialShown;
            SetShown(kLowerLeftMeleeCircle, shown);
            SetShown(kLowerLeftRangedCircle, shown);
        }
        break;
    default:
        break;
    }
}
