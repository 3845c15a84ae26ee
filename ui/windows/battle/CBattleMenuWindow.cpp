/*
 * Builds the in-battle menu and holds the game back while it is shown. The constructor stacks the
 * buttons and gives them one click handler, OnButton, which acts by element index. OnShow locks
 * the camera, blocks game input and, on a single-player server, pauses the battle; OnHide undoes
 * these three, so the two must stay mirrored. ApplyTexts runs again on show and after an online
 * switch, since one caption depends on that state.
 */
#include "ui/windows/battle/CBattleMenuWindow.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GetText.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/UIIds.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/BattleCaptionStyle.h"

namespace
{
using MenuHandler = C2FuncPostHFSpec<CBattleMenuWindow>;
constexpr int32_t kMenuClickSound = 1;
constexpr int32_t kMenuOpenSound = 4;
constexpr uint32_t kMenuOptionsWindow = 55;
constexpr int32_t kMenuSlotPitch = 50;
constexpr int32_t kMenuExitGap = 30;
constexpr uint32_t kMenuHintSelect = 5;
constexpr uint32_t kMenuHintBack = 6;

// Does nothing when the window has no element with that index, so callers may name a button that
// was not built.
void MenuSetText(C2Window* window, uint32_t index, const char16_t* text)
{
    if (C2UIElement* element = window->ElementAt(index))
        element->SetProperty(UIProp::Text, 0.0f, text, 0);
}

// Null without a game control, and also when the control has no local server, so callers must
// handle null.
CServerGameControl* MenuServer()
{
    CClientGameControl* control = CMainCore::FindGameControl();
    return control != nullptr ? control->GetLocalServer() : nullptr;
}

bool MenuSinglePlayerServer()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr && core->IsSinglePlayerServer();
}

void MenuAllowGameInput(bool allowed)
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->SetGameInputAllowed(allowed);
}

void MenuLockCamera(bool locked)
{
    if (CCameraManager::HasInstance())
        CCameraManager::GetInstance()->SetInputLocked(locked);
}

void MenuRequestExit()
{
    if (CMainCore* core = CMainCore::FindInstance())
        core->RequestExit();
}
} // namespace

CBattleMenuWindow::CBattleMenuWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    auto* background = new C2UIImage();
    AddElement(background, kBackground);
    background->SetRect(C2Rect(0, 0, 188, 276));
    background->SetImage(u"UI\\menu\\Menu_hatter.tga", false);
    // The options button is left out of the console builds; the exit button
    // always sits one gap below the last slot.
    A2Array<uint32_t> order;
    // This order sets the place on screen, while each button keeps its own index: kOnline (3) sits
    // above kOptions (2).
    order.Add(kResume);
    order.Add(kOnline);
    if (C2ConstArray::GetInt(ConstId::IS_GC_BUILD) == 0)
        order.Add(kOptions);
    order.Add(kExit);
    for (int32_t slot = 0; slot < order.GetCount(); ++slot)
    {
        const bool last = slot == order.GetCount() - 1;
        // With four buttons the tops are 41, 91, 141 and 221; without options they are 41, 91 and
        // 171. The extra gap goes to whichever button is last, so kExit must be added last.
        const int32_t top = 41 + kMenuSlotPitch * slot + (last ? kMenuExitGap : 0);
        auto* button = new C2UIIcon(true);
        AddElement(button, order[slot]);
        button->SetRect(C2Rect(21, top, 169, top + 36));
        button->SetIconImagesFromStem(C2String(u"UI\\MainMenu\\Characterlist_ikon"));
        button->SetLabelStyle(BattleCaptionStyle(12, 2, 157));
        button->SetRolloverLabelStyle(BattleCaptionStyle(12, 4, 158));
        button->SetPressedLabelStyle(BattleCaptionStyle(12, 2, 160));
        button->SetMessageHandler(UIMSG_LEFT_CLICK, new MenuHandler(this, &CBattleMenuWindow::OnButton));
    }
    ApplyTexts();
    C2Window::Hide();
    SetAnchor(12);
    SetPosition(866.0f, 300.0f);
}

CBattleMenuWindow::~CBattleMenuWindow() = default;

bool CBattleMenuWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleMenuWindow::ApplyTexts()
{
    MenuSetText(this, kResume, GetText(u"common.resume"));
    MenuSetText(this, kOptions, GetText(u"common.options"));
    MenuSetText(this, kExit, GetText(u"common.exit"));
    MenuSetText(this, kMenuHintSelect, GetText(u"common.select"));
    MenuSetText(this, kMenuHintBack, GetText(u"common.back"));
    const CServerGameControl* server = MenuServer();
    // With no local server the game counts as online, so the caption offers to go offline, which
    // OnButton does through ContinueAsHost.
    const bool online = server == nullptr || server->IsNetworkGameOpen();
    MenuSetText(this, kOnline, GetText(online ? u"common.go_offline" : u"common.go_online"));
}

void CBattleMenuWindow::OnShow()
{
    MenuLockCamera(true);
    // Only a single-player server is paused; in other games this window holds back just the camera
    // and the input.
    if (MenuSinglePlayerServer())
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetPaused(true);
    MenuAllowGameInput(false);
    PlayInterfaceSound(kMenuOpenSound);
    CServerGameControl* server = MenuServer();
    // Switching needs multiplayer turned on, a local server and at most one user; with two users
    // the button is disabled. This is worked out only on show.
    const bool switchable = C2ConstArray::GetInt(ConstId::IS_MULTIPLAYER_ENABLED) != 0 && server != nullptr &&
                            server->GetUsers().GetCount() <= 1;
    if (C2UIElement* button = ElementAt(kOnline))
        button->SetEnabled(switchable);
    // The server may have been opened or closed since the captions were last set.
    ApplyTexts();
}

void CBattleMenuWindow::OnHide()
{
    MenuLockCamera(false);
    if (MenuSinglePlayerServer())
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            battle->SetPaused(false);
    MenuAllowGameInput(true);
    PlayInterfaceSound(kMenuOpenSound);
}

void CBattleMenuWindow::OnButton(uint32_t controlKey, EUIMsgType, float, const char16_t*, uint64_t)
{
    PlayInterfaceSound(kMenuClickSound);
    // The low 16 bits are compared with the element indices given to AddElement.
    switch (controlKey & 0xFFFFu)
    {
    case kResume:
        Hide();
        break;
    case kOptions:
        Hide();
        if (C2UI* manager = GetManager())
            if (auto* options = dynamic_cast<C2Window*>(manager->GetHandler(kMenuOptionsWindow)))
                options->Show(true);
        break;
    case kOnline:
        if (CServerGameControl* server = MenuServer())
        {
            // The captions are redone only when the call returns true.
            if (server->SetNetworkGameOpen(!server->IsNetworkGameOpen()))
                ApplyTexts();
        }
        else if (CClientGameControl* control = CMainCore::FindGameControl())
        {
            control->ContinueAsHost();
            ApplyTexts();
        }
        break;
    case kExit:
        // With a gamepad the exit is requested at once. Otherwise a question is asked first, and
        // this branch leaves the menu open until OnExitConfirmed gets a yes.
        if (g_bGamepadEnabled.load())
        {
            Hide();
            MenuRequestExit();
        }
        else if (C2UI* manager = GetManager())
        {
            manager->AskYesNo(GetText(u"Battle.ExitConfirm"),
                              new C2FuncMsgBoxSpec<CBattleMenuWindow>(this, &CBattleMenuWindow::OnExitConfirmed), 0);
        }
        break;
    default:
        break;
    }
}

// A no changes nothing: the menu stays, and with it the locked camera and input.
void CBattleMenuWindow::OnExitConfirmed(uint64_t, bool answer)
{
    if (!answer)
        return;
    Hide();
    MenuRequestExit();
}
