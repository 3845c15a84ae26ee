/*
 * Keeps the sheet of the local hero's companion: it moves ability points into attributes, records
 * the net changes so they can be undone, and refills through UpdateValues when a matching event
 * arrives. CanShow picks the companion before OnShow refreshes, and OnHide drops it together with
 * the record, so spending stands once the sheet closes. The text cache at the end lets a refill
 * skip texts whose inputs are unchanged, and CFormPreview puts the companion's form back after a
 * temporary switch.
 */
#include "ui/windows/battle/CBattleCompanionWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/battle/SheetAttributes.h"
#include "units/companion/CCompanion.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"

#include <algorithm>
#include <iterator>

namespace
{
// Game events the sheet follows.
constexpr int32_t kCompanionEventEquipment = 5;
constexpr int32_t kCompanionEventItems = 6;
constexpr int32_t kCompanionEventAttributes = 9;
constexpr int32_t kCompanionEventUnitDied = 15;
constexpr int32_t kCompanionEventLevelUp = 17;
constexpr int32_t kCompanionEvents[] = {kCompanionEventItems, kCompanionEventEquipment, kCompanionEventLevelUp,
                                        18, 19, kCompanionEventAttributes, kCompanionEventUnitDied, 23};

constexpr int32_t kCompanionOpenCloseSound = 4;
constexpr int32_t kCompanionPointSound = 14;
constexpr int32_t kCompanionTutorialLevelUp = 13;
constexpr int32_t kCompanionTutorialAbilityPoints = 14;
constexpr int32_t kCompanionTutorialSkillPoints = 15;
constexpr int32_t kCompanionNoSlot = 12;

// Indexed by row: row 2 is slot 3 and row 5 is slot 11. Both lookups below read this one table, so
// the two directions cannot drift apart.
constexpr int32_t kCompanionSlotOfRow[] = {0, 1, 3, 4, 10, 11};

CTutorialManager* CompanionTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}


// Present and not away on an errand.
bool CompanionAtHand(CHero* companion)
{
    if (companion == nullptr)
        return false;
    // A hero that is not a CCompanion has no errand time to ask for and counts as at hand.
    const auto* own = dynamic_cast<const CCompanion*>(companion);
    return own == nullptr || own->GetErrandStartTime() == 0;
}
} // namespace

CBattleCompanionWindow::CBattleCompanionWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : kCompanionEvents)
        CEventHandler::Register(this, static_cast<E2Event>(event));
}

CBattleCompanionWindow::~CBattleCompanionWindow() = default;

void CBattleCompanionWindow::OnReset()
{
    companion = nullptr;
    tab = 0;
}

bool CBattleCompanionWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleCompanionWindow::ApplyTexts() {}

bool CBattleCompanionWindow::CanShow(bool)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    companion = hero != nullptr ? hero->GetCompanion() : nullptr;
    // The sheet still opens, with every element disabled, so the player sees why.
    if (!CompanionAtHand(companion))
        SetElementsEnabled(false);
    return true;
}

void CBattleCompanionWindow::OnShow()
{
    Refresh(true);
    if (CTutorialManager* tutorials = CompanionTutorials())
    {
        tutorials->Complete(kCompanionTutorialLevelUp);
        if (companion != nullptr && companion->GetLevel() > 1)
        {
            tutorials->Show(kCompanionTutorialAbilityPoints);
            tutorials->Show(kCompanionTutorialSkillPoints);
        }
    }
    PlayInterfaceSound(kCompanionOpenCloseSound);
}

void CBattleCompanionWindow::OnHide()
{
    // The companion's spending is kept on close; there is no reset cost here.
    attributeChanges.Clear();
    companion = nullptr;
    PlayInterfaceSound(kCompanionOpenCloseSound);
    HideItemPopups(*this);
}

void CBattleCompanionWindow::Refresh(bool clearChanges)
{
    if (clearChanges)
        attributeChanges.Clear();
    // CanShow may have disabled the elements; a later refresh enables them once the companion's
    // errand time is back to 0.
    if (!AreElementsEnabled() && CompanionAtHand(companion))
        SetElementsEnabled(true);
    UpdateValues();
}

void CBattleCompanionWindow::UpdateValues() {}

void CBattleCompanionWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kCompanionEventItems:
        Refresh(false);
        break;
    case kCompanionEventUnitDied:
        // Only the id of the shown companion closes the sheet. A parameter of 0 has no special
        // meaning here, unlike in the cases below.
        if (companion != nullptr && parameter == companion->id)
            Hide();
        break;
    case kCompanionEventEquipment:
    case kCompanionEventAttributes:
    case kCompanionEventLevelUp:
    case 18:
    case 19:
    case 23:
        // A parameter of 0 refreshes whichever companion is shown; any other value must match its
        // id. The record is kept, so points spent earlier can still be undone.
        if (companion != nullptr && (parameter == 0 || parameter == companion->id))
            Refresh(false);
        break;
    default:
        break;
    }
}

bool CBattleCompanionWindow::AddAttributePoints(int32_t attribute, int32_t amount)
{
    if (companion == nullptr)
        return false;
    // More than the free points would drive them negative: refused, as on the hero's sheet.
    if (amount > 0 && companion->GetAbilityPoints() < amount)
        return false;
    // The attribute moves first because this call can refuse. Free points and record follow only
    // on success, which keeps the three in step.
    if (!SheetAddToAttribute(companion, attribute, amount))
        return false;
    // With 5 free points, an amount of 2 leaves 3 free and records 2. An amount of -2 afterwards
    // restores the 5 and brings the record back to 0.
    companion->AddAbilityPoints(c2int::Neg(amount));
    const auto stat = static_cast<EHeroStat>(attribute);
    int32_t& entry = attributeChanges.GetOrAdd(stat);
    entry = c2int::Add(entry, amount);
    // The reference into the map must not be used after this erase.
    if (entry == 0)
        attributeChanges.Erase(stat);
    PlayInterfaceSound(kCompanionPointSound);
    if (CTutorialManager* tutorials = CompanionTutorials())
        tutorials->Complete(kCompanionTutorialAbilityPoints);
    Refresh(false);
    return true;
}

void CBattleCompanionWindow::UndoAttributeChanges()
{
    if (companion == nullptr)
        return;
    // Each entry is reversed and the net sum returns to the free points: entries of 2 and -1 take
    // 2 from one attribute, give 1 back to the other and free 1 point.
    int32_t sum = 0;
    for (const auto& [stat, entry] : attributeChanges)
    {
        SheetAddToAttribute(companion, stat, c2int::Neg(entry));
        sum = c2int::Add(sum, entry);
    }
    companion->AddAbilityPoints(sum);
    attributeChanges.Clear();
}

bool CBattleCompanionWindow::HasLearnedInWindow(uint32_t skillId)
{
    const int32_t* levels = skillLevelsLearned.Find(skillId);
    return levels != nullptr && *levels >= 1;
}

void CBattleCompanionWindow::Close()
{
    Hide();
}

void CBattleCompanionWindow::RefreshAndClose()
{
    Refresh(true);
    Hide();
}

void CBattleCompanionWindow::RefreshAfterUndo()
{
    // The undo has to come first, since Refresh(true) clears the record it reads.
    UndoAttributeChanges();
    Refresh(true);
}

C2String CBattleCompanionWindow::GetAttributeText(int32_t attribute)
{
    return SheetAttributeText(companion, attribute);
}

C2String CBattleCompanionWindow::GetAttributeTooltip(int32_t attribute)
{
    return SheetAttributeTooltip(companion, attribute, true);
}

int32_t CBattleCompanionWindow::GetEquipSlotOfRow(int32_t row)
{
    if (row < 0 || row >= static_cast<int32_t>(std::size(kCompanionSlotOfRow)))
        return kCompanionNoSlot;
    return kCompanionSlotOfRow[row];
}

int32_t CBattleCompanionWindow::GetRowOfEquipSlot(int32_t slot)
{
    for (int32_t row = 0; row < static_cast<int32_t>(std::size(kCompanionSlotOfRow)); ++row)
    {
        if (kCompanionSlotOfRow[row] == slot)
            return row;
    }
    return -1;
}

CBattleCompanionWindow::CFormPreview::CFormPreview(CCompanion* companion) : m_companion(companion)
{
    // The sync is suspended before the form is read and resumed only after the destructor has put
    // that form back, so no switch made in between runs with the sync active.
    ModifierSyncSuspend();
    if (m_companion != nullptr)
        m_form = m_companion->GetBehaviour();
}

CBattleCompanionWindow::CFormPreview::~CFormPreview()
{
    if (m_companion != nullptr)
        m_companion->SetBehaviour(m_form, true);
    ModifierSyncResume();
}

void CBattleCompanionWindow::SetShownTextCount(uint32_t count)
{
    // Every entry is replaced, so whatever was remembered is lost and each slot builds on its next
    // fill.
    m_ShownTexts.assign(count, SShownText());
}

bool CBattleCompanionWindow::TextChanged(uint32_t slot, const C2UIElement* element,
                                         std::initializer_list<int64_t> values)
{
    // This comes before the comparison: equal values would otherwise keep a text built from an
    // older text revision.
    if (ShownTextsOutdated())
        ForgetShownTexts();
    SShownText key;
    key.known = true;
    if (element != nullptr)
        key.elementId = element->GetElementId();
    // At most six values are kept and a shorter list is padded with zeros, so {5} and {5, 0}
    // compare as equal. A slot should therefore be given the same kind of list on each fill.
    std::copy_n(values.begin(), std::min(values.size(), std::size(key.values)), key.values);
    if (slot >= m_ShownTexts.size())
        return true;
    SShownText& shown = m_ShownTexts[slot];
    if (shown.known && shown.elementId == key.elementId && std::equal(std::begin(shown.values), std::end(shown.values),
                                                                      std::begin(key.values)))
        return false;
    shown = key;
    ++m_nTextBuilds;
    return true;
}

void CBattleCompanionWindow::ForgetShownText(uint32_t slot)
{
    if (slot < m_ShownTexts.size())
        m_ShownTexts[slot].known = false;
}

void CBattleCompanionWindow::ForgetShownTexts()
{
    for (SShownText& shown : m_ShownTexts)
        shown.known = false;
    // The revision is stored before the hook runs, so a TextChanged call made from the hook does
    // not end up here again.
    m_nShownTextRevision = GetTextRevision();
    OnShownTextsForgotten();
}

bool CBattleCompanionWindow::ShownTextsOutdated() const
{
    return GetTextRevision() != m_nShownTextRevision;
}
