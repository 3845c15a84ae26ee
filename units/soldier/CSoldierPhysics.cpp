// The soldier's physics: its ragdoll, body and trigger objects in the physics
// scene, and the pose cache that freezes the body after a physics death.
#include "units/soldier/CSoldier.h"

#include "app/main/CMainCore.h"
#include "gamedata/units/CUnitProperties.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/S2PhysicsActorLink.h"
#include "render/models/S2ModelInstance.h"

#include <cfloat>

namespace
{
// The physics template the main core keeps for the soldier's model; null when none.
const C2PhysicsObjectBase* SoldierPhysicsTemplate(const CSoldier& soldier)
{
    CMainCore* core = CMainCore::FindInstance();
    const S2PhysicsData* data = core != nullptr ? core->FindPhysicsData(soldier.GetUnitModelId()) : nullptr;
    return data != nullptr ? data->pObject : nullptr;
}

D3DXMATRIX SoldierPhysicsIdentity()
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return identity;
}

// Every link of every actor names the soldier, so that the scene's poses find their way back to it.
void MarkSoldierLinks(C2PhysicsObjectBase& object, uint32_t soldierId)
{
    for (int32_t i = 0; i < object.GetActorCount(); ++i)
        for (S2PhysicsActorLink& link : object.GetActor(i)->GetLinks())
            link.nEntityId = static_cast<int32_t>(soldierId);
}
} // namespace

bool CSoldier::PlaceSoldierPhysics(C2PhysicsObjectBase* object, bool asTrigger)
{
    C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance();
    if (object == nullptr)
        return false;
    object->SetHolder(this);
    // Without a scene nothing is placed and nothing of the object is kept.
    if (handler == nullptr || !handler->AddObject(object, asTrigger))
    {
        delete object;
        return false;
    }
    return true;
}

void CSoldier::CreateRagdoll()
{
    const C2PhysicsObjectBase* source = SoldierPhysicsTemplate(*this);
    if (source == nullptr)
        return;
    C2PhysicsObjectBase* object = C2PhysicsObjectBase::Instantiate(*source, 0, SoldierPhysicsIdentity());
    if (object == nullptr)
        return;
    MarkSoldierLinks(*object, id);
    PlaceSoldierPhysics(object, false);
}

bool CSoldier::CreatePhysicsBody()
{
    m_BlendWeight = 0.0f;
    const C2PhysicsObjectBase* source = SoldierPhysicsTemplate(*this);
    if (source == nullptr || C2PhysicsHandler::FindInstance() == nullptr ||
        C2PhysicsHandler::FindInstance()->GetScene() == nullptr)
        return false;
    D3DXMATRIX world;
    D3DXMatrixIdentity(&world);
    GetWorldMatrix(&world, true, true, -1);
    C2PhysicsObjectBase* object = C2PhysicsObjectBase::Instantiate(*source, 0, world);
    if (object == nullptr)
        return false;
    const float factor = properties != nullptr && properties->scale.x > 0.0f ? properties->scale.x : 1.0f;
    object->Scale(NxVec3(factor, factor, factor));
    D3DXMATRIX scaling;
    D3DXMatrixScaling(&scaling, factor, factor, factor);
    for (int32_t i = 0; i < object->GetActorCount(); ++i)
        for (S2PhysicsActorLink& link : object->GetActor(i)->GetLinks())
        {
            // A bone link's offset from its bone grows with the body; the
            // other links hang on the soldier itself.
            if (link.nKind == S2PhysicsActorLink::kBone)
                D3DXMatrixMultiply(&link.mReference, &link.mReference, &scaling);
            else
                link.mReference = world;
            D3DXMatrixMultiply(&link.mOffset, &link.mOffset, &scaling);
            link.nEntityId = static_cast<int32_t>(id);
        }
    return PlaceSoldierPhysics(object, false);
}

void CSoldier::CreatePhysicsTrigger()
{
    const C2PhysicsObjectBase* source = SoldierPhysicsTemplate(*this);
    if (source == nullptr)
        return;
    C2PhysicsObjectBase* object = C2PhysicsObjectBase::Instantiate(*source, 1, SoldierPhysicsIdentity());
    if (object == nullptr)
        return;
    MarkSoldierLinks(*object, id);
    PlaceSoldierPhysics(object, true);
}

void CSoldier::ReleasePhysics()
{
    C2PhysicsHolder::Clear();
    if (C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance())
        handler->ForgetHolder(this);
    FreePoseCache();
}

void CSoldier::KeepPosePosition()
{
    if (!HasObjects())
    {
        ReleasePhysics();
        return;
    }
    if (poseCache != nullptr)
        deathPosition = poseCache->vRootPosition;
}

void CSoldier::SetPhysicsPose(S2BoneMatrixSet* pose, bool owned)
{
    if (pose != poseCache)
        FreePoseCache();
    poseCache = pose;
    poseCacheOwned = pose != nullptr && owned;
}

void CSoldier::FreePoseCache()
{
    if (poseCacheOwned)
        ReleaseBoneMatrixSet(poseCache);
    poseCache = nullptr;
    poseCacheOwned = false;
}

// With a pose cache the body lies as physics left it: bones the cache holds
// come from it (already world matrices); any other bone answers true and
// leaves out as it was.
bool CSoldier::GetBoneWorldMatrix(int32_t bone, D3DXMATRIX& out)
{
    if (poseCache == nullptr)
        return CMovingUnitActor::GetBoneWorldMatrix(bone, out);
    if (bone < 0 || bone >= poseCache->nCount || poseCache->pMatrices == nullptr)
        return true;
    out = poseCache->bHalf != 0 ? GetMatrixFromHalfArray(poseCache->pMatrices, bone)
                                : GetMatrixFromArray(poseCache->pMatrices, bone);
    return true;
}
