#pragma once
// One toolkit manager for a fuzz target's whole process. A manager made per
// input looks every missing image's mask up on disk and in the packages again
// (its registry remembers the misses), which costs more than most inputs'
// operations. Each input's window leaves through CloseFuzzWindow, and the
// manager must then hold nothing of it, so that no input sees another's.
#include "ui/C2SenseMap.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"

#include <cstdio>
#include <cstdlib>

inline C2UI& FuzzUI()
{
    static C2UI* const ui = new C2UI();
    return *ui;
}

// What the manager still holds once every window is gone; null when nothing.
inline const char* FuzzUILeftovers(const C2UI& ui)
{
    if (!ui.GetHandlerContainers().IsEmpty() || !ui.GetOpenWindows().IsEmpty())
        return "a window";
    if (ui.GetElementKeyCount() != 0)
        return "a control key";
    if (ui.GetSenseMapRegistry()->GetMapCount() != 0)
        return "an image mask in use";
    if (ui.GetFocus() != nullptr || ui.GetPressedElement() != nullptr || ui.GetCapturedElement() != nullptr ||
        ui.GetDragCandidate() != nullptr || ui.GetLastPressWindow() != nullptr || ui.GetDropWindow() != nullptr)
        return "a pointer to an element or window";
    if (ui.IsDragActive() || !ui.GetFramePopups().IsEmpty() || !ui.GetModalStack().IsEmpty() || ui.IsModalActive())
        return "a drag, popup or modal state";
    return nullptr;
}

// Takes the window out of the manager and deletes it with its elements.
inline void CloseFuzzWindow(C2Window* window)
{
    C2UI& ui = FuzzUI();
    ui.RemoveHandler(window);
    delete window;
    if (const char* left = FuzzUILeftovers(ui))
    {
        std::fprintf(stderr, "the toolkit manager keeps %s of a deleted window\n", left);
        std::abort();
    }
}
