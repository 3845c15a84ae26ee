#pragma once
// The process-wide loading-screen flag and loading counters. A loader that
// knows how many items it loads adds that number to the total, counts each
// finished item and calls C2LoadingScreen::Render after each one.
#include <atomic>
#include <cstdint>

// Set when the loading screen is switched on; cleared by the render core after its next presented frame.
extern std::atomic<bool> g_bLoadingScreenShown;
extern std::atomic<int32_t> g_nLoadingItemsTotal;
extern std::atomic<int32_t> g_nLoadingItemsDone;
