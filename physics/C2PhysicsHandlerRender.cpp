// What the renderer gets of the physics each frame, and frozen actors
// following their animated bones.
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsHolder.h"
#include "physics/C2PhysicsObjectBase.h"
#include "physics/I2PhysicsFrameData.h"
#include "physics/PhysicsMath.h"
#include "platform/Clock.h"

#include <algorithm>
#include <cstring>

namespace
{
// Hands the renderer one frame of physics results and, in the other direction, moves frozen actors
// along with animated bones. CollectRenderData turns the poses in m_meshData into frame links and
// per-soldier bone maps, blends those maps into sampled skeletons, then adds copies of cloth
// vertices and optional debug lines. FollowBoneLinks runs from Simulate before the scene steps.
// Both rest on one relation: the drawn matrix is the link's offset times the actor's pose.
constexpr uint32_t kRenderTestModelKey = 0xFFFFFFFFu;

// count positions or normals of stride bytes each into a new array of count x 3 floats.
float* RenderCopyVertices(const void* source, int32_t stride, uint32_t count)
{
    // Zero-filled, so a missing source or a stride too short for three floats still yields count
    // valid vectors. The caller receives the array and nothing here frees it.
    auto* out = new float[static_cast<size_t>(count) * 3]();
    if (source == nullptr || stride < 12)
        return out;
    const auto* bytes = static_cast<const uint8_t*>(source);
    // With a stride of 32, vertex 2 is read from byte 64 and written to floats 6 to 8.
    for (uint32_t i = 0; i < count; ++i)
        std::memcpy(out + static_cast<size_t>(i) * 3, bytes + static_cast<size_t>(i) * static_cast<size_t>(stride),
                    12);
    return out;
}
} // namespace

void C2PhysicsHandler::CollectRenderData(I2PhysicsFrameData* frame)
{
    if (frame == nullptr)
        return;
    // Physics updates: links whose actors the renderer drives.
    for (C2PhysicsObjectBase* object : m_objects)
    {
        for (int32_t i = 0; i < object->GetActorCount(); ++i)
        {
            const C2PhysicsActor* actor = object->GetActor(i);
            if (!actor->GetLinksToRenderer() || actor->GetLinks().IsEmpty())
                continue;
            // A copy, so stamping the ids leaves the actor's own link unchanged. MoveActor uses
            // these two ids to find the actor again.
            S2PhysicsActorLink link = actor->GetLinks()[0];
            link.nObjectId = object->GetId();
            link.nActorId = actor->GetId();
            frame->AddPhysicsUpdate(link);
        }
    }

    // Link poses.
    A2Map<uint32_t, C2PhysicsBoneMap> bones;
    for (S2PhysicsMeshData* record : m_meshData)
    {
        if (record->bDrawn == 0)
            continue;
        S2PhysicsActorLink& link = record->link;
        if (record->pActor != nullptr)
        {
            const D3DXMATRIX pose = MatrixFromNxMat34(record->pActor->getGlobalPose());
            D3DXMatrixMultiply(&link.mCurrent, &link.mOffset, &pose);
        }
        else
            link.mCurrent = link.mReference;
        if (link.nKind == S2PhysicsActorLink::kBone)
        {
            // Model -1 is the test model and shares one key whatever its entity. An nEntityId of
            // -1 converts to the same 0xFFFFFFFF.
            const uint32_t key = link.nModelId == -1 ? kRenderTestModelKey : static_cast<uint32_t>(link.nEntityId);
            bones[key].Set(link.nBoneIndex, &link.mCurrent);
        }
        else if (link.nKind == S2PhysicsActorLink::kFrame)
            frame->AddPhysicsActorLink(link);
    }

    // Soldier bone poses.
    if (m_pLink != nullptr)
    {
        for (const auto& entry : bones)
        {
            if (entry.first == kRenderTestModelKey)
            {
                if (!m_pLink->HasAnimHelper(-1))
                    continue;
                S2PhysicsAnimState anim;
                anim.nClip = 0;
                // Repeats every 2 seconds at five times real speed: at 3500 ms the remainder is
                // 1500, giving an animation time of 7500.
                anim.nTime = (platform::TimeGetTime() % 2000u) * 5u;
                S2BoneMatrixSet* pose = m_pLink->SampleBoneMatrices(-1, anim);
                if (pose == nullptr)
                    continue;
                m_pLink->ComposeSkeleton(-1, pose, entry.second, PhysicsIdentityMatrix(), nullptr);
                // No soldier receives the test model's pose.
                m_pLink->ReleasePose(pose);
                continue;
            }
            S2PhysicsSoldierInfo soldier;
            if (!m_pLink->GetSoldier(entry.first, soldier) || !m_pLink->HasAnimHelper(soldier.nModelId))
                continue;
            S2BoneMatrixSet* pose = m_pLink->SampleBoneMatrices(soldier.nModelId, soldier.anim);
            if (pose == nullptr)
                continue;
            // Declared outside the blocks below because rootPosition may point to it until
            // ComposeSkeleton returns. With no held object or no actor the pointer stays null.
            NxVec3 root;
            const NxVec3* rootPosition = nullptr;
            if (soldier.pHolder != nullptr && soldier.pHolder->HasObjects())
            {
                const C2PhysicsObjectBase* held = soldier.pHolder->GetAt(0);
                if (held->GetActorCount() > 0)
                {
                    root = held->GetActor(0)->GetPosition();
                    rootPosition = &root;
                }
            }
            m_pLink->ComposeSkeleton(soldier.nModelId, pose, entry.second, soldier.mWorld, rootPosition);
            // The pose goes to the soldier here and so is not released, unlike the test model's.
            m_pLink->SetSoldierPhysicsPose(entry.first, pose);
        }
    }

    // Cloths: the simulated vertices travel with a copy of the cloth's link.
    for (C2PhysicsObjectBase* object : m_objects)
    {
        for (int32_t i = 0; i < object->GetClothCount(); ++i)
        {
            const C2PhysicsCloth* cloth = object->GetCloth(i);
            // The kind, count and vertex pointers are set on a copy; the cloth keeps its own link
            // as it was.
            S2PhysicsActorLink link = cloth->GetLink();
            link.nKind = S2PhysicsActorLink::kClothMesh;
            const NxMeshData* buffers = cloth->GetReceiveBuffers();
            uint32_t count = 0;
            // The reported count is capped by the buffer's capacity: 150 vertices in a buffer for
            // 120 are sent as 120. Missing buffers give a count of 0.
            if (buffers != nullptr && buffers->numVerticesPtr != nullptr)
                count = std::min(*buffers->numVerticesPtr, buffers->maxVertices);
            link.nVertexCount = static_cast<int32_t>(count);
            link.pPositions = RenderCopyVertices(buffers ? buffers->verticesPosBegin : nullptr,
                                                 buffers ? buffers->verticesPosByteStride : 0, count);
            link.pNormals = RenderCopyVertices(buffers ? buffers->verticesNormalBegin : nullptr,
                                               buffers ? buffers->verticesNormalByteStride : 0, count);
            frame->AddPhysicsActorLink(link);
        }
    }

    if (m_bDebugRender && m_pScene != nullptr)
        if (const NxDebugRenderable* renderable = m_pScene->getDebugRenderable())
            AddDebugLines(*renderable, frame);
}

// Keeps frozen actors on their soldier's current animation. Other objects are skipped because the
// simulation moves them.
void C2PhysicsHandler::FollowBoneLinks()
{
    if (m_pLink == nullptr)
        return;
    for (S2PhysicsMeshData* record : m_meshData)
    {
        if (record->pObject == nullptr || !record->pObject->IsFrozen() || record->pActor == nullptr ||
            record->link.nKind != S2PhysicsActorLink::kBone || record->link.nEntityId == -1)
            continue;
        S2PhysicsSoldierInfo soldier;
        if (!m_pLink->GetSoldier(static_cast<uint32_t>(record->link.nEntityId), soldier))
            continue;
        D3DXMATRIX bone;
        // Uses the soldier's current model and animation, not the model id stored in the link. A
        // failed sample leaves the actor at its last pose.
        if (!m_pLink->SampleSkeletalAnimation(soldier.nModelId, record->link.nBoneIndex, soldier.anim, bone))
            continue;
        D3DXMatrixMultiply(&bone, &bone, &soldier.mWorld);
        D3DXMATRIX inverseOffset;
        if (D3DXMatrixInverse(&inverseOffset, nullptr, &record->link.mOffset) == nullptr)
            continue;
        D3DXMATRIX pose;
        // The same inversion as in SetActorReferencePose, but from the live bone, and without
        // storing the result as the link's reference.
        D3DXMatrixMultiply(&pose, &inverseOffset, &bone);
        const NxMat34 global = NxMat34FromMatrix(pose);
        // A pose with a value that is not finite is not passed to the scene; the next step samples
        // again.
        if (IsFinitePose(global))
            record->pActor->setGlobalPose(global);
    }
}
