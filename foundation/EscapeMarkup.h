#pragma once
// Text from outside (peers' names and chat lines, saved names) shown in a
// text element that reads colour markup: each '[' gets an invisible breaker
// after it, so that no tag opens, and the text reads as it was written.
#include "foundation/C2String.h"

inline constexpr char16_t kMarkupTagBreaker = u'\u200B';

C2String EscapeMarkup(const C2String& text);
