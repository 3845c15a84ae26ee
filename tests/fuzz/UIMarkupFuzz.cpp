// Colour markup and the tooltip line breaker from arbitrary text (data, item
// names, remote chat): runs stay inside the display text, in order and
// without overlap; removing tags never grows the text; breaks replace spaces.
#include "ui/C2UIText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < size; i += 2)
    {
        const auto unit = static_cast<char16_t>(data[i] | data[i + 1] << 8);
        if (unit != 0)
            units.push_back(unit);
    }
    const C2String text(units.c_str());
    for (bool upper : {false, true})
    {
        A2Array<STextColor> runs;
        const C2String display = ParseColourMarkup(text, upper, runs);
        int32_t previousEnd = 0;
        for (const STextColor& run : runs)
        {
            if (run.start < previousEnd || run.end <= run.start || run.end > display.GetLength())
                std::abort();
            previousEnd = run.end;
        }
    }
    const C2String plain = RemoveMarkupTags(text);
    if (plain.GetLength() > text.GetLength())
        std::abort();
    A2Array<int32_t> ordinals;
    const C2String wrapped = FindCharacterCountBreaks(plain, size > 0 ? data[0] % 64 : 40, ordinals);
    if (wrapped.GetLength() != plain.GetLength())
        std::abort();
    const C2String marked = BreakLinesByCharacterCount(text, 40);
    if (marked.GetLength() != text.GetLength())
        std::abort();
    return 0;
}
