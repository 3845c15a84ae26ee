#pragma once
// Handlers often remove their own element or rebind their own functor while
// they run. Whatever is released while a dispatch is under way is kept until
// the outermost dispatch returns, so that no running call loses its object.
// Game thread only, like the whole toolkit.
#include "ui/UIElementRef.h"

#include <utility>

namespace uidefer
{
// Marks a dispatch; the last scope to close deletes what was released meanwhile.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

bool InDispatch();
void Defer(void* object, void (*destroy)(void*));

// Deletes at once outside a dispatch, else when the outermost dispatch returns.
template <class T> void Delete(T* object)
{
    if (object == nullptr)
        return;
    if (!InDispatch())
    {
        delete object;
        return;
    }
    Defer(object, [](void* p) { delete static_cast<T*>(p); });
}

template <class T> void Delete(const CUIElementRef<T>& reference)
{
    Delete(reference.Get());
}
} // namespace uidefer
