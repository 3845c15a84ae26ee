/*
 * Shows running spells as three rows of icons, each icon paired with an overlay that wipes as time
 * passes. The constructor creates every slot hidden, and Update then decides each frame which ones
 * appear: the battle's active spells fill the first two rows, split by their positive flag, and
 * the local hero's cooling spells fill the third. Tooltips are built only on request, in OnNotify,
 * which collects the active spells again and finds the right one by counting in the same order as
 * Update. That shared order is what ties an icon to its text.
 */
#include "ui/windows/battle/CBattleActiveSpellsWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "ui/C2UIIconArray.h"
#include "ui/C2UIImage.h"
#include "ui/CIconArraySource.h"
#include "ui/UIIds.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>

namespace
{
constexpr int32_t kSpellsRowY[3] = {936, 896, 856};
constexpr int32_t kSpellsSlotSize = 38;
constexpr int32_t kSpellsSlotStep = 40;
// Control indices double as positions in m_Elements: icons of the first two rows start at 0 with
// their overlays 20 higher, third-row icons start at 40 and overlays at 50. The ranges stay apart
// only while a row has at most ten slots.
constexpr uint32_t kSpellsThirdRowIcons = 40;
constexpr uint32_t kSpellsThirdRowOverlays = 50;
constexpr uint32_t kSpellsOverlayOffset = 20;
constexpr int32_t kSpellsActionSlots = 4;
constexpr int32_t kSpellsNameColour = 48;

void SpellsAddSlot(CBattleActiveSpellsWindow* window, CUIElementRef<C2UIElement>* elements, uint32_t icon, uint32_t overlay,
                   int32_t column, int32_t y)
{
    // Slots are 38 wide on a step of 40, which leaves a gap of 2. Column 3 spans x from 121 to
    // 159.
    const C2Rect rect(1 + kSpellsSlotStep * column, y, 1 + kSpellsSlotStep * column + kSpellsSlotSize,
                      y + kSpellsSlotSize);
    auto* array = new C2UIIcon_Array(true);
    window->AddElement(array, icon);
    array->SetRect(rect);
    if (CMainCore::HasInstance())
    {
        if (CIconArraySource* source = CMainCore::GetInstance()->GetIconArraySource(MCAS_SPELLS))
            array->SetIconSource(source, false);
    }
    array->SetTooltip(33, 17, nullptr);
    array->SetVisible(false);
    elements[icon] = array;

    // The overlay shares the icon's rectangle and is a separate element, so a spell without a time
    // limit can show its icon alone.
    auto* wipe = new UI_AlphaAnimatedImage();
    window->AddElement(wipe, overlay);
    wipe->SetRect(rect);
    wipe->SetImage(u"ui\\battle_ui\\spells\\cooldown.tga", false);
    wipe->SetMaskTexture(u"ui\\battle_ui\\spells\\cooldown_mask.tga");
    wipe->SetVisible(false);
    elements[overlay] = wipe;
}

// Leaves the list untouched when there is no battle or no spell manager, so callers must pass in
// an empty one.
void SpellsCollect(A2Array<CActiveSpellsManager::SActiveSpell>& out)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (battle != nullptr && battle->GetActiveSpellsManager() != nullptr)
        battle->GetActiveSpellsManager()->CollectAll(out);
}

// Rejecting zero here also protects the division by the total time in ShowSpellSlot.
bool SpellsHasWipe(float duration)
{
    return duration > 0.0f && duration < CBattleActiveSpellsWindow::kEndlessDurationMs;
}
} // namespace

CBattleActiveSpellsWindow::CBattleActiveSpellsWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t row = 0; row < 2; ++row)
    {
        for (int32_t k = 0; k < kSlotsPerRow; ++k)
        {
            const auto icon = static_cast<uint32_t>(row * kSlotsPerRow + k);
            SpellsAddSlot(this, m_Elements, icon, icon + kSpellsOverlayOffset, k, kSpellsRowY[row]);
        }
    }
    for (int32_t k = 0; k < kSlotsPerRow; ++k)
        SpellsAddSlot(this, m_Elements, kSpellsThirdRowIcons + k, kSpellsThirdRowOverlays + k, k, kSpellsRowY[2]);
    // A null hero makes Update look for one.
    m_pHero = nullptr;
    Show(false);
    SetAnchor(33);
}

CBattleActiveSpellsWindow::~CBattleActiveSpellsWindow() = default;

bool CBattleActiveSpellsWindow::OnEscape()
{
    return false;
}

C2UIElement* CBattleActiveSpellsWindow::Slot(uint32_t controlIndex) const
{
    // 60 is one past the last third-row overlay index; anything beyond it yields null.
    return controlIndex < 60 ? m_Elements[controlIndex].Get() : nullptr;
}

// For the third row the caller must keep the slot below kSlotsPerRow, since the range check here
// covers two rows.
void CBattleActiveSpellsWindow::ShowSpellSlot(int32_t slot, const SActiveSpell& spell, bool thirdRow)
{
    if (slot < 0 || slot >= 2 * kSlotsPerRow)
        return;
    const auto index = static_cast<uint32_t>(slot);
    C2UIElement* icon = Slot(thirdRow ? index + kSpellsThirdRowIcons : index);
    C2UIElement* overlay = Slot(thirdRow ? index + kSpellsThirdRowOverlays : index + kSpellsOverlayOffset);
    if (icon != nullptr)
    {
        icon->SetVisible(true);
        icon->SetProperty(UIProp::ShowItem, 0.0f, nullptr, spell.skillId);
        icon->SetProperty(UIProp::State, 0.0f, nullptr, 1);
    }
    if (overlay == nullptr)
        return;
    if (SpellsHasWipe(spell.totalTime))
    {
        overlay->SetVisible(true);
        // The start of the mask range grows from 0 to 1 as the spell runs out: with 6000 of 8000
        // ms left it is 0.25.
        overlay->SetProperty(UIProp::MaskRangeStart, 1.0f - spell.remainingTime / spell.totalTime, nullptr, 0);
    }
    else
    {
        overlay->SetVisible(false);
    }
}

void CBattleActiveSpellsWindow::HideThirdRowFrom(int32_t first)
{
    for (int32_t k = first; k < kSlotsPerRow; ++k)
    {
        if (C2UIElement* icon = Slot(kSpellsThirdRowIcons + k))
            icon->SetVisible(false);
        if (C2UIElement* overlay = Slot(kSpellsThirdRowOverlays + k))
            overlay->SetVisible(false);
    }
}

void CBattleActiveSpellsWindow::Update(float, C2MouseParams*, const C2MouseParams*)
{
    A2Array<SActiveSpell>& spells = m_Collected;
    // Without this, the previous frame's spells would stay on screen once the battle or its
    // manager is gone.
    spells.Clear();
    SpellsCollect(spells);
    // Both rows are hidden first and only the slots in use are shown again, so an ended spell
    // needs no handling of its own.
    for (uint32_t i = 0; i < 2 * kSlotsPerRow; ++i)
    {
        Slot(i)->SetVisible(false);
        Slot(i + kSpellsOverlayOffset)->SetVisible(false);
    }
    int32_t positive = 0;
    int32_t negative = 0;
    for (const SActiveSpell& spell : spells)
    {
        if (spell.positive)
        {
            // The counter advances only when a slot is filled, so spells beyond a full row are
            // left out while the other row can still fill.
            if (positive < kSlotsPerRow)
                ShowSpellSlot(positive++, spell, false);
        }
        else if (negative < kSlotsPerRow)
        {
            ShowSpellSlot(kSlotsPerRow + negative++, spell, false);
        }
    }

    // The frame that looks up the hero leaves the third row hidden; cooldowns appear from the next
    // update on.
    if (m_pHero == nullptr)
    {
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        m_pHero = battle != nullptr ? battle->GetLocalHero() : nullptr;
        HideThirdRowFrom(0);
        return;
    }
    const auto* caster = static_cast<const CComponent_Caster*>(m_pHero->GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
    {
        HideThirdRowFrom(0);
        return;
    }
    // Skills on the hero's action slots are kept out of the third row. Each id is stored once:
    // slots holding 7, 7, 12 and 9 give three entries.
    uint32_t excluded[kSpellsActionSlots] = {};
    int32_t excludedCount = 0;
    for (int32_t slot = 0; slot < kSpellsActionSlots; ++slot)
    {
        const auto skillId = static_cast<uint32_t>(m_pHero->GetActionSlot(slot).m_SkillId);
        bool known = false;
        for (int32_t i = 0; i < excludedCount; ++i)
            known = known || excluded[i] == skillId;
        if (!known)
            excluded[excludedCount++] = skillId;
    }
    // Counts only the spells shown, so skipped ones leave no gaps in the row.
    int32_t shown = 0;
    for (C2Spell* spell : caster->GetSpells())
    {
        if (shown >= kSlotsPerRow)
            break;
        if (spell == nullptr || spell->skill == nullptr || spell->GetCooldownLeft() <= 0.0f)
            continue;
        bool isExcluded = false;
        for (int32_t i = 0; i < excludedCount; ++i)
            isExcluded = isExcluded || excluded[i] == spell->skill->id;
        if (isExcluded)
            continue;
        // Wraps the cooldown in an active-spell record so that ShowSpellSlot can draw it like the
        // other rows. It reads only the skill id and the two times.
        SActiveSpell record;
        record.skillId = spell->skill->id;
        record.remainingTime = spell->GetCooldownLeft();
        record.totalTime = spell->cooldownTotal;
        record.level = spell->GetLevel();
        record.source = SIDHolder(m_pHero);
        record.positive = false;
        ShowSpellSlot(shown++, record, true);
    }
    // This row is not hidden up front, so the slots left over from an earlier, longer list are
    // cleared here.
    HideThirdRowFrom(shown);
}

void CBattleActiveSpellsWindow::OnNotify(uint32_t controlKey, C2UIPopup*)
{
    // The low 16 bits of the key hold the control index. Overlays and the third row fall outside
    // the range below and get no text here.
    const uint32_t index = controlKey & 0xFFFFu;
    if (index >= 2 * kSlotsPerRow)
        return;
    const bool wantPositive = index < static_cast<uint32_t>(kSlotsPerRow);
    // Position within its row, which is also the rank among spells of the same sign: index
    // kSlotsPerRow + 2 means the third non-positive spell.
    const int32_t n = static_cast<int32_t>(wantPositive ? index : index - kSlotsPerRow);

    // A local list keeps the entry pointer valid until the text is built, apart from the list
    // Update refills.
    A2Array<SActiveSpell> spells;
    SpellsCollect(spells);
    const SActiveSpell* entry = nullptr;
    int32_t seen = 0;
    for (const SActiveSpell& spell : spells)
    {
        if (spell.positive != wantPositive)
            continue;
        if (seen++ == n)
        {
            entry = &spell;
            break;
        }
    }
    if (entry == nullptr)
        return;
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetSkillMap() : nullptr;
    C2Skill* skill = skills != nullptr ? skills->Find(entry->skillId) : nullptr;
    if (skill == nullptr)
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CIDHolder* object = entities != nullptr ? entities->FindObject(entry->source.kind, entry->source.id) : nullptr;
    // Stays null when the caster is no longer found or is not a soldier; the description is then
    // built without a source.
    auto* source = object != nullptr && object->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;

    C2String name(GetText(C2String::FromFormat(u"Skills.%s.Name", skill->name.GetBuffer()).GetBuffer()));
    WrapInColorTag(name, kSpellsNameColour);
    C2String text = name;
    text += u"\n";
    text += skill->BuildDescription(source, entry->level, false, false);
    // The same test as for the overlay, so the time line appears only for spells that have a wipe.
    if (SpellsHasWipe(entry->totalTime))
    {
        // One more than the whole seconds left: 2000 ms reads 3, 999 ms reads 1.
        const float remaining = std::min(std::max(entry->remainingTime, 0.0f), kEndlessDurationMs);
        // The cast drops the fraction towards zero: 2500 ms becomes -2 and reads 3, and a spell
        // with nothing left still reads 1.
        const int32_t secondsLeft = 1 - static_cast<int32_t>(-0.001f * remaining);
        text += C2String::FromFormat(u"\n%s: %d %s", GetText(u"Skills.Common.DurationLeft"), secondsLeft,
                                     GetText(u"Skills.Common.DurationMeasure"));
    }
    if (C2UIElement* element = Slot(index))
        element->SetTooltipText(text.GetBuffer());
}

// Nothing to refresh: OnNotify fetches the tooltip's texts anew each time it builds one.
void CBattleActiveSpellsWindow::ApplyTexts() {}
