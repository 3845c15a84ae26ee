#pragma once
// One pool per component kind (0 soldier/hero, 1 modifier, 2 caster, 3 effect,
// 4 action, 5 loot): the components of the kind side by side in one array,
// handed out from a stack of free indices and taken back, growing by a fixed
// step when it runs dry. The six pools are reached by kind.
#include "units/components/CComponent.h"

#include <cstdint>

class CComponentPool
{
public:
    // The storage and its growth join with the rest of the pools; until then
    // a pool holds no component (capacity 0) and hands none out.
    CComponentPool(int32_t kind, int32_t capacity, int32_t growthStep);
    CComponentPool(const CComponentPool&) = delete;
    CComponentPool& operator=(const CComponentPool&) = delete;
    ~CComponentPool();

    // A free component, told OnTakenFromPool; its owner is still null.
    CComponent* Take();
    // Takes back a component that is already detached.
    void Put(CComponent* component);
    void Grow(int32_t newCapacity);
    void Allocate(int32_t newCapacity);
    int32_t GetElementSize() const;
    void Release();
    // Updates every attached component; the first negative status stops it.
    int32_t UpdateAll(float dt, CComponent** failed);

    int32_t GetType() const { return type; }
    int32_t GetCapacity() const { return capacity; }
    int32_t GetGrowthStep() const { return growth; }
    int32_t GetFreeCount() const { return freeCount; }
    // The element at an index below the capacity.
    CComponent* GetAt(int32_t index) const { return pointers[index]; }

private:
    int32_t type;
    CComponent* objects = nullptr; // the array of the kind, one block
    CComponent** pointers = nullptr;
    int32_t* freeIndices = nullptr;
    int32_t freeCount = 0;
    int32_t capacity = 0;
    int32_t growth;
};

inline constexpr int32_t kComponentPoolCapacity = 5000;
inline constexpr int32_t kComponentPoolGrowthStep = 1000;

// Creates the pools in kind order; pools that exist already are kept.
void CreateComponentPools();
// Frees the pools and clears their slots.
void DestroyComponentPools();
// The pool of a kind, null before creation, after destruction or for a kind outside 0 to 5.
CComponentPool* GetComponentPool(int32_t kind);
// Updates every attached component of every pool, kind by kind; 0 when all succeeded.
int32_t UpdateAllComponents(float dt, CComponent** failed = nullptr);
