#pragma once
// Placeholders in quest and boss-fight texts: "[name]" runs, each told once.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

// Every distinct "[...]" run of the text, brackets included, in the order of
// its first appearance. A "[" inside an open run is part of that run.
A2Array<C2String> CollectPlaceholderTokens(const C2String& text);
