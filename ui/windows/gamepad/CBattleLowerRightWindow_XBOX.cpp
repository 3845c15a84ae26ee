/*
 * Draws the corner bar of the gamepad battle screen: menu icons, two buff slots, two skill slots
 * with three power-up marks each, and the pad glyphs beside them. The constructor creates every
 * control at a fixed index, and Update finds them again through the same constants, so both must
 * agree on the numbering. Update reads the local hero anew on each call: action slots 0 and 1 feed
 * the skill icons, slots 2 and 3 the buffs. The results go straight into the controls' properties.
 */
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2UI_XBOXButton.h"
#include "ui/CIconArraySource.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// First indices of blocks of controls. The power-up blocks use 3 x slot + place and so take six
// each: marks 19 to 24, counts 25 to 30. The glyphs other than the menu's run from 44 to 53. A
// block that grows must not reach into the next.
constexpr uint32_t kBarPanel = 0;
constexpr uint32_t kBarPointsMark = 1;
constexpr uint32_t kBarMenuIcon = 2;
constexpr uint32_t kBarMenuGlyph = 6;
constexpr uint32_t kBarBuffIcon = 11;
constexpr uint32_t kBarBuffCooldown = 13;
constexpr uint32_t kBarSkillIcon = 15;
constexpr uint32_t kBarSkillCooldown = 17;
constexpr uint32_t kBarPowerupMark = 19;
constexpr uint32_t kBarPowerupCount = 25;
constexpr uint32_t kBarFirstGlyph = 44;
// Also keeps the count to one digit, which the text written in Update relies on.
constexpr int32_t kBarMaxSelections = 3;
constexpr uint64_t kBarStateNormal = 0;
constexpr uint64_t kBarStateDisabled = 7;
constexpr uint32_t kBarGlyphColour = 0xFFE9D9AAu;

// The cooldown overlays use the same rectangles as the icons, here and for the skills.
const C2Rect kBarBuffRects[2] = {C2Rect(25, 345, 70, 390), C2Rect(131, 259, 176, 304)};
const C2Rect kBarSkillRects[2] = {C2Rect(114, 415, 194, 495), C2Rect(220, 329, 300, 409)};
// Measured from the top left corner of the skill icon. The negative heights put the marks in an
// arc along its upper edge, the middle one highest.
const C2Point kBarPowerupOffsets[3] = {C2Point(-13, -26), C2Point(22, -37), C2Point(57, -26)};
constexpr const char16_t* kBarMenuNames[4] = {u"CharacterSheet", u"Map", u"Help", u"Menu"};
constexpr int32_t kBarMenuGlyphs[4] = {13, 29, 28, 12};

// The icon id of a learned power-up: the hash of "<skill>_<power-up key>",
// joined on the stack so that the per-frame refresh allocates nothing.
uint32_t BarPowerupIconId(const C2String& skillName, EPowerupType type)
{
    const char16_t* skill = skillName.GetBuffer() != nullptr ? skillName.GetBuffer() : u"";
    const char16_t* key = EPowerupTypeToString(type);
    if (key == nullptr)
        key = u"";
    const size_t skillLength = std::char_traits<char16_t>::length(skill);
    const size_t keyLength = std::char_traits<char16_t>::length(key);
    char16_t joined[160];
    // Names too long for the buffer take the slower way through an allocated string, with the same
    // pattern.
    if (skillLength + 1 + keyLength > std::size(joined))
        return HashName(C2String::FromFormat(u"%s_%s", skill, key).GetBuffer());
    std::copy_n(skill, skillLength, joined);
    // A name of 10 characters and a key of 6 put the underscore at index 10 and the key at 11 to
    // 16. The 17 characters are hashed by length, so no terminating zero is written.
    joined[skillLength] = u'_';
    std::copy_n(key, keyLength, joined + skillLength + 1);
    return HashName(joined, skillLength + 1 + keyLength);
}

CIconArraySource* BarIconSource(EMainCoreArraySources source)
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetIconArraySource(source) : nullptr;
}

// Without a core or a source the control is still created, so its index stays valid for Update.
C2UIIcon_Array* BarAddIcons(C2Window* window, uint32_t control, const C2Rect& rect, EMainCoreArraySources source)
{
    auto* icons = window->AddElementAt(new C2UIIcon_Array(true), control, rect);
    if (CIconArraySource* icon = BarIconSource(source))
        icons->SetIconSource(icon, false);
    return icons;
}

UI_AlphaAnimatedImage* BarAddCooldown(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* image)
{
    auto* cooldown = window->AddElementAt(new UI_AlphaAnimatedImage(), control, rect);
    cooldown->SetImage(image, false);
    cooldown->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
    // The overlay lies exactly over its icon and must not take the mouse from it.
    cooldown->SetMouseEnabled(false);
    return cooldown;
}

// Accepts a null caster, so a hero without that component is treated like one who does not know
// the spell.
C2Spell* BarFindSpell(CComponent_Caster* caster, int32_t skillId)
{
    return caster != nullptr ? caster->FindSpell(static_cast<uint32_t>(skillId)) : nullptr;
}

// Slot 0, place 0 gives x = 114 - 13 = 101 and y = 415 - 26 = 389, so the mark covers 101, 389 to
// 137, 425.
C2Rect BarPowerupRect(int32_t slot, int32_t k)
{
    const C2Rect& skill = kBarSkillRects[slot];
    const int32_t x = skill.left + kBarPowerupOffsets[k].x;
    const int32_t y = skill.top + kBarPowerupOffsets[k].y;
    return C2Rect(x, y, x + 36, y + 36);
}
} // namespace

CBattleLowerRightWindow_XBOX::CBattleLowerRightWindow_XBOX(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    AddElementAt(new C2UIImage(), kBarPanel, C2Rect(0, 0, 324, 500))->SetImage(u"UI\\Alap_ui\\Jobb_alul_XBox.tga", false);
    ElementAt(kBarPanel)->SetMouseEnabled(false);
    // Occupies the same rectangle as the first menu icon. Update shows it while there are points
    // to spend.
    AddElementAt(new C2UIImage(), kBarPointsMark, C2Rect(280, 61, 312, 93))
        ->SetImage(u"UI\\Alap_UI\\jobb_also\\Plusz.tga", false);
    ElementAt(kBarPointsMark)->SetMouseEnabled(false);
    for (int32_t i = 0; i < 4; ++i)
    {
        // Four icons of 32 by 32, one every 50 units down. Names and glyphs are matched by
        // position in their two tables, so those must keep the same order.
        auto* icon = AddElementAt(new C2UIIcon(true), kBarMenuIcon + static_cast<uint32_t>(i),
                            C2Rect(280, 61 + 50 * i, 312, 93 + 50 * i));
        const C2String stem = C2String(u"UI\\Alap_UI\\ikonok\\ablak_ikonok\\") + kBarMenuNames[i] + u"_ikon";
        icon->SetIconImagesFromStem(stem);
    }
    // Each glyph starts 21 units right of and below its icon's corner and so overlaps the icon's
    // lower right.
    for (int32_t i = 0; i < 4; ++i)
        AddGlyphButton(this, kBarMenuGlyph + static_cast<uint32_t>(i), C2Rect(301, 82 + 50 * i, 317, 98 + 50 * i),
                    kBarMenuGlyphs[i], 11, 10, kBarGlyphColour);
    for (int32_t j = 0; j < 2; ++j)
        BarAddIcons(this, kBarBuffIcon + static_cast<uint32_t>(j), kBarBuffRects[j], MCAS_SPELLS);
    for (int32_t j = 0; j < 2; ++j)
        BarAddCooldown(this, kBarBuffCooldown + static_cast<uint32_t>(j), kBarBuffRects[j],
                       u"ui\\battle_ui\\spells\\cooldown_rectangular.tga");
    for (int32_t j = 0; j < 2; ++j)
        BarAddIcons(this, kBarSkillIcon + static_cast<uint32_t>(j), kBarSkillRects[j], MCAS_SPELLS);
    for (int32_t j = 0; j < 2; ++j)
        BarAddCooldown(this, kBarSkillCooldown + static_cast<uint32_t>(j), kBarSkillRects[j],
                       u"ui\\battle_ui\\spells\\cooldown.tga");
    // Slot 1, place 2 lands on 19 + 3 + 2 = 24, the last index before the counts.
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t k = 0; k < 3; ++k)
            BarAddIcons(this, kBarPowerupMark + static_cast<uint32_t>(3 * j + k), BarPowerupRect(j, k), MCAS_POWERUPS);
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t k = 0; k < 3; ++k)
        {
            auto* count =
                AddElementAt(new C2UIText(), kBarPowerupCount + static_cast<uint32_t>(3 * j + k), BarPowerupRect(j, k));
            // The count shares the rectangle of its mark. It starts hidden because it has no text
            // until Update writes one.
            count->SetFont(14, 1, 1, 3);
            count->SetAlignment(12);
            count->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFFFF4040u);
            count->SetMouseEnabled(false);
            count->SetVisible(false);
        }
    // The first two belong to skill slots 0 and 1, the last two to buff slots 0 and 1. Each starts
    // at the right edge of its icon.
    const C2Rect faceRects[4] = {C2Rect(194, 470, 219, 495), C2Rect(300, 384, 325, 409), C2Rect(70, 355, 95, 380),
                                 C2Rect(176, 269, 201, 294)};
    const int32_t faceGlyphs[4] = {17, 16, 18, 15};
    for (int32_t i = 0; i < 4; ++i)
        AddGlyphButton(this, kBarFirstGlyph + static_cast<uint32_t>(i), faceRects[i], faceGlyphs[i], 8, 9, kBarGlyphColour);
    const int32_t padGlyphs[3] = {6, 8, 7};
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t k = 0; k < 3; ++k)
        {
            const C2Rect mark = BarPowerupRect(j, k);
            // A glyph of 20 is centred under a mark of 36 by leaving 8 on either side. These take
            // indices 48 to 53, after the four face glyphs.
            const int32_t x = mark.left + 8;
            const int32_t y = mark.top + 36;
            AddGlyphButton(this, kBarFirstGlyph + 4 + static_cast<uint32_t>(3 * j + k), C2Rect(x, y, x + 20, y + 20),
                        padGlyphs[k], 8, 9, kBarGlyphColour);
        }
    Show(false);
    SetAnchor(34);
    SetPosition(1596.0f, 580.0f);
}

CBattleLowerRightWindow_XBOX::~CBattleLowerRightWindow_XBOX() = default;

bool CBattleLowerRightWindow_XBOX::OnEscape()
{
    return false;
}

// The only texts on the bar are digits, which Update writes, so a change of language needs nothing
// here.
void CBattleLowerRightWindow_XBOX::ApplyTexts() {}

// Copies the hero's state into the controls. The three arguments are unused: cooldowns and cast
// progress are read from the spells and the hero, not counted here.
void CBattleLowerRightWindow_XBOX::Update(float, C2MouseParams*, const C2MouseParams*)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    C2UIElement* points = ElementAt(kBarPointsMark);
    // Without a battle or a hero only the points mark is hidden; the other controls keep what they
    // last showed.
    if (hero == nullptr)
    {
        if (points != nullptr)
            points->SetVisible(false);
        return;
    }
    if (points != nullptr)
        points->SetVisible(hero->GetAbilityPoints() > 0 || hero->GetSkillPoints() > 0);
    auto* caster = static_cast<CComponent_Caster*>(hero->GetComponent(COMPONENT_CASTER));

    for (int32_t j = 0; j < 2; ++j)
    {
        C2UIElement* icon = ElementAt(kBarBuffIcon + static_cast<uint32_t>(j));
        C2UIElement* cooldown = ElementAt(kBarBuffCooldown + static_cast<uint32_t>(j));
        if (icon == nullptr || cooldown == nullptr)
            continue;
        const int32_t skillId = hero->GetActionSlot(2 + j).m_SkillId;
        C2Spell* spell = BarFindSpell(caster, skillId);
        // An empty or unknown buff slot hides icon and overlay together. A skill slot behaves
        // differently and keeps its icon.
        if (spell == nullptr)
        {
            icon->SetVisible(false);
            cooldown->SetVisible(false);
            continue;
        }
        icon->SetVisible(true);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(skillId));
        icon->SetProperty(UIProp::State, 0.0f, nullptr, kBarStateNormal);
        if (spell->CanCast())
            cooldown->SetVisible(false);
        else
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kBarStateDisabled);
            cooldown->SetVisible(true);
            // The mask starts at the complement of the fraction: 0.25 puts it at 0.75.
            cooldown->SetProperty(UIProp::MaskRangeStart, 1.0f - spell->GetCooldownFraction(), nullptr, 0);
        }
    }

    C2Spell* casting = nullptr;
    float castProgress = 0.0f;
    hero->GetCastProgress(casting, castProgress);
    for (int32_t j = 0; j < 2; ++j)
    {
        C2UIElement* icon = ElementAt(kBarSkillIcon + static_cast<uint32_t>(j));
        C2UIElement* cooldown = ElementAt(kBarSkillCooldown + static_cast<uint32_t>(j));
        if (icon == nullptr || cooldown == nullptr)
            continue;
        int32_t count[3] = {};
        // Clamped so that the digit below stays within 0 to 3 whatever the hero reports.
        for (int32_t k = 0; k < 3; ++k)
            count[k] = std::clamp(hero->CountSlotAction(j, k), 0, kBarMaxSelections);
        // Everything is hidden before the early exits below, so a slot that changes to the basic
        // attack or to an unknown spell keeps no marks, counts or overlay from its former skill.
        for (int32_t k = 0; k < 3; ++k)
        {
            if (C2UIElement* mark = ElementAt(kBarPowerupMark + static_cast<uint32_t>(3 * j + k)))
                mark->SetVisible(false);
            if (C2UIElement* text = ElementAt(kBarPowerupCount + static_cast<uint32_t>(3 * j + k)))
                text->SetVisible(false);
        }
        cooldown->SetVisible(false);

        const int32_t skillId = hero->GetActionSlot(j).m_SkillId;
        // Id 0 stands for the basic attack, whose icon depends on the weapon set in use. It has no
        // spell, hence no cooldown or power-ups to draw.
        if (skillId == 0)
        {
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                              HashName(hero->IsUsingSecondWeaponSet() ? u"shoot" : u"attack"));
            continue;
        }
        C2Spell* spell = BarFindSpell(caster, skillId);
        if (spell == nullptr)
            continue;
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, static_cast<uint32_t>(skillId));

        // The cost comes from data: divided wide, and a cost of 0 leaves every selection free.
        int64_t affordable = kBarMaxSelections;
        const int32_t cost = spell->GetPowerupCost();
        if (cost != 0)
            affordable = std::clamp<int64_t>(static_cast<int64_t>(hero->GetRage()) / cost, -2 * kBarMaxSelections,
                                             kBarMaxSelections);
        // The number of further selections the rage still pays for. Rage 50 at cost 20 affords 2;
        // with one already selected, 1 is left. The bounds above, -6 to 3, keep the cast and the
        // subtraction within range even for a negative cost.
        const auto free = static_cast<int32_t>(affordable) - count[0] - count[1] - count[2];

        // A cast under way is tested first, so its progress takes the overlay in place of the
        // cooldown.
        if (casting != nullptr && casting == spell)
        {
            cooldown->SetVisible(true);
            cooldown->SetProperty(UIProp::MaskRangeStart, castProgress, nullptr, 0);
        }
        else if (spell->CanCast())
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kBarStateNormal);
        else
        {
            icon->SetProperty(UIProp::State, 0.0f, nullptr, kBarStateDisabled);
            cooldown->SetVisible(true);
            const float fraction = spell->GetCooldownFraction();
            // A fraction of 0 on a skill that cannot be cast puts the mask at 0, where the plain
            // formula would give 1. Otherwise 0.25 gives 0.75 as for the buffs.
            cooldown->SetProperty(UIProp::MaskRangeStart, fraction == 0.0f ? 0.0f : 1.0f - fraction, nullptr, 0);
        }

        const C2Skill* skill = spell->GetSkill();
        // A spell without skill data draws no marks, and those hidden above stay hidden.
        for (int32_t k = 0; k < 3 && skill != nullptr; ++k)
        {
            C2UIElement* mark = ElementAt(kBarPowerupMark + static_cast<uint32_t>(3 * j + k));
            C2UIElement* text = ElementAt(kBarPowerupCount + static_cast<uint32_t>(3 * j + k));
            const EPowerupType type = skill->GetPowerupType(k);
            int32_t shown = count[k];
            if (type != 0 && mark != nullptr)
            {
                mark->SetVisible(true);
                // A power-up not yet learned keeps its place with a substitute icon, is shown
                // disabled and has its count forced to 0.
                const bool learned = spell->GetPowerups().Contains(type);
                mark->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                                  learned ? BarPowerupIconId(skill->name, type) : HashName(u"not_learned"));
                // A learned one looks available only while at least one more selection can be paid
                // for.
                mark->SetProperty(UIProp::State, 0.0f, nullptr, learned && free > 0 ? kBarStateNormal : kBarStateDisabled);
                if (!learned)
                    shown = 0;
            }
            if (text != nullptr)
            {
                text->SetVisible(shown > 0);
                // Written only when it changes: the bar runs every frame and
                // a frame where nothing changed allocates nothing.
                const char16_t digit[2] = {static_cast<char16_t>(u'0' + shown), 0};
                const char16_t* current = text->GetText();
                // The second character is compared as well, so that a longer text beginning with
                // the same digit is not taken for equal. A count of 0 leaves the old text in
                // place, hidden.
                if (shown > 0 && (current == nullptr || current[0] != digit[0] || current[1] != 0))
                    text->SetProperty(UIProp::Text, 0.0f, digit, 0);
            }
        }
    }
}
