/*
 * Replaces the language code only on a real change: "ENG" leaves "eng" stored.
 */
#include "profile/C2Options.h"

void C2Options::SetLanguage(const C2String& code)
{
    if (!Language.EqualsNoCase(code))
        Language = code;
}
