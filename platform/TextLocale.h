#pragma once
// The "C" locale, made once: number formatting and parsing pass it explicitly,
// so that the process locale never changes their results.
#include <locale.h>

namespace platform
{
locale_t CLocale();
} // namespace platform
