/*
 * Builds the controls of all bar sizes once and afterwards only shows, hides and fills them. Each
 * frame Update takes the selector's target, settles which unit or obstacle to show, and runs the
 * linger timer. A newly shown unit passes through RebuildUnitTexts, which picks the bar size, and
 * then through UpdateUnitBars, which is repeated each frame; an obstacle goes to
 * UpdateObstacleBar. The shown ids carry the state from one frame to the next, and clearing them
 * forces a rebuild. The two static calculations estimate evasion and damage for the extra combat
 * lines.
 */
#include "ui/windows/battle/C2BattleSoldierInfoWindow.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/options/C2Options.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/SActionContext.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/interactions/CInteraction.h"
#include "world/objects/CObstacleObject.h"

#include <cmath>
#include <limits>

namespace
{
// Indexed by size class, the same 0 to 4 that m_nBarSize holds.
constexpr int32_t kInfoBarWidths[C2BattleSoldierInfoWindow::kBarSizeCount] = {160, 230, 280, 500, 650};
constexpr int32_t kInfoWinWidth = 352;
constexpr int32_t kInfoBarCentreX = 176;
constexpr int32_t kInfoBarCentreY = 88;
constexpr int32_t kInfoBarHeight = 20;
constexpr int32_t kInfoCapWidth = 12;
constexpr int32_t kInfoShieldDrop = 20;
// The description starts 15 pixels under the bar centre.
constexpr int32_t kInfoDescriptionTop = kInfoBarCentreY + 15;
// The text area is 420 pixels wide around the bar centre, from -34 to 386, so it reaches 34 pixels
// past the 352 pixel window on both sides.
constexpr int32_t kInfoTextLeft = kInfoBarCentreX - 210;
constexpr int32_t kInfoTextRight = kInfoBarCentreX + 210;
// The companion's combat state in which it guards nobody.
constexpr int32_t kInfoGuardOffState = 4;

constexpr uint32_t kInfoColourCommon = 0xFFE9D9AAu;
constexpr uint32_t kInfoColourMinion = 0xFFD2B48Cu;
constexpr uint32_t kInfoColourChampion = 0xFF6A5ACDu;
constexpr uint32_t kInfoColourElite = 0xFFB8860Bu;
constexpr uint32_t kInfoColourBoss = 0xFFFFD700u;

const char16_t* const kInfoLifeImages[4] = {
    u"UI\\SoldierInfo\\lifebar_left.tga",
    u"UI\\SoldierInfo\\lifebar_right.tga",
    u"UI\\SoldierInfo\\lifebar_back.tga",
    u"UI\\SoldierInfo\\lifebar_top.tga",
};
const char16_t* const kInfoShieldImages[4] = {
    u"UI\\SoldierInfo\\lifebar_left.tga",
    u"UI\\SoldierInfo\\lifebar_right.tga",
    u"UI\\SoldierInfo\\lifebar_back.tga",
    u"UI\\SoldierInfo\\shield_top.tga",
};

// Adds the four parts of a bar in all five sizes, one above the other, so that a size is chosen by
// visibility alone. The part order must match the image tables and the control constants: the life
// fill of size 2 is 0 + 3 * 5 + 2 = 17, which is kLifeFill + 2.
void InfoAddBar(C2Window* window, uint32_t firstControl, const char16_t* const (&images)[4], int32_t top)
{
    for (int32_t size = 0; size < C2BattleSoldierInfoWindow::kBarSizeCount; ++size)
    {
        // For size 1 the half width is 115, so the bar spans 61 to 291 and the caps lie outside
        // it, at 49 to 61 and 291 to 303.
        const int32_t half = kInfoBarWidths[size] / 2;
        const int32_t left = kInfoBarCentreX - half;
        const int32_t right = kInfoBarCentreX + half;
        const int32_t bottom = top + kInfoBarHeight;
        const C2Rect rects[4] = {
            C2Rect(left - kInfoCapWidth, top, left, bottom),
            C2Rect(right, top, right + kInfoCapWidth, bottom),
            C2Rect(left, top, right, bottom),
            C2Rect(left, top, right, bottom),
        };
        for (uint32_t part = 0; part < 4; ++part)
        {
            auto* image = new C2UIImage();
            window->AddElement(image, firstControl + part * 5 + static_cast<uint32_t>(size));
            image->SetRect(rects[part]);
            image->SetImage(images[part], false);
        }
    }
}

C2UIText* InfoAddText(C2Window* window, C2UIText* text, uint32_t control, const C2Rect& rect)
{
    window->AddElement(text, control);
    text->SetRect(rect);
    // A text element draws nothing until it has a font.
    text->SetFont(14, UIFONT_GENERAL, 0, 3);
    return text;
}

// Writes the property only on a change, which lets the per-frame code call it freely. A null
// element is ignored.
void InfoSetVisible(C2UIElement* element, bool visible)
{
    if (element != nullptr && element->IsVisible() != visible)
        element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

// "%.0f" of a value rounded up first, as the numbers never show a living unit at 0.
float InfoRoundUp(float value)
{
    return std::ceil(value);
}

CGLBattleCore* InfoBattle()
{
    return CMainCore::FindBattleCore();
}

// Without an options object the numbers stay hidden.
bool InfoShowNumbers()
{
    const C2Options* options = C2Options::GetInstance();
    return options != nullptr && options->ShowEnemyHitPoints;
}

int32_t InfoClampPercent(int32_t value)
{
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

// The spell's expected minimum and maximum against the defender, each entry on its own.
void InfoSpellDamage(C2Spell& spell, CSoldier* attacker, CSoldier* defender, float& minimum, float& maximum)
{
    A2Array<SDamage> low;
    A2Array<SDamage> high;
    // Each list is summed entry by entry rather than as one total, because the entries can differ
    // in damage type and each type meets its own resistance.
    spell.GetDamageLists(low, high, 0);
    minimum = 0.0f;
    maximum = 0.0f;
    for (const SDamage& entry : low)
        minimum += C2BattleSoldierInfoWindow::GetExpectedDamage(attacker, defender, entry);
    for (const SDamage& entry : high)
        maximum += C2BattleSoldierInfoWindow::GetExpectedDamage(attacker, defender, entry);
}
} // namespace

C2BattleSoldierInfoWindow::C2BattleSoldierInfoWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    CEventHandler::Register(this, E2EVENT_UNIT_EQUIPMENT_CHANGED);

    const int32_t lifeTop = kInfoBarCentreY - kInfoBarHeight / 2;
    InfoAddBar(this, kLifeLeft, kInfoLifeImages, lifeTop);
    InfoAddText(this, new C2UIText(), kName, C2Rect(kInfoTextLeft, 43, kInfoTextRight, 73));
    InfoAddText(this, new C2UIText(), kLifeNumbers, C2Rect(kInfoTextLeft, 73, kInfoTextRight, 103));
    InfoAddBar(this, kShieldLeft, kInfoShieldImages, lifeTop + kInfoShieldDrop);
    InfoAddText(this, new C2UIText(), kShieldNumbers, C2Rect(kInfoTextLeft, 93, kInfoTextRight, 123));
    InfoAddText(this, new C2UITextBox(0), kDescription,
                C2Rect(kInfoTextLeft, kInfoDescriptionTop, kInfoTextRight, kInfoDescriptionTop + 60));

    // Must follow the last added control, since Control() reads only this table and an index
    // filled too early would stay without its element. SetAllVisible below already depends on it.
    for (uint32_t control = 0; control < kControlCount; ++control)
        m_Controls[control] = ElementAt(control);
    SetAnchor(20);
    SetPosition(960.0f - static_cast<float>(kInfoWinWidth / 2), 0.0f);
    Show(false);
    // From here on the code hides and shows the controls, not the window, so they have to start
    // hidden.
    SetAllVisible(false);
    m_nShownUnit = 0;
    m_nShownObstacle = 0;
    m_nBarSize = -1;
    m_fLingerTime = 0.0f;
    // Gives the first Update a sensible starting point for its elapsed time instead of the whole
    // clock value.
    m_nLastTime = platform::TimeGetTime();
    // NaN compares unequal to every number, so the first SetNumbers call cannot take its early
    // return.
    m_LifeShown[0] = m_LifeShown[1] = std::numeric_limits<float>::quiet_NaN();
    m_ShieldShown[0] = m_ShieldShown[1] = std::numeric_limits<float>::quiet_NaN();
}

C2BattleSoldierInfoWindow::~C2BattleSoldierInfoWindow() = default;

// With both ids at 0, the next Update finds no previous unit and treats the one under the cursor
// as new, which rebuilds its texts and bar size.
void C2BattleSoldierInfoWindow::OnReset()
{
    m_nShownUnit = 0;
    m_nShownObstacle = 0;
}

bool C2BattleSoldierInfoWindow::OnEscape()
{
    return false;
}

// There are no fixed labels to set: the texts depend on the shown unit or obstacle and are written
// during Update.
void C2BattleSoldierInfoWindow::ApplyTexts() {}

void C2BattleSoldierInfoWindow::OnEvent(E2Event event, uint64_t, void*)
{
    // Forgetting the shown ids makes the next frame rebuild the texts.
    if (event == E2EVENT_UNIT_EQUIPMENT_CHANGED)
        OnReset();
}

int32_t C2BattleSoldierInfoWindow::GetBarWidth(int32_t size)
{
    return size >= 0 && size < kBarSizeCount ? kInfoBarWidths[size] : 0;
}

// Passing true shows all five sizes of both bars at once, so RebuildUnitTexts has to follow and
// leave a single size visible. The number caches are dropped as well, so the next numbers are
// written again.
void C2BattleSoldierInfoWindow::SetAllVisible(bool visible)
{
    for (uint32_t control = 0; control < kControlCount; ++control)
        InfoSetVisible(Control(control), visible);
    m_LifeShown[0] = m_LifeShown[1] = std::numeric_limits<float>::quiet_NaN();
    m_ShieldShown[0] = m_ShieldShown[1] = std::numeric_limits<float>::quiet_NaN();
}

void C2BattleSoldierInfoWindow::SetBarVisible(uint32_t firstControl, int32_t size, bool visible)
{
    // The check matters because m_nBarSize starts at -1: added to kLifeRight, that would address
    // control 4, the left cap of the widest bar.
    if (size < 0 || size >= kBarSizeCount)
        return;
    for (uint32_t part = 0; part < 4; ++part)
        InfoSetVisible(Control(firstControl + part * 5 + static_cast<uint32_t>(size)), visible);
}

void C2BattleSoldierInfoWindow::SetFill(uint32_t fillControl, int32_t size, float share)
{
    if (size < 0 || size >= kBarSizeCount)
        return;
    if (C2UIElement* fill = Control(fillControl + static_cast<uint32_t>(size)))
        fill->SetProperty(UIProp::FractionLeft, share, nullptr, 0);
}

// The caller passes the cache that belongs to the control, either m_LifeShown or m_ShieldShown.
// The flag selects the format of the maximum: life has a whole number, shields a float. A health
// of 41.2 out of 100, rounded up by the caller, reads "42/100".
void C2BattleSoldierInfoWindow::SetNumbers(uint32_t control, float first, float second, bool secondIsFloat,
                                           float (&shown)[2])
{
    if (first == shown[0] && second == shown[1])
        return;
    shown[0] = first;
    shown[1] = second;
    const C2String text = secondIsFloat ? FormatText(C2String(u"%.0f/%.0f"), first, second)
                                        : FormatText(C2String(u"%.0f/%d"), first, static_cast<int32_t>(second));
    if (C2UIElement* element = Control(control))
        element->SetProperty(UIProp::Text, 0.0f, text.GetBuffer(), 0);
}

void C2BattleSoldierInfoWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    const uint32_t now = platform::TimeGetTime();
    // Unsigned: the millisecond clock wraps.
    const uint32_t elapsed = now - m_nLastTime;
    m_nLastTime = now;

    CMainCore* core = CMainCore::FindInstance();
    CGLBattleCore* battle = InfoBattle();
    CEntityManager* entities = core != nullptr ? core->GetEntityManager() : nullptr;
    C2Selector* selector = C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;

    // Only the id is kept between frames and the unit is looked up again here, so a unit that the
    // manager no longer finds simply becomes null.
    CSoldier* previous = m_nShownUnit != 0 && entities != nullptr ? entities->GetSoldier(m_nShownUnit) : nullptr;
    CSoldier* unit = nullptr;
    if (selector != nullptr)
    {
        const SIDHolder& target = selector->GetTarget();
        if (target.kind == EID_SOLDIER)
        {
            // A soldier target ends the display of an obstacle, even if the soldier itself is
            // turned down below.
            m_nShownObstacle = 0;
            if (previous != nullptr && target.id == m_nShownUnit)
                unit = previous;
            else
                unit = entities != nullptr ? entities->GetSoldier(target.id) : nullptr;
            if (unit != nullptr)
            {
                CInteraction* interaction = unit->GetInteraction();
                // The player's own controlled soldiers, units with an enabled interaction and
                // ghosts get no bar. Only unit is cleared, not previous, so a living unit shown
                // before still gets its linger time.
                if (selector->IsControlledSoldier(unit->id) || (interaction != nullptr && interaction->IsEnabled()) ||
                    unit->HasSoldierFlag(SOLDIERFLAG_GHOST))
                    unit = nullptr;
            }
        }
        else if (target.kind == EID_OBSTACLE)
        {
            // Clearing previous as well keeps the linger code below from bringing the old unit
            // back beside the obstacle.
            m_nShownUnit = 0;
            previous = nullptr;
            m_nShownObstacle = target.id;
        }
    }
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    CObstacleObject* obstacle =
        m_nShownObstacle != 0 && objects != nullptr ? objects->FindObstacle(m_nShownObstacle) : nullptr;

    if (unit != nullptr)
    {
        // The linger counts from the last frame the cursor rested on the unit:
        // taken off in that frame too, a frame longer than the linger (a slow
        // machine's) hid the bar of the unit under the cursor every frame.
        m_fLingerTime = kLingerMs;
    }
    else
    {
        // The cursor is off the unit but the unit lives, so it goes on being shown and updated
        // while the linger time runs down.
        if (previous != nullptr && previous->IsAlive())
            unit = previous;
        if (obstacle != nullptr)
            m_fLingerTime = kLingerMs;
        // A dead unit gets no linger: the time drops to 0 and the subtraction below takes it under
        // 0 as soon as any time has passed.
        if (previous != nullptr && !previous->IsAlive())
            m_fLingerTime = 0.0f;
        m_fLingerTime -= static_cast<float>(elapsed);
    }

    // The comparison is strict, so exactly 0 still shows the bar. At 16 ms a frame, 500 ms becomes
    // 4 after 31 frames and -12 after 32, and the bar disappears on that frame.
    if (obstacle == nullptr && m_fLingerTime < 0.0f)
    {
        m_nShownUnit = 0;
        m_nShownObstacle = 0;
        SetAllVisible(false);
        return;
    }
    // Controls are switched on only when no unit was shown before; going straight from one unit to
    // another finds them visible already. For an obstacle everything is hidden first, and
    // UpdateObstacleBar then shows just the controls it uses.
    if (previous == nullptr && unit != nullptr)
        SetAllVisible(true);
    else if (obstacle != nullptr)
        SetAllVisible(false);

    if (unit != nullptr)
    {
        // Name, description, colour and size are worked out once per unit, not each frame. The
        // size is negative only until the first rebuild. After an obstacle previous is null, so
        // the unit is rebuilt then too.
        if (unit != previous || m_nBarSize < 0)
            RebuildUnitTexts(*unit);
        UpdateUnitBars(*unit);
    }
    else if (obstacle != nullptr)
    {
        UpdateObstacleBar(*obstacle);
    }
    // Stored last, because the code above needs the old id to tell a new unit from one already
    // shown.
    m_nShownUnit = unit != nullptr ? unit->id : 0;
}

// Writes everything that stays the same while one unit is shown. UpdateUnitBars must run
// afterwards, since it uses m_nBarSize and also places the description and decides on the shield
// bar.
void C2BattleSoldierInfoWindow::RebuildUnitTexts(CSoldier& unit)
{
    C2String name;
    unit.GetDisplayName(name);
    C2UIElement* nameText = Control(kName);
    if (nameText != nullptr)
        nameText->SetProperty(UIProp::Text, 0.0f, name.GetBuffer() != nullptr ? name.GetBuffer() : u"", 0);

    C2String description = unit.GetDescription();
    CGLBattleCore* battle = InfoBattle();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    // A hero can only come from an existing battle, so testing the hero first also covers the use
    // of battle here.
    if (hero != nullptr && battle->IsBattleInfoFlagSet(static_cast<EBATTLE_INFO_FLAG>(kCombatInfoFlag)))
    {
        description += u"\n";
        description += FormatText(C2String(::GetText(u"battle.GUI.soldierinfo.dodge_chance")),
                                  GetEvadeText(&unit, hero));
        SDamage attack;
        // A unit without properties is taken to deal physical damage. The same entry is used for
        // the low and the high figure, with only its value replaced.
        attack.type = unit.GetSoldierProperties() != nullptr ? unit.GetSoldierProperties()->damagetype
                                                             : DAMAGE_TYPE_PHYSICAL;
        attack.value = unit.SumDamage(0, 1);
        const float low = GetExpectedDamage(&unit, hero, attack);
        attack.value = unit.SumDamage(0, 2);
        const float high = GetExpectedDamage(&unit, hero, attack);
        description += u"\n";
        description += FormatText(C2String(u"Physical Damage: %.2f - %.2f"), low, high);
        if (auto* caster = static_cast<CComponent_Caster*>(unit.GetComponent(COMPONENT_CASTER)))
        {
            for (C2Spell* spell : caster->GetSpells())
            {
                if (spell == nullptr)
                    continue;
                float minimum = 0.0f;
                float maximum = 0.0f;
                InfoSpellDamage(*spell, &unit, hero, minimum, maximum);
                // Spells without expected damage against the hero get no line.
                if (minimum == 0.0f && maximum == 0.0f)
                    continue;
                const C2Skill* skill = spell->GetSkill();
                const C2String skillName = skill != nullptr ? skill->name : C2String();
                description += u"\n";
                description += FormatText(C2String(u"%s: %.2f - %.2f"), skillName, minimum, maximum);
            }
        }
    }
    if (C2UIElement* text = Control(kDescription))
        text->SetProperty(UIProp::Text, 0.0f, description.GetBuffer() != nullptr ? description.GetBuffer() : u"", 0);

    // Hides all sizes of both bars, because the last unit may have used another size or
    // SetAllVisible may have just shown them all. One life bar is switched on again further down.
    for (int32_t size = 0; size < kBarSizeCount; ++size)
    {
        SetBarVisible(kLifeLeft, size, false);
        SetBarVisible(kShieldLeft, size, false);
    }
    const int32_t quality = unit.GetSoldierProperties() != nullptr ? unit.GetSoldierProperties()->quality : 0;
    uint32_t colour = kInfoColourCommon;
    // The listed qualities fix size and colour together. Champion and elite share size 3 and
    // differ only in the colour of the name.
    switch (quality)
    {
    case SOLDIER_QUALITY_MINION:
        m_nBarSize = 2;
        colour = kInfoColourMinion;
        break;
    case SOLDIER_QUALITY_CHAMPION:
        m_nBarSize = 3;
        colour = kInfoColourChampion;
        break;
    case SOLDIER_QUALITY_ELITE:
        m_nBarSize = 3;
        colour = kInfoColourElite;
        break;
    case SOLDIER_QUALITY_BOSS:
        m_nBarSize = 4;
        colour = kInfoColourBoss;
        break;
    // Other units keep the common colour and are sized by maximum health. The thresholds must rise
    // from level 1 to level 4, and a maximum equal to one belongs to the next size: with
    // thresholds of 100 and 200, a maximum of 99 gives size 0, and 100 gives size 1.
    default:
    {
        const int32_t maximum = unit.GetMaxHealth(false);
        if (maximum < C2ConstArray::GetInt(ConstId::SOLDIER_HP_LEVEL_1))
            m_nBarSize = 0;
        else if (maximum < C2ConstArray::GetInt(ConstId::SOLDIER_HP_LEVEL_2))
            m_nBarSize = 1;
        else if (maximum < C2ConstArray::GetInt(ConstId::SOLDIER_HP_LEVEL_3))
            m_nBarSize = 2;
        else if (maximum < C2ConstArray::GetInt(ConstId::SOLDIER_HP_LEVEL_4))
            m_nBarSize = 3;
        else
            m_nBarSize = 4;
        break;
    }
    }
    if (nameText != nullptr)
        nameText->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, colour);
    SetBarVisible(kLifeLeft, m_nBarSize, true);
    m_LifeShown[0] = m_LifeShown[1] = std::numeric_limits<float>::quiet_NaN();
    m_ShieldShown[0] = m_ShieldShown[1] = std::numeric_limits<float>::quiet_NaN();
    // Matches neither of the two possible drops, 0 and 20, so the next UpdateUnitBars places the
    // description for the new unit.
    m_nDescriptionDrop = -1;
}

void C2BattleSoldierInfoWindow::UpdateUnitBars(CSoldier& unit)
{
    const float health = unit.GetHealth();
    const int32_t maximum = unit.GetMaxHealth(false);
    // A maximum of 0 gives an empty bar instead of a division by zero.
    SetFill(kLifeFill, m_nBarSize, maximum != 0 ? health / static_cast<float>(maximum) : 0.0f);
    // Read each frame, so a change of the option shows at once, without a rebuild.
    const bool numbers = InfoShowNumbers();
    InfoSetVisible(Control(kLifeNumbers), numbers);
    if (numbers)
        SetNumbers(kLifeNumbers, InfoRoundUp(health), static_cast<float>(maximum), false, m_LifeShown);

    const float shield = unit.GetShieldHealth();
    const bool shielded = shield > 0.0f;
    if (shielded)
    {
        const float shieldMaximum = unit.GetShieldMaxHealth();
        SetFill(kShieldFill, m_nBarSize, shieldMaximum != 0.0f ? shield / shieldMaximum : 0.0f);
        InfoSetVisible(Control(kShieldNumbers), numbers);
        if (numbers)
            SetNumbers(kShieldNumbers, InfoRoundUp(shield), InfoRoundUp(shieldMaximum), true, m_ShieldShown);
    }
    else
    {
        InfoSetVisible(Control(kShieldNumbers), false);
    }
    // Called in both cases, so a shield that has run out takes its bar away. The bar uses the size
    // class of the life bar.
    SetBarVisible(kShieldLeft, m_nBarSize, shielded);
    // The description sits under whichever bars are shown; it is placed, not
    // moved, so that a shield kept over many frames does not push it further.
    const int32_t drop = shielded ? kInfoShieldDrop : 0;
    if (m_nDescriptionDrop != drop)
    {
        // The top is 103 without a shield and 123 with one.
        if (C2UIElement* text = Control(kDescription))
            text->MoveTo(C2Point(kInfoTextLeft, kInfoDescriptionTop + drop), 17);
        m_nDescriptionDrop = drop;
    }
}

// Relies on Update having hidden all controls just before, so the description and the shield bar
// stay away without further calls. m_nBarSize is left alone, as it belongs to units.
void C2BattleSoldierInfoWindow::UpdateObstacleBar(CObstacleObject& obstacle)
{
    C2String name;
    obstacle.GetDisplayName(name);
    if (C2UIElement* text = Control(kName))
    {
        text->SetProperty(UIProp::Text, 0.0f, name.GetBuffer() != nullptr ? name.GetBuffer() : u"", 0);
        InfoSetVisible(text, true);
    }
    // Obstacles have no size classes and use the smallest bar, 160 pixels wide.
    SetBarVisible(kLifeLeft, 0, true);
    const int32_t maximum = obstacle.GetMaxHitPoints();
    SetFill(kLifeFill, 0, maximum != 0 ? obstacle.GetHitPoints() / static_cast<float>(maximum) : 0.0f);
    const bool numbers = InfoShowNumbers();
    InfoSetVisible(Control(kLifeNumbers), numbers);
    m_LifeShown[0] = m_LifeShown[1] = std::numeric_limits<float>::quiet_NaN();
    if (numbers)
        SetNumbers(kLifeNumbers, InfoRoundUp(obstacle.GetHitPoints()), static_cast<float>(maximum), false,
                   m_LifeShown);
    InfoSetVisible(Control(kShieldNumbers), false);
}

// Works out the chance that an attack lands by multiplying the chances to hit, not to be dodged
// and not to be parried, and returns the rest. With 90 to hit, 20 dodge and 10 parry, 0.9 * 0.8 *
// 0.9 = 0.648 lands, which leaves 35.2 and the text "35%".
C2String C2BattleSoldierInfoWindow::GetEvadeText(CSoldier* attacker, CSoldier* hero)
{
    if (attacker == nullptr || hero == nullptr)
        return C2String(u"-");
    const int32_t attack = attacker->GetAttack();
    // A unit with no attack value has nothing to evade, which reads as a dash and not as 0%.
    if (attack == 0)
        return C2String(u"-");
    float hit = static_cast<float>(attacker->GetAttackHitChance(hero)) / 100.0f;
    auto* heroUnit = dynamic_cast<CHero*>(hero);
    // Dodge and parry come from CHero; for any other soldier only the hit chance counts.
    if (heroUnit != nullptr)
    {
        const float dodge =
            static_cast<float>(heroUnit->GetDodgeChanceAgainst(attacker->GetAttackAgainst(attack, hero))) / 100.0f;
        hit = hit * (1.0f - dodge);
        // Ranged attacks cannot be parried.
        if (!attacker->IsRanged())
            hit = hit * static_cast<float>(100 - heroUnit->GetParryChance()) / 100.0f;
    }
    const float value = (1.0f - hit) * 100.0f;
    // The fraction is cut off, not rounded, and a value below 0, from a hit chance over 100, is
    // shown as 0.
    const int32_t shown = value > 0.0f ? static_cast<int32_t>(value) : 0;
    return FormatText(C2String(u"%d%%"), shown);
}

// Applies the reductions in a fixed order: resistance with the front bonus, armour piercing,
// vulnerability, the defender's own damage reduction and last the companion's guard. The order
// matters, because each later percentage works on what the earlier steps left.
float C2BattleSoldierInfoWindow::GetExpectedDamage(CSoldier* attacker, CSoldier* defender, const SDamage& damage)
{
    float amount = damage.value;
    if (amount == 0.0f || attacker == nullptr || defender == nullptr)
        return 0.0f;
    int32_t piercing = attacker->GetProperty(PROPERTY_ARMOR_PIERCING, nullptr);
    piercing = piercing < 1 ? 0 : InfoClampPercent(piercing);
    int32_t resistance = defender->GetResistanceAgainst(damage.type, attacker->GetAttack());

    D3DXVECTOR2 facing(0.0f, 0.0f);
    defender->GetDirection2D(facing);
    const D3DXVECTOR3& from = defender->GetPosition();
    const D3DXVECTOR3& to = attacker->GetPosition();
    // Points from the defender to the attacker, so that comparing it with the defender's facing
    // tells whether the blow comes from the front.
    D3DXVECTOR2 toward(to.x - from.x, to.y - from.y);
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    // When both stand on the same spot the vector stays zero, which avoids dividing by zero and
    // gives a dot product of 0 below.
    if (length > 0.0f)
    {
        toward.x /= length;
        toward.y /= length;
    }
    const float angle = C2ConstArray::GetFloat(defender->IsHero() ? ConstId::HERO_FRONT_ANGLE
                                                                  : ConstId::SOLDIER_FRONT_ANGLE);
    // The constant is the full front angle in degrees, and half of it lies on each side of the
    // facing. For 120 the limit is cos 60 = 0.5: an attacker 45 degrees off the facing gives about
    // 0.71 and counts as in front. This holds for a facing of length 1.
    const float halfAngle = angle * 0.5f * 3.14159265f / 180.0f;
    if (facing.x * toward.x + facing.y * toward.y >= std::cos(halfAngle))
        resistance += defender->GetFrontResistance();

    // Piercing weakens only a positive resistance; a negative one, which raises the damage, stays
    // whole. The integer division cuts off the fraction: 25 piercing against 30 resistance gives
    // 75 * 30 / 100 = 22, so 100 damage becomes 78.
    if (resistance > 0)
        resistance = (100 - piercing) * resistance / 100;
    amount = amount * static_cast<float>(100 - resistance) * 0.01f;
    const int32_t vulnerability = defender->GetVulnerability();
    // Added on top of the amount already reduced: 10 vulnerability turns 78 into 85.8.
    if (vulnerability != 0)
        amount = amount + static_cast<float>(vulnerability) * amount / 100.0f;
    amount = defender->ApplyDamageReduction(amount, 1.0f);

    if (auto* hero = dynamic_cast<CHero*>(defender))
    {
        const int32_t guardian = hero->GetProperty(PROPERTY_GUARDIAN_DAMAGE_REDUCTION, nullptr);
        CHero* companion = guardian != 0 ? hero->GetCompanion() : nullptr;
        if (companion != nullptr)
        {
            const CSoldierAIBase* ai = companion->GetAIController();
            // The guard counts unless the companion's AI is in the state that turns it off; a
            // companion without an AI controller counts as guarding. A guardian value of 25 turns
            // 80 damage into 60.
            if (ai == nullptr || ai->GetState() != kInfoGuardOffState)
                amount = amount - amount * static_cast<float>(guardian) / 100.0f;
        }
    }
    return amount;
}
