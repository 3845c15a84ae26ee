/*
 * Keeps at most one component per kind, borrowed from that kind's pool. CreateComponent takes one
 * and DestroyComponent detaches it and puts it back; copying, destruction and loading rest on
 * these two. A component entering or leaving a slot is told through SetOwner. Since leaving calls
 * into the component, owners must be emptied before the pools are reset or destroyed.
 */
#include "units/components/CComponentOwner.h"

#include "foundation/C2Archive.h"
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

// Gives back what this owner holds, then creates the other's kinds anew; the components' contents
// are not copied. Without the self-check the first loop would empty the source as well.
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
    // A kind whose pool has no storage yet hands nothing out: the slot stays empty.
    CComponentPool* pool = GetComponentPool(kind);
    if (pool == nullptr)
        return nullptr;
    CComponent* component = pool->Take();
    if (component == nullptr)
        return nullptr;
    // Take runs the component's OnTakenFromPool. Should the slot have been filled meanwhile, the
    // newcomer goes back instead of overwriting it.
    if (slots[kind] != nullptr)
    {
        pool->Put(component);
        return nullptr;
    }
    component->SetOwner(this);
    slots[kind] = component;
    return component;
}

// An earlier owner's slot is not cleared here, so the component must be detached from it first. A
// null component is accepted and leaves the slot empty.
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
    // The slot is emptied before SetOwner, so OnOwnerChanged already finds it vacant. The caller
    // then holds the component and must attach it or put it back.
    slots[kind] = nullptr;
    if (component != nullptr)
        component->SetOwner(nullptr);
    return component;
}

void CComponentOwner::DestroyComponent(int32_t kind)
{
    // Detaching comes first because Put clears the handed-out flag only for a component without an
    // owner.
    CComponent* component = DetachComponent(kind);
    if (component == nullptr)
        return;
    if (CComponentPool* pool = GetComponentPool(kind))
        pool->Put(component);
}

void CComponentOwner::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt32(kComponentKindCount);
        for (CComponent* component : slots)
        {
            archive.WriteBool(component != nullptr);
            if (component != nullptr)
                component->Serialize(archive);
        }
        return;
    }
    LoadComponents(archive, ~0u);
}

void CComponentOwner::LoadComponents(C2Archive& archive, uint32_t readableKinds)
{
    int32_t count = 0;
    archive.ReadInt32(count);
    // A count past the six slots, or a component this program cannot read,
    // leaves the rest of the archive unreadable: the load fails.
    if (archive.HasOverrun() || count < 0 || count > kComponentKindCount)
    {
        archive.SetOverrun();
        return;
    }
    // A count below six is accepted. Kinds past it, and kinds marked absent, keep whatever their
    // slots hold.
    for (int32_t kind = 0; kind < count; ++kind)
    {
        bool present = false;
        archive.ReadBool(present);
        if (archive.HasOverrun())
            return;
        if (!present)
            continue;
        // Bit n of the mask admits kind n: 0x12 admits kinds 1 and 4. A component already in the
        // slot is reused and loaded over.
        CComponent* component = (readableKinds >> kind & 1u) != 0 ? CreateComponent(kind) : nullptr;
        if (component == nullptr)
        {
            archive.SetOverrun();
            return;
        }
        component->Serialize(archive);
        if (archive.HasOverrun())
            return;
    }
}

// An empty slot counts as success. Only a negative result reaches status; a positive one is
// reported as 0.
bool CComponentOwner::UpdateComponent(int32_t kind, float dt, int32_t& status)
{
    status = 0;
    CComponent* component = GetComponent(kind);
    if (component == nullptr)
        return true;
    const int32_t result = component->Update(dt);
    if (result < 0)
    {
        status = result;
        return false;
    }
    return true;
}

// Stops at the first failure, so later kinds miss this update; failedKind is written only then.
bool CComponentOwner::UpdateComponents(float dt, int32_t& failedKind, int32_t& status)
{
    for (int32_t kind = 0; kind < kComponentKindCount; ++kind)
    {
        if (!UpdateComponent(kind, dt, status))
        {
            failedKind = kind;
            return false;
        }
    }
    status = 0;
    return true;
}
