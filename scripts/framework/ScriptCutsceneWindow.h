#pragma once
// The cutscene window (69) as the chapter scripts drive it: open it with the
// script as the target of its skip, fade, and close it. Every call is safe
// without the window (a level without interface, a test): the states that
// wait on a fade then pass at once, as a finished fade lets them.
#include <cstdint>

class C2Window;
class CScriptBase;

// The fade modes of StartScriptCutsceneFade.
constexpr int32_t kScriptFadeToBlack = 1;
constexpr int32_t kScriptFadeFromBlack = 3;

// The battle's window 69; null without a battle core or the window.
C2Window* FindScriptCutsceneWindow();
// Opens the window and makes the script the target of its skip.
void OpenScriptCutsceneWindow(CScriptBase* owner);
void StartScriptCutsceneFade(int32_t mode, float durationMs);
bool IsScriptCutsceneWindowOpen();
// The window is open and a fade runs: a state waiting for the fade waits on.
bool IsScriptCutsceneFading();
// Hides the window when it is open.
void CloseScriptCutsceneWindow();
// The window forgets the script as the target of its skip; the script base's
// destructor calls it for every script, so the window never calls into a
// finished script.
void ReleaseScriptCutsceneWindow(CScriptBase* owner);
