#include "ui/UIDeferredDelete.h"

#include <vector>

namespace uidefer
{
namespace
{
int s_depth = 0;
std::vector<std::pair<void*, void (*)(void*)>>& Pending()
{
    static std::vector<std::pair<void*, void (*)(void*)>> pending;
    return pending;
}
} // namespace

Scope::Scope()
{
    ++s_depth;
}

Scope::~Scope()
{
    if (--s_depth != 0)
        return;
    // A destructor may release more; those run at once, as no dispatch is left.
    std::vector<std::pair<void*, void (*)(void*)>> batch;
    batch.swap(Pending());
    for (auto& [object, destroy] : batch)
        destroy(object);
}

bool InDispatch()
{
    return s_depth > 0;
}

void Defer(void* object, void (*destroy)(void*))
{
    Pending().emplace_back(object, destroy);
}
} // namespace uidefer
