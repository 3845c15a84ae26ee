/*
 * Stores the components of each kind in blocks and lends them out through a stack of free indices.
 * Growing adds a block and moves no element, so pointers to components hold until Release. Flags
 * beside the elements record which are handed out and which are idle, and the frame walk reads
 * these to find the ones to update. A table holds one pool per kind; CreateComponentPools must
 * fill it before owners can obtain components.
 */
#include "units/components/CComponentPool.h"

#include "units/components/CComponent_Action.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Loot.h"
#include "units/components/CComponent_Modifier.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>
#include <numeric>
#include <utility>

namespace
{
CComponentPool* g_pools[kComponentKindCount] = {};

// One static table of functions per component class lets the pool itself stay free of templates.
// The whole block is constructed when it is made, so taking a component constructs nothing.
template <class T> const CComponentPool::SKindStorage* StorageOf()
{
    static const CComponentPool::SKindStorage storage{
        [](int32_t count) -> void* { return new T[static_cast<size_t>(count)]; },
        [](void* block) { delete[] static_cast<T*>(block); },
        [](void* block, int32_t index) -> CComponent* { return static_cast<T*>(block) + index; },
        [](void* block, int32_t index) {
            T* element = static_cast<T*>(block) + index;
            // Rebuilding in place keeps the element's address, so the pool's pointer table stays
            // valid.
            element->~T();
            new (element) T();
        },
        static_cast<int32_t>(sizeof(T)),
    };
    return &storage;
}

// The kinds whose component class is built; the others join with their classes.
const CComponentPool::SKindStorage* StorageOfKind(int32_t kind)
{
    switch (kind)
    {
    case COMPONENT_MODIFIER:
        return StorageOf<CComponent_Modifier>();
    case COMPONENT_CASTER:
        return StorageOf<CComponent_Caster>();
    case COMPONENT_EFFECT:
        return StorageOf<CComponent_Effect>();
    case COMPONENT_ACTION:
        return StorageOf<CComponent_Action>();
    case COMPONENT_LOOT:
        return StorageOf<CComponent_Loot>();
    default:
        return nullptr;
    }
}
} // namespace

CComponentPool::CComponentPool(int32_t kind, int32_t initialCapacity, int32_t growthStep)
    : type(kind), storage(StorageOfKind(kind)), growth(growthStep)
{
    if (storage != nullptr)
        Grow(initialCapacity);
}

CComponentPool::~CComponentPool()
{
    Release();
}

CComponent* CComponentPool::Take()
{
    if (storage == nullptr)
        return nullptr;
    // A growth step of zero or less counts as 1; otherwise this loop would not end.
    while (freeIndices.empty())
        Grow(capacity + (growth > 0 ? growth : 1));
    const int32_t index = freeIndices.back();
    CComponent* component = pointers[static_cast<size_t>(index)];
    // The place is set and the idle mark cleared before the hook runs, so the component may
    // already call SetIdle there and its mark is kept.
    component->SetPoolPlace(this, index);
    idle[static_cast<size_t>(index)] = 0;
    component->OnTakenFromPool();
    freeIndices.pop_back();
    // Entries below freeInOrder have not been touched since the stack was laid. With 4 free, two
    // takes bring it to 2; later puts may fill entries 2 and 3 in another order, and Reset needs
    // to lay only those again.
    freeInOrder = std::min(freeInOrder, freeIndices.size());
    handedOut[static_cast<size_t>(index)] = 1;
    if (everTaken[static_cast<size_t>(index)] == 0)
    {
        everTaken[static_cast<size_t>(index)] = 1;
        taken.push_back(index);
    }
    return component;
}

// A null or foreign component is ignored. Each take allows one put: the index is pushed without a
// check that it is free already.
void CComponentPool::Put(CComponent* component)
{
    const int32_t index = IndexOf(component);
    if (index < 0)
        return;
    component->OnReturnedToPool();
    idle[static_cast<size_t>(index)] = 0;
    freeIndices.push_back(index);
    // A component that still has an owner keeps its flag and so stays in the frame walk.
    if (component->GetOwner() == nullptr)
        handedOut[static_cast<size_t>(index)] = 0;
}

void CComponentPool::Grow(int32_t newCapacity)
{
    if (storage == nullptr || newCapacity <= capacity)
        return;
    const int32_t oldCapacity = capacity;
    // Allocate derives the new block's first index and size from the old capacity, so capacity may
    // change only at the end.
    Allocate(newCapacity);
    const size_t firstNew = freeIndices.size();
    freeIndices.resize(firstNew + static_cast<size_t>(newCapacity - oldCapacity));
    // Growing from 4 to 6 pushes the indices 4 and 5.
    std::iota(freeIndices.begin() + static_cast<std::ptrdiff_t>(firstNew), freeIndices.end(), oldCapacity);
    if (oldCapacity == 0)
        freeInOrder = freeIndices.size();
    handedOut.resize(static_cast<size_t>(newCapacity), 0);
    idle.resize(static_cast<size_t>(newCapacity), 0);
    everTaken.resize(static_cast<size_t>(newCapacity), 0);
    capacity = newCapacity;
}

void CComponentPool::Allocate(int32_t newCapacity)
{
    if (storage == nullptr || newCapacity <= capacity)
        return;
    const int32_t count = newCapacity - capacity;
    SBlock block{storage->makeBlock(count), capacity, count};
    blocks.push_back(block);
    pointers.reserve(static_cast<size_t>(newCapacity));
    for (int32_t i = 0; i < count; ++i)
        pointers.push_back(storage->elementAt(block.data, i));
}

int32_t CComponentPool::GetElementSize() const
{
    return storage != nullptr ? storage->elementSize : 0;
}

// Destroys every element, so no owner may still hold one. Without storage there are no blocks, and
// the loop does not touch the null pointer.
void CComponentPool::Release()
{
    for (const SBlock& block : blocks)
        storage->freeBlock(block.data);
    blocks.clear();
    pointers.clear();
    freeIndices.clear();
    freeInOrder = 0;
    handedOut.clear();
    idle.clear();
    taken.clear();
    everTaken.clear();
    capacity = 0;
}

void CComponentPool::Reset(int32_t initialCapacity)
{
    if (storage == nullptr)
        return;
    // A pool that has grown is rebuilt at its first size. At the same capacity only the elements
    // ever taken are renewed, which spares the untouched ones.
    if (capacity != initialCapacity)
    {
        Release();
        Grow(initialCapacity);
        return;
    }
    for (const int32_t index : taken)
    {
        const SBlock* block = nullptr;
        for (const SBlock& candidate : blocks)
            if (index >= candidate.first && index < candidate.first + candidate.count)
                block = &candidate;
        storage->renew(block->data, index - block->first);
        everTaken[static_cast<size_t>(index)] = 0;
        handedOut[static_cast<size_t>(index)] = 0;
        idle[static_cast<size_t>(index)] = 0;
    }
    taken.clear();
    // Every element is free again: the stack is laid in its first order,
    // from the first entry a take may have moved on.
    freeIndices.resize(static_cast<size_t>(capacity));
    std::iota(freeIndices.begin() + static_cast<std::ptrdiff_t>(freeInOrder), freeIndices.end(),
              static_cast<int32_t>(freeInOrder));
    freeInOrder = freeIndices.size();
}

int32_t CComponentPool::IndexOf(const CComponent* component) const
{
    if (component == nullptr || storage == nullptr)
        return -1;
    // The built-in comparison gives no reliable order for pointers into different blocks;
    // std::less does.
    const std::less<const void*> less;
    for (const SBlock& block : blocks)
    {
        const CComponent* first = storage->elementAt(block.data, 0);
        const CComponent* last = storage->elementAt(block.data, block.count - 1);
        if (less(component, first) || less(last, component))
            continue;
        // With elements of 64 bytes, an offset of 192 is element 3; in a block whose first index
        // is 100 that gives 103.
        const auto offset = reinterpret_cast<const char*>(component) - reinterpret_cast<const char*>(first);
        return block.first + static_cast<int32_t>(offset / storage->elementSize);
    }
    return -1;
}

// Returns the first index at or after from that is handed out and not idle, or the capacity when
// there is none.
int32_t CComponentPool::NextHandedOut(int32_t from) const
{
    // Nearly every element of a pool is idle (thousands against a few hundred
    // units): their flags are passed eight at a time, from an aligned place on.
    // An idle element is passed over as a free one (both flags are 0 or 1).
    auto wanted = [this](int32_t at) { return (handedOut[static_cast<size_t>(at)] & ~idle[static_cast<size_t>(at)]) != 0; };
    int32_t index = from;
    for (; index < capacity && index % 8 != 0; ++index)
        if (wanted(index))
            return index;
    // From 5, the loop above tests 5, 6 and 7 and this one goes on at 8. The bound keeps both
    // eight-byte reads inside the flag arrays.
    for (; index + 8 <= capacity; index += 8)
    {
        uint64_t eight;
        uint64_t idleEight;
        std::memcpy(&eight, handedOut.data() + index, sizeof(eight));
        std::memcpy(&idleEight, idle.data() + index, sizeof(idleEight));
        if ((eight & ~idleEight) != 0)
            break;
    }
    // Finds the exact element within the group that stopped the loop, and also covers a tail
    // shorter than eight.
    while (index < capacity && !wanted(index))
        ++index;
    return index;
}

int32_t CComponentPool::UpdateAll(float dt, CComponent** failed)
{
    // The capacity is read again at every step: a component taken during the
    // walk (which may grow the pool) is updated in the same pass.
    for (int32_t index = NextHandedOut(0); index < capacity; index = NextHandedOut(index + 1))
    {
        CComponent* component = pointers[static_cast<size_t>(index)];
        // A detached component that was not put back is still flagged as handed out, but without
        // an owner it is not updated.
        if (component->GetOwner() == nullptr)
            continue;
        const int32_t status = component->Update(dt);
        // The first failure ends the walk, and the elements after it miss this update.
        if (status < 0)
        {
            if (failed != nullptr)
                *failed = component;
            return status;
        }
    }
    return 0;
}

void CreateComponentPools()
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (g_pools[kind] == nullptr)
            g_pools[kind] = new CComponentPool(kind, kComponentPoolCapacity, kComponentPoolGrowthStep);
}

// This frees the components themselves, so owners must have given theirs back before.
void DestroyComponentPools()
{
    for (CComponentPool*& pool : g_pools)
    {
        delete pool;
        pool = nullptr;
    }
}

void ResetComponentPools()
{
    for (CComponentPool* pool : g_pools)
        if (pool != nullptr)
            pool->Reset(kComponentPoolCapacity);
}

// Ownership moves with the pointers: the caller now holds the former pools. DestroyComponent looks
// its pool up in the table, and Put ignores foreign components, so a component must be destroyed
// while its own pool is installed.
void ExchangeComponentPools(CComponentPool* (&pools)[kComponentKindCount])
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        std::swap(g_pools[kind], pools[kind]);
}

CComponentPool* GetComponentPool(int32_t kind)
{
    if (kind < 0 || kind >= kComponentKindCount)
        return nullptr;
    return g_pools[kind];
}

// Updates kind by kind in slot order, not owner by owner; a failure also skips the kinds that
// follow.
int32_t UpdateAllComponents(float dt, CComponent** failed)
{
    for (CComponentPool* pool : g_pools)
    {
        if (pool == nullptr)
            continue;
        const int32_t status = pool->UpdateAll(dt, failed);
        if (status < 0)
            return status;
    }
    return 0;
}
