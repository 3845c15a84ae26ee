/*
 * Keeps one list of maker functions per window set and one maker per element kind, and creates
 * objects by calling them. Filling comes before asking: an unfilled set makes no windows and an
 * unfilled kind gives null.
 */
#include "ui/WindowMakers.h"

#include <array>
#include <map>
#include <utility>

namespace
{
// Must match the number of EWindowSet values, which index the array unchecked.
constexpr size_t kSetCount = 4;

std::array<std::vector<SWindowMaker>, kSetCount>& Tables()
{
    // Built on first use, so filling it during static initialisation works in any order.
    static std::array<std::vector<SWindowMaker>, kSetCount> tables;
    return tables;
}

std::vector<SWindowMaker>& Table(EWindowSet set)
{
    return Tables()[static_cast<size_t>(set)];
}

std::map<uint32_t, ElementMaker>& ElementMakers()
{
    static std::map<uint32_t, ElementMaker> makers;
    return makers;
}
} // namespace

void SetWindowMakers(EWindowSet set, std::vector<SWindowMaker> makers)
{
    Table(set) = std::move(makers);
}

A2Array<C2Window*> CreateWindowSet(C2UI* ui, EWindowSet set)
{
    A2Array<C2Window*> windows;
    for (const SWindowMaker& maker : Table(set))
        windows.Add(maker.make(ui, maker.windowId));
    return windows;
}

C2Window* CreateWindowById(C2UI* ui, EWindowSet set, uint32_t windowId)
{
    for (const SWindowMaker& maker : Table(set))
        if (maker.windowId == windowId)
            return maker.make(ui, windowId);
    return nullptr;
}

void SetElementMaker(uint32_t kind, ElementMaker make)
{
    ElementMakers()[kind] = make;
}

C2UIElement* CreateElementByKind(uint32_t kind)
{
    const auto found = ElementMakers().find(kind);
    return found != ElementMakers().end() ? found->second() : nullptr;
}
