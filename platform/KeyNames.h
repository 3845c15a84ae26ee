#pragma once
// The display names of keys, as the original platform's keyboard layer gave
// them for a US English layout (what GetKeyNameTextW returned for a virtual
// key's scan code). Keys without a scan code (mouse buttons) have no name.
#include <cstdint>
#include <string>

namespace platform
{

// extended picks the navigation block over the numeric pad for the keys they
// share scan codes with (Home, arrows, Insert, Delete ...), and Break over Pause.
std::u16string GetKeyNameText(uint32_t virtualKey, bool extended);

} // namespace platform
