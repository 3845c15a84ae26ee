/*
 * Runs the dialog that charges for skill steps taken back in the skills window. OnShow puts that
 * window into reset mode, links the two by id and shows the price; after that the skills window
 * holds the pending steps and works out their cost. Reset commits the steps if the gold covers
 * them and undoes them otherwise, while Cancel, Escape and the close icon undo them. Gold and
 * point events refresh the price, and leaving the object or opening another interaction window
 * closes the dialog.
 */
#include "ui/windows/lair/CBattleResetSkillWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/FormatText.h"
#include "foundation/GetText.h"
#include "profile/character/CCharacterProfile.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIFunctors.h"
#include "ui/windows/battle/CBattleSkillsWindow.h"
#include "ui/windows/lair/ResetWindowLayout.h"

namespace
{
using ResetSkillHandler = C2FuncPostHFSpec<CBattleResetSkillWindow>;

constexpr uint32_t kResetSkillPartner = 22;
// Treated like a gold change in OnEvent. It has to be in the constructor's registration list as
// well as in the switch.
constexpr int32_t kResetSkillEventSkillPoints = 19;

// Without a profile the gold counts as 0, so a positive cost cannot be paid.
int32_t ResetSkillGold()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->GetGold() : 0;
}
} // namespace

CBattleResetSkillWindow::CBattleResetSkillWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    using namespace reset_window;
    // Creates the controls that the next lines look up and use unchecked, so it has to run first.
    Build(this);
    ElementAt(kClose)->SetMessageHandler(PressMessage(kClose),
                                         new ResetSkillHandler(this, &CBattleResetSkillWindow::OnCloseClick));
    ElementAt(kReset)->SetMessageHandler(PressMessage(kReset),
                                         new ResetSkillHandler(this, &CBattleResetSkillWindow::OnResetClick));
    ElementAt(kCancel)->SetMessageHandler(PressMessage(kCancel),
                                          new ResetSkillHandler(this, &CBattleResetSkillWindow::OnCancelClick));
    for (int32_t event :
         {kEventLeftObject, kEventGoldChanged, kResetSkillEventSkillPoints, kEventAutoSaveQuery, kEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    ApplyTexts();
    SetAnchor(10);
    SetPosition(480.0f, 300.0f);
    C2Window::Hide();
}

CBattleResetSkillWindow::~CBattleResetSkillWindow() = default;

// Looked up by id on each call; the cast gives null when the handler is missing or of another
// class.
CBattleSkillsWindow* CBattleResetSkillWindow::FindSkillsWindow() const
{
    C2UI* manager = GetManager();
    return manager != nullptr ? dynamic_cast<CBattleSkillsWindow*>(manager->GetHandler(kResetSkillPartner)) : nullptr;
}

void CBattleResetSkillWindow::ApplyTexts()
{
    using namespace reset_window;
    SetText(ElementAt(kTitle), C2String(GetText(u"battle.gui.resetskillwindow.title")));
    SetTooltip(ElementAt(kClose), C2String(GetText(u"common.close")));
    SetText(ElementAt(kDescription), C2String(GetText(u"battle.gui.resetskillwindow.description")));
    SetText(ElementAt(kPriceLabel), C2String(GetText(u"battle.gui.resetskillwindow.cost")));
    SetText(ElementAt(kTotalLabel), C2String(GetText(u"battle.gui.resetskillwindow.totalcost")));
    SetText(ElementAt(kReset), C2String(GetText(u"battle.gui.resetskillwindow.reset")));
    SetText(ElementAt(kCancel), C2String(GetText(u"common.cancel")));
}

void CBattleResetSkillWindow::UpdateCosts()
{
    using namespace reset_window;
    const int32_t gold = ResetSkillGold();
    SetText(ElementAt(kGold), FormatText(C2String(u"%d"), gold));
    SetText(ElementAt(kPrice),
            FormatText(C2String(u"%d"), C2ConstArray::GetInt(ConstId::RESET_COST_PER_SKILLPOINT)));
    CBattleSkillsWindow* skills = FindSkillsWindow();
    // With no skills window there is no cost to compare, so the total and the button stay as they
    // were.
    if (skills == nullptr)
        return;
    const int32_t cost = skills->GetResetCost();
    SetText(ElementAt(kTotal), FormatText(C2String(u"%d"), cost));
    // Equal gold is enough: a cost of 300 enables Reset at 300 gold and disables it at 299.
    if (C2UIElement* reset = ElementAt(kReset))
        reset->SetProperty(UIProp::Enabled, 0.0f, nullptr, static_cast<int64_t>(gold) >= static_cast<int64_t>(cost) ? 1 : 0);
}

void CBattleResetSkillWindow::OnShow()
{
    if (CBattleSkillsWindow* skills = FindSkillsWindow())
    {
        skills->Show(false);
        // Set before UpdateCosts below, so the cost is asked of a window already in reset mode.
        skills->SetResetMode(true);
        skills->SetPartnerWindowId(GetWindowId());
        SetPartnerWindowId(kResetSkillPartner);
    }
    UpdateCosts();
    if (C2UI* manager = GetManager())
        manager->AddOpenWindow(this);
}

void CBattleResetSkillWindow::OnHide()
{
    if (C2UI* manager = GetManager())
    {
        manager->RemoveOpenWindow(this);
        // Closes the linked skills window along with the dialog; the save request below comes
        // after it.
        reset_window::HidePartner(*manager, *this);
    }
    RequestAutoSave();
}

void CBattleResetSkillWindow::RequestAutoSave()
{
    // Nothing is saved without a profile.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->AutoSave(0.0f, false);
}

// The shared helper gets the skills window and the member function that undoes its steps; a null
// window is possible here.
bool CBattleResetSkillWindow::OnEscape()
{
    return reset_window::CloseTakingBack(*this, FindSkillsWindow(), &CBattleSkillsWindow::UndoLearnedHistory);
}

void CBattleResetSkillWindow::OnCloseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    OnEscape();
}

void CBattleResetSkillWindow::OnCancelClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Uses the same undo as OnEscape but goes through the cancel helper of reset_window.
    reset_window::CancelTakingBack(*this, FindSkillsWindow(), &CBattleSkillsWindow::UndoLearnedHistory);
}

void CBattleResetSkillWindow::OnResetClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (CBattleSkillsWindow* skills = FindSkillsWindow())
    {
        // The button's state may be a frame old: the gold is checked again here.
        if (static_cast<int64_t>(ResetSkillGold()) >= static_cast<int64_t>(skills->GetResetCost()))
            skills->CommitLearnedHistory();
        else
            skills->UndoLearnedHistory();
    }
    // Comes after the commit or undo, so the pending steps are settled before OnHide closes the
    // skills window. Without a skills window the click just closes the dialog.
    Hide();
}

void CBattleResetSkillWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    using namespace reset_window;
    // Hidden, the dialog ignores all its events. Nothing is lost by that, since OnShow calls
    // UpdateCosts and reads the gold and cost anew.
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kEventGoldChanged:
    case kResetSkillEventSkillPoints:
        UpdateCosts();
        break;
    case kEventAutoSaveQuery:
        // The asker passes a bool by pointer; false is written while the dialog is open, and a
        // query without a pointer is skipped.
        if (pointer != nullptr)
            *static_cast<bool*>(pointer) = false;
        break;
    case kEventWindowShown:
        // Another window in the inclusive range replaces this one; its own id is excluded so that
        // its own opening does not close it.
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
