/*
 * Lets scripts open, fade, query and close the cutscene window without holding a pointer to it.
 * Each function finds the window by id again and reaches the fade and the skip owner through its
 * ICutsceneWindow side.
 */
#include "scripts/framework/ScriptCutsceneWindow.h"

#include "app/main/CMainCore.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "ui/C2Window.h"

namespace
{
constexpr uint32_t kScriptCutsceneWindowId = 69;

ICutsceneWindow* ScriptCutsceneOf(C2Window* window)
{
    // The cast gives null for a window that does not implement the interface, so callers need one
    // null check for both cases.
    return window != nullptr ? dynamic_cast<ICutsceneWindow*>(window) : nullptr;
}
} // namespace

C2Window* FindScriptCutsceneWindow()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->FindWindow(kScriptCutsceneWindowId) : nullptr;
}

void OpenScriptCutsceneWindow(CScriptBase* owner)
{
    C2Window* window = FindScriptCutsceneWindow();
    if (window == nullptr)
        return;
    // Showing clears the skip target: it is set after.
    window->Show(true);
    if (ICutsceneWindow* cutscene = ScriptCutsceneOf(window))
        cutscene->SetCutsceneOwner(owner);
}

void StartScriptCutsceneFade(int32_t mode, float durationMs)
{
    if (ICutsceneWindow* cutscene = ScriptCutsceneOf(FindScriptCutsceneWindow()))
        cutscene->StartFade(mode, durationMs);
}

bool IsScriptCutsceneWindowOpen()
{
    C2Window* window = FindScriptCutsceneWindow();
    return window != nullptr && window->IsVisible();
}

bool IsScriptCutsceneFading()
{
    C2Window* window = FindScriptCutsceneWindow();
    ICutsceneWindow* cutscene = ScriptCutsceneOf(window);
    // A non-null cutscene implies a non-null window, so testing it first makes the IsVisible call
    // valid.
    return cutscene != nullptr && window->IsVisible() && cutscene->GetFadeMode() != 0;
}

void CloseScriptCutsceneWindow()
{
    C2Window* window = FindScriptCutsceneWindow();
    if (window != nullptr && window->IsVisible())
        window->Hide();
}

void ReleaseScriptCutsceneWindow(CScriptBase* owner)
{
    ICutsceneWindow* cutscene = ScriptCutsceneOf(FindScriptCutsceneWindow());
    // Only the current owner is cleared: a script that ends after another has taken over the
    // window leaves the new owner in place.
    if (cutscene != nullptr && cutscene->GetCutsceneOwner() == owner)
        cutscene->SetCutsceneOwner(nullptr);
}
