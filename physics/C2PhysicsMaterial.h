#pragma once
// A surface material of a physics object: three contact coefficients under an
// id that the object's shapes name.
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;

class C2PhysicsMaterial
{
public:
    // The next id of the counter; only the material that draws id 0 is named "Default".
    C2PhysicsMaterial();
    C2PhysicsMaterial(const C2PhysicsMaterial& other) = default;
    C2PhysicsMaterial& operator=(const C2PhysicsMaterial& other) = default;
    ~C2PhysicsMaterial() = default;

    // Id, name, restitution, static and dynamic friction; loading reads over
    // the material (the stored id is kept, the counter is not moved).
    void Serialize(C2Archive& archive);

    int32_t GetId() const { return m_nId; }
    // Takes the counter's next id and returns it.
    int32_t Renumber();
    // When the id is not below the counter, the counter becomes id + 1; false
    // (and no change) for an id that would leave the counter no fresh id.
    bool SetId(int32_t id);
    static void SetIdCounter(int32_t value);
    static int32_t GetIdCounter();

    // The material with id 0 keeps its name.
    void SetName(const C2String& name);
    const C2String& GetName() const { return m_sName; }
    // Taken only within [0, 1].
    void SetRestitution(float value);
    // Taken only when not negative.
    void SetStaticFriction(float value);
    void SetDynamicFriction(float value);
    float GetRestitution() const { return m_fRestitution; }
    float GetStaticFriction() const { return m_fStaticFriction; }
    float GetDynamicFriction() const { return m_fDynamicFriction; }

    // Materials compare by id.
    bool operator==(const C2PhysicsMaterial& other) const { return m_nId == other.m_nId; }
    bool operator!=(const C2PhysicsMaterial& other) const { return m_nId != other.m_nId; }

private:
    int32_t m_nId;
    C2String m_sName;
    float m_fRestitution = 0.05f;
    float m_fStaticFriction = 2.0f;
    float m_fDynamicFriction = 1.0f;
};
