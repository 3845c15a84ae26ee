// The tree half of the mouse skills window: the rows of a tab, the page
// refresh and the clicks that learn and take back levels, tiers and power-ups.
#include "ui/windows/mouse/CBattleSkillsWindow_Win.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "gamedata/keywords/SkillKeywords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIText.h"
#include "ui/CIconArraySource.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <algorithm>

namespace
{
using SkillsRowHandler = C2FuncPostHFSpec<CBattleSkillsWindow_Win>;
using SkillsRowDragDrop = C2FunctorDragDropSpec<CBattleSkillsWindow_Win>;

// Control indices of the tree rows start at 45, and each row takes 19 in a block, so an element's
// index is 45 + 19 * row + offset. The plus button of row 2 is 45 + 38 + 5 = 88. The stride has to
// equal the number of offsets in the enum below, or neighbouring rows would share indices.
constexpr int32_t kSkillsRowFirst = 45;
constexpr int32_t kSkillsRowStride = 19;
constexpr int32_t kSkillsRowShiftSteps = 5;
// Ctrl lowers by this fixed number, while Ctrl on a raise uses the hero's skill points as the
// count.
constexpr int32_t kSkillsRowCtrlLowerSteps = 10;
constexpr int32_t kSkillsRowMasteryTutorial = 30;
constexpr int32_t kSkillsRowMasteryTutorialLevel = 10;
constexpr int32_t kSkillsRowFeatCount = 5;
// Power-ups per skill, despite the name; expert tiers come in twos. It bounds the offsets 13 to 15
// for the icons and 16 to 18 for their animations.
constexpr int32_t kSkillsRowTierCount = 3;
// The maximum level a skill's tree row must pass to offer each expert tier.
constexpr int32_t kSkillsRowTierLevel[2] = {4, 9};
constexpr uint32_t kSkillsRowGrey = 0xFF777777u;
constexpr uint32_t kSkillsRowWhite = 0xFFFFFFFFu;

// Offsets inside a row. Gaps in the numbers are taken by repeated elements: 7 and 8 are the two
// tier backgrounds, 9 and 10 the tier icons, 11 and 12 their animations, 13 to 15 the power-up
// icons and 16 to 18 theirs. That makes 19 offsets, which is the stride. Perk rows fill just 0 and
// 2 to 6.
enum : int32_t
{
    kRowBackground = 0,
    kRowPowerupBackground = 1,
    kRowIcon = 2,
    kRowAnimation = 3,
    kRowLevel = 4,
    kRowPlus = 5,
    kRowMinus = 6,
    kRowTierBackground = 7,
    kRowTierIcon = 9,
    kRowTierAnimation = 11,
    kRowPowerupIcon = 13,
    kRowPowerupAnimation = 16,
};

// The geometry of a row on the skill tabs and on the perk tab.
struct SSkillsRowGeometry
{
    // The background is placed relative to the entry's position. The icon rectangle starts at the
    // origin and is moved by the position plus iconOffset; on the skill tabs an entry at (100,
    // 200) gets its 80 by 80 icon at (105, 205).
    C2Rect background;
    C2Rect icon;
    C2Point iconOffset;
    C2Point levelOffset;
    C2Point plusOffset;
    C2Point minusOffset;
};
const SSkillsRowGeometry kSkillsRowSkill = {C2Rect(0, 0, 128, 96), C2Rect(0, 0, 80, 80), C2Point(5, 5),
                                            C2Point(90, 34),       C2Point(92, 10),      C2Point(92, 56)};
const SSkillsRowGeometry kSkillsRowPerk = {C2Rect(0, 0, 112, 84), C2Rect(0, 0, 60, 60), C2Point(6, 10),
                                           C2Point(74, 28),       C2Point(76, 4),       C2Point(76, 51)};
const C2Rect kSkillsRowButton(0, 0, 20, 24);
const C2Rect kSkillsRowLevelText(0, 0, 24, 24);
const C2Rect kSkillsRowSmallIcon(0, 0, 34, 34);
const C2Point kSkillsRowTierOffset[2] = {C2Point(-36, 85), C2Point(-57, 22)};
// Where a tier icon sits inside its background.
const C2Point kSkillsRowTierInset[2] = {C2Point(8, 13), C2Point(8, 4)};

const char16_t* const kSkillsRowPlus[] = {u"UI\\Alap_UI\\ikonok\\Plusz_ikon_idle.tga",
                                          u"UI\\Alap_UI\\ikonok\\Plusz_ikon_rollover.tga",
                                          u"UI\\Alap_UI\\ikonok\\Plusz_ikon_pressed.tga"};
const char16_t* const kSkillsRowMinus[] = {u"UI\\Alap_UI\\ikonok\\Minusz_ikon_idle.tga",
                                           u"UI\\Alap_UI\\ikonok\\Minusz_ikon_rollover.tga",
                                           u"UI\\Alap_UI\\ikonok\\Minusz_ikon_pressed.tga"};
// The path names the first frame of a sequence; the number of frames is passed apart from it, in
// SkillsRowAddAnimation.
const char16_t* const kSkillsRowLearnAnimation = u"UI\\Alap_UI\\animated\\skill_learn\\skill_learn_00.tga";
const char16_t* const kSkillsRowHighlightAnimation = u"UI\\Alap_UI\\animated\\square_anim\\square_anim_00.tga";
// One name for each of the seven arrow images, controls 18 to 24 in that order. UpdateMastery adds
// _on.tga or _off.tga, so a change of order here must follow the order of the skills in the tree
// record.
const char16_t* const kSkillsRowArrowNames[7] = {u"Jobbra_Balra", u"Jobbra_Balra", u"Le_Nagy", u"Le_Kicsi",
                                                 u"Le_Kicsi",     u"Le_Kicsi",     u"Le_Nagy"};

C2Rect SkillsRowMoved(const C2Rect& rect, const C2Point& by)
{
    return C2Rect(rect.left + by.x, rect.top + by.y, rect.right + by.x, rect.bottom + by.y);
}

uint32_t SkillsRowIndex(int32_t row, int32_t offset)
{
    return static_cast<uint32_t>(kSkillsRowFirst + kSkillsRowStride * row + offset);
}

int32_t SkillsRowControl(uint32_t controlKey)
{
    // The low 16 bits of a control key are the control's index in the window; the upper bits are
    // dropped before any row arithmetic.
    return static_cast<int32_t>(controlKey & 0xFFFF);
}

// The newest mouse record: the modifiers held with the click being handled.
const C2MouseParams* SkillsRowMouse()
{
    CMainCore* core = CMainCore::FindInstance();
    C2Mouse* mouse = core != nullptr ? core->GetMouse() : nullptr;
    if (mouse == nullptr)
        return nullptr;
    // The pointer leads into the mouse's own records, so the callers read the modifier at once and
    // do not keep it. Without a core or a mouse both Ctrl and Shift count as released.
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}

bool SkillsRowCtrl()
{
    const C2MouseParams* mouse = SkillsRowMouse();
    return mouse != nullptr && mouse->bCtrl;
}

bool SkillsRowShift()
{
    const C2MouseParams* mouse = SkillsRowMouse();
    return mouse != nullptr && mouse->bShift;
}

const C2Skill* SkillsRowRegistrySkill(uint32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    const C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    // Looks the skill up by id among all skills, whether or not the hero has it; SkillsRowSpell
    // below asks for the hero's own spell instead.
    return skills != nullptr ? skills->objects.FindValue(skillId) : nullptr;
}

const CSkillTreeMap* SkillsRowTrees()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetSkillTreeMap() : nullptr;
}

C2Spell* SkillsRowSpell(CHero* hero, uint32_t skillId)
{
    // Accepts a null hero, which lets callers pass one on without a test. The caster component is
    // checked before the hero is asked for the spell, and a null result covers all three cases: no
    // hero, no caster, no such spell.
    if (hero == nullptr || hero->GetComponent(COMPONENT_CASTER) == nullptr)
        return nullptr;
    return hero->FindSpell(static_cast<int32_t>(skillId));
}

// The three looks of an icon from a main-core icon source; a white square when it has none.
void SkillsRowSetIconLooks(C2UIElement* icon, EMainCoreArraySources source, uint32_t id, bool companion)
{
    CMainCore* core = CMainCore::FindInstance();
    CIconArraySource* icons = core != nullptr ? core->GetIconArraySource(source) : nullptr;
    if (const SIAItemDesc* item = icons != nullptr ? icons->FindItem(id) : nullptr)
        icon->SetIconImages(item->idle.GetBuffer(), item->rollover.GetBuffer(), item->pressed.GetBuffer(), companion);
    else
        icon->SetIconImages(u"White texture", u"White texture", u"White texture", companion);
}

C2UIImage* SkillsRowAddImage(C2Window* window, uint32_t control, const C2Rect& rect, const char16_t* path)
{
    auto* image = new C2UIImage();
    window->AddElement(image, control);
    // The returned pointer serves for the set-up while building. Later refreshes look the element
    // up again by its index, because a rebuild replaces the rows.
    image->SetRect(rect, true);
    image->SetImage(path, false);
    return image;
}

C2UIIcon* SkillsRowAddIcon(C2Window* window, uint32_t control, const C2Rect& rect)
{
    auto* icon = new C2UIIcon(true);
    window->AddElement(icon, control);
    icon->SetRect(rect, true);
    return icon;
}

void SkillsRowAddAnimation(C2Window* window, uint32_t control, const C2Rect& rect, bool learn)
{
    auto* animation = new C2UIAnimatedImage();
    window->AddElement(animation, control);
    animation->SetRect(rect, true);
    // The two sequences differ in length: 21 frames for learning, 20 for the highlight. At 40
    // frames a second each runs for about half a second.
    animation->SetAnimatedImage(learn ? kSkillsRowLearnAnimation : kSkillsRowHighlightAnimation, learn ? 21 : 20,
                                false);
    animation->SetProperty(UIProp::FramesPerSecond, 40.0f, nullptr, 0);
    animation->SetProperty(UIProp::PlayMode, 0.0f, nullptr, C2UIAnimatedImage::kPlayOnceHide);
    animation->SetProperty(UIProp::StartDelay, 0.0f, nullptr, 0);
    // Built hidden. The click handlers and the search for new perks make it visible when there is
    // something to show.
    animation->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    // The animation's rectangle reaches over the icon and beyond it, so it must not take the
    // mouse, or it could catch the clicks meant for the icon.
    animation->SetMouseEnabled(false);
}

// Plus, minus and the level text of a row, in that order.
void SkillsRowAddControls(CBattleSkillsWindow_Win* window, int32_t row, const C2Point& at,
                          const SSkillsRowGeometry& geometry)
{
    C2UIIcon* plus = SkillsRowAddIcon(window, SkillsRowIndex(row, kRowPlus),
                                      SkillsRowMoved(kSkillsRowButton, at + geometry.plusOffset));
    plus->SetIconImages(kSkillsRowPlus[0], kSkillsRowPlus[1], kSkillsRowPlus[2], false);
    plus->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsRowHandler(window, &CBattleSkillsWindow_Win::OnPlusClick));
    C2UIIcon* minus = SkillsRowAddIcon(window, SkillsRowIndex(row, kRowMinus),
                                       SkillsRowMoved(kSkillsRowButton, at + geometry.minusOffset));
    minus->SetIconImages(kSkillsRowMinus[0], kSkillsRowMinus[1], kSkillsRowMinus[2], false);
    minus->SetMessageHandler(UIMSG_LEFT_CLICK, new SkillsRowHandler(window, &CBattleSkillsWindow_Win::OnMinusClick));
    auto* level = new C2UIText();
    window->AddElement(level, SkillsRowIndex(row, kRowLevel));
    level->SetRect(SkillsRowMoved(kSkillsRowLevelText, at + geometry.levelOffset), true);
    level->SetFont(12, 3, 1, 3);
    level->SetAnchorFlags(12);
    level->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(141));
}

C2String SkillsRowWrapped(C2String text, int32_t colour)
{
    // The text is taken by value, so the tag is put around a copy and the caller's string stays as
    // it was.
    WrapInColorTag(text, colour);
    return text;
}

// The tooltip line that offers a learn by left click; the key's text is a format from data.
C2String SkillsRowLearnLine(const char16_t* key)
{
    const C2String click = SkillsRowWrapped(C2String(GetText(u"Common.Mouse.LeftClick")), 140);
    return FormatText(C2String(GetText(key)), click);
}
} // namespace

void CBattleSkillsWindow_Win::BuildSkillTree(bool highlightNew)
{
    if (hero == nullptr)
        return;
    C2String text;
    A2Array<SSpellDesc> entries;
    // The entries are fetched before anything is cleared: when there is no description for the
    // tab, the rows already on screen stay.
    if (!GetSpellIconDesc(tab, text, entries))
        return;
    A2Array<uint32_t> oldAuras;
    A2Array<uint32_t> oldBuffs;
    // Notes which auras and buffs have rows now. This has to come before ClearSkillIcons, because
    // the comparison in BuildPerkRows needs the rows that are about to go.
    if (highlightNew && hero->GetComponent(COMPONENT_CASTER) != nullptr)
        for (const SSpell& row : spells)
        {
            C2Spell* spell = hero->FindSpell(static_cast<int32_t>(row.skillId));
            const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
            if (skill == nullptr)
                continue;
            if (skill->category == SKILL_CATEGORY_AURA)
                oldAuras.Add(row.skillId);
            else if (skill->category == SKILL_CATEGORY_BUFF)
                oldBuffs.Add(row.skillId);
        }
    // Both builders number a new row by spells.GetCount(), so the list must be empty from here on
    // for the first row to land on control 45.
    ClearSkillIcons();
    if (tab == 2)
        BuildPerkRows(entries, highlightNew, oldAuras, oldBuffs);
    else
        BuildSkillRows(entries);
}

void CBattleSkillsWindow_Win::BuildPerkRows(const A2Array<SSpellDesc>& entries, bool highlightNew,
                                            const A2Array<uint32_t>& oldAuras, const A2Array<uint32_t>& oldBuffs)
{
    // Each block has at least one page, even with no entries. Pages count from 0, so an entry on
    // page 2 raises its block's count to 3. All entries are counted here, before the loop below
    // drops those of other pages.
    upperPageCount = 1;
    lowerPageCount = 1;
    for (const SSpellDesc& entry : entries)
    {
        int32_t& count = entry.upperBlock ? upperPageCount : lowerPageCount;
        count = std::max(count, entry.page + 1);
    }
    const SSkillsRowGeometry& g = kSkillsRowPerk;
    for (const SSpellDesc& entry : entries)
    {
        // Entries of pages not on display get no controls and no row. The row number is therefore
        // a place among the shown perks, not an index into entries.
        if (entry.page != (entry.upperBlock ? upperPage : lowerPage))
            continue;
        const int32_t row = spells.GetCount();
        const C2Point& at = entry.position;
        const auto id = static_cast<uint32_t>(entry.spellId);
        SkillsRowAddImage(this, SkillsRowIndex(row, kRowBackground), SkillsRowMoved(g.background, at),
                          u"UI\\SkillWindow\\Perk_slot_hatter.tga");
        C2UIIcon* icon = SkillsRowAddIcon(this, SkillsRowIndex(row, kRowIcon), SkillsRowMoved(g.icon, at + g.iconOffset));
        // Perk icons are the one kind here that passes true for the last argument; skill, tier and
        // power-up icons pass false.
        SkillsRowSetIconLooks(icon, MCAS_SPELLS, id, true);
        icon->SetDragDrop(new SkillsRowDragDrop(this, &CBattleSkillsWindow_Win::OnPerkDragDrop), true, false);
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnPerkRightClick));
        SkillsRowAddAnimation(this, SkillsRowIndex(row, kRowAnimation),
                              SkillsRowMoved(C2Rect(-34, -34, 94, 94), at + g.iconOffset), false);
        SkillsRowAddControls(this, row, at, g);
        // The row is added after its controls are made, since its index came from the count before
        // the add. The last field is the number of power-ups, 0 for a perk, which keeps UpdateRows
        // out of its power-up loop.
        spells.Add(SSpell{id, hero->GetSkillLevel(entry.spellId, false), 0});
    }
    if (!highlightNew)
        return;
    for (int32_t row = 0; row < spells.GetCount(); ++row)
    {
        const uint32_t id = spells[row].skillId;
        C2Spell* spell = SkillsRowSpell(hero, id);
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            continue;
        // New means that the perk had no row just before this rebuild, not that it was learned a
        // moment ago. Skills of other categories are not highlighted.
        const bool isNew = (skill->category == SKILL_CATEGORY_AURA && !oldAuras.Contains(id)) ||
                           (skill->category == SKILL_CATEGORY_BUFF && !oldBuffs.Contains(id));
        if (isNew)
            SetShown(SkillsRowIndex(row, kRowAnimation), true);
    }
}

void CBattleSkillsWindow_Win::BuildSkillRows(const A2Array<SSpellDesc>& entries)
{
    const SSkillsRowGeometry& g = kSkillsRowSkill;
    const CSkillTreeMap* trees = SkillsRowTrees();
    for (const SSpellDesc& entry : entries)
    {
        const auto id = static_cast<uint32_t>(entry.spellId);
        // An entry whose id is not in the skill registry gets no row. The test comes before the
        // row number is taken, so the numbers stay without gaps.
        const C2Skill* skill = SkillsRowRegistrySkill(id);
        if (skill == nullptr)
            continue;
        const int32_t row = spells.GetCount();
        const C2Point& at = entry.position;
        C2UIImage* powerupBack =
            SkillsRowAddImage(this, SkillsRowIndex(row, kRowPowerupBackground),
                              SkillsRowMoved(C2Rect(0, 0, 152, 84), at + C2Point(-30, -76)),
                              u"UI\\SkillWindow\\Skill_powerup_hatter.tga");
        // Power-ups fill from slot 0, so an empty first slot means the skill has none and the
        // backing plate is hidden.
        powerupBack->SetProperty(UIProp::Visible, 0.0f, nullptr, skill->GetPowerupType(0) != 0 ? 1 : 0);
        SkillsRowAddImage(this, SkillsRowIndex(row, kRowTierBackground),
                          SkillsRowMoved(C2Rect(0, 0, 76, 60), at + kSkillsRowTierOffset[0]),
                          u"UI\\SkillWindow\\Skill_tier_hatter1.tga");
        SkillsRowAddImage(this, SkillsRowIndex(row, kRowTierBackground + 1),
                          SkillsRowMoved(C2Rect(0, 0, 76, 52), at + kSkillsRowTierOffset[1]),
                          u"UI\\SkillWindow\\Skill_tier_hatter2.tga");
        SkillsRowAddImage(this, SkillsRowIndex(row, kRowBackground), SkillsRowMoved(g.background, at),
                          u"UI\\SkillWindow\\Skill_ikon_hatter.tga");
        C2UIIcon* icon = SkillsRowAddIcon(this, SkillsRowIndex(row, kRowIcon), SkillsRowMoved(g.icon, at + g.iconOffset));
        SkillsRowSetIconLooks(icon, MCAS_SPELLS, id, false);
        // The large icon learns on a double click, the small tier icons on a single one. Both go
        // to OnSkillClick, which tells them apart by the offset in the row.
        icon->SetMessageHandler(UIMSG_LEFT_DOUBLE_CLICK,
                                new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnSkillClick));
        icon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnSkillRightClick));
        SkillsRowAddAnimation(this, SkillsRowIndex(row, kRowAnimation),
                              SkillsRowMoved(C2Rect(-26, -26, 106, 106), at + g.iconOffset), true);
        SkillsRowAddControls(this, row, at, g);

        const S2SkillTreeItem* item = trees != nullptr ? trees->FindItem(hero->herocaste, id) : nullptr;
        // A skill that the class's tree does not list counts as maximum level 0 and so offers
        // neither tier.
        const int32_t maxLevel = item != nullptr ? item->maxLevel : 0;
        for (int32_t tier = 0; tier < 2; ++tier)
        {
            // Adds the tier's offset and then the inset in its background. Tier 0 sits at (-36 +
            // 8, 85 + 13) = (-28, 98) from the entry's position, tier 1 at (-57 + 8, 22 + 4) =
            // (-49, 26).
            const C2Point tierAt = at + kSkillsRowTierOffset[tier] + kSkillsRowTierInset[tier];
            C2UIIcon* tierIcon =
                SkillsRowAddIcon(this, SkillsRowIndex(row, kRowTierIcon + tier), SkillsRowMoved(kSkillsRowSmallIcon, tierAt));
            const uint32_t follow = skill->GetUpgradeSkill(tier);
            // A maximum of 4 offers no tier, 5 to 9 the first, 10 or more both, provided the skill
            // names a follow-up for that tier. A tier not offered still gets its controls, but
            // hidden; UpdateRows changes their colour and state and leaves visibility alone, so
            // this choice lasts until the next build.
            if (follow == 0 || maxLevel <= kSkillsRowTierLevel[tier])
            {
                tierIcon->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
                SetShown(SkillsRowIndex(row, kRowTierBackground + tier), false);
            }
            else
                SkillsRowSetIconLooks(tierIcon, MCAS_SPELLS, follow, false);
            tierIcon->SetMessageHandler(UIMSG_LEFT_CLICK,
                                        new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnSkillClick));
            tierIcon->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                        new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnSkillRightClick));
            tierIcon->SetMessageHandler(UIMSG_MOUSE_ENTER,
                                        new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnTierHoverEnter));
            SkillsRowAddAnimation(this, SkillsRowIndex(row, kRowTierAnimation + tier),
                                  SkillsRowMoved(C2Rect(-22, -22, 54, 54), tierAt), false);
        }

        int32_t made = 0;
        // Stops at the first empty slot, so the power-ups made are always 0 to made - 1 and a
        // single count describes them. A slot with no position in the entry ends the loop too.
        for (int32_t k = 0; k < kSkillsRowTierCount && k < entry.powerupPositions.GetCount(); ++k)
        {
            const EPowerupType type = skill->GetPowerupType(k);
            if (type == 0)
                break;
            // Power-up positions are used as window positions like entry.position, not relative to
            // it, so the entry's own position is not added.
            const C2Point point = entry.powerupPositions[k] + g.iconOffset;
            C2UIIcon* powerup =
                SkillsRowAddIcon(this, SkillsRowIndex(row, kRowPowerupIcon + k), SkillsRowMoved(kSkillsRowSmallIcon, point));
            // The icon is found by the hash of the skill name and the type name joined with an
            // underscore. A change to either name changes the hash, and an icon that is not found
            // shows as a white square.
            const C2String name = C2String::FromFormat(u"%s_%s", skill->name, C2String(EPowerupTypeToString(type)));
            SkillsRowSetIconLooks(powerup, MCAS_POWERUPS, HashName(name.GetBuffer() != nullptr ? name.GetBuffer() : u""),
                                  false);
            powerup->SetMessageHandler(UIMSG_LEFT_CLICK,
                                       new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnPowerupClick));
            powerup->SetMessageHandler(UIMSG_RIGHT_CLICK,
                                       new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnPowerupRightClick));
            powerup->SetMessageHandler(UIMSG_MOUSE_ENTER,
                                       new SkillsRowHandler(this, &CBattleSkillsWindow_Win::OnPowerupHoverEnter));
            SkillsRowAddAnimation(this, SkillsRowIndex(row, kRowPowerupAnimation + k),
                                  SkillsRowMoved(C2Rect(-12, -12, 44, 44), point), true);
            ++made;
        }
        spells.Add(SSpell{id, hero->GetSkillLevel(entry.spellId, false), made});
    }
}

// Brings the existing rows up to date with the hero without making or removing controls. The hero
// must be set whenever there are rows, since it is used without a test below.
void CBattleSkillsWindow_Win::UpdateRows()
{
    const bool perks = tab == 2;
    for (int32_t row = 0; row < spells.GetCount(); ++row)
    {
        SSpell& entry = spells[row];
        const auto id = static_cast<int32_t>(entry.skillId);
        C2Spell* spell = SkillsRowSpell(hero, entry.skillId);
        // Level -1 stands for not learned, and a learned skill starts at 0. If the hero has no
        // such spell, the level stored at the build is kept.
        if (spell != nullptr)
            entry.level = spell->learned ? spell->GetLevel(false) : -1;
        if (perks)
        {
            // An unlearned perk hides its icon, buttons and level, and the rest of the refresh is
            // skipped for it. On the skill tabs an unlearned skill stays visible and is greyed
            // instead.
            const bool shown = spell != nullptr && spell->learned;
            for (int32_t offset : {kRowIcon, kRowPlus, kRowMinus, kRowLevel})
                SetShown(SkillsRowIndex(row, offset), shown);
            if (!shown)
                continue;
        }
        const bool canRaise = perks ? hero->CanLearnPerk(id) : hero->CanLearnSkill(id);
        if (C2UIElement* icon = ElementAt(SkillsRowIndex(row, kRowIcon)))
        {
            // State and colour say different things. State is 0 when the skill can be raised now
            // and 1 when it cannot, while grey marks a skill not learned yet. A learned skill that
            // cannot go higher is white with state 1.
            icon->SetProperty(UIProp::State, 0.0f, nullptr, canRaise ? 0 : 1);
            icon->SetProperty(UIProp::Colour, 0.0f, nullptr, entry.level == -1 ? kSkillsRowGrey : kSkillsRowWhite);
        }
        SetShown(SkillsRowIndex(row, kRowPlus), canRaise);
        SetShown(SkillsRowIndex(row, kRowMinus), CanUnlearn(entry.skillId, -1));
        SetShown(SkillsRowIndex(row, kRowLevel), entry.level != -1);
        if (entry.level != -1)
        {
            const int32_t effective = hero->GetSkillLevel(id, false);
            const int32_t raw = hero->GetSkillLevel(id, true);
            // Compares the hero's two readings of the level: a first one above the second gives
            // colour 148, below it 149, and equal ones the text's usual 141. Readings of 5 and 3
            // give 148.
            const int32_t colour = effective > raw ? 148 : effective < raw ? 149 : 141;
            // Levels count from 0 inside and from 1 on screen, so a stored 0 is written as 1.
            SetText(SkillsRowIndex(row, kRowLevel), UIProp::Text,
                    SkillsRowWrapped(C2String::FromFormat(u"%d", entry.level + 1), colour));
        }
        for (int32_t k = 0; k < entry.powerupCount && k < kSkillsRowTierCount; ++k)
        {
            C2UIElement* powerup = ElementAt(SkillsRowIndex(row, kRowPowerupIcon + k));
            if (powerup == nullptr)
                continue;
            const bool canUnlock = hero->CanUnlockSkillAction(id, k);
            powerup->SetProperty(UIProp::Colour, 0.0f, nullptr,
                                 hero->IsSkillActionUnlocked(id, k) ? kSkillsRowWhite : kSkillsRowGrey);
            powerup->SetProperty(UIProp::State, 0.0f, nullptr, canUnlock ? 0 : 1);
        }
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill == nullptr)
            continue;
        for (int32_t tier = 0; tier < 2; ++tier)
        {
            // Perk rows have no tier icons and come through here as well, which is why a missing
            // element is passed over.
            C2UIElement* tierIcon = ElementAt(SkillsRowIndex(row, kRowTierIcon + tier));
            if (tierIcon == nullptr)
                continue;
            const auto follow = static_cast<int32_t>(skill->GetUpgradeSkill(tier));
            C2Spell* followSpell = follow != 0 ? hero->FindSpell(follow) : nullptr;
            // Grey needs a follow-up spell that the hero has and has not learned. With no such
            // spell the icon keeps its white colour.
            tierIcon->SetProperty(UIProp::Colour, 0.0f, nullptr,
                                  followSpell != nullptr && !followSpell->learned ? kSkillsRowGrey : kSkillsRowWhite);
            const bool canLearn = follow != 0 && hero->CanLearnSkill(follow);
            tierIcon->SetProperty(UIProp::State, 0.0f, nullptr, canLearn ? 0 : 1);
        }
    }
}

bool CBattleSkillsWindow_Win::FindRow(uint32_t controlKey, int32_t first, int32_t& row, int32_t& offset) const
{
    // Undoes SkillsRowIndex. For control 88, first = 0 gives 43, which is row 2 and offset 5;
    // first = kRowPlus gives 38, row 2 and offset 0.
    const int32_t index = SkillsRowControl(controlKey) - (kSkillsRowFirst + first);
    if (index < 0)
        return false;
    row = index / kSkillsRowStride;
    offset = index % kSkillsRowStride;
    // Row and offset are already written when this turns out false for a key past the last row, so
    // callers may use them only after a true result.
    return row < spells.GetCount();
}

// The texts of the power-up and expert tier tooltips are long to build and
// seldom read: each is made while its popup is on screen, from the hero's
// state of that frame.
void CBattleSkillsWindow_Win::OnNotify(uint32_t controlKey, C2UIPopup*)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, 0, row, offset) || hero == nullptr)
        return;
    C2UIElement* element = ElementAt(SkillsRowIndex(row, offset));
    C2Spell* spell = SkillsRowSpell(hero, spells[row].skillId);
    if (element == nullptr || spell == nullptr)
        return;
    const auto id = static_cast<int32_t>(spells[row].skillId);
    C2String tooltip;
    // One of the two differences falls in its range at most. Offset 14 gives k = 1 and tier = 5,
    // the second power-up; offset 10 gives k = -3 and tier = 1, the second expert tier. Other
    // elements of the row leave through the last branch with their tooltip untouched.
    const int32_t k = offset - kRowPowerupIcon;
    const int32_t tier = offset - kRowTierIcon;
    if (k >= 0 && k < spells[row].powerupCount && k < kSkillsRowTierCount)
    {
        spell->BuildPowerupTooltip(tooltip, k, 1, 0xFFFFFFFFu);
        // The learn line is added just while the power-up can be unlocked, so it goes away in the
        // frame after the last condition fails.
        if (hero->CanUnlockSkillAction(id, k))
            tooltip += C2String(u"\n") + SkillsRowLearnLine(u"Battle.GUI.SkillsWindow.LearnPowerup");
    }
    else if (tier == 0 || tier == 1)
    {
        const C2Skill* skill = spell->GetSkill();
        if (skill == nullptr)
            return;
        const auto follow = static_cast<int32_t>(skill->GetUpgradeSkill(tier));
        spell->BuildMasteryTooltip(tooltip, tier, 0xFFFFFFFFu);
        if (follow != 0 && hero->CanLearnSkill(follow))
            tooltip += C2String(u"\n") + SkillsRowLearnLine(u"Battle.GUI.SkillsWindow.LearnMastery");
    }
    else
        return;
    // An empty string may hand back a null buffer, so an empty literal is passed in its place.
    element->SetProperty(UIProp::TooltipText, 0.0f, tooltip.GetBuffer() != nullptr ? tooltip.GetBuffer() : u"", 0);
}

void CBattleSkillsWindow_Win::UpdateMastery()
{
    // Tab 0 is melee and every other value is taken as ranged, so this is meant for the two skill
    // tabs. The hero must be set.
    const int32_t category = tab == 0 ? SKILL_CATEGORY_MELEE : SKILL_CATEGORY_RANGED;
    const int32_t mastery = hero->GetCategorySkillLevelSum(category, false);
    if (mastery >= kSkillsRowMasteryTutorialLevel)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // Asked for at each refresh from mastery 10 upwards, not just when 10 is reached; whether
        // it appears again is up to the tutorial manager.
        if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
            tutorials->Show(kSkillsRowMasteryTutorial);
    }
    const int64_t perLevel = C2ConstArray::GetInt(ConstId::HERO_MASTERY_BONUS_PER_LEVEL);
    // The bar shows the part of the current step already gained. With a step of 5, a mastery of 12
    // fills 2 / 5 = 0.4, and a mastery of 10 leaves it empty. The test for 0 keeps the remainder
    // from dividing by zero.
    const float fill = perLevel == 0 ? 0.0f
                                     : static_cast<float>(static_cast<double>(mastery % perLevel) /
                                                          static_cast<double>(perLevel));
    if (C2UIElement* bar = ElementAt(10))
        bar->SetProperty(UIProp::FractionBottom, fill, nullptr, 0);
    SetText(11, UIProp::Text, C2String::FromFormat(u"+%d%%", mastery));
    SetText(9, UIProp::TooltipText, FormatText(C2String(GetText(u"Battle.GUI.SkillsWindow.Mastery.popup")), mastery));

    // Feat icons are controls 12 to 16. They are all hidden first, so none stays from the other
    // tab or from a higher mastery when the code below returns early or stops.
    for (uint32_t index = 12; index < 12 + kSkillsRowFeatCount; ++index)
        SetShown(index, false);
    const CSkillTreeMap* trees = SkillsRowTrees();
    // A class without a tree record shows no feats and no arrows.
    const S2SkillTree* tree = trees != nullptr ? trees->GetTree(hero->herocaste) : nullptr;
    if (tree == nullptr)
        return;
    if (const A2Array<SMasteryFeat>* feats = tree->masteryFeats.Find(static_cast<ESkillCategory>(category)))
        for (int32_t i = 0; i < kSkillsRowFeatCount && i < feats->GetCount(); ++i)
        {
            const SMasteryFeat& feat = (*feats)[i];
            // Leaves the loop at the first feat out of reach, which relies on the list rising by
            // masteryGroupLevel. With feats at 5, 10 and 15, a mastery of 12 shows the first two.
            if (feat.masteryGroupLevel > mastery)
                break;
            const auto index = static_cast<uint32_t>(12 + i);
            C2UIElement* icon = ElementAt(index);
            if (icon == nullptr)
                continue;
            icon->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
            // A feat without an icon name of its own uses its name id, and the lower-case hash of
            // the chosen name picks the picture.
            const C2String& name = feat.iconName.GetLength() != 0 ? feat.iconName : feat.nameId;
            icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr,
                              HashNameLower(name.GetBuffer() != nullptr ? name.GetBuffer() : u""));
            SetText(index, UIProp::TooltipText, feat.BuildTooltip());
        }
    // The tree record holds 11 skills for melee and then 11 for ranged. Both tabs check that their
    // full block is there and then read its first seven, one for each arrow: items 0 to 6 or 11 to
    // 17. With a shorter record the arrows keep their present images.
    const int32_t first = tab == 0 ? 0 : 11;
    if (tree->items.GetCount() < first + 11)
        return;
    for (int32_t k = 0; k < 7; ++k)
    {
        // The cast gives null both for a missing control and for one that is not an image, so one
        // test covers both.
        auto* arrow = dynamic_cast<C2UIImage*>(ElementAt(static_cast<uint32_t>(18 + k)));
        if (arrow == nullptr)
            continue;
        const bool learned = hero->IsSkillLearned(static_cast<int32_t>(tree->items[first + k].skill));
        C2String path(u"UI\\SkillWindow\\nyilak\\");
        path += kSkillsRowArrowNames[k];
        path += learned ? u"_on.tga" : u"_off.tga";
        arrow->SetImage(path.GetBuffer(), false);
    }
}

void CBattleSkillsWindow_Win::StepRow(int32_t row, bool raise, int64_t n)
{
    if (row < 0 || row >= spells.GetCount())
        return;
    // Remembers the skill, because the row number alone may mean another skill once the rows have
    // been rebuilt.
    const uint32_t skillId = spells[row].skillId;
    for (int64_t i = 0; i < n; ++i)
    {
        // A game event may rebuild the rows during a step: go on only while the row holds the skill.
        if (row >= spells.GetCount() || spells[row].skillId != skillId)
            return;
        // A refusal ends a raise, which is what lets Ctrl ask for as many steps as there are skill
        // points. When lowering, the result is ignored and all n calls are made. An n of 0 does
        // nothing.
        if (!RefreshSpellLevel(row, raise) && raise)
            return;
    }
}

void CBattleSkillsWindow_Win::OnPlusClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, kRowPlus, row, offset) || hero == nullptr)
        return;
    // Ctrl wins over Shift when both are held. The count is an upper limit, since StepRow stops
    // when a level is refused.
    const int64_t n = SkillsRowCtrl() ? hero->GetSkillPoints() : SkillsRowShift() ? kSkillsRowShiftSteps : 1;
    // The level is tested before the step, because afterwards a newly learned skill no longer
    // reads -1.
    if (spells[row].level == -1)
        SetShown(SkillsRowIndex(row, kRowAnimation), true);
    StepRow(row, true, n);
}

void CBattleSkillsWindow_Win::OnMinusClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, kRowMinus, row, offset) || hero == nullptr)
        return;
    int64_t n = 1;
    // In reset mode one click takes back a single level whatever modifiers are held.
    if (!resetMode)
        n = SkillsRowCtrl() ? kSkillsRowCtrlLowerSteps : SkillsRowShift() ? kSkillsRowShiftSteps : 1;
    const uint32_t skillId = spells[row].skillId;
    StepRow(row, false, n);
    // The step may have rebuilt the rows, so the row is checked to exist and to hold the same
    // skill before its level is trusted. A skill that fell back to unlearned has its animation
    // hidden, in case it is still running.
    if (row < spells.GetCount() && spells[row].skillId == skillId && spells[row].level == -1)
        SetShown(SkillsRowIndex(row, kRowAnimation), false);
}

void CBattleSkillsWindow_Win::OnSkillClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, 0, row, offset) || hero == nullptr)
        return;
    // The tier icons share this handler with the large icon. A click on one of them sets that
    // tier's link and ends here, so the modifiers have no effect on it.
    if (offset == kRowTierIcon || offset == kRowTierIcon + 1)
    {
        const int32_t tier = offset - kRowTierIcon;
        if (SetPowerupLink(row, tier, true))
            SetShown(SkillsRowIndex(row, kRowTierAnimation + tier), true);
        return;
    }
    const int64_t n = SkillsRowCtrl() ? hero->GetSkillPoints() : SkillsRowShift() ? kSkillsRowShiftSteps : 1;
    const uint32_t skillId = spells[row].skillId;
    const int32_t before = spells[row].level;
    StepRow(row, true, n);
    // The animation is for a first learning: the level was -1 before and is not now, in a row that
    // still holds the same skill. Raising a skill already learned does not play it.
    if (before == -1 && row < spells.GetCount() && spells[row].skillId == skillId && spells[row].level != -1)
        SetShown(SkillsRowIndex(row, kRowAnimation), true);
}

void CBattleSkillsWindow_Win::OnSkillRightClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, 0, row, offset) || hero == nullptr)
        return;
    if (offset == kRowTierIcon || offset == kRowTierIcon + 1)
    {
        const int32_t tier = offset - kRowTierIcon;
        if (SetPowerupLink(row, tier, false))
            SetShown(SkillsRowIndex(row, kRowTierAnimation + tier), false);
        // A tier is taken back whole, so the step count below applies just to the large icon.
        return;
    }
    const int64_t n = SkillsRowCtrl() ? kSkillsRowCtrlLowerSteps : SkillsRowShift() ? kSkillsRowShiftSteps : 1;
    StepRow(row, false, n);
}

void CBattleSkillsWindow_Win::OnPowerupClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Counts from the first power-up icon, so the remainder is the power-up itself. Control 78
    // gives 78 - 58 = 20, which is row 1 and power-up 1.
    const int32_t index = SkillsRowControl(controlKey) - (kSkillsRowFirst + kRowPowerupIcon);
    if (index < 0)
        return;
    const int32_t row = index / kSkillsRowStride;
    const int32_t tier = index % kSkillsRowStride;
    // A remainder of 3 or more belongs to another element, such as a power-up animation, and is
    // ignored. The animation plays after SetPowerupTier has accepted the change.
    if (tier < kSkillsRowTierCount && SetPowerupTier(row, tier, true))
        SetShown(SkillsRowIndex(row, kRowPowerupAnimation + tier), true);
}

void CBattleSkillsWindow_Win::OnPowerupRightClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    const int32_t index = SkillsRowControl(controlKey) - (kSkillsRowFirst + kRowPowerupIcon);
    if (index < 0)
        return;
    const int32_t row = index / kSkillsRowStride;
    const int32_t tier = index % kSkillsRowStride;
    if (tier < kSkillsRowTierCount && SetPowerupTier(row, tier, false))
        SetShown(SkillsRowIndex(row, kRowPowerupAnimation + tier), false);
}

void CBattleSkillsWindow_Win::OnPowerupHoverEnter(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    MakeRowTooltip(controlKey, 34, 18);
}

void CBattleSkillsWindow_Win::OnTierHoverEnter(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    MakeRowTooltip(controlKey, 18, 34);
}

// A rebuild makes dozens of power-up and tier icons whose tooltips are mostly
// never shown: each popup is made when the pointer first enters its icon, just
// before the icon shows it.
void CBattleSkillsWindow_Win::MakeRowTooltip(uint32_t controlKey, uint32_t placementFlags, uint32_t anchorFlags)
{
    C2UIElement* icon = ElementAt(static_cast<uint32_t>(SkillsRowControl(controlKey)));
    // The popup is created without text; OnNotify fills it in while it is on screen. An icon that
    // already has a popup keeps it, so entering it again makes nothing new.
    if (icon != nullptr && icon->GetTooltip() == nullptr)
        icon->SetTooltip(placementFlags, anchorFlags, nullptr);
}

void CBattleSkillsWindow_Win::OnPerkRightClick(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    int32_t row = 0;
    int32_t offset = 0;
    if (!FindRow(controlKey, 0, row, offset))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The slot is set on the battle's local hero, and the spell is looked up on that same hero
    // rather than on the one the window shows. A null hero is caught by SkillsRowSpell, so local
    // is known to be set once a skill has been found.
    CHero* local = battle != nullptr ? battle->GetLocalHero() : nullptr;
    C2Spell* spell = SkillsRowSpell(local, spells[row].skillId);
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr)
        return;
    // Auras go to slots 0 and 1 and other perks to 2 and 3, Ctrl choosing the second of the pair.
    // A buff clicked with Ctrl held goes to 2 + 1 = 3.
    const int32_t slot = (skill->category == SKILL_CATEGORY_AURA ? 0 : 2) + (SkillsRowCtrl() ? 1 : 0);
    local->AssignSkillSlot(slot, static_cast<int32_t>(spells[row].skillId), false);
    Refresh();
}
