// The level's interface: its windows, the handlers that follow windows being
// shown and hidden, the escape key and the pictures preloaded with the UI.
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/core/LoadingScreenState.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamelogic/battle/CFloatingTextManager.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/CScriptingModule.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "foundation/C2Rect.h"
#include "ui/C2UIPopup.h"
#include "ui/C2Window.h"
#include "ui/CIconArraySource.h"
#include "ui/WindowInterfaces.h"
#include "ui/WindowMakers.h"
#include "units/hero/CHero.h"

namespace
{
constexpr auto kWindowsEventShown = static_cast<E2Event>(52);
constexpr uint32_t kWindowsMessageBox = 49;
constexpr uint32_t kWindowsMenu = 47;
constexpr uint32_t kWindowsRespawn = 60;
constexpr int32_t kWindowsCameraKeyCount = 10;

// Showing these never pauses a gamepad game: death, the identify progress
// and the conversation run while the level does.
bool WindowsKeepsRunning(uint32_t windowId)
{
    return windowId == 54 || windowId == 59 || windowId == 69;
}

void WindowsLoadTexture(const C2String& name)
{
    // The main core skips ids it already knows.
    if (name.GetLength() != 0)
        CMainCore::LoadGUITexture(HashName(name.GetBuffer()), name);
}
} // namespace

void CGLBattleCore::CreateWindows()
{
    // The layouts follow the switch chosen at start, not the constant alone:
    // with the constant set and no pad the mouse layouts are the ones used.
    const bool gamepad = g_bGamepadEnabled.load();
    for (C2Window* window : CreateWindowSet(m_UI, gamepad ? EWindowSet::BattleGamepad : EWindowSet::BattleMouse))
        AddWindow(window);

    DeletePopup();
    if (m_UI != nullptr)
    {
        m_Popup = new C2UIPopup();
        m_Popup->SetManager(m_UI);
        m_Popup->SetRect(C2Rect(0, 0, 0, 0));
        m_Popup->SetOwner(nullptr);
        m_PopupUI = m_UI;
        m_UI->SetMessageHandler(UIMSG_WINDOW_SHOW,
                                new C2FunctorWindowSpec<CGLBattleCore>(this, &CGLBattleCore::OnWindowShown));
        m_UI->SetMessageHandler(UIMSG_WINDOW_CLOSED,
                                new C2FunctorWindowSpec<CGLBattleCore>(this, &CGLBattleCore::OnWindowHidden));
    }

    // One unit label panel is made and dropped at once; the panels of the
    // labelled objects come later, one per object.
    delete CreateElementByKind(UIKIND_SOLDIER_INFO);

    // The level's data was applied before its windows existed: the saved chat
    // lines go into the new log now.
    if (CMainCore* core = CMainCore::FindInstance())
        if (CCharacterProfile* profile = core->GetProfile())
            profile->RestoreChatLines();
}

void CGLBattleCore::DeletePopup()
{
    // Unload deletes the popup while its interface still stands. A popup left
    // over from an interface that is gone would reach that interface from its
    // destructor: it is let go instead.
    if (m_Popup != nullptr && m_PopupUI != nullptr && m_PopupUI == m_UI)
        delete m_Popup;
    m_Popup = nullptr;
    m_PopupUI = nullptr;
}

void CGLBattleCore::OnWindowShown(uint32_t windowId, bool flag)
{
    CEventHandler::RaiseEvent(kWindowsEventShown, windowId);
    if (g_bGamepadEnabled.load())
    {
        if (flag && !WindowsKeepsRunning(windowId))
            SetPaused(true);
        return;
    }
    C2Window* window = FindWindow(windowId);
    // The camera stops moving under a window that takes the keys.
    if (window != nullptr && window->AcceptsInput() && CCameraManager::HasInstance())
        for (int32_t key = 0; key < kWindowsCameraKeyCount; ++key)
            CCameraManager::GetInstance()->SetControlKey(key, false);
}

void CGLBattleCore::OnWindowHidden(uint32_t windowId, bool flag)
{
    C2Window* box = FindWindow(kWindowsMessageBox);
    if (box != nullptr && !box->IsVisible())
        if (auto* messages = dynamic_cast<IMessageQueueWindow*>(box))
            messages->ShowFront();
    if (g_bGamepadEnabled.load() && flag && !WindowsKeepsRunning(windowId))
        SetPaused(false);
}

void CGLBattleCore::OnEscape(int32_t)
{
    if (g_bLoadingScreenShown.load())
        return;
    if (CCameraManager::HasInstance() && CCameraManager::GetInstance()->GetCinematicCamera() != nullptr)
    {
        SelectHalcyrCamera();
        return;
    }
    // A running script that takes the escape key skips its cutscene instead
    // of opening the menu.
    if (CMainCore* core = CMainCore::FindInstance())
        if (CScriptingModule* scripts = core->GetScriptingModule(); scripts != nullptr && scripts->SkipCutscene())
            return;
    CHero* hero = GetLocalHero();
    C2Window* window = FindWindow(hero == nullptr || hero->IsAlive() ? kWindowsMenu : kWindowsRespawn);
    if (window != nullptr && !window->IsVisible())
        window->Show(true);
}

void CGLBattleCore::RegisterIconSources(int32_t)
{
    if (CMainCore* core = CMainCore::FindInstance())
    {
        for (EMainCoreArraySources value : {MCAS_SPELLS, MCAS_POWERUPS, MCAS_ARTIFACTS, MCAS_TRAPS})
        {
            const CIconArraySource* source = core->GetIconArraySource(value);
            for (int32_t i = 0; source != nullptr && i < source->GetCount(); ++i)
            {
                const SIAItemDesc* item = source->GetItem(i);
                for (const C2String* name : {&item->idle, &item->rollover, &item->pressed, &item->fourth})
                    WindowsLoadTexture(*name);
            }
        }
        // The mastery pictures of the skill window load with that window.
        for (EMainCoreArraySources value : {MCAS_AVATARS, MCAS_DEED_BUFF_ICONS, MCAS_DEED_ICONS})
        {
            const CImageArraySource* source = core->GetImageArraySource(value);
            for (int32_t i = 0; source != nullptr && i < source->GetCount(); ++i)
                WindowsLoadTexture(source->GetItem(i).path);
        }
    }
    SetFloatingTextFont(m_FloatingTexts);
}
