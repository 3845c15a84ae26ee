// One file's bytes read as the trap type file: every record's activation
// areas for every skill and facing, and both tooltips. The registry keeps one
// record per id, under its own id, with no more skills than its section had
// keys.
#include "foundation/C2ConstArray.h"
#include "foundation/C2QZPK.h"
#include "foundation/C2String.h"
#include "items/CTrapPropertiesMap.h"
#include "platform/FileSystem.h"

#include "FuzzTempFolder.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
#define TrapTypesRequire(condition) TrapTypesRequireAt((condition), __LINE__)

void TrapTypesRequireAt(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "trap_types: the rule at line %d is broken\n", line);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = (C2ConstArray::RegisterGameConstants(), true);
    (void)registered;
    const std::string path = FuzzTempFolder() + "/traps.cfg";
    FuzzPutFile(path, data, size);
    CTrapPropertiesMap traps(C2String(platform::Utf8ToUtf16(path).c_str()));
    traps.Load();
    TrapTypesRequire(traps.GetTrapNames().GetCount() == traps.GetCount());
    // Every skill takes at least three keys of its section ("Name" and the count among them): size bounds them.
    for (const auto& [id, trap] : traps.GetTraps())
    {
        TrapTypesRequire(trap != nullptr && trap->id == id);
        TrapTypesRequire(static_cast<size_t>(trap->Skills.GetCount()) <= size);
        for (int32_t skill = -1; skill <= trap->Skills.GetCount(); ++skill)
        {
            for (int32_t direction : {0, 1, 2, 4, 8, 9, -1})
            {
                for (bool deactivation : {false, true})
                {
                    D3DXVECTOR2 offset(0.0f, 0.0f);
                    float width = 0.0f;
                    float depth = 0.0f;
                    const bool found =
                        trap->GetActivationArea(skill, direction, offset, width, depth, deactivation);
                    TrapTypesRequire(found == (skill >= 0 && skill < trap->Skills.GetCount()));
                }
            }
        }
        C2String tooltip;
        trap->BuildTooltip(tooltip, false);
        trap->BuildTooltip(tooltip, true);
    }
    C2QZPK::CloseThreadPacks();
    return 0;
}
