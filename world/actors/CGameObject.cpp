#include "world/actors/CGameObject.h"

#include "foundation/GameUnbuilt.h"

CGameObject::CGameObject(EID_HOLDER_TYPE holderType) : CIDHolder(holderType)
{
    CGameObject::Init();
}

CGameObject::CGameObject(const CGameObject& other) = default;

CGameObject::~CGameObject() = default;

void CGameObject::Init()
{
    m_Position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_Direction = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    m_ShapeCentre = CIDHolder::NoPosition();
    m_Size = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    m_SizeXSquared = 1.0f;
}

void CGameObject::ResetTransform()
{
    CGameObject::Init();
}

void CGameObject::SetPosition(const D3DXVECTOR3& position)
{
    OnBeforeSetPosition(position);
    m_Position = position;
}

void CGameObject::SetDirection(const D3DXVECTOR3& direction)
{
    OnBeforeSetDirection(direction);
    m_Direction = direction;
}

void CGameObject::Serialize(C2Archive&) { GameUnbuilt("CGameObject::Serialize"); }
float CGameObject::GetRadiusTowards(const CGameObject*) { GameUnbuilt("CGameObject::GetRadiusTowards"); }
void CGameObject::GetDirection2D(D3DXVECTOR2&) { GameUnbuilt("CGameObject::GetDirection2D"); }
