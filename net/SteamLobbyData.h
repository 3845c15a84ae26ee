#pragma once
// Lobby data values are narrow text; numbers are read as the C library's
// strtol reads a decimal: leading blanks, a sign, digits, anything after them
// ignored, a missing or empty value 0, results held to the 32-bit limits.
#include <cstdint>

int32_t ReadLobbyNumber(const char* text);

#include "foundation/C2String.h"

#include <string>

// The service's texts are UTF-8.
C2String TextFromUtf8(const char* text);
std::string Utf8FromText(const C2String& text);
