/*
 * Gives each new material an id from one counter common to the whole program, and lets the setters
 * ignore a refused value without telling the caller, while Serialize goes to the fields directly
 * and not through those setters.
 */
#include "physics/C2PhysicsMaterial.h"

#include "physics/PhysicsArchive.h"
#include "physics/PhysicsIdCounter.h"

namespace
{
CPhysicsIdCounter g_materialIds;
}

C2PhysicsMaterial::C2PhysicsMaterial() : m_nId(g_materialIds.Next())
{
    if (m_nId == 0)
        m_sName = u"Default";
}

void C2PhysicsMaterial::Serialize(C2Archive& archive)
{
    SerializeValues(archive, m_nId, m_sName, m_fRestitution, m_fStaticFriction, m_fDynamicFriction);
}

int32_t C2PhysicsMaterial::Renumber()
{
    m_nId = g_materialIds.Next();
    return m_nId;
}

bool C2PhysicsMaterial::SetId(int32_t id)
{
    // The counter is asked first, so a refused id leaves the material as it was.
    if (!g_materialIds.Raise(id))
        return false;
    m_nId = id;
    return true;
}

void C2PhysicsMaterial::SetIdCounter(int32_t value)
{
    g_materialIds.Set(value);
}

int32_t C2PhysicsMaterial::GetIdCounter()
{
    return g_materialIds.Get();
}

void C2PhysicsMaterial::SetName(const C2String& name)
{
    if (m_nId != 0)
        m_sName = name;
}

void C2PhysicsMaterial::SetRestitution(float value)
{
    // NaN fails both comparisons, so it is ignored too.
    if (value >= 0.0f && value <= 1.0f)
        m_fRestitution = value;
}

void C2PhysicsMaterial::SetStaticFriction(float value)
{
    if (value >= 0.0f)
        m_fStaticFriction = value;
}

void C2PhysicsMaterial::SetDynamicFriction(float value)
{
    if (value >= 0.0f)
        m_fDynamicFriction = value;
}
