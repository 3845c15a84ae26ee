#pragma once
// The three cores the base core starts (game, graphics, audio), each as its
// core-thread operations and the maker of its initialise command. The program
// fills this in, so that the application frame never names the game's classes.
#include "app/core/CCoreThread.h"

#include <cstdint>

namespace platform
{
class Window;
}

// What the initialise commands carry: the window and the rendering set-up.
struct S2CoreStartParams
{
    platform::Window* pWindow = nullptr;
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    bool bWindowed = false;
    bool bWidescreen = false;
    uint64_t nDeviceValue = 0;
    bool bVSync = false;
};

struct S2CoreHooks
{
    S2CoreThreadControl control;
    CCoreThreadInterchangeData* (*CreateInitializeData)(const S2CoreStartParams& params) = nullptr;
    // The graphics core's: one captured frame came back from the base core.
    void (*ReleaseCaptureBuffer)() = nullptr;
};

struct S2CoreSet
{
    S2CoreHooks game;
    S2CoreHooks graphics;
    S2CoreHooks audio;
};
