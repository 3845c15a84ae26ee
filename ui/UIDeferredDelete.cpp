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
    // The list keeps its room for the next batch: freeing a large block
    // right after a window's worth of small ones makes the allocator merge
    // them all, and the elements made next then come from the merged space.
    batch.clear();
    if (Pending().empty())
        Pending().swap(batch);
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
