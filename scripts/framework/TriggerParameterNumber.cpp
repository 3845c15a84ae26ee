/*
 * Turns a trigger parameter's text into a number, a null buffer giving 0.
 */
#include "scripts/framework/TriggerParameterNumber.h"

#include "platform/TextNumbers.h"

int32_t TriggerParameterNumber(const C2String& text)
{
    const char16_t* buffer = text.GetBuffer();
    return buffer != nullptr ? platform::ParseLong(buffer) : 0;
}
