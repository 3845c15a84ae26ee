#include "scripts/framework/ScriptFactory.h"

#include "scripts/framework/CScriptBase.h"

#include <algorithm>
#include <iterator>

namespace
{
struct SScriptFactoryRow
{
    int32_t typeId;
    CScriptBase* (*create)();
};

template <class SCRIPT> CScriptBase* ScriptFactoryMake()
{
    return new SCRIPT();
}

// One row per script class that exists, in ascending type id order; an id
// without a row names no class yet.
constexpr SScriptFactoryRow kScriptFactoryRows[] = {
    {0, nullptr},
};

ScriptFactoryTestHook g_scriptFactoryTestHook = nullptr;
} // namespace

CScriptBase* CreateScriptOfType(int32_t typeId)
{
    if (g_scriptFactoryTestHook != nullptr)
        if (CScriptBase* script = g_scriptFactoryTestHook(typeId))
            return script;
    const SScriptFactoryRow* end = std::end(kScriptFactoryRows);
    const SScriptFactoryRow* row = std::lower_bound(std::begin(kScriptFactoryRows), end, typeId,
                                                    [](const SScriptFactoryRow& r, int32_t v) { return r.typeId < v; });
    if (row == end || row->typeId != typeId || row->create == nullptr)
        return nullptr;
    return row->create();
}

void SetScriptFactoryTestHook(ScriptFactoryTestHook hook)
{
    g_scriptFactoryTestHook = hook;
}
