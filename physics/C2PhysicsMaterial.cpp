#include "physics/C2PhysicsMaterial.h"

#include "foundation/C2Archive.h"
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
    if (archive.IsStoring())
    {
        archive.WriteInt32(m_nId);
        archive.WriteString(m_sName);
        archive.WriteFloat(m_fRestitution);
        archive.WriteFloat(m_fStaticFriction);
        archive.WriteFloat(m_fDynamicFriction);
        return;
    }
    archive.ReadInt32(m_nId);
    archive.SerializeString(m_sName);
    archive.ReadFloat(m_fRestitution);
    archive.ReadFloat(m_fStaticFriction);
    archive.ReadFloat(m_fDynamicFriction);
}

int32_t C2PhysicsMaterial::Renumber()
{
    m_nId = g_materialIds.Next();
    return m_nId;
}

bool C2PhysicsMaterial::SetId(int32_t id)
{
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
