#pragma once
// The program's string resources: texts compiled into the program by number.
#include <cstdint>

namespace platform
{

constexpr uint32_t kStringTitle = 103;
constexpr uint32_t kStringWindowClass = 109;

// The resource text, or null when there is none.
const char16_t* FindStringResource(uint32_t id);

// Copies the text into the buffer, cut to bufferSize - 1 units and terminated;
// returns the units copied, 0 for an unknown id (the buffer then holds "").
int32_t LoadString(uint32_t id, char16_t* buffer, int32_t bufferSize);

} // namespace platform
