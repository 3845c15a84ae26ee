/*
 * Builds and drives the gamepad battle HUD: bulbs for health, mana and rage, an experience bar,
 * two potion icons, turning gears and a help overlay of popups with pointer lines. The constructor
 * creates the elements under fixed indices, and the other methods look them up again by index.
 * UpdateSkillBar and the two gear animations advance by elapsed milliseconds, while OnEvent
 * refreshes the potion counters and the overlay texts. SetPopupOpen and OnHelpButton change
 * m_bOverlayOpen, set m_bLayoutPending, switch the pause and then call RefreshHelpOverlay.
 * UpdatePopupLayout has to run after that, because popups can be placed only once their texts have
 * given them a size.
 */
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "foundation/TransformMath.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIPopup.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/KeyText.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

namespace
{
using PadHudHandler = C2FuncPostHFSpec<CBattleMainWindow_XBOX>;

constexpr float kPadHudPi = 3.14159265358979f;
constexpr float kPadHudTwoPi = 2.0f * kPadHudPi;
// Spin multiplies its time by 0.0005, which is one over this duration. Changing the length of the
// animation means changing both numbers together.
constexpr float kPadHudSpinMs = 2000.0f;
// Half a bulb per second, expressed per millisecond: a bulb that eases from empty to full needs
// 2000 ms.
constexpr float kPadHudBulbPerMs = 0.5f * 0.001f;
constexpr uint64_t kPadHudStateIdle = 0;
constexpr uint64_t kPadHudStateOff = 9;
constexpr int32_t kPadHudKeyColour = 140;
constexpr uint32_t kPadHudGlyphColour = 0xFFE9D9AAu;
constexpr uint32_t kPadHudSkillMask = 0xFFFFF2A7u;
constexpr uint32_t kPadHudBuffNameMask = 1;
constexpr uint32_t kPadHudBuffBodyMask = 0x2A4;
constexpr uint32_t kPadHudPowerupName = 0x41;
constexpr uint32_t kPadHudPowerupDescription = 0x44;
// First command of a run: the overlay adds the power-up position 0 to 2 to this one, giving 71 to
// 73. The potion and buff runs below are two long, 89 to 90 and 91 to 92, so they touch without
// overlapping.
constexpr int32_t kPadHudKeyFirstPowerup = 71;
constexpr int32_t kPadHudKeyWeaponSwitch = 77;
constexpr int32_t kPadHudKeyFirstPotion = 89;
constexpr int32_t kPadHudKeyFirstBuff = 91;

// The events this layout adds to the base's 17, 6, 8 and 1.
constexpr int32_t kPadHudOwnEvents[] = {5, 16, 19, 23};
// These two events come through the base's registrations, so they must stay out of
// kPadHudOwnEvents. Both lead OnEvent to recount the potions.
constexpr int32_t kPadHudEventLevelStarted = 1;
constexpr int32_t kPadHudEventInventory = 6;

// The leading numbers run from 1 to 11, and the gear lists below name their gears by element
// index. Renumbering a gear here therefore means changing those lists as well.
const CBattleMainWindow::SHudFrameImage kPadHudFrame[] = {
    {1, C2Rect(1119, 1003, 1167, 1051), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek1.tga"},
    {2, C2Rect(1036, 983, 1188, 1135), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek2.tga"},
    {3, C2Rect(1044, 984, 1204, 1084), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek2_fole_XBox.tga"},
    {4, C2Rect(1155, 1024, 1251, 1120), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek3.tga"},
    {5, C2Rect(730, 988, 854, 1112), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek4.tga"},
    {6, C2Rect(669, 1035, 741, 1107), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5.tga"},
    {7, C2Rect(698, 994, 898, 1090), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5_fole1_XBox.tga"},
    {8, C2Rect(1056, 1030, 1210, 1090), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek5_fole2_XBox.tga"},
    {9, C2Rect(1074, 987, 1234, 1147), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek6.tga"},
    {10, C2Rect(698, 1001, 838, 1141), u"UI\\Alap_UI\\ZK_UI_base_fogaskerek7.tga"},
    {11, C2Rect(750, 920, 1170, 1080), u"UI\\Alap_UI\\ZK_UI_base_XBox.tga"},
};

// Element indices of the gears, paired by position with the factors in the next array. The caller
// passes the length to Spin as a literal, so a new gear needs an entry in both arrays and a higher
// count.
constexpr uint32_t kPadHudFirstSpinGears[] = {5, 10, 6};
// Spin multiplies these by pi, so 2.0 is one full revolution and -1.0 is half a revolution the
// other way.
constexpr float kPadHudFirstSpinTurns[] = {2.0f, 2.0f, -1.0f};
constexpr uint32_t kPadHudSecondSpinGears[] = {1, 4, 2, 9};
constexpr float kPadHudSecondSpinTurns[] = {2.0f, 2.0f, 1.0f, -1.0f};

// Placement of one help popup and of the line that joins it to the control it explains.
struct SPadHudPopup
{
    // Serves as the popup's alignment point and also as the start of its line.
    C2Point at;
    // Tells which edge of the popup lies on the point. Horizontally, 1 keeps the left edge there,
    // 2 the right edge and 4 the centre; vertically, 0x10 keeps the top, 0x20 the bottom and 8 the
    // centre. For example 34 is 0x20 + 2, so the popup extends up and to the left of the point.
    uint32_t flags;
    C2Point lineEnd;
};
// The order is shared with RefreshHelpOverlay, which fills the texts by position: 0 and 1 are the
// skill slots, 2 the weapon switch, 3 and 4 the potions, 5 and 6 the buffs, 7 to 10 the menu
// entries. Moving a row without its text puts the wrong help beside a control.
const SPadHudPopup kPadHudPopups[CBattleMainWindow_XBOX::kPopupCount] = {
    {C2Point(1000, 588), 34, C2Point(1730, 970)}, {C2Point(1666, 360), 34, C2Point(1830, 885)},
    {C2Point(175, 925), 33, C2Point(120, 980)},   {C2Point(715, 1030), 10, C2Point(800, 1030)},
    {C2Point(1215, 1030), 9, C2Point(1130, 1030)}, {C2Point(700, 800), 34, C2Point(1620, 925)},
    {C2Point(1300, 375), 34, C2Point(1725, 840)}, {C2Point(1872, 641), 18, C2Point(0, 0)},
    {C2Point(1872, 691), 18, C2Point(0, 0)},      {C2Point(1872, 741), 18, C2Point(0, 0)},
    {C2Point(1872, 791), 18, C2Point(0, 0)},
};
// The four menu popups have no line: both of its ends are the origin.
bool PadHudHasLine(int32_t k)
{
    return k < 7;
}

// The position is the potion index used throughout: icon, counter, cooldown and the subtype offset
// in PadHudCountPotions. The constructor also builds the icon file names from these strings.
constexpr const char16_t* kPadHudPotionNames[] = {u"HealingPotion", u"ManaPotion"};

C2String PadHudKeyText(int32_t command)
{
    C2String key;
    GetActionKeyText(key, command);
    WrapInColorTag(key, kPadHudKeyColour);
    return key;
}

// The temporary key string lives until the end of the full expression, so its buffer is still
// valid while FromFormat reads it. Splitting the line so that only the pointer is kept would leave
// it dangling.
C2String PadHudKeyLine(const char16_t* format, int32_t command)
{
    return C2String::FromFormat(format, PadHudKeyText(command).GetBuffer());
}

// Stack counts summed 64-bit and shown saturated: counts come from saves.
int32_t PadHudCountPotions(int32_t index)
{
    // Without a profile the count is 0, which UpdatePotionCounter then shows with the icon in its
    // off state.
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (profile == nullptr)
        return 0;
    int64_t sum = 0;
    // Adding the index to the health potion subtype relies on the mana potion having the next enum
    // value. Null entries in the result are skipped.
    for (CArtifact* item : profile->HeroInventory.GetItemsOfType(ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION + index))
        if (item != nullptr)
            sum += item->stackCount;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, 0, INT32_MAX));
}

// Moves the shown value one step towards the target and stores it through the reference, so the
// next call continues from there. With 16 ms the step is 0.008: from 0.70 towards 0.75 the result
// is 0.708. Once the distance is no more than a step it takes the target itself, so it can't
// overshoot or oscillate. With mayEase false it jumps at once.
float PadHudEase(float& shown, float target, float elapsedMs, bool mayEase)
{
    const float step = kPadHudBulbPerMs * elapsedMs;
    if (target != shown && mayEase && std::fabs(target - shown) > step)
        shown += shown < target ? step : -step;
    else
        shown = target;
    return shown;
}

CHero* PadHudLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

// Accepts a null hero, so the result of PadHudLocalHero can be passed straight in and callers need
// to test only the caster.
CComponent_Caster* PadHudCaster(CHero* hero)
{
    return hero != nullptr ? static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER)) : nullptr;
}
} // namespace

// Static, so the eased fills belong to the class and outlive a single window. They start at zero,
// and the bulbs rise from empty on the first updates.
float CBattleMainWindow_XBOX::s_fShownHealth = 0.0f;
float CBattleMainWindow_XBOX::s_fShownMana = 0.0f;

CBattleMainWindow_XBOX::CBattleMainWindow_XBOX(C2UI* manager, uint32_t windowId) : CBattleMainWindow(manager, windowId)
{
    // Covers the whole 1920 by 1080 layout and stays hidden until the overlay opens. It is
    // focusable because RefreshHelpOverlay gives it the focus, and the four messages below all
    // lead to OnHelpButton.
    auto* dim = new C2UIImage();
    AddElement(dim, kDimLayer);
    dim->SetRect(C2Rect(0, 0, 1920, 1080));
    dim->SetImage(u"UI\\blacktexture.tga", false);
    dim->SetProperty(UIProp::Alpha, 0.6f, nullptr, 0);
    dim->SetVisible(false);
    dim->SetGamepadFocusable(true);
    for (int32_t message : {187, 188, 185, 186})
        dim->SetMessageHandler(static_cast<EUIMsgType>(message),
                               new PadHudHandler(this, &CBattleMainWindow_XBOX::OnHelpButton));
    BuildFrameAndExperienceBar(kPadHudFrame, std::size(kPadHudFrame), 12, kExperienceFill,
                               [this](C2UIElement* element, uint32_t index) { AddElement(element, index); });

    struct SBulb
    {
        uint32_t index;
        C2Rect rect;
        const char16_t* flow;
        const char16_t* glass;
        bool whole;
        bool left;
        bool right;
        uint32_t placement;
    };
    // Health and mana share one rectangle, one flagged as the left half and the other as the
    // right, so their rectangles must be moved together. Rage has its own wider rectangle and is
    // marked as a single pass.
    const SBulb bulbs[] = {
        {kHealthBulb, C2Rect(898, 937, 1024, 1065), u"UI\\Alap_UI\\MagicBulbFlow01.bmp",
         u"UI\\Alap_UI\\MagicBulbGlass01.bmp", false, true, false, 34},
        {kManaBulb, C2Rect(898, 937, 1024, 1065), u"UI\\Alap_UI\\MagicBulbFlow02.bmp",
         u"UI\\Alap_UI\\MagicBulbGlass01.bmp", false, false, true, 33},
        {kRageBulb, C2Rect(878, 942, 1042, 1066), u"UI\\Alap_UI\\MagicBulbFlow03.tga",
         u"UI\\Alap_UI\\MagicBulbGlass02.tga", true, false, false, 36},
    };
    for (const SBulb& entry : bulbs)
    {
        auto* bulb = new UI_AlphaAnimatedImage_MagicBulb();
        AddElement(bulb, entry.index);
        bulb->bSinglePass = entry.whole;
        bulb->bLeftHalf = entry.left;
        bulb->bRightHalf = entry.right;
        bulb->SetRect(entry.rect);
        bulb->SetImage(entry.flow, false);
        bulb->SetTexture(entry.glass);
        bulb->SetTooltip(entry.placement, 20, nullptr);
    }
    // Uses the same rectangle as the rage bulb. UpdateSkillBar fills it to the total rage while
    // the bulb shows only the unreserved part, so the difference between the two is the reserved
    // amount.
    auto* wholeRage = new UI_AlphaAnimatedImage();
    AddElement(wholeRage, kWholeRage);
    wholeRage->SetRect(C2Rect(878, 942, 1042, 1066));
    wholeRage->SetImage(u"UI\\Alap_UI\\Rage_csik_teli_szurke.tga", false);
    wholeRage->SetMaskTexture(u"UI\\Alap_UI\\gombalpha.tga");
    wholeRage->SetTooltip(36, 20, nullptr);
    auto* ornament = new C2UIImage();
    AddElement(ornament, 18);
    ornament->SetRect(C2Rect(870, 921, 1050, 1065));
    ornament->SetImage(u"UI\\Alap_UI\\Disz_legfelulre.tga", false);
    ornament->SetMouseEnabled(false);

    const C2Rect potionRects[2] = {C2Rect(829, 1018, 872, 1061), C2Rect(1049, 1018, 1092, 1061)};
    for (int32_t i = 0; i < 2; ++i)
    {
        const C2String base = C2String(u"UI\\Artifacts\\") + kPadHudPotionNames[i];
        auto* potion = new C2UIIcon(true);
        AddElement(potion, kPotionIcon + static_cast<uint32_t>(i));
        potion->SetRect(potionRects[i]);
        potion->SetIconImagesWithOverlay((base + u"_idle.tga").GetBuffer(), (base + u"_rollover.tga").GetBuffer(),
                                         (base + u"_pressed.tga").GetBuffer(), (base + u"_off.tga").GetBuffer(),
                                         false);
        potion->SetTooltip(36, 20, nullptr);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* count = new C2UIText();
        AddElement(count, kPotionCount + static_cast<uint32_t>(i));
        const C2Rect& icon = potionRects[i];
        // A 20 by 20 box in the icon's top left corner: for the first potion (829, 1018) to (849,
        // 1038). It follows the icon when potionRects changes.
        count->SetRect(C2Rect(icon.left, icon.top, icon.left + 20, icon.top + 20));
        count->SetFont(12, 1, 0, 3);
        count->SetAlignment(17);
        count->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFF8832u);
        count->SetProperty(UIProp::Text, 0.0f, u"0", 0);
        count->SetMouseEnabled(false);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* cooldown = new UI_AlphaAnimatedImage();
        AddElement(cooldown, kPotionCooldown + static_cast<uint32_t>(i));
        cooldown->SetRect(potionRects[i]);
        cooldown->SetImage(u"ui\\battle_ui\\spells\\cooldown_rectangular.tga", false);
        cooldown->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
        cooldown->SetMouseEnabled(false);
    }
    const C2Rect hintRects[2] = {C2Rect(799, 1024, 829, 1054), C2Rect(1092, 1024, 1122, 1054)};
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* hint = new C2UI_XBOXButton();
        AddElement(hint, 26 + static_cast<uint32_t>(i));
        hint->SetRect(hintRects[i]);
        ApplyGlyphButtonStyle(hint, 8, kPadHudGlyphColour);
        hint->SetAlignment(9);
        hint->SetGlyph(i == 0 ? 10 : 11);
    }
    auto* back = new C2UI_XBOXButton();
    AddElement(back, kBackHint);
    back->SetRect(C2Rect(900, 200, 1020, 225));
    ApplyGlyphButtonStyle(back, 14, kPadHudGlyphColour);
    back->SetAlignment(12);
    back->SetGlyph(16);
    back->SetVisible(false);
    for (int32_t k = 0; k < kPopupCount; ++k)
    {
        auto* popup = new C2UIPopup();
        AddElement(popup, kFirstPopup + static_cast<uint32_t>(k));
        // The empty rectangle is only a start value. UpdatePopupLayout positions the popup after
        // its text has been built.
        popup->SetRect(C2Rect(0, 0, 0, 0));
        popup->SetAnchorFlags(17);
        popup->SetPopupDrawnInPlace(true);
        popup->SetVisible(false);
    }
    for (int32_t k = 0; k < kPopupCount; ++k)
    {
        auto* line = new C2UIImage();
        AddElement(line, kFirstLine + static_cast<uint32_t>(k));
        const SPadHudPopup& entry = kPadHudPopups[k];
        const C2Point from = PadHudHasLine(k) ? entry.at : C2Point(0, 0);
        const C2Point to = PadHudHasLine(k) ? entry.lineEnd : C2Point(0, 0);
        // The line is a flat image 4 units high, centred between both ends and then rotated into
        // place. For popup 3, from (715, 1030) to (800, 1030), the length is 85 and the middle is
        // (757.5, 1030), which gives the rectangle (715, 1028) to (800, 1032).
        const float dx = static_cast<float>(to.x - from.x);
        const float dy = static_cast<float>(to.y - from.y);
        const float length = std::sqrt(dx * dx + dy * dy);
        const float midX = static_cast<float>(from.x + to.x) * 0.5f;
        const float midY = static_cast<float>(from.y + to.y) * 0.5f;
        line->SetRect(C2Rect(static_cast<int32_t>(midX - length * 0.5f), static_cast<int32_t>(midY - 2.0f),
                             static_cast<int32_t>(midX + length * 0.5f), static_cast<int32_t>(midY + 2.0f)));
        line->SetImage(u"UI\\Alap_UI\\Line.tga", false);
        line->SetProperty(UIProp::Colour, 0.0f, nullptr, 0xFFC89E65u);
        // A line of no length has no direction to turn to.
        const float rotation = length > 0.0f ? -AngleBetween(dx / length, dy / length, 1.0f, 0.0f) : 0.0f;
        line->SetProperty(UIProp::Rotation, rotation, nullptr, 0);
        line->SetVisible(false);
    }
    // Has to follow the creation of the back hint, because ApplyTexts looks that element up and
    // does nothing if it isn't there. Called from the constructor, the virtual call resolves to
    // this class's own version.
    ApplyTexts();
    Show(false);
    SetAnchor(36);
    // The base registered 17, 6, 8 and 1: an event registered twice would arrive twice.
    for (int32_t event : kPadHudOwnEvents)
        CEventHandler::Register(this, static_cast<E2Event>(event));
    m_bOverlayOpen = false;
    m_bLayoutPending = true;
}

CBattleMainWindow_XBOX::~CBattleMainWindow_XBOX() = default;

// Only reports whether the overlay is open and leaves the state as it is; closing goes through
// OnHelpButton or SetPopupOpen.
bool CBattleMainWindow_XBOX::OnEscape()
{
    return m_bOverlayOpen;
}

void CBattleMainWindow_XBOX::Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous)
{
    CBattleMainWindow::Update(frameTime, mouse, previous);
}

void CBattleMainWindow_XBOX::ApplyTexts()
{
    if (C2UIElement* back = ElementAt(kBackHint))
        back->SetProperty(UIProp::Text, 0.0f, GetText(u"common.back"), 0);
}

// Shows the soldier that the selector currently controls, whereas the help overlay reads the
// battle's local hero. With no soldier the elements keep their last values.
void CBattleMainWindow_XBOX::UpdateSkillBar(float elapsedMs)
{
    C2Selector* selector = C2Selector::GetInstance();
    CSoldier* unit = selector != nullptr ? selector->GetControlledSoldier() : nullptr;
    if (unit == nullptr)
        return;
    CHero* hero = unit->IsHero() ? dynamic_cast<CHero*>(unit) : nullptr;
    auto set = [this](uint32_t index, uint32_t property, float value) {
        if (C2UIElement* element = ElementAt(index))
            element->SetProperty(property, value, nullptr, 0);
    };

    const auto maxHealth = static_cast<float>(unit->GetMaxHealth(false));
    // Guards the division below. In this case s_fShownHealth is left alone, and easing later
    // resumes from the old value.
    if (maxHealth < 1.0f)
        set(kHealthBulb, UIProp::FractionBottom, 0.0f);
    else
        set(kHealthBulb, UIProp::FractionBottom,
            PadHudEase(s_fShownHealth, unit->GetHealth() / maxHealth, elapsedMs, unit->GetHealth() > 0.0f));
    // A unit that isn't a hero has only health to show, so the other gauges are emptied rather
    // than left with the last hero's values. The potion cooldowns are not touched on this path.
    if (hero == nullptr)
    {
        set(kManaBulb, UIProp::FractionBottom, 0.0f);
        set(kRageBulb, UIProp::FractionBottom, 0.0f);
        if (C2UIElement* grey = ElementAt(kWholeRage))
            grey->SetVisible(false);
        set(kExperienceFill, UIProp::FractionLeft, 0.0f);
        return;
    }
    const auto maxMana = static_cast<float>(hero->GetMaxMana());
    if (maxMana < 1.0f)
        set(kManaBulb, UIProp::FractionBottom, 0.0f);
    else
        set(kManaBulb, UIProp::FractionBottom,
            PadHudEase(s_fShownMana, std::trunc(hero->GetMana()) / maxMana, elapsedMs, true));

    // The rage the selected power-ups hold back: the dearer of the two skill slots.
    CComponent_Caster* caster = PadHudCaster(hero);
    int64_t reserved = 0;
    for (int32_t g = 0; g < 2 && caster != nullptr; ++g)
    {
        C2Spell* spell = caster->FindSpell(static_cast<uint32_t>(hero->GetActionSlot(g, 0).m_SkillId));
        if (spell == nullptr)
            continue;
        int64_t entries = 0;
        for (int32_t k = 0; k < 3; ++k)
            entries += hero->CountSlotAction(g, k);
        // The slots are compared, not added. With a cost of 10, two entries in one slot and three
        // in the other give 20 and 30, so 30 is reserved. At 50 rage of 100 the bulb then shows
        // 0.2 and the grey image 0.5. A null caster leaves the value at 0, which hides the grey
        // image.
        reserved = std::max(reserved, static_cast<int64_t>(spell->GetPowerupCost()) * entries);
    }
    const int32_t maxRage = hero->GetMaxRage();
    // A maximum of zero gives a scale of zero, so both rage gauges read empty without a division
    // by zero.
    const double rageScale = maxRage > 0 ? 1.0 / maxRage : 0.0;
    set(kRageBulb, UIProp::FractionBottom, static_cast<float>((hero->GetRage() - reserved) * rageScale));
    if (C2UIElement* grey = ElementAt(kWholeRage))
    {
        grey->SetVisible(reserved != 0);
        if (reserved != 0)
            grey->SetProperty(UIProp::FractionBottom, static_cast<float>(hero->GetRage() * rageScale), nullptr, 0);
    }

    const int32_t level = hero->GetLevel();
    const int32_t next = hero->GetExperienceForLevel(level + 1);
    float experience = 1.0f;
    // INT_MAX as the next threshold means there is no further level to fill towards, so the bar
    // stays full.
    if (next < INT_MAX)
    {
        const int32_t current = hero->GetExperienceForLevel(level);
        // The bar covers only the current level: with thresholds 1000 and 3000, 1500 experience
        // gives 500 / 2000 = 0.25. The subtraction is done in 64 bits so it can't overflow, and a
        // span of zero or less counts as full.
        const int64_t span = static_cast<int64_t>(next) - current;
        experience = span > 0 ? static_cast<float>(static_cast<double>(static_cast<int64_t>(hero->GetExperience()) -
                                                                       current) /
                                                   static_cast<double>(span))
                              : 1.0f;
    }
    set(kExperienceFill, UIProp::FractionLeft, experience);

    const float cooldown = C2ConstArray::GetFloat(ConstId::POTION_DRINK_COOLDOWN_SEC);
    for (int32_t i = 0; i < 2; ++i)
    {
        // A cooldown value of 4 against a constant of 10 gives 0.4 and a mask start of 0.6; a
        // value of 0 gives 1.0. A constant of zero is handled separately to avoid dividing by it.
        const float r = cooldown == 0.0f ? 0.0f : hero->GetPotionCooldown(i) / cooldown;
        set(kPotionCooldown + static_cast<uint32_t>(i), UIProp::MaskRangeStart, 1.0f - r);
    }
}

// Advances one gear animation. Both running and time refer to the caller's members, so each
// animation keeps its own progress, and setting its flag to true is what starts it.
void CBattleMainWindow_XBOX::Spin(bool& running, float& time, float elapsedMs, const uint32_t* gears,
                                  const float* turns, int32_t count)
{
    if (!running)
        return;
    time += elapsedMs;
    const float p = std::clamp(time * 0.0005f, 0.0f, 1.0f);
    // Subtracting the sine makes the motion start and stop gently, since the speed is zero at both
    // ends. At 500 ms p is 0.25 but s is only about 0.091; at 1000 ms both are 0.5, and at 2000 ms
    // both are 1.
    const float s = p - std::sin(kPadHudTwoPi * p) / kPadHudTwoPi;
    for (int32_t i = 0; i < count; ++i)
        if (C2UIElement* gear = ElementAt(gears[i]))
            gear->SetProperty(UIProp::Rotation, turns[i] * kPadHudPi * s, nullptr, 0);
    // By now the gears have been set with p clamped to 1, so they rest exactly at the end of their
    // turn even if the last step ran past 2000 ms. Clearing the time lets the next start begin
    // from zero.
    if (time >= kPadHudSpinMs)
    {
        time = 0.0f;
        running = false;
    }
}

void CBattleMainWindow_XBOX::UpdatePotionAnimation(float elapsedMs)
{
    Spin(m_bPotionAnimationRunning, m_fPotionAnimationTime, elapsedMs, kPadHudFirstSpinGears, kPadHudFirstSpinTurns,
         3);
}

void CBattleMainWindow_XBOX::UpdateLevelUpAnimation(float elapsedMs)
{
    Spin(m_bLevelUpAnimationRunning, m_fLevelUpAnimationTime, elapsedMs, kPadHudSecondSpinGears,
         kPadHudSecondSpinTurns, 4);
}

// Places the popups once after each opening. While m_bLayoutPending is set it measures and
// positions them; later calls only keep them visible until the overlay closes or is opened again.
void CBattleMainWindow_XBOX::UpdatePopupLayout()
{
    if (!m_bOverlayOpen)
        return;
    if (!m_bLayoutPending)
    {
        for (int32_t k = 0; k < kPopupCount; ++k)
            if (C2UIElement* popup = ElementAt(kFirstPopup + static_cast<uint32_t>(k)))
                popup->SetVisible(true);
        return;
    }
    for (int32_t k = 0; k < kPopupCount; ++k)
        if (C2UIElement* line = ElementAt(kFirstLine + static_cast<uint32_t>(k)))
            line->SetVisible(true);
    for (int32_t k = 0; k < kPopupCount; ++k)
    {
        auto* popup = dynamic_cast<C2UIPopup*>(ElementAt(kFirstPopup + static_cast<uint32_t>(k)));
        if (popup == nullptr)
            continue;
        // The order matters: the popup is rebuilt from its text before GetScreenRect is read,
        // since the size used for the alignment comes from that rectangle.
        popup->SetVisible(true);
        popup->RebuildIfSet();
        float x = static_cast<float>(kPadHudPopups[k].at.x);
        float y = static_cast<float>(kPadHudPopups[k].at.y);
        // The alignment is worked out in screen units because the measured size is in screen
        // units. Only the finished position is converted back.
        C2UI::LayoutToScreen(x, y, 17);
        const C2Rect& size = popup->GetScreenRect();
        const int32_t w = size.right - size.left;
        const int32_t h = size.bottom - size.top;
        const uint32_t f = kPadHudPopups[k].flags;
        // Bit 1 wins over 2, and 2 over 4; the vertical bits follow the same pattern. With flags
        // 10 and a popup of 200 by 60, x moves left by 200 and y up by 30, so the middle of the
        // right edge lies on the point.
        if ((f & 1) == 0)
            x -= (f & 2) != 0 ? static_cast<float>(w) : ((f & 4) != 0 ? static_cast<float>(w / 2) : 0.0f);
        if ((f & 0x10) == 0)
            y -= (f & 0x20) != 0 ? static_cast<float>(h) : ((f & 8) != 0 ? static_cast<float>(h / 2) : 0.0f);
        // The popup stands at that screen point: back to the window's layout units.
        x -= GetScreenX();
        y -= GetScreenY();
        C2UI::ScreenToLayout(x, y, 17);
        popup->SetPosition(x, y, 17);
    }
    m_bLayoutPending = false;
}

// Pausing is limited to a single-player server with the pause switch on; elsewhere the overlay
// opens while the battle goes on. The same test applies when the pause is lifted.
void CBattleMainWindow_XBOX::PauseForOverlay(bool pause)
{
    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (core != nullptr && battle != nullptr && core->IsSinglePlayerServer() && battle->IsPauseSwitchOn())
        battle->SetPaused(pause);
}

// Repeating the current state does nothing, so the pause and the layout aren't triggered twice.
// The flag is set before RefreshHelpOverlay runs, because that method reads it to decide between
// showing and hiding.
void CBattleMainWindow_XBOX::SetPopupOpen(bool open)
{
    if (open == m_bOverlayOpen)
        return;
    m_bOverlayOpen = open;
    m_bLayoutPending = true;
    PauseForOverlay(open);
    RefreshHelpOverlay();
}

// Shared by the four button messages of the dim layer. It ignores its arguments and can only close
// the overlay, never open it.
void CBattleMainWindow_XBOX::OnHelpButton(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (!m_bOverlayOpen)
        return;
    m_bOverlayOpen = false;
    m_bLayoutPending = true;
    PauseForOverlay(false);
    RefreshHelpOverlay();
}

// Applies m_bOverlayOpen to the overlay's elements and, if it is open, rebuilds the texts. It can
// be called again at will, which is how OnEvent keeps an open overlay up to date.
void CBattleMainWindow_XBOX::RefreshHelpOverlay()
{
    CHero* hero = PadHudLocalHero();
    CComponent_Caster* caster = PadHudCaster(hero);
    if (!g_bGamepadEnabled.load() || hero == nullptr || caster == nullptr)
        return;
    const uint64_t shown = m_bOverlayOpen ? 1 : 0;
    for (uint32_t control : {kDimLayer, kBackHint})
        if (C2UIElement* element = ElementAt(control))
            element->SetProperty(UIProp::Visible, 0.0f, nullptr, shown);
    C2UIPopup* popups[kPopupCount] = {};
    bool all = true;
    for (int32_t k = 0; k < kPopupCount; ++k)
    {
        popups[k] = dynamic_cast<C2UIPopup*>(ElementAt(kFirstPopup + static_cast<uint32_t>(k)));
        all = all && popups[k] != nullptr;
        if (popups[k] != nullptr)
        {
            popups[k]->SetProperty(UIProp::Visible, 0.0f, nullptr, shown);
            popups[k]->SetPopupDrawnInPlace(true);
        }
        if (C2UIElement* line = ElementAt(kFirstLine + static_cast<uint32_t>(k)))
            line->SetProperty(UIProp::Visible, 0.0f, nullptr, shown);
    }
    // The code below indexes popups without null checks, so it may run only if every one was
    // found. A closed overlay needs no texts.
    if (!all || !m_bOverlayOpen)
        return;
    // The dim layer takes the focus, so that A, B, X and Y close the overlay.
    if (C2UI* manager = GetManager())
        manager->SetFocus(ElementAt(kDimLayer));

    for (int32_t slot = 0; slot < 2; ++slot)
    {
        C2String text;
        C2Spell* spell = caster->FindSpell(static_cast<uint32_t>(hero->GetActionSlot(slot, 0).m_SkillId));
        if (spell != nullptr)
        {
            spell->BuildTooltip(text, kPadHudSkillMask);
            const C2Skill* skill = spell->GetSkill();
            for (int32_t j = 0; j < 3 && skill != nullptr; ++j)
            {
                const EPowerupType type = skill->GetPowerupType(j);
                // Lists a power-up only if the skill has one at this position and the spell's own
                // set contains it. The key shown follows the position j, so skipped entries don't
                // shift the keys of later ones.
                if (type == 0 || !spell->GetPowerups().Contains(type))
                    continue;
                C2String name;
                C2String description;
                spell->BuildPowerupTooltip(name, j, -1, kPadHudPowerupName);
                spell->BuildPowerupTooltip(description, j, -1, kPadHudPowerupDescription);
                text += u"\n\t";
                text += name;
                text += PadHudKeyLine(u" (%s)\n", kPadHudKeyFirstPowerup + j);
                text += description;
            }
        }
        // Runs for a slot without a spell too, so the text of an earlier skill is replaced. The
        // test makes sure that a null buffer is never passed on.
        popups[slot]->SetTooltipText(text.GetBuffer() != nullptr ? text.GetBuffer() : u"");
    }
    {
        C2String text(GetText(u"Battle.GUI.LowerLeftWindow.Sword.popup"));
        text += PadHudKeyLine(u" (%s)", kPadHudKeyWeaponSwitch);
        popups[2]->SetTooltipText(text.GetBuffer());
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        const int32_t count = PadHudCountPotions(i);
        // The potion index becomes part of the text key: index 0 reads DrinkPotionType0 and
        // PotionType0. The count goes into the second text as its format argument.
        C2String drinkKey = C2String::FromFormat(u"Battle.GUI.Popup.DrinkPotionType%d", i);
        C2String typeKey = C2String::FromFormat(u"Battle.GUI.Popup.PotionType%d", i);
        C2String text = FormatText(C2String(GetText(drinkKey.GetBuffer())));
        text += PadHudKeyLine(u" (%s)\n", kPadHudKeyFirstPotion + i);
        text += FormatText(C2String(GetText(typeKey.GetBuffer())), count);
        popups[3 + i]->SetTooltipText(text.GetBuffer());
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        // The buffs sit in action slots 2 and 3, directly after the two skill slots, and fill
        // popups 5 and 6.
        C2Spell* spell = caster->FindSpell(static_cast<uint32_t>(hero->GetActionSlot(2 + i).m_SkillId));
        if (spell == nullptr)
            continue;
        C2String name;
        C2String body;
        spell->BuildTooltip(name, kPadHudBuffNameMask);
        spell->BuildTooltip(body, kPadHudBuffBodyMask);
        name += PadHudKeyLine(u" (%s)\n", kPadHudKeyFirstBuff + i);
        name += body;
        popups[5 + i]->SetTooltipText(name.GetBuffer());
    }
    const char16_t* const menuKeys[4] = {u"Battle.GUI.LowerRightWindow.character", u"Battle.GUI.LowerRightWindow.map",
                                         u"Battle.GUI.LowerRightWindow.help", u"Battle.GUI.LowerRightWindow.menu"};
    // The order of menuKeys has to match the last four rows of kPadHudPopups.
    for (int32_t i = 0; i < 4; ++i)
        popups[7 + i]->SetTooltipText(GetText(menuKeys[i]));
}

// Recounts from the inventory each time instead of adjusting a stored number. Indices other than 0
// and 1 are ignored, and a count below one switches the icon to the off state.
void CBattleMainWindow_XBOX::UpdatePotionCounter(int32_t index)
{
    if (index != 0 && index != 1)
        return;
    const int32_t count = PadHudCountPotions(index);
    if (C2UIElement* text = ElementAt(kPotionCount + static_cast<uint32_t>(index)))
        text->SetProperty(UIProp::Text, 0.0f, C2String::FromFormat(u"%d", count).GetBuffer(), 0);
    if (C2UIElement* icon = ElementAt(kPotionIcon + static_cast<uint32_t>(index)))
        icon->SetProperty(UIProp::State, 0.0f, nullptr, count < 1 ? kPadHudStateOff : kPadHudStateIdle);
}

// The base handles the event first, then the potion counters and the overlay follow. The refresh
// list also names 8 and 17, which the base registers. Its numbers are all different, so one event
// causes at most one refresh.
void CBattleMainWindow_XBOX::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    CBattleMainWindow::OnEvent(event, parameter, pointer);
    const auto id = static_cast<int32_t>(event);
    if (id == kPadHudEventLevelStarted || id == kPadHudEventInventory)
    {
        UpdatePotionCounter(0);
        UpdatePotionCounter(1);
    }
    for (int32_t refresh : {5, 8, 16, 17, 19, 23})
        if (id == refresh)
            RefreshHelpOverlay();
}
