// The frame record applied to the scene: entity records become model
// entities, auxiliary instance buffers become scene-model instances, and the
// physics links move meshes and answer bone-pose requests.
#include "render/device/core/CRenderCore.h"

#include "app/core/GameCorePost.h"
#include "render/deferred/ClipFrustum.h"
#include "render/deferred/CUnitBlobShadows.h"
#include "render/device/MainCoreReplies.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/environment/C2Terrain.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/S2ModelInstance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The model box of a record: the model's own, or the box of its (animation, frame) from the animation set.
void ModelBox(const C2Model* model, const S2ModelInstance& record, D3DXVECTOR3& center, D3DXVECTOR3& size)
{
    center = model->m_vBoxCenter;
    size = model->m_vBoxSize;
    if (model->m_pMeshGroup && model->m_pMeshGroup->GetAnimationSet())
    {
        // The six floats are the centre in box[0] to box[2] and the size in box[3] to box[5]; they
        // replace the model's own box, which stands only for a model without a mesh group or
        // animation set.
        const float* box = model->m_pMeshGroup->GetAnimationSet()->GetFrameBox(
            record.nAnimation, static_cast<uint32_t>(record.nAnimationTime));
        center = D3DXVECTOR3(box[0], box[1], box[2]);
        size = D3DXVECTOR3(box[3], box[4], box[5]);
    }
}

// A projected coordinate as a whole pixel inside the viewport: truncated toward
// zero, clamped; a coordinate that is not finite goes to the nearer edge it points at.
int32_t PixelOf(float value, int32_t limit)
{
    // NaN fails every comparison below and would reach the cast, which is undefined for it. The
    // infinities need no test of their own: the two comparisons send them to 0 and to the limit.
    if (std::isnan(value))
        return 0;
    if (value <= 0.0f)
        return 0;
    // The limit itself is a valid result, so the range is 0 to limit inclusive. With a limit of
    // 1920, 1919.7 gives 1919 and 2500 gives 1920.
    if (value >= static_cast<float>(limit))
        return limit;
    return static_cast<int32_t>(value);
}

// Tells whether a physics link names the entity of this record. Ids up to and including the
// terrain model count do not match here, the same border that ApplyPhysicsLinks uses. The scan
// runs over the whole link list for each record without bones.
bool HasPhysicsLink(const A2Array<S2PhysicsActorLink>& links, int32_t terrainModels, const S2ModelInstance& record)
{
    // The sign is tested before the cast to unsigned, since -1 would otherwise turn into
    // 4294967295 and be compared as a real id.
    for (const S2PhysicsActorLink& link : links)
        if (link.nModelId != -1 && link.nModelId > terrainModels &&
            static_cast<uint32_t>(link.nModelId) == record.nModelId &&
            static_cast<uint32_t>(link.nEntityId) == record.nInstanceId)
            return true;
    return false;
}

// Copies the bone matrices of a record into its entity. The caller must have checked pBones and
// already set the entity's world matrix, because the scale and rotation are taken from it. For a
// locked pose the entity moves to the block's root position, and the bones are re-expressed
// relative to that root.
void ApplyBonePose(C2ModelEntity* entity, const S2ModelInstance& record)
{
    const S2BoneMatrixSet& block = *record.pBones;
    D3DXMATRIX t, tInverse;
    D3DXMatrixTranslation(&t, block.vRootPosition.x, block.vRootPosition.y, block.vRootPosition.z);
    D3DXMatrixInverse(&tInverse, nullptr, &t);
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    // The decomposed translation is not used: the root position of the block takes its place in m,
    // which is scale, then rotation, then translation.
    D3DXMatrixDecompose(&scale, &rotation, &translation, &entity->GetWorldMatrix());
    D3DXMATRIX s, r, rInverse, sr, m;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    D3DXMatrixRotationQuaternion(&r, &rotation);
    D3DXMatrixInverse(&rInverse, nullptr, &r);
    D3DXMatrixMultiply(&sr, &s, &r);
    D3DXMatrixMultiply(&m, &sr, &t);
    if (record.bPoseLocked)
        entity->SetWorldMatrix(m);
    // Bones past the entity's own buffer are not written.
    const int32_t count = std::min(block.nCount, entity->GetBoneCount());
    // A block of 60 matrices for an entity with 50 bones copies 50. A null matrix array copies
    // none, but UpdateMeshMatrices still runs afterwards.
    for (int32_t i = 0; block.pMatrices && i < count; ++i)
    {
        D3DXMATRIX bone = block.bHalf ? GetMatrixFromHalfArray(block.pMatrices, i)
                                            : GetMatrixFromArray(block.pMatrices, i);
        // Taking off the root's translation and then its rotation leaves the bone relative to the
        // root. With the root at (10, 0, 0) and no rotation, a bone at (12, 0, 5) becomes (2, 0,
        // 5). At a scale of 1, multiplying the result by m gives back the matrix that was sent.
        if (record.bPoseLocked)
        {
            D3DXMATRIX turned;
            D3DXMatrixMultiply(&turned, &bone, &tInverse);
            D3DXMatrixMultiply(&bone, &turned, &rInverse);
        }
        entity->SetBoneMatrix(i, bone);
    }
    entity->UpdateMeshMatrices();
}
} // namespace

// Takes the entity records out of the frame record and rebuilds the per-frame lists from them.
// Each record is matched to its model, tested against the view, and applied to an entity that is
// looked up or created by model and instance id. The array and the bone blocks in it are freed
// here, so the frame record must not hand them out again.
void CRenderCore::ApplyEntityRecords(CGameToGraphicsInterchangeData* record, float milliseconds,
                                     const S2Viewport& viewport)
{
    S2ModelInstance* records = nullptr;
    int32_t count = 0;
    record->TakeRecordArray(records, count);
    // Without an array the method leaves before the clearing below, so the lists of the last
    // applied record stay in place.
    if (!records)
        return;

    // The loop below only adds to these lists and tables, so they are emptied first; otherwise the
    // entries of earlier frames would pile up.
    ClearScissorTable();
    m_windField.ClearSplats();
    for (auto& [id, model] : m_models)
    {
        model->ClearInstances();
        model->ClearEntities();
    }
    if (m_pBlobShadows)
        m_pBlobShadows->Clear();

    // Without a terrain the count is 0, and link ids from 1 upward can match a record.
    const int32_t terrainModels = m_pTerrain ? m_pTerrain->GetModelCount() : 0;
    const A2Array<S2PhysicsActorLink>& links = record->GetPhysicsActorLinks();
    const bool blobShadows =
        m_pBlobShadows && (m_pOptions->ShadowDetail == 0 || RenderShared().bLowShaderMode);
    // Negative values are raised to 0 before the cast, as -5 would become a viewport of more than
    // four billion pixels.
    const platform::D3DVIEWPORT9 projection{static_cast<uint32_t>(std::max(viewport.x, 0)),
                                            static_cast<uint32_t>(std::max(viewport.y, 0)),
                                            static_cast<uint32_t>(std::max(viewport.width, 0)),
                                            static_cast<uint32_t>(std::max(viewport.height, 0)),
                                            viewport.minZ,
                                            viewport.maxZ};

    for (int32_t index = 0; index < count; ++index)
    {
        S2ModelInstance& entry = records[index];
        C2Model* model = m_models.FindValue(entry.nModelId);
        if (!model)
        {
            // This path skips the release at the end of the loop body, so the bone block has to be
            // given back here.
            ReleaseBoneMatrixSet(entry.pBones);
            entry.pBones = nullptr;
            continue;
        }
        D3DXVECTOR3 center, size;
        ModelBox(model, entry, center, size);
        // Records with bones or a physics link skip the view test, and with it the scissor
        // rectangle of their outline. It also follows that a record dropped by the test has no
        // bone block left to release.
        const bool untested = entry.pBones != nullptr || HasPhysicsLink(links, terrainModels, entry);
        if (!untested)
        {
            C2ClipBox box;
            // The tested box is twice as wide and deep as the model's and four times as high: a
            // size of (2, 2, 3) is tested as (4, 4, 12).
            box.SetBox(center, D3DXVECTOR3(size.x * 2.0f, size.y * 2.0f, size.z * 4.0f), 0.0f, entry.mWorld);
            // A record out of view gets no entity update at all this frame: its animation and its
            // fade timer do not advance.
            if (!box.IsVisible())
                continue;
            if (entry.nOutline == 1 || entry.nOutline == 2)
            {
                // The outline rectangle uses the box at its real size, as the enlarged one would
                // cover far more of the screen than the model.
                box.SetBox(center, size, 0.0f, entry.mWorld);
                // The edges start inverted so that the first corner replaces left and top. Right
                // and bottom start at 0, so corners projected to negative coordinates leave them
                // there.
                float left = 1000000.0f, top = 1000000.0f, right = 0.0f, bottom = 0.0f;
                const D3DXVECTOR3* corners = box.GetCorners();
                for (int32_t c = 0; c < 8; ++c)
                {
                    const D3DXVECTOR3& corner = corners[c];
                    D3DXVECTOR3 projected;
                    // No world matrix is passed because the box was already set with the entity's
                    // own; passing it again would apply it twice.
                    D3DXVec3Project(&projected, &corner, &projection, &m_currentCamera.mProjection,
                                    &m_currentCamera.mView, nullptr);
                    left = std::min(left, projected.x);
                    top = std::min(top, projected.y);
                    right = std::max(right, projected.x);
                    bottom = std::max(bottom, projected.y);
                }
                // In a viewport 1280 wide, a projected left of -12.5 and right of 300.8 give the
                // columns 0 to 300.
                SetScissorTableEntry(entry.nOutline,
                                     C2Rect(PixelOf(left, viewport.width), PixelOf(top, viewport.height),
                                            PixelOf(right, viewport.width), PixelOf(bottom, viewport.height)));
            }
        }

        C2ModelEntity* entity = FindOrCreateEntity(entry.nModelId, entry.nInstanceId);
        // This has to come before ApplyBonePose, which reads the scale and rotation back from the
        // entity.
        entity->SetWorldMatrix(entry.mWorld);
        entity->SetAnimationFrame(entry.nAnimation, entry.nAnimationTime, entry.bLooping != 0);
        // The mark kind is the entity's highlight: its glow row, its light cone and its stencil mark.
        // The record's render mode value has no reader in the entity or the draws.
        entity->m_nHighlightIndex = entry.nOutline;
        entity->ChangeAnimation(entry.nOverlayEffect, entry.fOverlayLength);
        entity->SetLightMapIndex(entry.nReserved);
        entity->SetMaterialVariant(entry.nGlobalMaterial);
        entity->SetCharacterColor(entry.nCustomColor);
        // Maps 0 to 255 onto 0 to 1: 255 gives 1.0 and 51 gives 0.2.
        entity->SetCharacterColorIntensity(static_cast<float>(entry.bCustomColorFlag) / 255.0f);
        model->AddEntity(entity);
        if (entry.bPhysicsDriven == 0)
            entity->UpdateAnimation(milliseconds);

        if (blobShadows && !model->m_bTerrainGameModel && entry.bAlive)
        {
            D3DXMATRIX rotation = entry.mWorld;
            // With the translation cleared, the matrix only turns and scales the size. Left in,
            // the entity's position would be added to it.
            rotation._41 = rotation._42 = rotation._43 = 0.0f;
            D3DXVECTOR3 rotated;
            D3DXVec3TransformCoord(&rotated, &size, &rotation);
            m_pBlobShadows->AddShadow(D3DXVECTOR3(entry.mWorld._41, entry.mWorld._42, entry.mWorld._43), rotated);
        }
        // The fade runs on scaled time, while UpdateAnimation above gets the plain milliseconds.
        entity->UpdateFadeTimer(milliseconds * m_fTimeScale);

        if (m_pOptions->OrganicPhysics)
        {
            // The splat is a temporary of this block: it is deleted below whether or not it was
            // added to the wind field.
            auto* splat = new CWindField::SWindSplat();
            splat->Position = D3DXVECTOR2(entry.mWorld._41, entry.mWorld._42);
            splat->Size = entry.fSize;
            splat->Power = entry.fSpeed;
            splat->Impulse = entry.vMovement;
            splat->Burn = 0.0f;
            const float smallest = FLT_MIN;
            // FLT_MIN is the smallest normal positive float, so these tests mean "greater than
            // zero". An entity with a size but neither speed nor movement adds no splat.
            if (splat->Size > smallest &&
                (splat->Power > smallest || splat->Impulse.x > smallest || splat->Impulse.y > smallest))
                m_windField.AddSplat(splat);
            delete splat;
        }

        // The bones come after UpdateAnimation, so nothing later in this loop changes the pose the
        // record brought.
        if (entry.pBones)
        {
            ApplyBonePose(entity, entry);
            ReleaseBoneMatrixSet(entry.pBones);
            entry.pBones = nullptr;
        }
    }
    // Each entry's bone pointer is null by now, either from the start or because its block was
    // released in the loop.
    delete[] records;
}

// Replaces the instances of the scene models with those in the record's auxiliary buffers. The
// buffers are moved out of the record, so this method owns them and deletes each one, used or not.
void CRenderCore::ApplyAuxModelInstances(CGameToGraphicsInterchangeData* record)
{
    // A record drawn a second time has already given up its buffers. Going on would clear the
    // instances and have nothing to refill them with.
    if (record->GetSequenceNumber() == RenderShared().nLastFrameRecord)
        return;
    A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*> buffers;
    record->MoveAuxModelBuffers(buffers);
    // Models for which the record brings no buffer are cleared too, so they show no instances from
    // an earlier record.
    for (auto& [type, model] : m_sceneModels)
        model->ClearInstances();
    for (auto& [type, buffer] : buffers)
    {
        if (C2Model* model = m_sceneModels.FindValue(type))
        {
            model->ClearInstances();
            for (int32_t j = 0; j < buffer->m_nCount; ++j)
            {
                D3DXMATRIX matrix = buffer->m_pMatrices[j];
                // The last matrix element carries a per-instance value instead of its usual 1. A
                // matrix sent with 0.35 there gives the instance value 0.35 and is stored with 1,
                // as an affine matrix needs.
                const float value = matrix._44;
                matrix._44 = 1.0f;
                // Group 0, no animation, no position or scale; the buffer's int is the instance set.
                const int32_t slot =
                    model->AddInstance(0, &matrix, -1, 0, nullptr, nullptr, buffer->m_pValues[j], 1.0f);
                model->SetInstanceValue(slot, value);
            }
        }
        delete buffer;
    }
}

// Works in two passes: the record's actor links first write their matrices into entities or
// meshes, then its update list is answered with bone matrices in one command. Without a terrain
// neither pass runs and no command is posted.
void CRenderCore::ApplyPhysicsLinks(CGameToGraphicsInterchangeData* record)
{
    if (!m_pTerrain)
        return;
    const int32_t terrainModels = m_pTerrain->GetModelCount();
    struct SResolved
    {
        C2Model* model = nullptr;
        C2ModelEntity* entity = nullptr;
        bool registered = false;
    };
    // Sorts a link's model id by the terrain model count. With 40 terrain models, 0 to 39 are
    // terrain models, 41 and up are looked up in m_models together with their entity, and 40 or a
    // negative id gives no model, which both passes skip.
    auto resolve = [&](const S2PhysicsActorLink& link) {
        SResolved out;
        if (link.nModelId == -1 || link.nModelId == terrainModels)
            return out;
        if (link.nModelId > terrainModels)
        {
            out.registered = true;
            out.model = m_models.FindValue(static_cast<uint32_t>(link.nModelId));
            out.entity = FindModelEntity(static_cast<uint32_t>(link.nModelId), static_cast<uint32_t>(link.nEntityId));
            return out;
        }
        if (link.nModelId >= 0)
            out.model = m_pTerrain->GetModel(link.nModelId);
        return out;
    };

    for (S2PhysicsActorLink& link : record->GetPhysicsActorLinks())
    {
        const SResolved resolved = resolve(link);
        if (!resolved.model)
            continue;
        C2Mesh* mesh = resolved.model->m_pMeshGroup ? resolved.model->m_pMeshGroup->GetMesh(link.nFrameIndex)
                                                    : nullptr;
        if (link.nKind == S2PhysicsActorLink::kFrame)
        {
            if (resolved.entity)
            {
                D3DXMATRIX inverse, local;
                // The link holds a world matrix, but the entity stores mesh matrices relative to
                // itself. Multiplying by the inverse world matrix converts it: an unrotated,
                // unscaled entity at x = 100 with a link at x = 103 gets a local x of 3.
                D3DXMatrixInverse(&inverse, nullptr, &resolved.entity->GetWorldMatrix());
                D3DXMatrixMultiply(&local, &link.mCurrent, &inverse);
                resolved.entity->SetMeshMatrix(link.nFrameIndex, local);
            }
            else if (mesh)
            {
                // With no entity the matrix goes unchanged into the mesh of the model itself, so
                // it applies to whatever draws that mesh.
                mesh->SetMatrix(link.mCurrent);
            }
        }
        else if (link.nKind == S2PhysicsActorLink::kClothMesh && mesh && link.pPositions)
        {
            // The mesh's vertex buffers come with the model files: no vertices are
            // written before they exist. The link gives up its arrays once applied,
            // so that a record drawn again writes nothing again.
            delete[] link.pPositions;
            link.pPositions = nullptr;
            delete[] link.pNormals;
            link.pNormals = nullptr;
        }
    }

    // One command is posted for each call that gets past the terrain test, even when no record was
    // added to it.
    auto* command = new CCTID_MC_Physics_Data();
    for (const S2PhysicsActorLink& link : record->GetPhysicsUpdates())
    {
        if (link.nKind != S2PhysicsActorLink::kBone)
            continue;
        const SResolved resolved = resolve(link);
        if (!resolved.model)
            continue;
        const C2ModelEntity* entity = resolved.entity;
        // When the link's entity id is unknown, the first entity of the same model answers
        // instead. Contains is asked before Get, as the model may have no entities registered.
        if (resolved.registered && !entity && m_entities.Contains(static_cast<uint32_t>(link.nModelId)))
        {
            const EntityMap& entities = m_entities.Get(static_cast<uint32_t>(link.nModelId));
            if (!entities.IsEmpty())
                entity = entities.begin()->second; // the lowest entity id
        }
        if (!resolved.registered)
        {
            // For a terrain model nEntityId is a position in the model's entity list, not an id. A
            // position outside the list leaves the request without an answer.
            const A2Array<C2ModelEntity*>& list = resolved.model->GetEntities();
            entity = link.nEntityId >= 0 && link.nEntityId < list.GetCount() ? list[link.nEntityId] : nullptr;
        }
        if (!entity)
            continue;
        // The reply is a copy with its array pointers cleared, so it does not share the position
        // and normal arrays that the link still holds.
        S2PhysicsActorLink copy = link;
        copy.pPositions = nullptr;
        copy.pNormals = nullptr;
        copy.mCurrent = entity->GetBoneMatrix(link.nBoneIndex);
        command->AddRecord(copy);
    }
    PostToGameCore(command);
}
