#include "units/components/CComponentOwner.h"

#include "foundation/GameUnbuilt.h"
#include "platform/D3DXMath.h"
#include "units/components/CComponentPool.h"

namespace
{
bool IsKind(int32_t kind)
{
    return kind >= 0 && kind < kComponentKindCount;
}
} // namespace

CComponentOwner::CComponentOwner(const CComponentOwner& other)
{
    *this = other;
}

CComponentOwner& CComponentOwner::operator=(const CComponentOwner& other)
{
    if (this == &other)
        return *this;
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (slots[kind] != nullptr)
            DestroyComponent(kind);
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (other.slots[kind] != nullptr)
            CreateComponent(kind);
    owningObject = other.owningObject;
    return *this;
}

CComponentOwner::~CComponentOwner()
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
        if (slots[kind] != nullptr)
            DestroyComponent(kind);
}

void CComponentOwner::InitComponents()
{
    for (CComponent* component : slots)
        if (component != nullptr)
            component->Init();
}

void CComponentOwner::AfterLoad()
{
    for (CComponent* component : slots)
        if (component != nullptr)
            component->AfterLoad();
}

int32_t CComponentOwner::GetWorldMatrix(D3DXMATRIX* out, bool, bool, int32_t)
{
    if (out != nullptr)
        D3DXMatrixIdentity(out);
    return 0;
}

CComponent* CComponentOwner::GetComponent(int32_t kind) const
{
    return IsKind(kind) ? slots[kind] : nullptr;
}

CComponent* CComponentOwner::CreateComponent(int32_t kind)
{
    if (!IsKind(kind))
        return nullptr;
    if (slots[kind] != nullptr)
        return slots[kind];
    // A pool without storage hands nothing out yet: the slot stays empty.
    CComponentPool* pool = GetComponentPool(kind);
    if (pool == nullptr || pool->GetCapacity() == 0)
        return nullptr;
    CComponent* component = pool->Take();
    if (slots[kind] != nullptr)
    {
        pool->Put(component);
        return nullptr;
    }
    component->SetOwner(this);
    slots[kind] = component;
    return component;
}

bool CComponentOwner::AttachComponent(int32_t kind, CComponent* component)
{
    if (!IsKind(kind) || slots[kind] != nullptr)
        return false;
    if (component != nullptr)
        component->SetOwner(this);
    slots[kind] = component;
    return true;
}

CComponent* CComponentOwner::DetachComponent(int32_t kind)
{
    if (!IsKind(kind))
        return nullptr;
    CComponent* component = slots[kind];
    slots[kind] = nullptr;
    if (component != nullptr)
        component->SetOwner(nullptr);
    return component;
}

void CComponentOwner::DestroyComponent(int32_t kind)
{
    CComponent* component = DetachComponent(kind);
    if (component == nullptr)
        return;
    if (CComponentPool* pool = GetComponentPool(kind))
        pool->Put(component);
}

void CComponentOwner::Serialize(C2Archive&) { GameUnbuilt("CComponentOwner::Serialize"); }
bool CComponentOwner::UpdateComponent(int32_t, float, int32_t&) { GameUnbuilt("CComponentOwner::UpdateComponent"); }
bool CComponentOwner::UpdateComponents(float, int32_t&, int32_t&) { GameUnbuilt("CComponentOwner::UpdateComponents"); }
