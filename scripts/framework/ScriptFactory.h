#pragma once
// The script factory: one row per script class, keyed by type id. Only the
// scripting module calls it.
#include <cstdint>

class CScriptBase;

// A new script of the type; null when no class exists for the id.
CScriptBase* CreateScriptOfType(int32_t typeId);

// Test seam, used only by the tests: a function asked before the rows, so
// that test script classes can stand for any type id. Null removes it.
using ScriptFactoryTestHook = CScriptBase* (*)(int32_t typeId);
void SetScriptFactoryTestHook(ScriptFactoryTestHook hook);
