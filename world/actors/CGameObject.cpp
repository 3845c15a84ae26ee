#include "world/actors/CGameObject.h"

#include "foundation/C2Archive.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
// A normalised float vector's squared length misses 1 by a few units in the
// last place at most.
constexpr float kUnitLengthSquaredTolerance = 4.0e-7f;
} // namespace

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

// Identity, then position, direction, shape centre and size; the squared
// size is derived and not stored.
void CGameObject::Serialize(C2Archive& archive)
{
    CIDHolder::Serialize(archive);
    if (archive.IsStoring())
    {
        archive.WriteVector3(m_Position);
        archive.WriteVector3(m_Direction);
        archive.WriteVector3(m_ShapeCentre);
        archive.WriteVector3(m_Size);
        return;
    }
    archive.ReadVector3(m_Position);
    archive.ReadVector3(m_Direction);
    archive.ReadVector3(m_ShapeCentre);
    archive.ReadVector3(m_Size);
}

float CGameObject::GetRadiusTowards(const CGameObject* other)
{
    if (other == nullptr || m_Size.y == m_Size.x)
        return m_Size.x;
    const D3DXVECTOR3& from = m_Position;
    const D3DXVECTOR3& to = const_cast<CGameObject*>(other)->GetPosition();
    const D3DXVECTOR3 toward(to.x - from.x, to.y - from.y, to.z - from.z);
    const D3DXVECTOR3& facing = m_Direction;
    const float facingLength = std::sqrt(facing.x * facing.x + facing.y * facing.y + facing.z * facing.z);
    const float towardLength = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    float cosine = -1.0f;
    if (facingLength != 0.0f && towardLength != 0.0f)
        cosine = (facing.x * toward.x + facing.y * toward.y + facing.z * toward.z) / (facingLength * towardLength);
    const float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    const float sine = std::sin(angle);
    const float cos = std::cos(angle);
    const float sum = m_Size.y * m_Size.y * sine * sine + m_SizeXSquared * cos * cos;
    // Collision checks run this for every pair of nearby objects: one step of
    // the bit approximation of 1/sqrt, with no refinement, is what they rely on.
    const float inverseRoot = std::bit_cast<float>(0x5F3759DFu - (std::bit_cast<uint32_t>(sum) >> 1));
    return m_Size.x * m_Size.y * inverseRoot;
}

void CGameObject::GetDirection2D(D3DXVECTOR2& out)
{
    const D3DXVECTOR3& direction = GetDirection();
    const D3DXVECTOR2 flat(direction.x, direction.y);
    // A facing that is already of unit length within float rounding stays as
    // it is: normalising it again can move it by a bit, so a facing stored
    // (a save, a message) and placed back would come out different.
    const float lengthSquared = flat.x * flat.x + flat.y * flat.y;
    if (std::fabs(lengthSquared - 1.0f) <= kUnitLengthSquaredTolerance)
    {
        out = flat;
        return;
    }
    D3DXVec2Normalize(&out, &flat);
}
