#pragma once
// The base of everything that stands on a battle map: a typed identity with a
// transform (position, facing direction, shape centre and half extents).
#include "foundation/CIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
class CSoldier;

class CGameObject : public CIDHolder
{
public:
    explicit CGameObject(EID_HOLDER_TYPE holderType);
    CGameObject(const CGameObject& other);
    CGameObject& operator=(const CGameObject&) = delete;
    ~CGameObject() override;

    void Serialize(C2Archive& archive) override;
    const D3DXVECTOR3& GetPosition() override { return m_Position; }
    const D3DXVECTOR3& GetDirection() override { return m_Direction; }
    // Position (0, 0, 0), direction (0, 1, 0), shape centre unset, size (1, 1, 1).
    void Init() override;

    virtual void ResetTransform();
    // Whether the object takes part in unit collisions.
    virtual bool IsBlocking() { return true; }
    virtual float GetRadiusTowards(const CGameObject* other);
    virtual bool IsMovingUnit() { return false; }
    // The object as a soldier (heroes and companions too), else null: what a
    // dynamic_cast to CSoldier answers, without its type walk in per-frame loops.
    virtual CSoldier* AsSoldier() { return nullptr; }
    // Told before SetPosition and SetDirection store the new value.
    virtual void OnBeforeSetPosition(const D3DXVECTOR3& /*newPosition*/) {}
    virtual void OnBeforeSetDirection(const D3DXVECTOR3& /*newDirection*/) {}

    void SetPosition(const D3DXVECTOR3& position);
    void SetDirection(const D3DXVECTOR3& direction);
    // x and y of the direction, normalised.
    void GetDirection2D(D3DXVECTOR2& out);

    const D3DXVECTOR3& GetShapeCentre() const { return m_ShapeCentre; }
    void SetShapeCentre(const D3DXVECTOR3& centre) { m_ShapeCentre = centre; }
    const D3DXVECTOR3& GetSize() const { return m_Size; }
    void SetSize(const D3DXVECTOR3& size) { m_Size = size; }
    float GetSizeXSquared() const { return m_SizeXSquared; }
    void SetSizeXSquared(float value) { m_SizeXSquared = value; }

protected:
    D3DXVECTOR3 m_Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Direction{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 m_ShapeCentre{3.4028235e38f, 0.0f, 0.0f}; // x = FLT_MAX: unset
    // Half extents: x across the facing, y along it, z the height. x = -1:
    // taken from the model's extents later.
    D3DXVECTOR3 m_Size{1.0f, 1.0f, 1.0f};
    float m_SizeXSquared = 1.0f;
};
