#include "gamelogic/C2Selector.h"

namespace
{
C2Selector* g_pSelector = nullptr;
}

C2Selector* C2Selector::GetInstance()
{
    if (g_pSelector == nullptr)
        g_pSelector = new C2Selector();
    return g_pSelector;
}

void C2Selector::DestroyInstance()
{
    delete g_pSelector;
    g_pSelector = nullptr;
}

bool C2Selector::HasInstance()
{
    return g_pSelector != nullptr;
}
