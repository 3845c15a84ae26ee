/*
 * Finds compiled-in texts by a linear search of one constant table; the copying function uses the
 * same search, so a new row is reachable through both.
 */
#include "platform/StringResources.h"

namespace platform
{
namespace
{
struct StringResource
{
    uint32_t id;
    const char16_t* text;
};

constexpr StringResource kStrings[] = {
    {kStringTitle, u"Kelmothiad"},
    {kStringWindowClass, u"SORELITH2"},
};
} // namespace

const char16_t* FindStringResource(uint32_t id)
{
    for (const StringResource& entry : kStrings)
        if (entry.id == id)
            return entry.text;
    return nullptr;
}

int32_t LoadString(uint32_t id, char16_t* buffer, int32_t bufferSize)
{
    if (buffer == nullptr || bufferSize <= 0)
        return 0;
    const char16_t* text = FindStringResource(id);
    int32_t length = 0;
    // One unit stays reserved for the terminator: with bufferSize 4, "Kelmothiad" becomes "Kel"
    // and 3 is returned.
    if (text != nullptr)
        while (text[length] != 0 && length < bufferSize - 1)
        {
            buffer[length] = text[length];
            ++length;
        }
    buffer[length] = 0;
    return length;
}

} // namespace platform
