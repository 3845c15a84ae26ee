#include "ui/windows/battle/CBattleCharacterSheetWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2IntOps.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattleLowerRightWindow.h"
#include "ui/windows/battle/SheetAttributes.h"
#include "units/hero/CHero.h"

namespace
{
// Game events that change what the sheet shows.
constexpr int32_t kCharSheetEvents[] = {5, 17, 18, 19, 16, 23};

constexpr int32_t kCharSheetOpenCloseSound = 4;
constexpr int32_t kCharSheetPointSound = 14;
constexpr int32_t kCharSheetTutorialNewPoints = 8;
constexpr int32_t kCharSheetTutorialAbilityPoints = 9;
constexpr int32_t kCharSheetDeedAttributesCommitted = 16;
constexpr uint32_t kCharSheetLowerRightWindow = 8;

CGLBattleCore* CharSheetBattle()
{
    return CMainCore::FindBattleCore();
}

CTutorialManager* CharSheetTutorials()
{
    CGLBattleCore* battle = CharSheetBattle();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}


int32_t CharSheetPointCost()
{
    return C2ConstArray::GetInt(ConstId::RESET_COST_PER_ABILITYPOINT);
}
} // namespace

CBattleCharacterSheetWindow::CBattleCharacterSheetWindow(C2UI* manager, uint32_t windowId)
    : C2Window(manager, windowId)
{
    for (int32_t event : kCharSheetEvents)
        CEventHandler::Register(this, static_cast<E2Event>(event));
    resetMode = false;
    hero = nullptr;
    panelA = false;
    panelB = false;
}

CBattleCharacterSheetWindow::~CBattleCharacterSheetWindow() = default;

void CBattleCharacterSheetWindow::OnReset()
{
    hero = nullptr;
    panelA = false;
    panelB = false;
}

bool CBattleCharacterSheetWindow::OnEscape()
{
    CommitAttributeChanges();
    Hide();
    return true;
}

void CBattleCharacterSheetWindow::ApplyTexts() {}

void CBattleCharacterSheetWindow::OnShow()
{
    Refresh(true);
    if (CTutorialManager* tutorials = CharSheetTutorials())
    {
        tutorials->Complete(kCharSheetTutorialNewPoints);
        if (hero != nullptr && hero->GetLevel() > 1)
            tutorials->Show(kCharSheetTutorialAbilityPoints);
    }
    PlayInterfaceSound(kCharSheetOpenCloseSound);
    CGLBattleCore* battle = CharSheetBattle();
    if (auto* panel = dynamic_cast<CBattleLowerRightWindow*>(
            battle != nullptr ? battle->FindWindow(kCharSheetLowerRightWindow) : nullptr))
        panel->HideLevelUpMarkers();
    resetMode = false;
}

void CBattleCharacterSheetWindow::OnHide()
{
    // Closing never spends gold on its own: what would cost is taken back.
    if (GetResetCost() <= 0)
        CommitAttributeChanges();
    else
        UndoAttributeChanges();
    hero = nullptr;
    PlayInterfaceSound(kCharSheetOpenCloseSound);
    resetMode = false;
}

void CBattleCharacterSheetWindow::Refresh(bool clearChanges)
{
    CGLBattleCore* battle = CharSheetBattle();
    hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    if (hero == nullptr)
    {
        Hide();
        return;
    }
    // A take-back that costs gold is either paid or undone, never forgotten:
    // forgetting it would keep the points free of charge.
    if (clearChanges && GetResetCost() <= 0)
        changes.Clear();
    UpdateValues();
}

void CBattleCharacterSheetWindow::UpdateValues() {}

void CBattleCharacterSheetWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (!IsVisible())
        return;
    for (int32_t listened : kCharSheetEvents)
    {
        if (static_cast<int32_t>(event) != listened)
            continue;
        if (hero != nullptr && (parameter == 0 || parameter == hero->id))
            Refresh(false);
        return;
    }
}

int32_t CBattleCharacterSheetWindow::GetAttributeValue(int32_t attribute, bool base)
{
    return SheetAttributeValue(hero, attribute, base);
}

bool CBattleCharacterSheetWindow::AddAttributePoints(int32_t attribute, int32_t amount)
{
    if (hero == nullptr)
        return false;
    if (amount > 0 && hero->GetAbilityPoints() < amount)
        return false;
    if (!SheetAddToAttribute(hero, attribute, amount))
        return false;
    hero->AddAbilityPoints(c2int::Neg(amount));
    const auto stat = static_cast<EHeroStat>(attribute);
    int32_t& entry = changes.GetOrAdd(stat);
    entry = c2int::Add(entry, amount);
    if (entry == 0)
        changes.Erase(stat);
    PlayInterfaceSound(kCharSheetPointSound);
    if (CTutorialManager* tutorials = CharSheetTutorials())
        tutorials->Complete(kCharSheetTutorialAbilityPoints);
    Refresh(false);
    return true;
}

bool CBattleCharacterSheetWindow::CanRemovePoint(int32_t attribute)
{
    if (hero == nullptr || attribute < 0 || attribute >= kSheetAttributeCount)
        return false;
    if (GetAttributeValue(attribute, true) <= kSheetNeutralAttribute)
        return false;
    const int32_t* entry = changes.Find(static_cast<EHeroStat>(attribute));
    if (entry != nullptr && *entry > 0)
        return true;
    if (!resetMode)
        return false;
    // The gold must cover what is taken back already and this point too:
    // a commit takes only the gold there is, so a cheaper test would let
    // Escape keep a reset worth more than the gold.
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const int64_t needed = static_cast<int64_t>(GetResetCost()) + CharSheetPointCost();
    return profile != nullptr && profile->GetGold() >= needed;
}

C2String CBattleCharacterSheetWindow::GetAttributeText(int32_t attribute)
{
    return SheetAttributeText(hero, attribute);
}

C2String CBattleCharacterSheetWindow::GetAttributeTooltip(int32_t attribute)
{
    return SheetAttributeTooltip(hero, attribute, false);
}

int32_t CBattleCharacterSheetWindow::GetResetCost()
{
    const int32_t perPoint = CharSheetPointCost();
    int32_t cost = 0;
    for (const auto& [stat, entry] : changes)
    {
        if (entry < 0)
            cost = c2int::Add(cost, c2int::Mul(c2int::Neg(entry), perPoint));
    }
    return cost;
}

void CBattleCharacterSheetWindow::CommitAttributeChanges()
{
    if (changes.IsEmpty())
        return;
    // Gold never goes below 0, and it may have been spent elsewhere since the
    // points were taken back: a reset the gold does not cover is undone, not given away.
    const int32_t cost = GetResetCost();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (cost > 0 && (profile == nullptr || profile->GetGold() < cost))
    {
        UndoAttributeChanges();
        return;
    }
    if (CBadassManager* deeds = FindBadassManager())
        deeds->OnBadassEvent(0, kCharSheetDeedAttributesCommitted, 0, 1);
    if (profile != nullptr && cost > 0)
        profile->AddGold(c2int::Neg(cost));
    changes.Clear();
}

void CBattleCharacterSheetWindow::UndoAttributeChanges()
{
    // Without a hero the record names points of a hero the sheet no longer
    // holds: the next opening must not find them and charge for them.
    if (hero == nullptr)
    {
        changes.Clear();
        return;
    }
    int32_t sum = 0;
    for (const auto& [stat, entry] : changes)
    {
        SheetAddToAttribute(hero, stat, c2int::Neg(entry));
        sum = c2int::Add(sum, entry);
    }
    hero->AddAbilityPoints(sum);
    changes.Clear();
}

void CBattleCharacterSheetWindow::SetResetMode(bool on)
{
    if (resetMode == on)
        return;
    resetMode = on;
    // Leaving the mode keeps what was taken back: closing or Escape settles it.
    Refresh(on);
}

void CBattleCharacterSheetWindow::TogglePanel(bool first)
{
    bool& toggled = first ? panelA : panelB;
    bool& other = first ? panelB : panelA;
    toggled = !toggled;
    if (toggled)
        other = false;
    Refresh(false);
    PlayInterfaceSound(kCharSheetOpenCloseSound);
}

void CBattleCharacterSheetWindow::Close()
{
    Hide();
}

void CBattleCharacterSheetWindow::RefreshAndClose()
{
    Refresh(true);
    Hide();
}

void CBattleCharacterSheetWindow::RefreshAfterUndo()
{
    UndoAttributeChanges();
    Refresh(true);
}
