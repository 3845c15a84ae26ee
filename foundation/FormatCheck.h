#pragma once
// Whether a printf-style format takes exactly the arguments given: one per
// conversion (and per '*' width or precision), each of the kind its conversion
// reads: a number for d i u o x X c C, a real for e E f F g G a A, a text for
// s S, a pointer or number for p. %% takes none; a '%' at the very end is not
// counted; %n and unknown letters never match.
#include "platform/TextFormat.h"

#include <cstdint>

bool FormatMatchesArguments(const char16_t* format, const platform::FormatArg* args, int32_t count);
