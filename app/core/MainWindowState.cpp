/*
 * Defines the window flags; the window counts as active initially.
 */
#include "app/core/MainWindowState.h"

std::atomic<bool> g_bWindowActive{true};
std::atomic<bool> g_bGamepadEnabled{false};
