#pragma once
// The choice of a free id for kinds whose ids travel in fewer bits than the
// id counters have.
#include "foundation/SIDHolder.h"

#include <cstdint>
#include <functional>

// Points the kind's id counter at an id from 1 to largest that no live object
// holds (held answers that), so that the next holder of the kind takes it:
// the counter's own id when it is free, else the next free one above it, else
// the lowest free one, so ids are reused once the counter has passed largest.
// False, with the counter unchanged, when every id is held.
bool ChooseFreeId(EID_HOLDER_TYPE kind, uint32_t largest, const std::function<bool(uint32_t)>& held);
