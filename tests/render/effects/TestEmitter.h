#pragma once
// An emitter the effect tests place in particle systems by hand: it never
// finishes until told to, so systems live through their updates, and it
// counts what the system tells it.
#include "render/effects/CEmitterBase.h"
#include "render/effects/CParticleSystem.h"

class CTestEmitter : public CEmitterBase
{
public:
    explicit CTestEmitter(CParticleSystem* system) : CEmitterBase(system) {}

    bool IsFinished() const override { return m_bFinished; }
    bool HasParticles() const override { return false; }
    void OnInstanceAdded(SPSInstance&) override { ++m_nAdded; }
    void OnInstanceRemoved(SPSInstance&) override { ++m_nRemoved; }

    bool m_bFinished = false;
    int32_t m_nAdded = 0;
    int32_t m_nRemoved = 0;
};

// Puts a never-finishing emitter into the system; returns it.
inline CTestEmitter* GiveEmitter(CParticleSystem* system)
{
    auto* emitter = new CTestEmitter(system);
    system->AddEmitter(emitter);
    return emitter;
}
