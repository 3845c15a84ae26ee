/*
 * Defines the shared loading flag and counters, all initially clear.
 */
#include "app/core/LoadingScreenState.h"

std::atomic<bool> g_bLoadingScreenShown{false};
std::atomic<int32_t> g_nLoadingItemsTotal{0};
std::atomic<int32_t> g_nLoadingItemsDone{0};
