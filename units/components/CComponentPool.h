#pragma once
// One pool per component kind (0 soldier/hero, 1 modifier, 2 caster, 3 effect,
// 4 action, 5 loot): the components of the kind handed out from a stack of free
// indices and taken back, growing by a fixed step when it runs dry. The six
// pools are reached by kind.
//
// Storage is a list of blocks, each an array of the kind's components
// constructed in place; a growth adds a block and never moves a component, so
// a component pointer stays valid for the life of the pool.
#include "units/components/CComponent.h"

#include <cstdint>
#include <cstddef>
#include <vector>

class CComponentPool
{
public:
    // How the pool makes and frees the blocks of its kind; a kind whose class
    // is not built yet has none, and its pool holds no component.
    struct SKindStorage
    {
        void* (*makeBlock)(int32_t count);
        void (*freeBlock)(void* block);
        CComponent* (*elementAt)(void* block, int32_t index);
        // Destroys the element and constructs it anew in its place.
        void (*renew)(void* block, int32_t index);
        int32_t elementSize;
    };

    // Grows to the capacity at once when the kind has storage.
    CComponentPool(int32_t kind, int32_t capacity, int32_t growthStep);
    CComponentPool(const CComponentPool&) = delete;
    CComponentPool& operator=(const CComponentPool&) = delete;
    ~CComponentPool();

    // A free component, told OnTakenFromPool; its owner is still null. Null
    // only for a kind without storage.
    CComponent* Take();
    // Takes back a component of this pool that is already detached.
    void Put(CComponent* component);
    // Adds the elements up to the new capacity and puts their indices on the
    // free stack in rising order, so the highest is handed out first.
    void Grow(int32_t newCapacity);
    // Adds one block for the elements from the capacity up to the new capacity.
    void Allocate(int32_t newCapacity);
    int32_t GetElementSize() const;
    // Frees every block and empties the free stack.
    void Release();
    // Back to the state the pool was made in with this capacity: every element
    // that was handed out since is made anew, the free stack is in its first
    // order, and any growth beyond the capacity is given back. Only the
    // handed-out elements are touched, so it costs far less than a new pool.
    // The elements must be detached (their owners gone).
    void Reset(int32_t initialCapacity);
    // Updates every attached component by index; the first negative status
    // stops it and is returned, with the component through failed.
    int32_t UpdateAll(float dt, CComponent** failed);

    // Marks an element idle (passed over by UpdateAll) or busy; an element
    // handed out is busy until its component says otherwise.
    void SetIdle(int32_t index, bool on)
    {
        if (index >= 0 && index < capacity)
            idle[static_cast<size_t>(index)] = on ? 1 : 0;
    }
    bool IsIdle(int32_t index) const { return idle[static_cast<size_t>(index)] != 0; }

    int32_t GetType() const { return type; }
    int32_t GetCapacity() const { return capacity; }
    int32_t GetGrowthStep() const { return growth; }
    int32_t GetFreeCount() const { return static_cast<int32_t>(freeIndices.size()); }
    bool HasStorage() const { return storage != nullptr; }
    // The element at an index below the capacity.
    CComponent* GetAt(int32_t index) const { return pointers[static_cast<size_t>(index)]; }
    // The index of an element of this pool, -1 for any other pointer.
    int32_t IndexOf(const CComponent* component) const;

private:
    // The first index from `from` on handed out and not idle; the capacity when there is none.
    int32_t NextHandedOut(int32_t from) const;

    struct SBlock
    {
        void* data;
        int32_t first; // index of its first element
        int32_t count;
    };

    int32_t type;
    const SKindStorage* storage = nullptr;
    std::vector<SBlock> blocks;
    std::vector<CComponent*> pointers; // element i of the pool
    std::vector<int32_t> freeIndices;  // a stack; the top is handed out next
    // The stack's entries below this were never popped since it was last laid
    // in order and still read 0, 1, 2, ...: Reset rewrites only the rest (a
    // fuzz target resets the pools of a few units at every input).
    size_t freeInOrder = 0;
    // One byte per element, set while it is handed out: only those can have an
    // owner, and the frame's walk reads this flat list instead of touching each
    // of the thousands of idle elements. Take sets it, Put clears it once the
    // element has no owner, Grow adds cleared entries, Release empties it.
    std::vector<uint8_t> handedOut;
    // One byte per element, set while its component is idle (SetIdle); the
    // walk passes over an element handed out and idle as over a free one.
    std::vector<uint8_t> idle;
    // The elements handed out since the pool was made or reset, each listed
    // once (flagged in everTaken), for Reset to make anew.
    std::vector<int32_t> taken;
    std::vector<uint8_t> everTaken;
    int32_t capacity = 0;
    int32_t growth;
};

inline constexpr int32_t kComponentPoolCapacity = 5000;
inline constexpr int32_t kComponentPoolGrowthStep = 1000;

// Creates the pools in kind order; pools that exist already are kept.
void CreateComponentPools();
// Frees the pools and clears their slots.
void DestroyComponentPools();
// Every existing pool back to its state when CreateComponentPools made it
// (CComponentPool::Reset): for a process that lays a new world many times
// over, such as a fuzz target, when its components are all detached.
void ResetComponentPools();
// Swaps the live pools with the given ones (null slots: none), for tests that
// hold several worlds in one process and let them take turns.
void ExchangeComponentPools(CComponentPool* (&pools)[kComponentKindCount]);
// The pool of a kind, null before creation, after destruction or for a kind outside 0 to 5.
CComponentPool* GetComponentPool(int32_t kind);
// Updates every attached component of every pool, kind by kind; 0 when all succeeded.
int32_t UpdateAllComponents(float dt, CComponent** failed = nullptr);
