/*
 * Runs the reset dialog in two variants picked by window id, both on the controls that
 * reset_window builds. The constructor wires the buttons and registers for events; OnShow opens
 * the partner window beside the dialog, links the two by id and then fills in the prices. The hero
 * variant works on changes pending in the character sheet: Reset commits them if the gold covers
 * the cost, while Cancel, Escape and the close icon take them back. The companion variant does its
 * whole reset in OnResetClick for a flat price. Gold, cost and partner are looked up afresh at
 * each use, not kept in the dialog.
 */
#include "ui/windows/lair/CBattleResetAbilityWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/windows/battle/CBattleCharacterSheetWindow.h"
#include "ui/windows/battle/CBattleCompanionWindow.h"
#include "ui/windows/lair/ResetWindowLayout.h"
#include "ui/windows/gamepad/CBattleCompanionWindow_XBOX.h"
#include "ui/windows/mouse/CBattleCompanionWindow_Win.h"
#include "units/hero/CHero.h"

namespace
{
using ResetAbilityHandler = C2FuncPostHFSpec<CBattleResetAbilityWindow>;

// Both ids go to the manager's GetHandler and to SetPartnerWindowId, so the window that is looked
// up and the window that is linked stay the same one.
constexpr uint32_t kResetAbilitySheet = 18;
constexpr uint32_t kResetAbilityCompanionWindow = 26;
// Registered in the constructor and handled in OnEvent like a gold change. Both places must name
// it, or the shown total goes stale when this event comes.
constexpr int32_t kResetAbilityEventPoints = 9;
constexpr int32_t kResetAbilitySkillsTab = 2;

// Counts as 0 gold without a profile, so a positive price then disables the button and is refused
// on a click.
int32_t ResetAbilityGold()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGold() : 0;
}

// Walks from the battle core to the local hero to the companion and gives null as soon as one link
// is missing, so the caller has to check.
CHero* ResetAbilityCompanion()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr;
    return hero != nullptr ? hero->GetCompanion() : nullptr;
}
} // namespace

CBattleResetAbilityWindow::CBattleResetAbilityWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    using namespace reset_window;
    // Has to come before the wiring: the ElementAt results below are used without a null check.
    Build(this);
    ElementAt(kClose)->SetMessageHandler(PressMessage(kClose),
                                         new ResetAbilityHandler(this, &CBattleResetAbilityWindow::OnCloseClick));
    ElementAt(kReset)->SetMessageHandler(PressMessage(kReset),
                                         new ResetAbilityHandler(this, &CBattleResetAbilityWindow::OnResetClick));
    ElementAt(kCancel)->SetMessageHandler(PressMessage(kCancel),
                                          new ResetAbilityHandler(this, &CBattleResetAbilityWindow::OnCancelClick));
    for (int32_t event :
         {kEventLeftObject, kEventGoldChanged, kResetAbilityEventPoints, kEventAutoSaveQuery, kEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    // The base constructor has already taken the window id, which ApplyTexts needs to choose
    // between the two sets of texts.
    ApplyTexts();
    SetAnchor(9);
    SetPosition(480.0f, 300.0f);
    C2Window::Hide();
}

CBattleResetAbilityWindow::~CBattleResetAbilityWindow() = default;

// Null without a manager, without a handler under that id, or when the handler is of another
// class. Callers treat null as having no sheet to work on.
CBattleCharacterSheetWindow* CBattleResetAbilityWindow::FindSheet() const
{
    C2UI* manager = GetManager();
    return manager != nullptr ? dynamic_cast<CBattleCharacterSheetWindow*>(manager->GetHandler(kResetAbilitySheet))
                              : nullptr;
}

void CBattleResetAbilityWindow::ApplyTexts()
{
    using namespace reset_window;
    // The companion texts leave kPriceLabel unset, because that variant has one flat price and no
    // price per point.
    if (IsCompanionVariant())
    {
        SetText(ElementAt(kTitle), C2String(GetText(u"battle.gui.resetviravezewindow.title")));
        SetText(ElementAt(kDescription), C2String(GetText(u"battle.gui.resetviravezewindow.description")));
        SetText(ElementAt(kTotalLabel), C2String(GetText(u"battle.gui.resetviravezewindow.totalcost")));
    }
    else
    {
        SetText(ElementAt(kTitle), C2String(GetText(u"battle.gui.resetabilitywindow.title")));
        SetText(ElementAt(kDescription), C2String(GetText(u"battle.gui.resetabilitywindow.description")));
        SetText(ElementAt(kPriceLabel), C2String(GetText(u"battle.gui.resetabilitywindow.cost")));
        SetText(ElementAt(kTotalLabel), C2String(GetText(u"battle.gui.resetabilitywindow.totalcost")));
    }
    SetText(ElementAt(kClose), C2String(GetText(u"common.close")));
    SetText(ElementAt(kReset), C2String(GetText(u"battle.gui.resetabilitywindow.reset")));
    SetText(ElementAt(kCancel), C2String(GetText(u"common.cancel")));
}

// Runs from OnShow and again on gold and point events, so the button follows the gold while the
// dialog is open.
void CBattleResetAbilityWindow::UpdateCosts()
{
    using namespace reset_window;
    const int32_t gold = ResetAbilityGold();
    SetText(ElementAt(kGold), FormatText(C2String(u"%d"), gold));
    if (IsCompanionVariant())
    {
        // The constant is the whole price here, whatever the companion has learned. With a price
        // of 500, 500 gold enables Reset and 499 disables it.
        const int32_t price = C2ConstArray::GetInt(ConstId::RESET_COST_VIRAVEZE);
        SetText(ElementAt(kTotal), FormatText(C2String(u"%d"), price));
        if (C2UIElement* coin = ElementAt(kPriceCoin))
            coin->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
        // Charged and gated like the other resets: showing a price and taking nothing was a fault.
        if (C2UIElement* reset = ElementAt(kReset))
            reset->SetProperty(UIProp::Enabled, 0.0f, nullptr,
                               static_cast<int64_t>(gold) >= static_cast<int64_t>(price) ? 1 : 0);
        return;
    }
    SetText(ElementAt(kPrice),
            FormatText(C2String(u"%d"), C2ConstArray::GetInt(ConstId::RESET_COST_PER_ABILITYPOINT)));
    CBattleCharacterSheetWindow* sheet = FindSheet();
    // The gold and the price per point are already written at this point; without a sheet the
    // total and the button keep their last state.
    if (sheet == nullptr)
        return;
    // The sheet works out the total. The price per point above is for display and is not
    // multiplied here.
    const int32_t cost = sheet->GetResetCost();
    SetText(ElementAt(kTotal), FormatText(C2String(u"%d"), cost));
    if (C2UIElement* reset = ElementAt(kReset))
        reset->SetProperty(UIProp::Enabled, 0.0f, nullptr,
                           static_cast<int64_t>(gold) >= static_cast<int64_t>(cost) ? 1 : 0);
}

void CBattleResetAbilityWindow::OnShow()
{
    C2UI* manager = GetManager();
    if (IsCompanionVariant())
    {
        auto* companion = manager != nullptr
                              ? dynamic_cast<CBattleCompanionWindow*>(manager->GetHandler(kResetAbilityCompanionWindow))
                              : nullptr;
        if (companion != nullptr)
        {
            companion->Show(false);
            // The tab call differs between the mouse and gamepad classes. A companion window of
            // neither class keeps its tab but is still refreshed and linked.
            if (auto* mouse = dynamic_cast<CBattleCompanionWindow_Win*>(companion))
                mouse->SetTab(kResetAbilitySkillsTab);
            else if (auto* pad = dynamic_cast<CBattleCompanionWindow_XBOX*>(companion))
                pad->SetPage(CBattleCompanionWindow_XBOX::kSkillsPage);
            companion->Refresh(false);
            // The link is set in both directions: each window stores the id of the other.
            companion->SetPartnerWindowId(GetWindowId());
            SetPartnerWindowId(kResetAbilityCompanionWindow);
        }
    }
    else if (CBattleCharacterSheetWindow* sheet = FindSheet())
    {
        sheet->Show(false);
        sheet->SetResetMode(true);
        sheet->SetPartnerWindowId(GetWindowId());
        SetPartnerWindowId(kResetAbilitySheet);
    }
    // Comes after the sheet has entered reset mode, so the total is read from the sheet in the
    // state the player sees.
    UpdateCosts();
    if (manager != nullptr)
        manager->AddOpenWindow(this);
}

void CBattleResetAbilityWindow::OnHide()
{
    // The sheet hides with this window (its partner), and its own closing
    // takes back what was not paid.
    if (C2UI* manager = GetManager())
    {
        manager->RemoveOpenWindow(this);
        reset_window::HidePartner(*manager, *this);
    }
    // Requested after the partner has been hidden, so unpaid changes are already taken back when
    // the save is asked for. It also runs without a manager.
    RequestAutoSave();
}

void CBattleResetAbilityWindow::RequestAutoSave()
{
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AutoSave(0.0f, false);
}

// Passing null for the companion keeps this path from undoing changes on the hero's sheet, which
// FindSheet could still find.
bool CBattleResetAbilityWindow::OnEscape()
{
    // The companion's reset has nothing pending on the sheet to take back.
    return reset_window::CloseTakingBack(*this, IsCompanionVariant() ? nullptr : FindSheet(),
                                         &CBattleCharacterSheetWindow::UndoAttributeChanges);
}

void CBattleResetAbilityWindow::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

void CBattleResetAbilityWindow::OnCancelClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Both variants look at the hero's sheet, as the window always did.
    reset_window::CancelTakingBack(*this, FindSheet(), &CBattleCharacterSheetWindow::UndoAttributeChanges);
}

void CBattleResetAbilityWindow::OnResetClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // The button's state may be a frame old: the gold is checked again here.
    const int64_t gold = ResetAbilityGold();
    if (IsCompanionVariant())
    {
        const int32_t price = C2ConstArray::GetInt(ConstId::RESET_COST_VIRAVEZE);
        CHero* companion = ResetAbilityCompanion();
        // Too little gold or a missing companion skips both the reset and the charge; the dialog
        // still closes below.
        if (companion != nullptr && gold >= static_cast<int64_t>(price))
        {
            companion->ResetAbilities();
            companion->ResetSkills();
            // A price of 0 resets for free. The check also keeps a negative constant from paying
            // the player: -50 would otherwise add 50 gold.
            if (CCharacterProfile* profile = CMainCore::FindProfile(); profile != nullptr && price > 0)
                profile->AddGold(-price);
        }
    }
    else if (CBattleCharacterSheetWindow* sheet = FindSheet())
    {
        // The sheet's commit would also undo an underpaid change; this window
        // does not rely on it and never charges what the gold does not cover.
        if (gold >= static_cast<int64_t>(sheet->GetResetCost()))
            sheet->CommitAttributeChanges();
        else
            sheet->UndoAttributeChanges();
    }
    // Must follow the commit: hiding also closes the sheet, which takes back whatever is not yet
    // paid.
    Hide();
}

void CBattleResetAbilityWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    using namespace reset_window;
    // Acts also while closed, as the window always did: a hidden window's hide does nothing.
    switch (static_cast<int32_t>(event))
    {
    case kEventGoldChanged:
    case kResetAbilityEventPoints:
        UpdateCosts();
        break;
    case kEventAutoSaveQuery:
        // The visibility check is needed because events are handled while closed too. A hidden
        // dialog leaves the asker's answer as it was.
        if (IsVisible() && pointer != nullptr)
            *static_cast<bool*>(pointer) = false;
        break;
    case kEventWindowShown:
        // The range includes both ends. The dialog's own id is left out, or the event for its own
        // opening would close it again.
        if (parameter >= kFirstInteractionWindow && parameter <= kLastInteractionWindow && parameter != GetWindowId())
            Hide();
        break;
    case kEventLeftObject:
        Hide();
        break;
    default:
        break;
    }
}
