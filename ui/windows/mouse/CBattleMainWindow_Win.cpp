/*
 * Builds and drives the battle HUD for mouse and keyboard: gears, life, mana and rage bulbs,
 * experience bar, caption and potion buttons, and skill bar. The constructor makes the controls
 * under fixed indices, and later code finds them again by the same numbers through SetShown,
 * SetValue, SetNumber and SetText, so both sides must agree. Update takes the elapsed time once
 * per call and hands it to the status, spin and combo steps, which read the currently controlled
 * unit afresh. Potion counts change on game events instead, and tooltips are composed when
 * OnNotify asks for them. The eased life and mana fractions are static, so they are shared between
 * instances.
 */
#include "ui/windows/mouse/CBattleMainWindow_Win.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Spell.h"
#include "skills/EffectPlayback.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/KeyText.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "ui/windows/battle/C2BattlePowerupSetupWindow.h"
#include "units/battleworld/CWorld.h"
#include "units/hero/CHero.h"

#include <climits>
#include <cmath>
#include <iterator>

namespace
{
constexpr float kHudPi = 3.14159265358979f;
constexpr float kHudTwoPi = 2.0f * kHudPi;
// AdvanceSpin scales time by a literal 0.0005, which is 1 / 2000, so a new duration here needs the
// same change there.
constexpr float kHudSpinMs = 2000.0f;
// The bulbs follow their targets at half a bulb per second.
constexpr float kHudBulbPerMs = 0.5f * 0.001f;

// Game events beyond the base's.
constexpr int32_t kHudEventLevelStarted = 1;
// Handled in OnEvent together with the level start: both recount the potions.
constexpr int32_t kHudEventInventory = 6;
constexpr int32_t kHudEventTutorialShown = 54;
constexpr int32_t kHudEventTutorialClosed = 55;
// The next two are compared with the parameter of the tutorial events to choose which marker to
// show or hide.
constexpr uint64_t kHudTutorialHealingDamage = 3;
constexpr uint64_t kHudTutorialPowerup = 18;
constexpr int32_t kHudTutorialSetCombo = 20;

constexpr uint32_t kHudPowerupSetupWindow = 52;
constexpr uint32_t kHudProgressWindow = 59;
constexpr int32_t kHudTownPortalAction = 1;
constexpr uint32_t kHudTownPortalMs = 1400;
constexpr int32_t kHudTownPortalEffect = 26;
constexpr int32_t kHudKeyTownPortal = 70;
// The command of the first potion button; the second uses the next number, 90, because UpdateTexts
// adds the button's index to it.
constexpr int32_t kHudKeyFirstPotion = 89;
constexpr int32_t kHudKeyColour = 140;
constexpr int32_t kHudQuickUseSlot = 12;

// Values for the State property of the potion buttons: off when none is carried, idle otherwise.
constexpr int32_t kHudStateIdle = 0;
constexpr int32_t kHudStateOff = 9;

// The gears of each spin and their turns in half circles per spin.
constexpr uint32_t kHudPotionGears[] = {4, 5, 9};
// Runs parallel to kHudPotionGears, so both need the same length and order. A 2 gives one full
// turn, and -1 gives half a turn the other way.
constexpr float kHudPotionTurns[] = {2.0f, -1.0f, 2.0f};
// Shares no gear with the potion spin, so both spins can run at once without writing the same
// Rotation.
constexpr uint32_t kHudLevelUpGears[] = {0, 1, 3, 8};
constexpr float kHudLevelUpTurns[] = {2.0f, 1.0f, 2.0f, -1.0f};

// Gears and covers 0-9 and the frame, in the order they are made.
const CBattleMainWindow::SHudFrameImage kHudFrameImages[] = {
    {0, C2Rect(1228, 1003, 1276, 1051), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek1.tga"},
    {1, C2Rect(1145, 983, 1297, 1135), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek2.tga"},
    {2, C2Rect(1156, 994, 1316, 1086), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek2_fole.tga"},
    {3, C2Rect(1264, 1024, 1360, 1120), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek3.tga"},
    {4, C2Rect(621, 988, 745, 1112), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek4.tga"},
    {5, C2Rect(560, 1035, 632, 1107), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5.tga"},
    {6, C2Rect(588, 992, 792, 1092), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5_fole1.tga"},
    {7, C2Rect(1164, 1030, 1320, 1090), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5_fole2.tga"},
    {8, C2Rect(1183, 987, 1343, 1147), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek6.tga"},
    {9, C2Rect(589, 1001, 729, 1141), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek7.tga"},
    {10, C2Rect(560, 920, 1360, 1080), u"UI\\Alap_UI\\ZK_UI_base.tga"},
};

// Stems of the button picture names, in the order of the potion index n: 0 gives
// HealingPotion_idle.tga, 1 gives ManaPotion_idle.tga, and likewise for the other states.
constexpr const char16_t* kHudPotionNames[] = {u"HealingPotion", u"ManaPotion"};

// The caption buttons' three states share everything but weight and text colour, so the layout of
// the label stays the same when the mouse moves over or presses it.
SIconLabelStyle HudCaptionStyle(int32_t weight, uint32_t colour)
{
    SIconLabelStyle style;
    style.fontSize = 8;
    style.fontWeight = weight;
    style.shadowColour = 0xFFFFFFBEu;
    style.fontIndex = 1;
    style.fontFlags = 0;
    style.textColour = colour;
    style.anchorFlags = 12;
    style.offset = C2Point(0, 0);
    return style;
}

// Allocates a new handler on each call and keeps no pointer to it; the constructor passes it
// straight to SetMessageHandler.
C2FuncPostHFSpec<CBattleMainWindow_Win>* HudHandler(CBattleMainWindow_Win* window,
                                                    C2FuncPostHFSpec<CBattleMainWindow_Win>::Method method)
{
    return new C2FuncPostHFSpec<CBattleMainWindow_Win>(window, method);
}

// Moves shown toward target by at most step.
float HudApproach(float shown, float target, float step)
{
    // The min and max stop the value at the target, so a long frame cannot carry it past and make
    // it swing back.
    if (shown < target)
        return std::min(shown + step, target);
    return std::max(shown - step, target);
}

// One bulb: eased toward its target while the unit lives, else snapped; a
// maximum of 0 shows 0 and keeps what was stored.
float HudBulb(float& stored, float value, float maximum, bool alive, float elapsedMs)
{
    // The guard avoids a division by zero. For example 50 of 200 gives a target of 0.25.
    const float target = maximum > 0.0f ? value / maximum : 0.0f;
    if (maximum > 0.0f && target != stored && alive)
    {
        // A frame of 100 ms allows a step of 0.05, so a stored 0.80 with target 0.50 becomes 0.75.
        // A full bulb takes two seconds to empty this way.
        stored = HudApproach(stored, target, kHudBulbPerMs * elapsedMs);
        return stored;
    }
    // Reached when the unit is dead or the value already fits, so a killed unit's bulb drops at
    // once instead of draining slowly.
    if (maximum > 0.0f)
        stored = target;
    return target;
}

// Gives the key bound to a command, wrapped in the colour tag used for keys in tooltips. It is
// looked up on each call, so a tooltip built later shows the binding of that moment.
C2String HudKeyText(int32_t command)
{
    C2String key;
    GetActionKeyText(key, command);
    WrapInColorTag(key, kHudKeyColour);
    return key;
}

C2String HudText(const char16_t* key)
{
    return C2String(GetText(key));
}

// The regeneration line after a bar's numbers: per second, two decimals, rounded half away from zero.
C2String HudRegenLine(float perSecond)
{
    const float rounded = std::round(perSecond * 100.0f) / 100.0f;
    C2String line(u" ");
    line += FormatText(HudText(u"Battle.GUI.charactersheet.regen_value"), rounded);
    return line;
}

// The local hero of the battle, or null outside one. It can differ from the controlled unit, which
// is why UpdateTexts compares the two before it shows hero numbers.
CHero* HudLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// The unit whose status the HUD shows. It need not be a hero, and is null without a selector, so
// callers must check it.
CSoldier* HudControlledUnit()
{
    C2Selector* selector = C2Selector::GetInstance();
    return selector != nullptr ? selector->GetControlledSoldier() : nullptr;
}
} // namespace

// Both start at 0, so the first living unit shown sees its bulbs rise. Being static, they also
// outlast a window: a new one goes on easing from the fractions last stored.
float CBattleMainWindow_Win::s_fShownLife = 0.0f;
float CBattleMainWindow_Win::s_fShownMana = 0.0f;

CBattleMainWindow_Win::CBattleMainWindow_Win(C2UI* manager, uint32_t windowId) : CBattleMainWindow(manager, windowId)
{
    // The base lays out the frame and the experience bar, but hands each element back through the
    // lambda, so that these too pass through AddHudElement and are recorded like the rest.
    BuildFrameAndExperienceBar(kHudFrameImages, std::size(kHudFrameImages), 11, 12,
                               [this](C2UIElement* element, uint32_t index) { AddHudElement(element, index); });

    // Covers the same rectangle as the rage bulb 15. RefreshStatus shows it only while power-ups
    // hold rage back, to display the total rage beside the part still free.
    auto* wholeRage = new UI_AlphaAnimatedImage();
    AddHudElement(wholeRage, 16);
    wholeRage->SetRect(C2Rect(878, 942, 1042, 1066));
    wholeRage->SetImage(u"UI\\Alap_UI\\Rage_csik_teli_szurke.tga", false);
    wholeRage->SetMaskTexture(u"UI\\Alap_UI\\gombalpha.tga");
    wholeRage->SetTooltip(36, 20, nullptr);

    struct SHudBulb
    {
        uint32_t index;
        C2Rect rect;
        const char16_t* flow;
        const char16_t* glass;
        bool rage;
        bool left;
        bool right;
        uint32_t placement;
    };
    // Life (13) and mana (14) share one rectangle, each drawing one half of it, left and right.
    // Rage (15) has a larger rectangle of its own and is drawn in a single pass.
    const SHudBulb bulbs[] = {
        {15, C2Rect(878, 942, 1042, 1066), u"UI\\Alap_UI\\MagicBulbFlow03.tga", u"UI\\Alap_UI\\MagicBulbGlass02.tga",
         true, false, false, 36},
        {13, C2Rect(898, 937, 1024, 1065), u"UI\\Alap_UI\\MagicBulbFlow01.bmp", u"UI\\Alap_UI\\MagicBulbGlass01.bmp",
         false, true, false, 34},
        {14, C2Rect(898, 937, 1024, 1065), u"UI\\Alap_UI\\MagicBulbFlow02.bmp", u"UI\\Alap_UI\\MagicBulbGlass01.bmp",
         false, false, true, 33},
    };
    for (const SHudBulb& entry : bulbs)
    {
        auto* bulb = new UI_AlphaAnimatedImage_MagicBulb();
        AddHudElement(bulb, entry.index);
        bulb->bSinglePass = entry.rage;
        bulb->bLeftHalf = entry.left;
        bulb->bRightHalf = entry.right;
        bulb->SetRect(entry.rect);
        bulb->SetImage(entry.flow, false);
        bulb->SetTexture(entry.glass);
        bulb->SetTooltip(entry.placement, 20, nullptr);
    }

    auto* ornament = new C2UIImage();
    AddHudElement(ornament, 17);
    ornament->SetRect(C2Rect(870, 921, 1050, 1065));
    ornament->SetImage(u"UI\\Alap_UI\\Disz_legfelulre.tga", false);
    ornament->SetMouseEnabled(false);

    // The two arrays and the indices 18 and 19 go together: entry 0 is the power-up combo, entry 1
    // the town portal.
    const C2Rect captionRects[] = {C2Rect(677, 986, 771, 1021), C2Rect(1150, 986, 1244, 1021)};
    const C2FuncPostHFSpec<CBattleMainWindow_Win>::Method captionClicks[] = {
        &CBattleMainWindow_Win::OnPowerupComboClicked, &CBattleMainWindow_Win::OnTownPortalClicked};
    for (uint32_t i = 0; i < 2; ++i)
    {
        auto* button = new C2UIIcon(true);
        AddHudElement(button, 18 + i);
        button->SetRect(captionRects[i]);
        button->SetIconImages(u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_idle.tga",
                              u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_rollover.tga",
                              u"UI\\Alap_UI\\ikonok\\Feliratos_ikon_pressed.tga", false);
        button->SetLabelStyle(HudCaptionStyle(2, 0xFF370600u));
        button->SetRolloverLabelStyle(HudCaptionStyle(4, 0xFFAD1400u));
        button->SetPressedLabelStyle(HudCaptionStyle(2, 0xFF6C0000u));
        button->SetTooltip(36, 20, nullptr);
        button->SetMessageHandler(UIMSG_LEFT_CLICK, HudHandler(this, captionClicks[i]));
    }

    // Each potion takes three controls: button 24 + n, count 26 + n and cooldown 28 + n. The
    // buttons lie 52 apart, so the second spans 729 to 772. The same sums appear in RefreshStatus,
    // RefreshPotionCount and UpdateTexts.
    for (int32_t n = 0; n < 2; ++n)
    {
        const C2Rect buttonRect(677 + 52 * n, 1029, 720 + 52 * n, 1072);
        const C2String base = C2String(u"UI\\Artifacts\\") + kHudPotionNames[n];
        auto* potion = new C2UIIcon(true);
        AddHudElement(potion, static_cast<uint32_t>(24 + n));
        potion->SetRect(buttonRect);
        potion->SetIconImagesWithOverlay((base + u"_idle.tga").GetBuffer(), (base + u"_rollover.tga").GetBuffer(),
                                         (base + u"_pressed.tga").GetBuffer(), (base + u"_off.tga").GetBuffer(),
                                         false);
        potion->SetTooltip(36, 20, nullptr);
        potion->SetMessageHandler(UIMSG_LEFT_CLICK, HudHandler(this, &CBattleMainWindow_Win::OnPotionClicked));

        auto* count = new C2UIText();
        AddHudElement(count, static_cast<uint32_t>(26 + n));
        count->SetRect(C2Rect(677 + 52 * n, 1029, 697 + 52 * n, 1049));
        count->SetFont(12, 1, 0, 3);
        count->SetAlignment(12);
        count->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFF8832u);
        count->SetProperty(UIProp::Text, 0.0f, u"0", 0);
        count->SetMouseEnabled(false);

        // Lies exactly over the button, with the mouse turned off so that it does not take the
        // button's clicks and tooltip.
        auto* cooldown = new UI_AlphaAnimatedImage();
        AddHudElement(cooldown, static_cast<uint32_t>(28 + n));
        cooldown->SetRect(buttonRect);
        cooldown->SetImage(u"ui\\battle_ui\\spells\\cooldown_rectangular.tga", false);
        cooldown->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
        cooldown->SetMouseEnabled(false);
    }

    // Frames the first potion button with a margin of 10 on each side. It starts hidden and is
    // switched by the tutorial events in OnEvent.
    auto* marker = new C2UIAnimatedImage();
    AddHudElement(marker, 23);
    marker->SetRect(C2Rect(667, 1019, 730, 1082));
    marker->SetAnimatedImage(u"UI\\Alap_UI\\animated\\forgos_negyzet\\forgos_20_f_00.tga", 21, false);
    marker->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
    marker->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, 0);
    marker->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
    marker->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    marker->SetMouseEnabled(false);

    CreateSkillBarElements();

    ApplyTexts();
    Show(false);
    SetAnchor(36);
    // The base registered 17, 6, 8 and 1.
    for (int32_t event : {kHudEventTutorialShown, kHudEventTutorialClosed})
        CEventHandler::Register(this, static_cast<E2Event>(event));
}

CBattleMainWindow_Win::~CBattleMainWindow_Win() = default;

// Every control made here goes through this method. Indices from kHudElementCount upward are still
// added to the window, but not recorded in m_pHudElements, which keeps the array write in range.
void CBattleMainWindow_Win::AddHudElement(C2UIElement* element, uint32_t controlIndex)
{
    AddElement(element, controlIndex);
    if (controlIndex < kHudElementCount)
        m_pHudElements[controlIndex] = element;
}

// Writes only on a change, so callers may call it each frame. A missing element is ignored, as in
// the three setters below.
void CBattleMainWindow_Win::SetShown(uint32_t controlIndex, bool shown)
{
    C2UIElement* element = ElementAt(controlIndex);
    if (element != nullptr && element->IsVisible() != shown)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown ? 1 : 0);
}

void CBattleMainWindow_Win::SetValue(uint32_t controlIndex, uint32_t propertyId, float value)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, value, nullptr, 0);
}

void CBattleMainWindow_Win::SetNumber(uint32_t controlIndex, uint32_t propertyId, uint64_t value)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, 0.0f, nullptr, value);
}

// A string without a buffer is passed on as an empty one, so the property never receives a null
// text from here.
void CBattleMainWindow_Win::SetText(uint32_t controlIndex, uint32_t propertyId, const C2String& text)
{
    if (C2UIElement* element = ElementAt(controlIndex))
        element->SetProperty(propertyId, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
}

bool CBattleMainWindow_Win::OnEscape()
{
    return false;
}

// The low 16 bits of the key are the control index; the bits above them are dropped. The tooltip
// is thus rebuilt with current numbers when asked for.
void CBattleMainWindow_Win::OnNotify(uint32_t controlKey, C2UIPopup*)
{
    UpdateTexts(controlKey & 0xFFFFu);
}

void CBattleMainWindow_Win::Update(float, C2MouseParams*, const C2MouseParams*)
{
    // The popup layout belongs to the gamepad HUD only.
    const float elapsed = TakeElapsedMs();
    // All four steps get the same elapsed milliseconds, measured by TakeElapsedMs and not taken
    // from the frame time argument.
    UpdateSkillBar(elapsed);
    UpdatePotionAnimation(elapsed);
    UpdateLevelUpAnimation(elapsed);
    UpdatePowerUpCombo(elapsed);
}

// Sets the texts that do not depend on the game's state. The town portal's tooltip is left to
// UpdateTexts, because it contains the key binding.
void CBattleMainWindow_Win::ApplyTexts()
{
    SetText(18, UIProp::Text,
            HudText(g_bGamepadEnabled ? u"Battle.GUI.PowerUpCombo_XBOX.text" : u"Battle.GUI.PowerUpCombo.text"));
    SetText(19, UIProp::Text, HudText(u"Battle.GUI.TownPortal.text"));
    SetText(18, UIProp::TooltipText, HudText(u"Battle.GUI.PowerUpCombo.popup"));
}

// With no controlled unit it returns early, and the bulbs, bars and the town portal button all
// keep what was last written.
void CBattleMainWindow_Win::UpdateSkillBar(float elapsedMs)
{
    CSoldier* unit = HudControlledUnit();
    if (unit == nullptr)
        return;
    CHero* hero = unit->IsHero() ? dynamic_cast<CHero*>(unit) : nullptr;
    RefreshStatus(unit, hero, elapsedMs);
    if (hero != nullptr)
        RefreshSkillBar(hero);
    CCharacterProfile* profile = CMainCore::FindProfile();
    // Refreshed for every kind of controlled unit, hero or not; without a profile the button is
    // disabled.
    SetNumber(19, UIProp::Enabled, profile != nullptr && profile->CanUseTownPortal() ? 1 : 0);
}

// Writes the bulbs, the experience bar and the potion cooldowns. Life applies to any unit; the
// rest needs a hero.
void CBattleMainWindow_Win::RefreshStatus(CSoldier* unit, CHero* hero, float elapsedMs)
{
    const bool alive = unit->GetHealth() > 0.0f;
    SetValue(13, UIProp::FractionBottom,
             HudBulb(s_fShownLife, unit->GetHealth(), static_cast<float>(unit->GetMaxHealth(false)), alive,
                     elapsedMs));
    // A unit that is no hero shows empty mana, rage and experience. The stored mana fraction is
    // not touched, so the bulb eases on from it when a hero is controlled again.
    if (hero == nullptr)
    {
        SetValue(14, UIProp::FractionBottom, 0.0f);
        SetShown(16, false);
        SetValue(15, UIProp::FractionBottom, 0.0f);
        SetValue(12, UIProp::FractionLeft, 0.0f);
        return;
    }

    // Whole points of mana only, so the bulb does not creep with the regeneration.
    const float wholeMana = std::trunc(hero->GetMana());
    SetValue(14, UIProp::FractionBottom,
             HudBulb(s_fShownMana, wholeMana, static_cast<float>(hero->GetMaxMana()), alive, elapsedMs));

    // The rage the queued power-ups hold back: the dearer of the two skill slots.
    int32_t reserved = 0;
    for (int32_t g = 0; g < 2; ++g)
    {
        C2Spell* spell = hero->FindSpell(hero->GetActionSlot(g, 0).m_SkillId);
        if (spell == nullptr)
            continue;
        int32_t entries = 0;
        // Adds up the three counts of the slot. With counts 2, 1 and 0 and a power-up cost of 5,
        // the slot holds back 15 rage.
        for (int32_t k = 0; k < 3; ++k)
            entries += hero->CountSlotAction(g, k);
        reserved = std::max(reserved, spell->GetPowerupCost() * entries);
    }
    const int32_t maxRage = hero->GetMaxRage();
    const float rageScale = maxRage > 0 ? 1.0f / static_cast<float>(maxRage) : 0.0f;
    // The bulb shows the free rage and element 16 the whole. With 70 of 100 rage and 20 held back,
    // they stand at 0.5 and 0.7.
    SetValue(15, UIProp::FractionBottom, static_cast<float>(hero->GetRage() - reserved) * rageScale);
    if (reserved != 0)
    {
        SetShown(16, true);
        SetValue(16, UIProp::FractionBottom, static_cast<float>(hero->GetRage()) * rageScale);
    }
    else
    {
        SetShown(16, false);
    }

    const int32_t level = hero->GetLevel();
    const int32_t next = hero->GetExperienceForLevel(level + 1);
    float experience = 1.0f;
    // A threshold of INT_MAX means there is no further level, and the bar stays full. UpdateTexts
    // tests the same value for its level limit text.
    if (next < INT_MAX)
    {
        const int32_t current = hero->GetExperienceForLevel(level);
        // The bar covers the current level only: with thresholds 1000 and 3000, 1500 experience
        // gives 500 / 2000 = 0.25. The 64-bit differences cannot overflow, and an empty span
        // counts as full.
        const int64_t span = static_cast<int64_t>(next) - current;
        experience = span > 0 ? static_cast<float>(static_cast<int64_t>(hero->GetExperience()) - current) /
                                    static_cast<float>(span)
                              : 1.0f;
    }
    SetValue(12, UIProp::FractionLeft, experience);

    const float cooldown = C2ConstArray::GetFloat(ConstId::POTION_DRINK_COOLDOWN_SEC);
    for (int32_t n = 0; n < 2; ++n)
    {
        // The share of the cooldown that has passed: 4 seconds left of 10 gives 0.6, and none left
        // gives 1. A configured cooldown of 0 also gives 1, without dividing by it.
        const float share = cooldown == 0.0f ? 1.0f : 1.0f - hero->GetPotionCooldown(n) / cooldown;
        SetValue(static_cast<uint32_t>(28 + n), UIProp::MaskRangeStart, share);
    }
}

// Runs one spin for a set of gears; gears and turns must both hold gearCount entries. The caller
// owns the flag and the time, and both are reset at the end, ready for the next start.
void CBattleMainWindow_Win::AdvanceSpin(bool& running, float& time, float elapsedMs, const uint32_t* gears,
                                        const float* turns, int32_t gearCount)
{
    if (!running)
        return;
    time += elapsedMs;
    // The clamp makes the last step land on exactly 1, even when the frame overshoots the
    // duration, so the gears finish on their full angle.
    const float p = std::clamp(time * 0.0005f, 0.0f, 1.0f);
    // Eases in and out: the speed is zero at both ends and highest in the middle. At 500 ms p is
    // 0.25 but s only about 0.09; at 1000 ms both are 0.5, and a gear with 2 turns stands at half
    // a revolution.
    const float s = p - std::sin(kHudTwoPi * p) / kHudTwoPi;
    for (int32_t i = 0; i < gearCount; ++i)
        SetValue(gears[i], UIProp::Rotation, turns[i] * kHudPi * s);
    if (time >= kHudSpinMs)
    {
        time = 0.0f;
        running = false;
    }
}

void CBattleMainWindow_Win::UpdatePotionAnimation(float elapsedMs)
{
    AdvanceSpin(m_bPotionAnimationRunning, m_fPotionAnimationTime, elapsedMs, kHudPotionGears, kHudPotionTurns, 3);
}

void CBattleMainWindow_Win::UpdateLevelUpAnimation(float elapsedMs)
{
    AdvanceSpin(m_bLevelUpAnimationRunning, m_fLevelUpAnimationTime, elapsedMs, kHudLevelUpGears, kHudLevelUpTurns,
                4);
}

// Composes the tooltip of one control from the present state. Returns false only when no unit is
// controlled, and the old tooltip then stays.
bool CBattleMainWindow_Win::UpdateTexts(uint32_t controlIndex)
{
    CSoldier* unit = HudControlledUnit();
    if (unit == nullptr)
        return false;
    CHero* hero = HudLocalHero();
    // Mana, rage and experience are read from the local hero, so they show 0/0 while another unit
    // is controlled. Health is read from the controlled unit itself.
    const bool isLocalHero = hero != nullptr && static_cast<CSoldier*>(hero) == unit;
    C2String text;
    switch (controlIndex)
    {
    // Both parts of the experience bar give the same text. It shows total experience against the
    // next threshold, unlike the bar, which fills within the level.
    case 11:
    case 12:
    {
        const C2String label = HudText(u"Battle.GUI.charactersheet.xp");
        if (!isLocalHero)
        {
            text = C2String::FromFormat(u"%s: %d/%d", label, 0, 0);
            break;
        }
        const int32_t next = hero->GetExperienceForLevel(hero->GetLevel() + 1);
        if (next == INT_MAX)
            text = HudText(u"common.levellimitreached");
        else
            text = C2String::FromFormat(u"%s %d/%d", label, hero->GetExperience(), next);
        break;
    }
    case 13:
    {
        const int32_t maximum = unit->GetMaxHealth(false);
        text = C2String::FromFormat(u"%s: %.0f/%d", HudText(u"Battle.GUI.charactersheet.HP.label"),
                                    static_cast<double>(unit->GetHealth()), maximum);
        // The regeneration is added only below or above the maximum, and only for the local hero,
        // since it is read from the hero.
        if (unit->GetHealth() != static_cast<float>(maximum) && isLocalHero)
            text += HudRegenLine(hero->GetHealthRegeneration());
        break;
    }
    case 14:
    {
        const C2String label = HudText(u"Battle.GUI.charactersheet.MANA.label");
        if (!isLocalHero)
        {
            text = C2String::FromFormat(u"%s: %d/%d", label, 0, 0);
            break;
        }
        const int32_t maximum = hero->GetMaxMana();
        text = C2String::FromFormat(u"%s: %.0f/%d", label, static_cast<double>(hero->GetMana()), maximum);
        if (hero->GetMana() != static_cast<float>(maximum))
            text += HudRegenLine(hero->GetManaRegeneration());
        break;
    }
    case 15:
    {
        const C2String label = HudText(u"Battle.GUI.charactersheet.RAGE.label");
        if (isLocalHero)
            text = C2String::FromFormat(u"%s: %d/%d", label, hero->GetRage(), hero->GetMaxRage());
        else
            text = C2String::FromFormat(u"%s: %d/%d", label, 0, 0);
        break;
    }
    case 19:
        text = C2String::FromFormat(u"%s (%s)\n%s", HudText(u"Battle.GUI.TownPortal.text"),
                                    HudKeyText(kHudKeyTownPortal), HudText(u"Battle.GUI.TownPortal.popup"));
        break;
    case 24:
    case 25:
    {
        // The potion index picks both text keys and the key binding: control 25 gives n = 1,
        // DrinkPotionType1 and command 90.
        const int32_t n = static_cast<int32_t>(controlIndex) - 24;
        const C2String drink = C2String::FromFormat(u"Battle.GUI.Popup.DrinkPotionType%d", n);
        const C2String kind = C2String::FromFormat(u"Battle.GUI.Popup.PotionType%d", n);
        text = FormatText(HudText(drink.GetBuffer()));
        text += C2String::FromFormat(u" (%s)\n", HudKeyText(kHudKeyFirstPotion + n));
        text += FormatText(HudText(kind.GetBuffer()), CountPotions(n));
        break;
    }
    default:
        BuildSkillBarText(controlIndex, text);
        break;
    }
    // An index that produces no text leaves the control's tooltip as it was instead of clearing
    // it.
    if (text.GetLength() != 0)
        SetText(controlIndex, UIProp::TooltipText, text);
    return true;
}

// The base handles the event first; the cases here add to its work.
void CBattleMainWindow_Win::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    CBattleMainWindow::OnEvent(event, parameter, pointer);
    switch (static_cast<int32_t>(event))
    {
    case kHudEventLevelStarted:
    case kHudEventInventory:
        RefreshPotionCount(0);
        RefreshPotionCount(1);
        break;
    case kHudEventTutorialShown:
    case kHudEventTutorialClosed:
    {
        const bool shown = event == kHudEventTutorialShown;
        // One tutorial points at the first potion button through the marker, the other at controls
        // 50 to 55. Other tutorials change nothing here.
        if (parameter == kHudTutorialHealingDamage)
        {
            SetShown(23, shown);
        }
        else if (parameter == kHudTutorialPowerup)
        {
            for (uint32_t i = 50; i <= 55; ++i)
                SetShown(i, shown);
        }
        break;
    }
    default:
        break;
    }
}

// Counts potions, not stacks: two stacks of 3 and 5 give 8. The potion index is added to the
// health subtype, so the mana subtype has to follow it directly. Without a profile the count is 0.
int32_t CBattleMainWindow_Win::CountPotions(int32_t n)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return 0;
    int32_t sum = 0;
    for (CArtifact* item : profile->HeroInventory.GetItemsOfType(ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION + n))
        sum += item->stackCount;
    return sum;
}

// Keeps the number and the button's state in step, both from one count. An index other than 0 or 1
// would reach other controls and is ignored.
void CBattleMainWindow_Win::RefreshPotionCount(int32_t n)
{
    if (n != 0 && n != 1)
        return;
    const int32_t sum = CountPotions(n);
    SetText(static_cast<uint32_t>(26 + n), UIProp::Text, C2String::FromFormat(u"%d", sum));
    SetNumber(static_cast<uint32_t>(24 + n), UIProp::State, sum < 1 ? kHudStateOff : kHudStateIdle);
}

void CBattleMainWindow_Win::OnPowerupComboClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    C2UI* manager = GetManager();
    auto* setup = manager != nullptr
                      ? dynamic_cast<C2BattlePowerupSetupWindow*>(manager->GetHandler(kHudPowerupSetupWindow))
                      : nullptr;
    if (setup == nullptr)
        return;
    // The button works as a toggle. The tutorial is raised only on opening, before the setup
    // window is shown.
    if (setup->IsVisible())
    {
        setup->Hide();
        return;
    }
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetTutorialManager() != nullptr)
        battle->GetTutorialManager()->Show(kHudTutorialSetCombo);
    setup->Show(false);
}

void CBattleMainWindow_Win::OnTownPortalClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    auto* progress =
        battle != nullptr ? dynamic_cast<C2BattleIdentifyProgressWindow*>(battle->FindWindow(kHudProgressWindow))
                          : nullptr;
    // Without the progress window there is no delay to show, so the teleport is requested at once,
    // given a profile.
    if (progress == nullptr)
    {
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->TeleportToLair(0.0f);
        return;
    }
    // From here battle is known to be set, since the progress window came from it. The progress is
    // started first, so a missing hero or world costs only the effect.
    progress->Start(kHudTownPortalAction, kHudTownPortalMs, 0, C2String());
    CHero* hero = battle->GetLocalHero();
    CWorld* world = battle->GetWorld();
    if (hero == nullptr || world == nullptr)
        return;
    const D3DXVECTOR3& at = hero->GetPosition();
    D3DXMATRIX transform;
    D3DXMatrixTranslation(&transform, at.x, at.y, at.z);
    PlayEffectAtTransform(world->GetPreloadedEffect(kHudTownPortalEffect), transform, true);
}

void CBattleMainWindow_Win::OnPotionClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    CHero* hero = HudLocalHero();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (hero == nullptr || profile == nullptr)
        return;
    // The handler serves both buttons, and the index in the low 16 bits tells them apart: 25 is
    // mana, anything else counts as health.
    const int32_t n = (controlKey & 0xFFFFu) == 25 ? 1 : 0;
    A2Array<CArtifact*> potions =
        profile->HeroInventory.GetItemsOfType(ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION + n);
    // Takes the first match in the list and hands it to the hero with the quick-use slot. With no
    // such potion the click does nothing. The displayed count is not changed here; it follows with
    // the inventory event.
    if (potions.GetCount() > 0)
        hero->EquipItem(potions[0], kHudQuickUseSlot);
}
