#pragma once
// Whether a printf-style format has exactly as many conversions as there are
// arguments, every %s or %S meeting a text. Nothing in the program calls it.
#include "platform/TextFormat.h"

#include <cstdint>

bool FormatMatchesArguments(const char16_t* format, const platform::FormatArg* args, int32_t count);
