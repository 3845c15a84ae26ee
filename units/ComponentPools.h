#pragma once
// The six pools that components are recycled through, one per component kind
// (0 soldier/hero, 1 modifier, 2 caster, 3 effect, 4 action, 5 loot). Each
// starts with room for 5000 components and grows by 1000 at a time.
#include <cstdint>

class CComponentPool
{
public:
    CComponentPool(int32_t capacity, int32_t growthStep) : m_nCapacity(capacity), m_nGrowthStep(growthStep) {}

    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetGrowthStep() const { return m_nGrowthStep; }

private:
    int32_t m_nCapacity;
    int32_t m_nGrowthStep;
};

inline constexpr int32_t kComponentKindCount = 6;
inline constexpr int32_t kComponentPoolCapacity = 5000;
inline constexpr int32_t kComponentPoolGrowthStep = 1000;

// Creates the pools in kind order; pools that exist already are kept.
void CreateComponentPools();
// Frees the pools and clears their slots.
void DestroyComponentPools();
// The pool of a kind, null before creation, after destruction or for a kind outside 0 to 5.
CComponentPool* GetComponentPool(int32_t kind);
