#pragma once
// The interface's sounds: preloaded sounds played through the main core's
// audio manager, nothing when there is none (a headless or early start).
#include <cstdint>

void PlayInterfaceSound(int32_t id, bool ducks = false, bool unused = false);
