/*
 * Checks how models, entities, terrain and weather enter and leave the scene, and what is reported
 * when a model is loaded. A model comes in through AddModel or out of a terrain, gets an entry in
 * both the model and the entity map under the same key, and is announced with a command of type
 * 106 that lists its animations and instances. Entities are made when a command first names them,
 * provided their model is registered. Some tests call SendModelLoaded on a model that the core
 * does not hold, in order to look at the report alone.
 */
#include "render/device/MainCoreReplies.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2AnimHelper.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using CRenderCoreSceneTest = RenderCoreTest;

// A terrain model whose one instance carries a game id.
C2Model* GameModel(uint32_t gameId)
{
    auto* model = new C2Model();
    D3DXMATRIX matrix;
    D3DXMatrixTranslation(&matrix, 1.0f, 2.0f, 3.0f);
    matrix._14 = 5.0f; // the report forces the last column to 0, 0, 0, 1
    model->AddInstance(0, &matrix, -1, 0, nullptr, nullptr, 0, 1.0f);
    // The id is given to instance 0, the one added just above. An id of 0 means that the instance
    // has no game id.
    model->SetInstanceId(0, gameId);
    return model;
}

// Rebuilds the key under which a terrain model is registered: the hash of "TerrainGLModel_0" for
// the first, "TerrainGLModel_1" for the next. The index follows the order of registration, not the
// game id.
uint32_t TerrainKey(int32_t index)
{
    C2String name;
    name.Format(u"TerrainGLModel_%d", index);
    return HashName(name.GetBuffer());
}
} // namespace

TEST_F(CRenderCoreSceneTest, AModelIdLoadsOnceAndIsReportedOnce)
{
    core->AddModel(u"Models\\a.qzm", 7, A2Array<uint32_t>(), false, u"Male");
    // The id is already taken, so this call changes nothing: the first path stays and no second
    // report is posted.
    core->AddModel(u"Models\\b.qzm", 7, A2Array<uint32_t>(), false, u"Male");
    EXPECT_EQ(core->GetModels().GetCount(), 1);
    EXPECT_EQ(core->GetModels().Get(7)->m_sPath, C2String(u"Models\\a.qzm"));
    // The kind comes from the last argument, here "Male".
    EXPECT_EQ(core->GetModels().Get(7)->m_nModelKind, 4);
    EXPECT_TRUE(core->GetEntities().Contains(7));
    EXPECT_EQ(CountPosted(106), 1);
    EXPECT_EQ(core->GetPresentSkipCounter(), 2);
}

TEST_F(CRenderCoreSceneTest, EntityCommandsCreateTheEntityOfARegisteredModelOnly)
{
    core->AddModel(u"m.qzm", 3, A2Array<uint32_t>(), false, u"");
    EXPECT_EQ(core->FindModelEntity(3, 9), nullptr);
    // The command makes entity 9 on the spot, because model 3 is registered. The same command for
    // model 4 below creates nothing.
    core->SetEntityMaterial(3, 9, 4);
    ASSERT_NE(core->FindModelEntity(3, 9), nullptr);
    // The id selects a variant in the shared model; the entity keeps its own variant.
    EXPECT_EQ(core->FindModelEntity(3, 9)->GetMaterialVariant(), 0);
    EXPECT_EQ(core->FindModelEntity(3, 9)->GetModel(), core->GetModels().Get(3));
    core->SetEntityMaterial(4, 9, 4); // not registered
    EXPECT_EQ(core->FindModelEntity(4, 9), nullptr);
    D3DXMATRIX bone;
    EXPECT_FALSE(core->GetEntityBoneWorldMatrix(3, 9, 0, bone)); // no bone buffer
    // A failed query still writes its output, so the caller gets an identity matrix and not
    // leftover values.
    EXPECT_TRUE(D3DXMatrixIsIdentity(&bone));
}

TEST_F(CRenderCoreSceneTest, ClearingTheSceneLeavesADefaultWeatherAndNoTerrain)
{
    core->AddModel(u"m.qzm", 3, A2Array<uint32_t>(), false, u"");
    core->SetEntityMaterial(3, 1, 0);
    core->ChangeWeather(4, 0.0f);
    // Set to 0 so that the 2 at the end proves that clearing restarts the present skip.
    core->SetPresentSkipCounter(0);
    core->ClearScene();
    ASSERT_NE(core->GetWeatherSystem(), nullptr);
    EXPECT_EQ(core->GetWeatherSystem()->GetTargetType(), 0);
    EXPECT_EQ(core->GetTerrain(), nullptr);
    EXPECT_TRUE(core->GetModels().IsEmpty());
    EXPECT_TRUE(core->GetEntities().IsEmpty());
    EXPECT_EQ(core->GetPresentSkipCounter(), 2);
}

TEST_F(CRenderCoreSceneTest, TerrainGameModelsAreRegisteredUnderTheirKeysAndReported)
{
    // The second round produces the same three keys again, so it checks that registered models are
    // replaced and not added twice.
    for (int round = 0; round < 2; ++round)
    {
        // The reports of the round before would otherwise be counted too.
        Posted().clear();
        auto* terrain = new C2Terrain();
        for (uint32_t id = 1; id <= 3; ++id)
            terrain->AddModel(GameModel(100 * id));
        terrain->AddModel(GameModel(0)); // no game id: stays in the terrain
        core->SetTerrain(terrain);
        core->RegisterTerrainGameModels(); // the second round replaces (and frees) the first round's models
        const auto reports = PostedOf<CCTID_MC_Soldier_Loaded>(106);
        ASSERT_EQ(reports.size(), 3u);
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(static_cast<uint32_t>(reports[i]->GetModelId()), TerrainKey(i));
            EXPECT_EQ(reports[i]->GetCount(), 0); // no animation set: no records
            ASSERT_EQ(reports[i]->GetInstanceData().GetCount(), 1);
            const SGLModelInstanceData& data = reports[i]->GetInstanceData()[0];
            // The terrain hands its models over from the last to the first.
            EXPECT_EQ(data.nInstanceId, 100u * static_cast<uint32_t>(3 - i));
            EXPECT_EQ(data.mWorld._14, 0.0f);
            EXPECT_EQ(data.mWorld._41, 1.0f);
            C2Model* model = core->GetModels().FindValue(TerrainKey(i));
            ASSERT_NE(model, nullptr);
            EXPECT_TRUE(model->m_bTerrainGameModel);
            // The instance has moved into the report. The registered model keeps none, and its
            // entity list exists but starts empty.
            EXPECT_EQ(model->GetInstanceCount(), 0);
            EXPECT_TRUE(core->GetEntities().Get(TerrainKey(i)).IsEmpty());
        }
        // A model whose every instance carries a game id leaves the terrain whole; the other stays.
        EXPECT_EQ(terrain->GetModelCount(), 1);
        // The terrain keeps the model without a game id, and that model keeps its instance.
        EXPECT_EQ(terrain->GetModel(0)->GetInstanceCount(), 1);
        EXPECT_NE(core->GetBlobShadows(), nullptr);
        EXPECT_EQ(core->GetPresentSkipCounter(), 2);
    }
}

TEST_F(CRenderCoreSceneTest, AnIdListReportsOnlyTheAnimationsItNames)
{
    auto* model = new C2Model();
    model->m_pMeshGroup = new C2MeshGroup();
    model->m_pMeshGroup->m_pAnimationSet = new C2AnimationSet();
    S2AnimationEntry seven;
    seven.nAnimationType = 7;
    seven.nLength = 700;
    S2AnimationEntry eight;
    eight.nAnimationType = 8;
    // Type 8 goes in first, so type 7 sits at index 1. That lets the check below tell the entry's
    // place in the set from its place in the report, which is 0.
    model->m_pMeshGroup->m_pAnimationSet->m_entries.Add(eight);
    model->m_pMeshGroup->m_pAnimationSet->m_entries.Add(seven);
    A2Array<uint32_t> ids;
    ids.Add(7);
    // No animation has type 99; an id without a match adds no record to the report.
    ids.Add(99);
    core->SendModelLoaded(model, 5, ids, nullptr);
    auto reports = PostedOf<CCTID_MC_Soldier_Loaded>(106);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0]->GetCount(), 1);
    EXPECT_EQ(reports[0]->GetAt(0).nAnimationType, 7);
    EXPECT_EQ(reports[0]->GetAt(0).nEntryIndex, 1);
    EXPECT_EQ(reports[0]->GetAt(0).nLength, 700);
    // An empty list reports every animation.
    core->SendModelLoaded(model, 5, A2Array<uint32_t>(), nullptr);
    reports = PostedOf<CCTID_MC_Soldier_Loaded>(106);
    // Posted commands add up within the test, so the new report is the second one.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1]->GetCount(), 2);
    // The model was never registered with the core, so the test frees it itself.
    delete model;
}

TEST_F(CRenderCoreSceneTest, ALoadedModelsAnimationDataTravelsWithItsDescriptors)
{
    auto* model = new C2Model();
    model->m_pMeshGroup = new C2MeshGroup();
    auto* set = new C2AnimationSet();
    model->m_pMeshGroup->m_pAnimationSet = set;
    set->SetBoneCount(2);
    S2AnimationEntry run;
    run.sName = u"Run";
    // The hash does not follow the name by itself. It is refreshed here because the descriptor's
    // hash is compared with it below.
    run.UpdateNameHash();
    run.nAnimationType = 3;
    run.nLength = 900;
    run.aEvents.Add(450);
    run.mShifts.Set(100, D3DXVECTOR2(1.0f, 2.0f));
    run.mEventEffects.Set(200, C2String(u"x"));
    run.sSound = u"thud";
    run.nBoneIndex = 1;
    set->m_entries.Add(run);
    S2AnimationEntry idle;
    // This clip has no events, sound or type of its own, and still must get its descriptor.
    idle.sName = u"Idle";
    set->m_entries.Add(idle);
    // A reference to the frame inside the mesh group, so the names and bones set below belong to
    // the model itself.
    S2MeshGroupFrame& root = model->m_pMeshGroup->m_RootFrame;
    root.m_sName = u"Model::pelvis";
    root.m_nBone = 0;
    S2MeshGroupFrame head;
    head.m_sName = u"Model::head";
    head.m_nBone = 1;
    // The child is added once it is complete, with its name and bone filled in.
    root.m_aChildren.Add(head);

    core->SendModelLoaded(model, 8, A2Array<uint32_t>(), nullptr);
    auto reports = PostedOf<CCTID_MC_Soldier_Loaded>(106);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_EQ(reports[0]->GetCount(), 2) << "one descriptor per clip";
    const S2AnimationDescriptor& first = reports[0]->GetAt(0);
    EXPECT_EQ(first.nAnimationType, 3);
    EXPECT_EQ(first.nLength, 900);
    EXPECT_EQ(first.aEvents.GetCount(), 1);
    EXPECT_EQ(first.mShifts.Get(100).y, 2.0f);
    EXPECT_EQ(first.mEventEffects.Get(200), C2String(u"x"));
    EXPECT_EQ(first.sSound, C2String(u"thud"));
    EXPECT_EQ(first.nBoneIndex, 1);
    EXPECT_EQ(static_cast<uint32_t>(first.nNameHash), run.nNameHash);
    // Taking the data hands it to the caller, so the unique_ptr frees it at the end of the test.
    std::unique_ptr<C2AnimHelper> helper(reports[0]->TakeAnimData());
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->m_nAnimationKey, reinterpret_cast<uintptr_t>(set)) << "keyed by the set";
    // The body part is found through the frame's name and answered with that frame's bone:
    // "Model::head" gives 1, "Model::pelvis" gives 0.
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_HEAD), 1);
    EXPECT_EQ(helper->GetBodyPartBone(BODYPART_PELVIS), 0);
    delete model;
}
