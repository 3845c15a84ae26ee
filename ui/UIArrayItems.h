#pragma once
// Small pieces the icon and image arrays share: how they read keys and texts
// that window code passes in, how they answer values, and how an item leaves.
// Internal to ui/.
#include <cstdint>
#include <utility>

#include "app/main/CMainCore.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/GetText.h"
#include "foundation/HashName.h"
#include "ui/C2UIElement.h"
#include "ui/UIDeferredDelete.h"

namespace uiarray
{
// The texture name every array shows while it has no look of its own.
constexpr const char16_t* kWhiteTexture = u"White texture";

inline int32_t WhiteId()
{
    return static_cast<int32_t>(HashName(kWhiteTexture));
}

inline const char16_t* Or(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

// A text id of 0 names no text; an unknown id reads as empty too.
inline const char16_t* Text(uint32_t textId)
{
    if (textId == 0)
        return u"";
    return Or(GetTextById(textId));
}

inline int32_t IdOf(const C2String& path)
{
    return static_cast<int32_t>(HashName(Or(path.GetBuffer())));
}

// Looks get their texture id when first shown: -1 means not loaded yet.
inline void EnsureLoaded(int32_t& id, const C2String& path)
{
    if (id != -1)
        return;
    id = IdOf(path);
    CMainCore::LoadGUITexture(static_cast<uint32_t>(id), path);
}

inline void Put(float* floatOut, uint64_t* valueOut, int32_t value)
{
    if (floatOut != nullptr)
        *floatOut = static_cast<float>(value);
    if (valueOut != nullptr)
        *valueOut = static_cast<uint64_t>(static_cast<int64_t>(value));
}

// The key as window code passes it: -1 arrives as 0xFFFFFFFF.
inline int32_t Key(uint64_t intValue)
{
    return static_cast<int32_t>(static_cast<uint32_t>(intValue));
}

// Separated items may carry an element id equal to a registered element's:
// they leave the window before they go, so that their removal touches no
// control key.
inline void DeleteItem(C2UIElement* parent, C2UIElement* item)
{
    if (item == nullptr)
        return;
    parent->RemoveChild(item);
    item->AttachToWindow(nullptr, 0);
    uidefer::Delete(item);
}

// The key under which the shown item is kept; false when none is shown.
template <class Item> bool KeyOf(const A2Map<uint32_t, Item*>& items, const Item* shown, int32_t& key)
{
    if (shown == nullptr)
        return false;
    for (const auto& [slot, item] : items)
    {
        if (item == shown)
        {
            key = static_cast<int32_t>(slot);
            return true;
        }
    }
    return false;
}

// Nothing may keep pointing at a replaced item or its companion once it is gone.
template <class Item, class Current, class Companion>
void DeleteSlot(C2UIElement* parent, A2Map<uint32_t, Item*>& items, uint32_t slot, Current& current,
                Companion& companion)
{
    Item* old = items.FindValue(slot);
    if (old == nullptr)
        return;
    if (current == old)
        current = nullptr;
    if (companion == old->GetCompanionElement())
        companion = nullptr;
    items.Erase(slot);
    DeleteItem(parent, old);
}

// The items leave the map before any is deleted: a removal reached from a
// deleted item finds nothing left to delete twice.
template <class Item> void DeleteAll(C2UIElement* parent, A2Map<uint32_t, Item*>& items)
{
    A2Map<uint32_t, Item*> taken;
    std::swap(taken, items);
    for (const auto& [slot, item] : taken)
        DeleteItem(parent, item);
}
} // namespace uiarray
