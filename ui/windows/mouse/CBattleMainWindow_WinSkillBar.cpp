// The skill bar of the mouse HUD: the two buff slots, the two skill slots of
// the active weapon set with their overlays, the three power-ups of each slot
// and the rage tanks that show how many power-up entries the rage pays for.
#include "ui/windows/mouse/CBattleMainWindow_Win.h"

#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "ui/KeyText.h"
#include "ui/windows/battle/C2BattleActionSelectorWindow.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>

namespace
{
constexpr uint32_t kSkillBarLeftCover = 20;
constexpr uint32_t kSkillBarRightCover = 21;
constexpr uint32_t kSkillBarBuffIcon = 30;
constexpr uint32_t kSkillBarBuffOverlay = 32;
constexpr uint32_t kSkillBarSlotIcon = 34;
constexpr uint32_t kSkillBarSlotOverlay = 36;
constexpr uint32_t kSkillBarPowerupIcon = 38;
constexpr uint32_t kSkillBarPowerupCount = 44;
constexpr uint32_t kSkillBarPowerupMarker = 50;
constexpr uint32_t kSkillBarEmptyTank = 56;
constexpr uint32_t kSkillBarTankFill = 62;
constexpr uint32_t kSkillBarLastIndex = 67;

constexpr uint32_t kSkillBarActionSelector = 50;
constexpr uint32_t kSkillBarSkillsWindow = 22;
constexpr int32_t kSkillBarPerksTab = 2;

// Icon states: 0 normal, 7 the greyed look of what cannot be used now.
constexpr uint64_t kSkillBarStateNormal = 0;
constexpr uint64_t kSkillBarStateUnavailable = 7;

// A tank rises 23 layout units when full; each power-up entry fills a third
// of it, so that three entries (1.02) fill it.
constexpr float kSkillBarTankTravel = 23.0f;
constexpr float kSkillBarEntryShare = 0.34f;
// A full tank takes 333 ms.
constexpr float kSkillBarTankSpeed = 0.003f;
constexpr int32_t kSkillBarMaxEntries = 3;

constexpr int32_t kSkillBarKeyColour = 140;
constexpr int32_t kSkillBarKeyFirstBuff = 91;
constexpr int32_t kSkillBarKeyFirstPowerup = 71;
// Tooltip sections: 1 the name; 0x2A4 mana cost, duration, cooldown; the
// slot's full tooltip without learn cost, gold cost, level requirement and
// the next level's values; the power-up's name and its description.
constexpr uint32_t kSkillBarNameSection = 0x1;
constexpr uint32_t kSkillBarBuffSections = 0x2A4;
constexpr uint32_t kSkillBarSlotSections = 0xFFFFF2A7u;
constexpr uint32_t kSkillBarPowerupName = 0x41;
constexpr uint32_t kSkillBarPowerupDescription = 0x44;

const C2Point kSkillBarPowerupOffsets[3] = {C2Point(-12, -25), C2Point(23, -36), C2Point(58, -25)};

C2Point SkillBarSlotCorner(int32_t g)
{
    return C2Point(785 + 271 * g, 980);
}

CIconArraySource* SkillBarIconSource(EMainCoreArraySources kind)
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetIconArraySource(kind) : nullptr;
}

CHero* SkillBarLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

bool SkillBarHeroIsControlled(CHero* hero)
{
    if (hero == nullptr || !C2Selector::HasInstance())
        return false;
    return C2Selector::GetInstance()->GetControlledSoldier() == static_cast<CSoldier*>(hero);
}

C2Spell* SkillBarFindSpell(CHero* hero, int32_t skillId)
{
    const auto* caster = static_cast<const CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));
    return caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(skillId)) : nullptr;
}

// Both skill slots of the active weapon set hold one skill: power-ups go to both lists.
bool SkillBarSameSkillInBothSlots(CHero* hero)
{
    return hero->GetActionSlot(0, 0).m_SkillId == hero->GetActionSlot(1, 0).m_SkillId;
}

C2String SkillBarKey(int32_t command)
{
    C2String key;
    GetActionKeyText(key, command);
    WrapInColorTag(key, kSkillBarKeyColour);
    return key;
}

C2String SkillBarMouseLine(const char16_t* format, const char16_t* button)
{
    C2String mouse(GetText(button));
    WrapInColorTag(mouse, kSkillBarKeyColour);
    return FormatText(C2String(GetText(format)), mouse);
}

bool SkillBarPowerupLearned(C2Spell* spell, EPowerupType type)
{
    return type != 0 && spell->GetPowerups().Contains(type);
}

// Elements are added to the window before their rectangles are set, so that
// the layout knows its window.
void SkillBarSetUpIconArray(C2UIIcon_Array* icon, const C2Rect& rect, EMainCoreArraySources source,
                            uint32_t placement, uint32_t anchor)
{
    icon->SetRect(rect);
    if (CIconArraySource* icons = SkillBarIconSource(source))
        icon->SetIconSource(icons, false);
    icon->SetTooltip(placement, anchor, nullptr);
}

void SkillBarSetUpOverlay(UI_AlphaAnimatedImage* overlay, const C2Rect& rect, const char16_t* image)
{
    overlay->SetRect(rect);
    overlay->SetImage(image, false);
    overlay->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
    overlay->SetMouseEnabled(false);
}

void SkillBarSetUpImage(C2UIImage* picture, const C2Rect& rect, const char16_t* image)
{
    picture->SetRect(rect);
    picture->SetImage(image, false);
    picture->SetMouseEnabled(false);
}

// Moves a value toward its target by at most step, never past it; false when it is there already.
bool SkillBarApproach(float& current, float target, float step)
{
    if (current == target)
        return false;
    current = current < target ? std::min(current + step, target) : std::max(current - step, target);
    return true;
}
} // namespace

void CBattleMainWindow_Win::CreateSkillBarElements()
{
    using Handler = C2FuncPostHFSpec<CBattleMainWindow_Win>;
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* icon = new C2UIIcon_Array(true);
        AddHudElement(icon, kSkillBarBuffIcon + i);
        SkillBarSetUpIconArray(icon, C2Rect(1149 + 52 * i, 1029, 1192 + 52 * i, 1072), MCAS_SPELLS, i == 0 ? 10 : 9,
                               i == 0 ? 9 : 10);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new Handler(this, &CBattleMainWindow_Win::OnBuffSlotClicked));
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK, new Handler(this, &CBattleMainWindow_Win::OnBuffSlotRightClicked));
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        auto* overlay = new UI_AlphaAnimatedImage();
        AddHudElement(overlay, kSkillBarBuffOverlay + i);
        SkillBarSetUpOverlay(overlay, C2Rect(1149 + 52 * i, 1029, 1192 + 52 * i, 1072),
                             u"ui\\battle_ui\\spells\\cooldown_rectangular.tga");
    }
    for (uint32_t first : {kSkillBarEmptyTank, kSkillBarTankFill})
    {
        const char16_t* image =
            first == kSkillBarEmptyTank ? u"ui\\alap_ui\\powerup_tank_ures.tga" : u"ui\\alap_ui\\powerup_tank_csik.tga";
        for (int32_t g = 0; g < 2; ++g)
        {
            for (int32_t k = 0; k < 3; ++k)
            {
                const int32_t left = SkillBarSlotCorner(g).x + m_TankOffsets[k].x;
                const int32_t top = SkillBarSlotCorner(g).y + m_TankOffsets[k].y;
                auto* tank = new C2UIImage();
                AddHudElement(tank, first + static_cast<uint32_t>(3 * g + k));
                SkillBarSetUpImage(tank, C2Rect(left, top, left + m_TankRect.right, top + m_TankRect.bottom), image);
            }
        }
    }
    auto* leftCover = new C2UIImage();
    AddHudElement(leftCover, kSkillBarLeftCover);
    SkillBarSetUpImage(leftCover, C2Rect(769, 940, 877, 992), u"ui\\alap_ui\\tankok_fole_bal.tga");
    auto* rightCover = new C2UIImage();
    AddHudElement(rightCover, kSkillBarRightCover);
    SkillBarSetUpImage(rightCover, C2Rect(1044, 940, 1152, 992), u"ui\\alap_ui\\tankok_fole_jobb.tga");
    for (int32_t g = 0; g < 2; ++g)
    {
        const C2Point corner = SkillBarSlotCorner(g);
        auto* icon = new C2UIIcon_Array(true);
        AddHudElement(icon, kSkillBarSlotIcon + g);
        SkillBarSetUpIconArray(icon, C2Rect(corner.x, corner.y, corner.x + 80, corner.y + 80), MCAS_SPELLS,
                               g == 0 ? 10 : 9, g == 0 ? 9 : 10);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new Handler(this, &CBattleMainWindow_Win::OnSkillSlotClicked));
    }
    for (int32_t g = 0; g < 2; ++g)
    {
        const C2Point corner = SkillBarSlotCorner(g);
        auto* overlay = new UI_AlphaAnimatedImage();
        AddHudElement(overlay, kSkillBarSlotOverlay + g);
        SkillBarSetUpOverlay(overlay, C2Rect(corner.x, corner.y, corner.x + 80, corner.y + 80),
                             u"ui\\battle_ui\\spells\\cooldown.tga");
    }
    C2Rect powerupRects[6];
    for (int32_t i = 0; i < 6; ++i)
    {
        const C2Point corner = SkillBarSlotCorner(i / 3);
        const C2Point& offset = kSkillBarPowerupOffsets[i % 3];
        powerupRects[i] = C2Rect(corner.x + offset.x, corner.y + offset.y, corner.x + offset.x + 34,
                                 corner.y + offset.y + 34);
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* icon = new C2UIIcon_Array(true);
        AddHudElement(icon, kSkillBarPowerupIcon + i);
        SkillBarSetUpIconArray(icon, powerupRects[i], MCAS_POWERUPS, 36, 20);
        icon->SetMessageHandler(UIMSG_LEFT_CLICK, new Handler(this, &CBattleMainWindow_Win::OnPowerupClicked));
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK, new Handler(this, &CBattleMainWindow_Win::OnPowerupRightClicked));
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* count = new C2UIText();
        AddHudElement(count, kSkillBarPowerupCount + i);
        count->SetRect(powerupRects[i]);
        count->SetFont(14, 1, 1, 3);
        count->SetAlignment(12);
        count->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFF4040u);
        count->SetMouseEnabled(false);
        count->SetVisible(false);
    }
    for (int32_t i = 0; i < 6; ++i)
    {
        auto* marker = new C2UIAnimatedImage();
        AddHudElement(marker, kSkillBarPowerupMarker + i);
        const C2Rect& around = powerupRects[i];
        marker->SetRect(C2Rect(around.left - 7, around.top - 7, around.left + 41, around.top + 41));
        marker->SetAnimatedImage(u"UI\\Alap_UI\\animated\\circle_anim\\circle_anim.tga", 21, false);
        marker->SetProperty(UIProp::FramesPerSecond, 20.0f, nullptr, 0);
        marker->SetProperty(UIProp::PlayMode, static_cast<float>(C2UIAnimatedImage::kLoop), nullptr, 0);
        marker->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
        marker->SetVisible(false);
        marker->SetMouseEnabled(false);
    }
}

void CBattleMainWindow_Win::RefreshSkillBar(CHero* hero)
{
    if (hero == nullptr || ElementAt(kSkillBarLastIndex) == nullptr)
        return;
    for (int32_t i = 0; i < 2; ++i)
    {
        C2UIElement* icon = ElementAt(kSkillBarBuffIcon + i);
        C2UIElement* overlay = ElementAt(kSkillBarBuffOverlay + i);
        const int32_t skillId = hero->GetActionSlot(2 + i).m_SkillId;
        C2Spell* spell = SkillBarFindSpell(hero, skillId);
        if (spell == nullptr)
        {
            icon->SetVisible(false);
            overlay->SetVisible(false);
            continue;
        }
        icon->SetVisible(true);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(skillId));
        icon->SetProperty(UIProp::State, 0.0f, nullptr, kSkillBarStateNormal);
        if (spell->CanCast())
        {
            overlay->SetVisible(false);
        }
        else
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kSkillBarStateUnavailable);
            overlay->SetVisible(true);
            overlay->SetProperty(UIProp::MaskRangeStart, 1.0f - spell->GetCooldownFraction(), nullptr, 0);
        }
    }

    C2Spell* casting = nullptr;
    float castProgress = 0.0f;
    hero->GetCastProgress(casting, castProgress);
    for (int32_t g = 0; g < 2; ++g)
    {
        const int32_t skillId = hero->GetActionSlot(g, 0).m_SkillId;
        C2Spell* spell = SkillBarFindSpell(hero, skillId);
        if (spell == nullptr || spell->skill == nullptr)
            continue;
        int32_t count[3] = {};
        for (int32_t k = 0; k < 3; ++k)
            count[k] = std::clamp(hero->CountSlotAction(g, k), 0, kSkillBarMaxEntries);
        int32_t available = kSkillBarMaxEntries;
        const int32_t cost = spell->GetPowerupCost();
        if (cost != 0)
        {
            // Divided wide and held above a small floor: the cost comes from data,
            // and any negative count shows as no free entry anyway.
            const int64_t affordable = static_cast<int64_t>(hero->GetRage()) / cost;
            if (affordable <= kSkillBarMaxEntries)
                available = static_cast<int32_t>(std::max<int64_t>(affordable, -2 * kSkillBarMaxEntries));
        }
        const int32_t free = available - count[0] - count[1] - count[2];

        C2UIElement* overlay = ElementAt(kSkillBarSlotOverlay + g);
        for (int32_t k = 0; k < 3; ++k)
        {
            ElementAt(kSkillBarPowerupIcon + 3 * g + k)->SetVisible(false);
            ElementAt(kSkillBarPowerupCount + 3 * g + k)->SetVisible(false);
            m_fEmptyTankTarget[3 * g + k] = 0.0f;
            m_fFillTarget[3 * g + k] = 0.0f;
        }
        overlay->SetVisible(false);

        C2UIElement* icon = ElementAt(kSkillBarSlotIcon + g);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(skillId));
        if (casting != nullptr && casting == spell)
        {
            overlay->SetVisible(true);
            overlay->SetProperty(UIProp::MaskRangeStart, castProgress, nullptr, 0);
        }
        else if (spell->CanCast())
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kSkillBarStateNormal);
        }
        else
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kSkillBarStateUnavailable);
            overlay->SetVisible(true);
            const float cooldown = spell->GetCooldownFraction();
            overlay->SetProperty(UIProp::MaskRangeStart, cooldown == 0.0f ? 0.0f : 1.0f - cooldown, nullptr, 0);
        }

        for (int32_t k = 0; k < 3; ++k)
        {
            const EPowerupType type = spell->skill->GetPowerupType(k);
            int32_t n = count[k];
            int32_t f = free;
            C2UIElement* powerup = ElementAt(kSkillBarPowerupIcon + 3 * g + k);
            if (type != 0)
            {
                powerup->SetVisible(true);
                const bool learned = SkillBarPowerupLearned(spell, type);
                const C2String name = learned ? C2String::FromFormat(u"%s_%s", spell->skill->name.GetBuffer(),
                                                                     EPowerupTypeToString(type))
                                              : C2String(u"not_learned");
                powerup->SetProperty(UIProp::ShowItem, 0.0f, nullptr, HashName(name.GetBuffer()));
                powerup->SetProperty(UIProp::State, 0.0f, nullptr,
                                     learned && free >= 1 ? kSkillBarStateNormal : kSkillBarStateUnavailable);
                if (!learned)
                    n = f = 0;
            }
            else
            {
                n = f = 0;
            }
            m_fEmptyTankTarget[3 * g + k] =
                std::clamp(static_cast<float>(f + n) * kSkillBarEntryShare, 0.0f, 1.0f);
            m_fFillTarget[3 * g + k] = static_cast<float>(n) * kSkillBarEntryShare;
            if (n > 0)
            {
                // n is 1-3 here; the text is set only when it changes, so that it is not laid out every frame.
                static const char16_t* const kCounts[4] = {u"0", u"1", u"2", u"3"};
                C2UIElement* text = ElementAt(kSkillBarPowerupCount + 3 * g + k);
                text->SetVisible(true);
                const char16_t* shown = text->GetText();
                if (shown == nullptr || shown[0] != kCounts[n][0] || shown[1] != 0)
                    text->SetProperty(UIProp::Text, 0.0f, kCounts[n], 0);
            }
        }
    }
}

void CBattleMainWindow_Win::UpdatePowerUpCombo(float elapsedMs)
{
    if (ElementAt(kSkillBarLastIndex) == nullptr)
        return;
    const float step = elapsedMs * kSkillBarTankSpeed;
    for (int32_t g = 0; g < 2; ++g)
    {
        for (int32_t k = 0; k < 3; ++k)
        {
            const int32_t i = 3 * g + k;
            const float baseX = static_cast<float>(SkillBarSlotCorner(g).x + m_TankOffsets[k].x);
            const float baseY = static_cast<float>(SkillBarSlotCorner(g).y + m_TankOffsets[k].y);
            struct STank
            {
                float& current;
                float target;
                uint32_t index;
            };
            const STank tanks[2] = {{m_fEmptyTankCurrent[i], m_fEmptyTankTarget[i], kSkillBarEmptyTank + i},
                                    {m_fFillCurrent[i], m_fFillTarget[i], kSkillBarTankFill + i}};
            for (const STank& tank : tanks)
            {
                if (!SkillBarApproach(tank.current, tank.target, step))
                    continue;
                const float travel = tank.current * kSkillBarTankTravel;
                const float point[2] = {baseX + travel * m_TankDirections[k][0],
                                        baseY + travel * m_TankDirections[k][1]};
                ElementAt(tank.index)->SetProperty(UIProp::Position, 0.0f, nullptr,
                                                            reinterpret_cast<uint64_t>(point));
            }
        }
    }
}

bool CBattleMainWindow_Win::BuildSkillBarText(uint32_t controlIndex, C2String& text)
{
    if (controlIndex < kSkillBarBuffIcon || controlIndex > kSkillBarPowerupIcon + 5 ||
        controlIndex == kSkillBarBuffOverlay || controlIndex == kSkillBarBuffOverlay + 1 ||
        controlIndex == kSkillBarSlotOverlay || controlIndex == kSkillBarSlotOverlay + 1)
        return false;
    text = C2String();
    CHero* hero = SkillBarLocalHero();
    if (hero == nullptr)
        return true;

    if (controlIndex < kSkillBarBuffOverlay)
    {
        const int32_t i = static_cast<int32_t>(controlIndex - kSkillBarBuffIcon);
        if (C2Spell* spell = SkillBarFindSpell(hero, hero->GetActionSlot(2 + i).m_SkillId))
        {
            C2String part;
            spell->BuildTooltip(part, kSkillBarNameSection);
            text = part;
            text += C2String::FromFormat(u" (%s)\n", SkillBarKey(kSkillBarKeyFirstBuff + i).GetBuffer());
            spell->BuildTooltip(part, kSkillBarBuffSections);
            text += part;
        }
        return true;
    }
    if (controlIndex < kSkillBarSlotOverlay)
    {
        const int32_t g = static_cast<int32_t>(controlIndex - kSkillBarSlotIcon);
        if (C2Spell* spell = SkillBarFindSpell(hero, hero->GetActionSlot(g, 0).m_SkillId))
            spell->BuildTooltip(text, kSkillBarSlotSections);
        return true;
    }

    const int32_t g = static_cast<int32_t>(controlIndex - kSkillBarPowerupIcon) / 3;
    const int32_t k = static_cast<int32_t>(controlIndex - kSkillBarPowerupIcon) % 3;
    C2Spell* spell = SkillBarFindSpell(hero, hero->GetActionSlot(g, 0).m_SkillId);
    if (spell != nullptr && spell->skill != nullptr && SkillBarPowerupLearned(spell, spell->skill->GetPowerupType(k)))
    {
        const int32_t entries = hero->CountSlotAction(g, k);
        int32_t listLength = 0;
        for (int32_t j = 0; j < 3; ++j)
            listLength += hero->CountSlotAction(g, j);
        C2String part;
        spell->BuildPowerupTooltip(part, k, 0, kSkillBarPowerupName);
        text = part;
        text += C2String::FromFormat(u" (%s)\n", SkillBarKey(kSkillBarKeyFirstPowerup + k).GetBuffer());
        spell->BuildPowerupTooltip(part, k, std::max(1, entries), kSkillBarPowerupDescription);
        text += part;
        const int64_t needed = static_cast<int64_t>(spell->GetPowerupCost()) * (listLength + 1);
        if (entries < kSkillBarMaxEntries && hero->GetRage() >= needed)
        {
            text += u"\n";
            text += SkillBarMouseLine(u"Battle.GUI.SkillsWindow.AddPowerup", u"Common.Mouse.LeftClick");
        }
        if (entries > 0)
        {
            text += u"\n";
            text += SkillBarMouseLine(u"Battle.GUI.SkillsWindow.RemovePowerup", u"Common.Mouse.RightClick");
        }
    }
    // A power-up without a text shows none rather than an old one.
    if (text.GetLength() == 0)
        ElementAt(controlIndex)->SetProperty(UIProp::TooltipText, 0.0f, u"", 0);
    return true;
}

void CBattleMainWindow_Win::OnBuffSlotClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    CHero* hero = SkillBarLocalHero();
    const uint32_t index = controlKey & 0xFFFFu;
    if (hero != nullptr && (index == kSkillBarBuffIcon || index == kSkillBarBuffIcon + 1))
        hero->UseExtraSkillSlot(static_cast<int32_t>(index - kSkillBarBuffIcon));
}

void CBattleMainWindow_Win::OnBuffSlotRightClicked(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (!SkillBarHeroIsControlled(SkillBarLocalHero()) || GetManager() == nullptr)
        return;
    if (auto* skills = dynamic_cast<CBattleSkillsWindow*>(GetManager()->GetHandler(kSkillBarSkillsWindow)))
    {
        skills->Show(false);
        skills->SetTab(kSkillBarPerksTab);
    }
}

void CBattleMainWindow_Win::OnSkillSlotClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (!SkillBarHeroIsControlled(SkillBarLocalHero()) || GetManager() == nullptr)
        return;
    auto* selector = dynamic_cast<C2BattleActionSelectorWindow*>(GetManager()->GetHandler(kSkillBarActionSelector));
    if (selector == nullptr)
        return;
    if (selector->IsVisible())
        selector->Hide();
    else
        selector->Fill(static_cast<int32_t>((controlKey & 0xFFFFu) - kSkillBarSlotIcon));
}

void CBattleMainWindow_Win::OnPowerupClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    CHero* hero = SkillBarLocalHero();
    const uint32_t index = controlKey & 0xFFFFu;
    if (hero == nullptr || index < kSkillBarPowerupIcon || index >= kSkillBarPowerupCount)
        return;
    const int32_t g = static_cast<int32_t>(index - kSkillBarPowerupIcon) / 3;
    const int32_t k = static_cast<int32_t>(index - kSkillBarPowerupIcon) % 3;
    bool notEnoughRage = false;
    bool added = false;
    if (SkillBarSameSkillInBothSlots(hero))
    {
        added = hero->AddSlotAction(0, k, notEnoughRage);
        bool secondShort = false;
        hero->AddSlotAction(1, k, secondShort);
    }
    else
    {
        added = hero->AddSlotAction(g, k, notEnoughRage);
    }
    if (!added && notEnoughRage)
        hero->PlayActionFeedback(FEEDBACK_HERO_NOT_ENOUGH_RAGE);
}

void CBattleMainWindow_Win::OnPowerupRightClicked(uint32_t controlKey, EUIMsgType, float, const char16_t*,
                                                  uint64_t)
{
    CHero* hero = SkillBarLocalHero();
    const uint32_t index = controlKey & 0xFFFFu;
    if (hero == nullptr || index < kSkillBarPowerupIcon || index >= kSkillBarPowerupCount)
        return;
    const int32_t g = static_cast<int32_t>(index - kSkillBarPowerupIcon) / 3;
    const int32_t k = static_cast<int32_t>(index - kSkillBarPowerupIcon) % 3;
    if (SkillBarSameSkillInBothSlots(hero))
    {
        hero->RemoveSlotAction(0, k);
        hero->RemoveSlotAction(1, k);
    }
    else
    {
        hero->RemoveSlotAction(g, k);
    }
}
