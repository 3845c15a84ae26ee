#pragma once
// The screen size the interface lays itself out in; 0 while no main core exists.
#include <cstdint>

int32_t UIScreenWidth();
int32_t UIScreenHeight();
