/*
 * Checks the terrain container: preparation on request, the global pointer, the list of models,
 * instance animation by id, the section round trip and the drawing switches. Constructing a
 * C2Terrain publishes it as the global one, so PrepareGlobalTerrain works on a test's local
 * terrain without being handed it. A preparation needs a request posted beforehand and uses it up.
 * Requests and the shared render state outlive a single test, so the preparation tests end with a
 * request pending and, where they changed it, with the shared state restored.
 */
#include "render/environment/C2Terrain.h"

#include "app/core/S2CameraParams.h"
#include "foundation/CCoreSemaphore.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/environment/S2OctreeNode.h"
#include "render/environment/TerrainPreparation.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "tests/navigation/QuadNetBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

TEST(C2Terrain, PreparationWithoutRequestDoesNotWaitForTheSemaphore)
{
    C2Terrain terrain;
    // A request left pending by another test would make the first call prepare, and so need the
    // semaphore that the holder thread has.
    ClearTerrainPreparationRequest();
    std::promise<void> held, release;
    std::thread holder([&] {
        CTerrainLock lock;
        held.set_value();
        release.get_future().wait();
    });
    // Waits until the holder really has the lock; otherwise the call below could run before the
    // lock is taken and prove nothing.
    held.get_future().wait();
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    S2CameraParams camera;
    PrepareGlobalTerrain(identity, camera); // returns although another thread holds the semaphore
    EXPECT_EQ(terrain.GetPreparationCount(), 0);
    // The holder keeps its lock until this signal, so it must come before join, which would
    // otherwise wait forever. The check above is an EXPECT so that a failure still gets here:
    // leaving early would destroy a joinable std::thread, which ends the process.
    release.set_value();
    holder.join();

    RequestTerrainPreparation(S2TerrainPreparationOptions{});
    PrepareGlobalTerrain(identity, camera);
    EXPECT_EQ(terrain.GetPreparationCount(), 1);
    EXPECT_FALSE(IsTerrainPreparationRequested());
    RequestTerrainPreparation(S2TerrainPreparationOptions{}); // as the render core leaves it after a frame
}

TEST(C2Terrain, DeletingAnotherTerrainLeavesTheGlobalPointer)
{
    auto* first = new C2Terrain();
    auto* second = new C2Terrain(); // published after the first
    EXPECT_EQ(GetGlobalTerrain(), second);
    delete first;
    // A destructor that cleared the pointer unconditionally would leave null here while the second
    // terrain is still alive.
    EXPECT_EQ(GetGlobalTerrain(), second);
    delete second;
    EXPECT_EQ(GetGlobalTerrain(), nullptr);
}

TEST(C2Terrain, ModelArrayOperations)
{
    C2Terrain terrain;
    C2Model* a = new C2Model();
    C2Model* b = new C2Model();
    C2Model* c = new C2Model();
    EXPECT_EQ(terrain.AddModel(a), 0);
    EXPECT_EQ(terrain.AddModel(b), 1);
    EXPECT_EQ(terrain.AddModel(c), 2);
    EXPECT_FALSE(terrain.DeleteModel(-1));
    EXPECT_FALSE(terrain.DeleteModel(3));
    EXPECT_FALSE(terrain.RemoveModel(-1));
    EXPECT_EQ(terrain.GetModelCount(), 3);

    // From a, b, c this gives c, a, b: the others keep their order and shift by one. Moving index
    // 0 to 2 then restores a, b, c, so the second index is the place the model has after the move.
    terrain.MoveModelToFront(2);
    EXPECT_EQ(terrain.GetModel(0), c);
    EXPECT_EQ(terrain.GetModel(1), a);
    EXPECT_EQ(terrain.GetModel(2), b);
    terrain.MoveModel(0, 2);
    EXPECT_EQ(terrain.IndexOfModel(c), 2);
    EXPECT_EQ(terrain.GetFirstModel(), a);
    terrain.MoveModel(0, 5); // outside: nothing
    EXPECT_EQ(terrain.GetFirstModel(), a);

    EXPECT_TRUE(terrain.RemoveModel(1)); // b leaves without being deleted
    EXPECT_EQ(terrain.IndexOfModel(b), -1);
    // A removed model belongs to the caller again, who has to delete it.
    delete b;
    EXPECT_TRUE(terrain.DeleteModel(0));
    EXPECT_EQ(terrain.GetModelCount(), 1);
    EXPECT_EQ(terrain.GetModel(5), nullptr);
}

// A model with a main group whose animation set holds two clips of 1000 and 500, and instances of the given ids.
C2Model* TerrainAnimatedModel(std::initializer_list<uint32_t> ids)
{
    auto* model = new C2Model();
    model->m_pMeshGroup = new C2MeshGroup(model);
    model->m_pMeshGroup->m_pAnimationSet = new C2AnimationSet();
    for (uint32_t length : {1000u, 500u})
    {
        S2AnimationEntry entry;
        entry.nLength = length;
        model->m_pMeshGroup->m_pAnimationSet->m_entries.Add(entry);
    }
    D3DXMATRIX at;
    D3DXMatrixIdentity(&at);
    for (uint32_t id : ids)
    {
        const int32_t index = model->AddInstance(0, &at, 0, 0, nullptr, nullptr, 0, 1.0f);
        // Slots follow the order of the ids, which the tests rely on when they index the
        // container's arrays: {5, 0} puts id 5 in slot 0 and id 0 in slot 1.
        model->SetInstanceId(index, id);
    }
    return model;
}

TEST(C2Terrain, InstancesOfAnIdTakeValuesAndAnimationsAcrossModels)
{
    C2Terrain terrain;
    C2Model* a = TerrainAnimatedModel({5, 0});
    C2Model* b = TerrainAnimatedModel({5});
    terrain.AddModel(a);
    terrain.AddModel(new C2Model()); // no mesh group: every forward passes it by
    terrain.AddModel(b);
    const C2ModelInstanceContainer& ia = a->GetInstances();
    const C2ModelInstanceContainer& ib = b->GetInstances();

    terrain.SetInstanceValue(5, 0.25f);
    EXPECT_EQ(ia.m_pInstanceValues[0], 0.25f);
    EXPECT_EQ(ib.m_pInstanceValues[0], 0.25f);
    EXPECT_NE(ia.m_pInstanceValues[1], 0.25f);

    terrain.PlayInstanceAnimation(5, 7, 100); // no such clip: nothing
    EXPECT_TRUE(a->m_aInstancePlayers.IsEmpty());
    terrain.PlayInstanceAnimation(5, 1, 100);
    EXPECT_EQ(ia.m_pAnimations[0], 1);
    EXPECT_EQ(ib.m_pAnimations[0], 1);
    EXPECT_EQ(ia.m_pAnimations[1], 0);

    struct Step
    {
        float elapsed;
        int32_t named;   // the played instance's frame
        int32_t unnamed; // advances by five per millisecond
    };
    // The played instance moves one frame per millisecond and is held at the requested time: 30,
    // then 30 + 80 = 110 cut to 100. The other goes 30 x 5 = 150, then 150 + 400 = 550, still
    // inside its clip of 1000, so no wrap is involved.
    for (const Step& step : {Step{30.0f, 30, 150}, Step{80.0f, 100, 550}})
    {
        terrain.AdvanceInstances(step.elapsed);
        EXPECT_EQ(ia.m_pFrames[0], step.named) << step.elapsed;
        EXPECT_EQ(ib.m_pFrames[0], step.named) << step.elapsed;
        EXPECT_EQ(ia.m_pFrames[1], step.unnamed) << step.elapsed;
    }
    EXPECT_TRUE(a->m_aInstancePlayers.IsEmpty()) << "the player ended at its last frame";
    terrain.PlayInstanceAnimation(5, 0, -1);
    ASSERT_EQ(b->m_aInstancePlayers.GetCount(), 1);
    EXPECT_EQ(b->m_aInstancePlayers[0].m_nToTime, 999) << "-1 runs to the first clip's end";
}

TEST(C2Terrain, ReliefMapMAD)
{
    EXPECT_EQ(ComputeReliefMapMAD(nullptr), D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f));
    CQuadNetBuilder builder;
    builder.AddSubNet(D3DXVECTOR2(-8000.0f, -8000.0f), D3DXVECTOR2(8000.0f, 8000.0f), 2, 2);
    std::unique_ptr<C2QuadNet> net = builder.Build();
    ASSERT_NE(net, nullptr);
    const D3DXVECTOR4 mad = ComputeReliefMapMAD(net.get());
    // The net is 16000 wide, so the scale is 1 / 16000 = 6.25e-5 and the offset 0.5: -8000 maps to
    // 0 and 8000 to 1.
    EXPECT_FLOAT_EQ(mad.x, 6.25e-5f);
    EXPECT_FLOAT_EQ(mad.y, 6.25e-5f);
    EXPECT_FLOAT_EQ(mad.z, 0.5f);
    EXPECT_FLOAT_EQ(mad.w, 0.5f);
}

TEST(C2Terrain, AnEmptyTerrainSectionBuildsTheOctreeOverItsBox)
{
    C2Terrain stored;
    stored.SetBox(D3DXVECTOR3(-10.0f, -10.0f, -10.0f), D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    stored.GetTerrainTypeTable().Set(3, 7);
    stored.GetTerrainTypeTable().Set(1, 5);
    C2Archive archive;
    ASSERT_TRUE(stored.Serialize(archive, true));
    archive.RewindForLoad();
    C2Terrain loaded;
    ASSERT_TRUE(loaded.Serialize(archive, true));
    ASSERT_NE(loaded.GetOctree(), nullptr);
    // Five full levels of eight children each: 1 + 8 + 64 + 512 + 4096 = 4681, although the
    // terrain holds no models.
    EXPECT_EQ(loaded.GetOctree()->CountNodes(), 4681);
    EXPECT_EQ(loaded.GetOctree()->GetMax(), D3DXVECTOR3(10.0f, 10.0f, 10.0f));
    EXPECT_EQ(loaded.GetTerrainTypeTable().Get(1), 5);
    EXPECT_EQ(loaded.GetTerrainTypeTable().Get(3), 7);
}

// The kind indexes the switches: {1, 1, 0, 1} hides a model of kind 2 and leaves one of kind 3
// drawn. The model's index matters for kind 0 alone.
TEST(C2Terrain, KindSwitches)
{
    struct Case
    {
        int32_t index;
        int32_t kind;
        uint8_t switches[C2Terrain::kKindSwitchCount];
        bool drawn;
    };
    const Case cases[] = {
        {0, 0, {0, 1, 1, 1}, true},  // kind 0 off still draws model 0
        {1, 0, {0, 1, 1, 1}, false},
        {1, 0, {1, 0, 0, 0}, true},
        {3, 2, {1, 1, 0, 1}, false},
        {3, 3, {1, 1, 0, 1}, true},
        {0, 1, {1, 0, 1, 1}, false}, // kind 1's switch holds for model 0 too
        {5, 4, {0, 0, 0, 0}, true},  // other kinds are always drawn
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2Terrain::IsModelDrawn(c.index, c.kind, c.switches), c.drawn) << c.index << " " << c.kind;
}

// The base core prepares the terrain while the graphics thread starts its next frame: the preparation culls
// against the matrix it is given and the options its request carried, never against the frame's own frustum
// table or option copies, which that frame rewrites meanwhile.
TEST(C2Terrain, PreparationCullsAgainstWhatItWasHanded)
{
    // Copied back at the end. The checks in between are EXPECTs, so a failing one does not skip
    // the restore.
    const S2RenderCoreShared saved = RenderShared();
    C2Terrain terrain;
    auto* model = new C2Model();
    model->m_pMeshGroup = new C2MeshGroup(model);
    model->m_vBoxSize = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    // The instances stand 100 apart with boxes 1 wide and the view is 100 wide, so a view centred
    // on one holds that one alone: at 100 it covers 50 to 150.
    for (float x : {-100.0f, 0.0f, 100.0f})
    {
        D3DXMATRIX at;
        D3DXMatrixTranslation(&at, x, 0.0f, 10.0f);
        model->AddInstance(0, &at, -1, 0, nullptr, nullptr, 0, 1.0f);
    }
    terrain.AddModel(model);
    // A view of x and y in [-50, 50] and z in [0, 100], moved along x.
    auto viewAlongX = [](float x) {
        D3DXMATRIX view, projection, viewProjection;
        D3DXMatrixTranslation(&view, -x, 0.0f, 0.0f);
        D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 0.0f, 100.0f);
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
        return viewProjection;
    };
    struct Case
    {
        float handedViewX;
        uint8_t handedDetail;
        uint8_t visible[3];
        int32_t level; // of the visible instances
    };
    const Case cases[] = {
        {0.0f, 2, {0, 1, 0}, 1},
        {100.0f, 9, {0, 0, 1}, 0},
        {-100.0f, 3, {1, 0, 0}, 1},
    };
    S2CameraParams camera;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.handedViewX);
        RequestTerrainPreparation(S2TerrainPreparationOptions{c.handedDetail});
        // What the graphics thread's next frame writes before the preparation runs.
        SetFrustumFromMatrix(viewAlongX(1000.0f));
        // The shared detail is put on the other side of 4 from the handed one: 2 and 3 meet a
        // shared 9, which as a handed value gives level 0 instead of 1. The frame's view at 1000
        // covers 950 to 1050, where no instance stands, so culling against it would hide all
        // three.
        RenderShared().nBillboardDetail = static_cast<uint8_t>(c.handedDetail < 4 ? 9 : 0);
        PrepareGlobalTerrain(viewAlongX(c.handedViewX), camera);
        EXPECT_FALSE(IsTerrainPreparationRequested());
        const C2ModelInstanceContainer& instances = model->GetInstances();
        for (int32_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(instances.m_pVisible[i], c.visible[i]) << "instance " << i;
            if (c.visible[i])
            {
                EXPECT_EQ(instances.m_pLodLevels[i], c.level) << "instance " << i;
            }
        }
    }
    // A second core asked for the same request finds it taken.
    const int32_t preparations = terrain.GetPreparationCount();
    PrepareGlobalTerrain(viewAlongX(0.0f), camera);
    EXPECT_EQ(terrain.GetPreparationCount(), preparations);
    RenderShared() = saved;
    RequestTerrainPreparation(S2TerrainPreparationOptions{}); // as the render core leaves it after a frame
}
