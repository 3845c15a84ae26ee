#pragma once
// The live casts of the whole run. Casts join it once they are built; until
// then the pool is created empty and stays so.
#include <cstdint>

class C2Magic;

class CMagicPool
{
public:
    CMagicPool() = default;
    CMagicPool(const CMagicPool&) = delete;
    CMagicPool& operator=(const CMagicPool&) = delete;
    virtual ~CMagicPool() = default;

    // The live cast of an id, null when it has ended.
    C2Magic* Find(uint32_t id);
    // Interrupts the live casts aimed at a unit.
    void InterruptMagicsOnTarget(uint32_t targetId);
    // Stops the live casts of a caster, and those aimed at a unit; the pool
    // holds no cast yet, so there is nothing to stop.
    void StopMagicsOfCaster(uint32_t /*casterId*/) {}
    void StopMagicsOnTarget(uint32_t /*targetId*/) {}
    // Interrupts the caster's live casts that may be interrupted; none yet.
    void InterruptMagicsOfCaster(uint32_t /*casterId*/) {}

    // Updates the live casts by the step in milliseconds; the pool holds none yet.
    void Update(float /*step*/) {}
    // Ends every live cast between levels; the pool holds none yet.
    void Clear() {}
};
