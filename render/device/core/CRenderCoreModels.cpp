// The models the render core reports to the game core: loaded unit models,
// the terrain's models that carry game ids, and their bounding boxes.
#include "render/device/core/CRenderCore.h"

#include "app/core/GameCorePost.h"
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "physics/C2PhysicsActor.h"
#include "physics/C2PhysicsCloth.h"
#include "physics/C2PhysicsObjectBase.h"
#include "render/deferred/CUnitBlobShadows.h"
#include "render/deferred/OcclusionCulling.h"
#include "render/device/MainCoreReplies.h"
#include "render/effects/CEffectManager.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/ModelInstanceVisibility.h"

namespace
{
// The model's box for the instance (centre and size, in model space) as the
// minimum and maximum the game core takes; zeros for a model without meshes.
void ModelBoxBounds(const C2Model& model, const D3DXMATRIX& matrix, int32_t setMask, D3DXVECTOR3& minimum,
                    D3DXVECTOR3& maximum)
{
    float center[3] = {0.0f, 0.0f, 0.0f};
    float size[3] = {0.0f, 0.0f, 0.0f};
    // The box arrives as centre and full size, so half the size goes to each side: centre 10 and
    // size 4 on an axis give 8 and 12. Both arrays start at zero, so a call that writes nothing
    // leaves both corners at the origin.
    model.GetBoundingBox(center, size, &matrix, static_cast<uint32_t>(setMask));
    minimum = D3DXVECTOR3(center[0] - size[0] / 2, center[1] - size[1] / 2, center[2] - size[2] / 2);
    maximum = D3DXVECTOR3(center[0] + size[0] / 2, center[1] + size[1] / 2, center[2] + size[2] / 2);
}

// Returns the matrix by value, so each assignment below gets its own identity to keep.
D3DXMATRIX ModelsIdentity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}
} // namespace

// Posts the loaded model with its animation descriptors first and then, if the model has one, its
// physics object. An empty id list asks for every animation; a null instance pointer means there
// are no instances to report. Both lists are read before the function returns, so the caller may
// pass temporaries.
void CRenderCore::SendModelLoaded(C2Model* model, uint32_t modelId, const A2Array<uint32_t>& ids,
                                  const A2Array<SGLModelInstanceData>* instances)
{
    if (!model)
        return;
    const int32_t animationCount = model->GetAnimationCount();
    // Without a mesh group there is no animation set. The command then goes out with null
    // animation data and no records, and each later use of the set depends on this pointer being
    // non-null.
    const C2AnimationSet* set = model->m_pMeshGroup ? model->m_pMeshGroup->GetAnimationSet() : nullptr;
    C2AnimHelper* animData =
        set ? C2AnimHelper::Load(set, model->m_pMeshGroup->m_RootFrame, set->GetBoneCount()) : nullptr;
    auto* command = new CCTID_MC_Soldier_Loaded(static_cast<int32_t>(modelId), animData, model);
    command->SetModelExtent(model->m_vBoxSize);
    if (instances)
        for (const SGLModelInstanceData& instance : *instances)
            command->AddInstanceData(instance);

    // Copies one animation entry into a descriptor of the command. It reads the set unchecked, so
    // it may run only in the two branches below that have tested it. The descriptor carries the
    // entry's index in the full set, which stays right when just some of the entries are sent.
    auto record = [&](int32_t index) {
        const S2AnimationEntry& entry = set->m_entries[index];
        S2AnimationDescriptor descriptor;
        descriptor.nEntryIndex = index;
        descriptor.nAnimationType = entry.nAnimationType;
        descriptor.nLength = static_cast<int32_t>(entry.nLength);
        descriptor.aEvents = entry.aEvents;
        descriptor.mShifts = entry.mShifts;
        descriptor.mEventEffects = entry.mEventEffects;
        descriptor.nNameHash = static_cast<int32_t>(entry.nNameHash);
        descriptor.sSound = entry.sSound;
        descriptor.nBoneIndex = entry.nBoneIndex;
        command->AddRecord(descriptor);
    };
    if (set && !ids.IsEmpty())
    {
        // The records follow the order of the ids, not of the set, and the first entry of a type
        // wins. With ids 7, 3 and entries of types 3, 7, 7 the records are entry 1, then entry 0;
        // entry 2 is not sent. An id without an entry adds nothing.
        for (uint32_t id : ids)
        {
            for (int32_t i = 0; i < animationCount; ++i)
            {
                if (static_cast<uint32_t>(set->m_entries[i].nAnimationType) == id)
                {
                    record(i);
                    break;
                }
            }
        }
    }
    else if (set)
    {
        for (int32_t i = 0; i < animationCount; ++i)
        {
            record(i);
            // Only this branch, which sends the whole set, loads the effects named by the
            // animation events ahead of their use. Names shorter than two characters are skipped.
            for (const auto& [time, effect] : set->m_entries[i].mEventEffects)
                if (effect.GetLength() > 1)
                    CEffectManager::GetInstance()->LoadEffect(effect, 0);
        }
    }
    PostToGameCore(command);

    if (C2PhysicsObjectBase* physics = model->m_pPhysicsObject)
    {
        // The links get the model's id before the physics object is announced, so the receiver
        // finds them already filled in. Empty actor slots are passed over.
        for (int32_t i = 0; i < physics->GetActorCount(); ++i)
            if (C2PhysicsActor* actor = physics->GetActor(i))
                for (S2PhysicsActorLink& link : actor->GetLinks())
                    link.nModelId = static_cast<int32_t>(modelId);
        for (int32_t i = 0; i < physics->GetClothCount(); ++i)
        {
            if (C2PhysicsCloth* cloth = physics->GetCloth(i))
            {
                // This is a local copy of the cloth's link, so the changed id has to be written
                // back with SetLink; the actor links above are changed in place through
                // references.
                S2PhysicsActorLink link = cloth->GetLink();
                link.nModelId = static_cast<int32_t>(modelId);
                cloth->SetLink(link);
            }
        }
        auto* init = new CCTID_MC_Physics_Object_Init();
        S2PhysicsData data;
        data.pObject = physics; // the model keeps it
        data.nKind = 2;
        data.nModelId = static_cast<int32_t>(modelId);
        data.mTransform = ModelsIdentity();
        init->AddRecord(data);
        PostToGameCore(init);
    }
}

// Takes the physics object and the game models out of the terrain and reports them to the game
// core, each model under a key made from its position in the extracted list. Without a terrain
// only the shadow maps, the lightning texture, the blob shadows and the present counter are
// renewed.
void CRenderCore::RegisterTerrainGameModels()
{
    m_gBuffer.InvalidateShadowMaps();
    m_lightning.LoadLightningTexture();
    delete m_pBlobShadows;
    m_pBlobShadows = new CUnitBlobShadows();

    if (m_pTerrain)
    {
        // The occlusion proxies are collected while the terrain still holds its game models, so
        // this has to come before the extraction further down.
        C2OcclusionCullingManager::GetInstance()->CollectTerrainModels(m_pTerrain);
        C2OcclusionCullingManager::GetInstance()->PretransformSingleInstanceProxies();
        // The object belongs to this function once taken: it is either posted below or deleted in
        // the else branch.
        if (C2PhysicsObjectBase* physics = m_pTerrain->TakePhysicsObject())
        {
            bool allStatic = true;
            // A missing actor counts as not static, so when the flag survives, the loop below can
            // use each actor without a null test. An object with no actors keeps the flag true and
            // is posted.
            for (int32_t i = 0; i < physics->GetActorCount(); ++i)
                allStatic = allStatic && physics->GetActor(i) && physics->GetActor(i)->IsStatic();
            if (allStatic)
            {
                for (int32_t i = 0; i < physics->GetActorCount(); ++i)
                {
                    for (S2PhysicsActorLink& link : physics->GetActor(i)->GetLinks())
                    {
                        link.mCurrent = ModelsIdentity();
                        link.mOffset = ModelsIdentity();
                        link.mReference = ModelsIdentity();
                    }
                }
                auto* init = new CCTID_MC_Physics_Object_Init();
                S2PhysicsData data;
                data.pObject = physics; // handed over: the game thread places and deletes it
                data.nKind = 4;
                data.mTransform = ModelsIdentity();
                init->AddRecord(data);
                PostToGameCore(init);
            }
            else
                delete physics;
        }

        A2Array<C2Model*> models;
        // The extraction runs with the base directory as the thread's directory; the former one is
        // put back right after, so later code on this thread sees no change.
        const C2String savedDirectory = GetThreadDirectory();
        SetThreadDirectory(GetBaseDirectory());
        m_pTerrain->ExtractGameModels(models);
        SetThreadDirectory(savedDirectory);
        for (int32_t i = 0; i < models.GetCount(); ++i)
        {
            C2Model* model = models[i];
            A2Array<SGLModelInstanceData> instances;
            // Ids, matrices and boxes are read from the model here because its instances are
            // destroyed right after the loop.
            for (int32_t j = 0; j < model->GetInstanceCount(); ++j)
            {
                SGLModelInstanceData data;
                data.nInstanceId = model->GetInstanceId(j);
                data.mWorld = *model->GetInstanceMatrix(j);
                // Only the copy gets a plain fourth column of 0, 0, 0, 1; the translation in the
                // fourth row is kept. The box below is computed from the instance's own matrix,
                // not from this copy.
                data.mWorld._14 = 0.0f;
                data.mWorld._24 = 0.0f;
                data.mWorld._34 = 0.0f;
                data.mWorld._44 = 1.0f;
                ModelBoxBounds(*model, *model->GetInstanceMatrix(j), LookupModelGlobalMap(data.nInstanceId),
                               data.vMin, data.vMax);
                data.nInstanceIndex = j;
                instances.Add(data);
            }
            model->DestroyInstances();
            model->m_bTerrainGameModel = true;
            C2String name;
            // The name depends on the index alone, so the first model of every registration gets
            // TerrainGLModel_0 and the same key. That is how a later registration finds the model
            // it has to replace.
            name.Format(u"TerrainGLModel_%d", i);
            const uint32_t key = HashName(name.GetBuffer());
            if (C2Model* replaced = m_models.FindValue(key); replaced && replaced != model)
                delete replaced; // a key registered again frees the model it replaces
            m_models.Set(key, model);
            // Entities still listed under this key date from its earlier registration, so the list
            // is emptied before the new model is announced.
            EntityMap& entities = m_entities.GetOrAdd(key);
            entities.DeleteAll();
            entities.Clear();
            // The empty id list makes this send all animations and load their event effects.
            SendModelLoaded(model, key, A2Array<uint32_t>(), &instances);
        }
    }
    // Terrain effects report their running particle systems; no particle system runs before the effects exist.
    m_nPresentSkip = 2;
}

// Posts one message for each instance with a game id among the models the terrain still holds. The
// terrain pointer is tested in the loop condition, so without a terrain nothing is sent.
void CRenderCore::SendModelBoundingBoxes()
{
    for (int32_t i = 0; m_pTerrain && i < m_pTerrain->GetModelCount(); ++i)
    {
        C2Model* model = m_pTerrain->GetModel(i);
        if (!model || !model->m_bGameObject)
            continue;
        for (int32_t j = 0; j < model->GetInstanceCount(); ++j)
        {
            // Id 0 marks an instance the game core does not know by id, so it gets no box.
            const uint32_t id = model->GetInstanceId(j);
            if (id == 0)
                continue;
            D3DXVECTOR3 minimum, maximum;
            ModelBoxBounds(*model, *model->GetInstanceMatrix(j), LookupModelGlobalMap(id), minimum, maximum);
            PostToGameCore(new CCTID_MC_Location_Bounding_Box(static_cast<int32_t>(id), minimum, maximum,
                                                              *model->GetInstanceMatrix(j)));
        }
    }
}
