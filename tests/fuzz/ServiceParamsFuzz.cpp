// The parameter texts that map records give the banter, script, enchant,
// alchemy and trainer interactions. The first byte picks the kind, the rest is
// the text (one byte a unit). After construction: the script keeps every part
// (separators + 1); the banter's current name lies inside its group, and
// stepping it many times keeps it there and never shows one name twice in a
// row when the only group holds two or more different names.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "world/interactions/CInteraction_Alchemy.h"
#include "world/interactions/CInteraction_Banter.h"
#include "world/interactions/CInteraction_Enchant.h"
#include "world/interactions/CInteraction_Script.h"
#include "world/interactions/CInteraction_Trainer.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
#define ServiceParamsRequire(condition) ServiceParamsRequireAt((condition), __LINE__)

void ServiceParamsRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "service_params: the rule at line %d is broken\n", line);
    std::abort();
}

void ServiceParamsBanter(const C2String& text)
{
    CInteraction_Banter banter(text);
    const auto& groups = banter.GetGroups();
    if (groups.IsEmpty())
    {
        ServiceParamsRequire(banter.GetCurrentBanter().GetLength() == 0);
        return;
    }
    bool distinct = groups.GetCount() == 1 && groups.begin()->second.GetCount() > 1;
    if (distinct)
    {
        const A2Array<C2String>& names = groups.begin()->second;
        for (int32_t i = 0; i < names.GetCount() && distinct; ++i)
            for (int32_t j = i + 1; j < names.GetCount() && distinct; ++j)
                distinct = names[i] != names[j];
    }
    C2String previous;
    for (int32_t step = 0; step < 64; ++step)
    {
        ServiceParamsRequire(groups.Contains(banter.GetCurrentGroup()));
        const A2Array<C2String>& group = groups.Get(banter.GetCurrentGroup());
        ServiceParamsRequire(banter.GetPosition() >= 0 && banter.GetPosition() < group.GetCount());
        const C2String current = banter.GetCurrentBanter();
        if (distinct && step > 0)
            ServiceParamsRequire(current != previous);
        previous = current;
        banter.NextBanter();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 4096)
        return 0;
    C2String text;
    for (size_t i = 1; i < size; ++i)
        text += static_cast<char16_t>(data[i]);
    switch (data[0] % 5)
    {
    case 0:
        ServiceParamsBanter(text);
        break;
    case 1: {
        CInteraction_Script script(text);
        int32_t separators = 0;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            separators += text.GetBuffer()[i] == u';' ? 1 : 0;
        ServiceParamsRequire(text.GetLength() == 0 || script.GetArguments().GetCount() == separators);
        break;
    }
    case 2: {
        CInteraction_Enchant enchant(text);
        (void)enchant.GetMaxEnchantCount();
        break;
    }
    case 3: {
        CInteraction_Alchemy alchemy(text);
        ServiceParamsRequire(alchemy.GetParameter() == text);
        break;
    }
    default: {
        CInteraction_Trainer trainer(text);
        ServiceParamsRequire(trainer.GetAuras().GetCount() + trainer.GetBuffs().GetCount() <= text.GetLength() + 1);
        break;
    }
    }
    return 0;
}
