#pragma once
// The number a trigger parameter text starts with, read as the old runtime's
// atoi did: leading blanks, an optional sign, then digits; no digits give 0
// and values beyond 32 bits saturate.
#include "foundation/C2String.h"

#include <cstdint>

int32_t TriggerParameterNumber(const C2String& text);
