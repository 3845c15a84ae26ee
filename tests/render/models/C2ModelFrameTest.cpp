/*
 * Follows a model's instances through a frame without drawing them, up to the last test. Update
 * advances animation times and effect copies, PrepareFrame decides visibility, LOD levels and
 * shadow masks, and RebuildLODBuffers turns the result into record lists kept by set, group and
 * level. The tests run these steps in that order and read the containers and buffers directly.
 * Render settings are shared by the whole process, so both fixtures save them before a test and
 * restore them after it.
 */
#include "render/models/C2Model.h"

#include "render/deferred/ClipFrustum.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CPSNode.h"
#include "render/effects/CParticleSystemData.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelInstanceVisibility.h"
#include "tests/render/models/MeshTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
D3DXMATRIX At(float x, float y, float z)
{
    // A pure translation, so the position can be read back from _41, _42 and _43 of the matrix.
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, x, y, z);
    return m;
}

// A frustum that sees x and y in [-50, 50] and z in [0, 100].
void SetTestFrustum()
{
    D3DXMATRIX projection;
    D3DXMatrixOrthoLH(&projection, 100.0f, 100.0f, 0.0f, 100.0f);
    SetFrustumFromMatrix(projection);
}

// A model with a main group without meshes; with types, the group has an animation set of one entry per type.
std::unique_ptr<C2Model> FrameModel(std::initializer_list<int32_t> types = {}, bool withSet = false)
{
    auto model = std::make_unique<C2Model>();
    // Assigned directly and not through SetMeshGroup, where a group of unskinned meshes loses its
    // animation set. The model owns the group.
    model->m_pMeshGroup = new C2MeshGroup(model.get());
    model->m_vBoxSize = D3DXVECTOR3(1.0f, 1.0f, 1.0f);
    // An empty type list with withSet gives a set without entries, which is enough for tests that
    // start players but need no clip length.
    if (withSet || types.size() > 0)
    {
        model->m_pMeshGroup->m_pAnimationSet = new C2AnimationSet();
        for (int32_t type : types)
        {
            S2AnimationEntry entry;
            entry.nAnimationType = type;
            // The length fixes the last valid time of an entry at 999, which a range with an open
            // end relies on.
            entry.nLength = 1000;
            model->m_pMeshGroup->m_pAnimationSet->m_entries.Add(entry);
        }
    }
    return model;
}

// Looks up the list of one set, group and level, and gives null when there is none. Contains is
// asked before each Get, so the lookup does not depend on what Get does with an absent key.
// Several tests keep the pointer across a second rebuild, which requires that a rebuild updates
// the entry in place and does not replace it.
const C2ModelLODBuffer* FindBuffer(const C2Model& model, int32_t set, int32_t group, int32_t level)
{
    if (!model.m_InstanceSets[set].Contains(group) || !model.m_InstanceSets[set].Get(group).Contains(level))
        return nullptr;
    return &model.m_InstanceSets[set].Get(group).Get(level);
}

class C2ModelFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A full copy, because tests change several of the shared settings, among them the
        // billboard detail and the shadow cascade mode.
        saved = RenderShared();
        SetTestFrustum();
    }
    void TearDown() override
    {
        RenderShared() = saved;
        ClearModelGlobalMap();
        CEffectManager::DestroyInstance();
    }
    S2RenderCoreShared saved;
};
} // namespace

TEST_F(C2ModelFrameTest, PlayersRunTheirRangeAndEnd)
{
    struct Case
    {
        int32_t from, to;
        float elapsed;
        std::vector<int32_t> times; // after each update
        int32_t playersLeft;
    };
    // Time runs towards the end of the range in either direction and is clamped there: 100 to 40
    // in steps of 30 gives 70, then 40; 10 to 25 in steps of 10 gives 20, then 25 instead of 30. A
    // player that reaches its end is removed.
    const Case cases[] = {
        {100, 40, 30.0f, {70, 40}, 0},
        {100, 40, 150.0f, {40}, 0},    // would pass 0: ends at 40 at once
        {0, 100, 0.9f, {0, 0, 0}, 1},  // truncates to 0: never moves, never ends
        {10, 25, 10.0f, {20, 25}, 0},
    };
    for (const Case& k : cases)
    {
        // A fresh model per case, so players and times of one case cannot reach the next.
        auto model = FrameModel({}, true);
        const D3DXMATRIX m = At(0, 0, 10);
        model->AddInstance(0, &m, 0, 0, nullptr, nullptr, 0, 1.0f);
        model->SetInstanceId(0, 5); // named: only players move it
        model->PlayInstanceRange(0, k.from, k.to);
        for (int32_t expected : k.times)
        {
            model->Update(k.elapsed);
            EXPECT_EQ(model->GetInstances().m_pFrames[0], expected) << k.from << " -> " << k.to;
        }
        EXPECT_EQ(model->m_aInstancePlayers.GetCount(), k.playersLeft);
        // No rebuild runs in this test, so the flag is still up at the end, also for the player
        // that never moves.
        EXPECT_EQ(model->m_bBuffersDirty, 1);
    }
}

TEST_F(C2ModelFrameTest, UnnamedInstancesStartTheirAnimationAndAdvanceByFivePerMillisecond)
{
    auto model = FrameModel({0}, true);
    const D3DXMATRIX m = At(0, 0, 10);
    model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    // The id separates the two otherwise equal instances: the second still gets its animation, but
    // its time stays at 0.
    model->SetInstanceId(1, 9);
    model->Update(2.5f);
    const C2ModelInstanceContainer& c = model->GetInstances();
    EXPECT_EQ(c.m_pAnimations[0], 0);
    EXPECT_EQ(c.m_pFrames[0], 12); // trunc(2.5 x 5)
    EXPECT_EQ(c.m_pAnimations[1], 0);
    EXPECT_EQ(c.m_pFrames[1], 0); // named: only players move it
    model->Update(1.0f);
    // One more millisecond adds 5 to the stored 12.
    EXPECT_EQ(c.m_pFrames[0], 17);
    EXPECT_EQ(model->m_bAnimationStarted, 1);
    // An end of -1 stands for the end of the clip. The entry is 1000 long, so the player stops at
    // 999.
    model->PlayInstanceRange(0, 5, -1); // to the first entry's length - 1
    EXPECT_EQ(model->m_aInstancePlayers[0].m_nToTime, 999);
    // The model has two instances, so index 7 must be ignored; the count stays at the one player
    // started above.
    model->PlayInstanceRange(7, 0, 1); // no such instance
    EXPECT_EQ(model->m_aInstancePlayers.GetCount(), 1);
}

TEST_F(C2ModelFrameTest, BillboardDistanceChoosesTheLevel)
{
    struct Case
    {
        uint8_t distance;
        bool markAll;
        int32_t level;
    };
    // The two paths use different limits. A detail of 5 gives level 0 through PrepareFrame but
    // level 1 through MarkAllInstancesVisible, which needs 8 for level 0 and falls to level 2 at
    // 4.
    const Case cases[] = {{3, false, 1}, {5, false, 0}, {4, true, 2}, {5, true, 1}, {7, true, 1}, {8, true, 0}};
    for (const Case& k : cases)
    {
        RenderShared().nBillboardDetail = k.distance;
        auto model = FrameModel();
        const D3DXMATRIX m = At(0, 0, 10);
        // Group 2 and set 1, two different non-zero values, so that a mix-up of the two indices
        // shows in the counts and in the buffer lookup.
        model->AddInstance(2, &m, -1, 0, nullptr, nullptr, 1, 1.0f);
        if (k.markAll)
            model->MarkAllInstancesVisible();
        else
            model->PrepareFrame();
        const C2ModelInstanceContainer& c = model->GetInstances();
        EXPECT_EQ(c.m_pLodLevels[0], k.level) << int(k.distance);
        EXPECT_EQ(c.m_anLodCounts[k.level], 1);
        EXPECT_EQ(c.m_anGroupCounts[2], 1);
        EXPECT_EQ(c.m_anSetCounts[1], 1);
        // Raised by hand so that the rebuild has work to do whichever of the two paths ran before.
        model->m_bBuffersDirty = 1;
        model->RebuildLODBuffers();
        const C2ModelLODBuffer* buffer = FindBuffer(*model, 1, 2, k.level);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->m_nCount, 1);
        EXPECT_EQ(FindBuffer(*model, 1, 2, k.level == 0 ? 1 : 0), nullptr); // the other level stays empty
    }
}

TEST_F(C2ModelFrameTest, VisibilityFollowsTheOctreeStateBeforeTheFrustum)
{
    struct Case
    {
        float z;        // 10 inside the frustum, 500 outside
        int32_t* state; // null: no octree node
        uint8_t visible;
    };
    // The instances store pointers to these states, not their values, so the variables are
    // declared outside the loop and outlive the models.
    int32_t hidden = 0, partial = 1, shown = 2;
    // State 0 hides an instance even inside the frustum, and state 2 shows one even outside it.
    // State 1 and a missing state leave the decision to the frustum, where z = 10 passes and z =
    // 500 lies beyond the far plane at 100.
    const Case cases[] = {{10, nullptr, 1}, {500, nullptr, 0}, {10, &hidden, 0},
                          {500, &shown, 1}, {10, &partial, 1}, {500, &partial, 0}};
    for (const Case& k : cases)
    {
        auto model = FrameModel();
        const D3DXMATRIX m = At(0, 0, k.z);
        model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
        model->GetInstances().m_pOcclusionStates[0] = k.state;
        model->PrepareFrame();
        EXPECT_EQ(model->GetInstances().m_pVisible[0], k.visible) << k.z;
    }
    auto always = FrameModel();
    // The model's own flag wins over the frustum test: the position is the one that failed it
    // above.
    always->m_bAlwaysVisible = 1;
    const D3DXMATRIX far = At(0, 0, 500);
    always->AddInstance(0, &far, -1, 0, nullptr, nullptr, 0, 1.0f);
    always->PrepareFrame();
    EXPECT_EQ(always->GetInstances().m_pVisible[0], 1);
}

TEST_F(C2ModelFrameTest, OnlyInstancedSkinnedModelsKeepShadowLists)
{
    // Both kinds get the same instance and the same cascade mode, so the difference in the lists
    // can come from the model kind alone.
    for (int32_t kind : {3, C2Model::kModelKindInstancedSkinned})
    {
        auto model = FrameModel({}, true);
        model->m_nModelKind = kind;
        const D3DXMATRIX m = At(0, 0, 10);
        model->AddInstance(1, &m, 0, 0, nullptr, nullptr, 0, 1.0f);
        RenderShared().nShadowCascadeMode = 1; // every cascade is built
        model->PrepareFrame();
        model->RebuildLODBuffers();
        const C2ModelInstanceContainer& c = model->GetInstances();
        // Shadow lists are looked up under level 3 of the instance's set and group, beside the
        // lists of the main view.
        const C2ModelLODBuffer* shadow = FindBuffer(*model, 0, 1, 3);
        if (kind == 3)
        {
            EXPECT_EQ(c.m_anShadowSetCounts[0], 0);
            EXPECT_EQ(c.m_pShadowCascadeMasks[0], 0);
            EXPECT_EQ(shadow, nullptr); // nothing to draw in the sun-shadow stage
        }
        else
        {
            // 7 is binary 111: the instance is in all three cascades, and the loop below finds one
            // record in each of their lists.
            EXPECT_EQ(c.m_pShadowCascadeMasks[0], 7);
            ASSERT_NE(shadow, nullptr);
            for (int32_t u = 0; u < 3; ++u)
                EXPECT_EQ(shadow->GetListCount(u), 1);
            EXPECT_EQ(shadow->m_nCount, 0); // the main view's level-3 list holds nothing
        }
    }
}

TEST_F(C2ModelFrameTest, ListsUploadOneZeroedRecordMoreAndKeepTheirLargerBuffer)
{
    auto model = FrameModel();
    C2ModelInstanceContainer& c = model->GetInstances();
    // Seven instances at x = 0 to 6, so a record's _41 tells which instance it came from.
    for (int32_t i = 0; i < 7; ++i)
    {
        const D3DXMATRIX m = At(static_cast<float>(i), 0, 10);
        const float scale[3] = {1.0f, 1.0f, 3.0f};
        model->AddInstance(0, &m, -1, 0, nullptr, scale, 0, 0.5f);
    }
    // A detail of 5 gives level 0 in PrepareFrame, so the list is found under level 0 below.
    RenderShared().nBillboardDetail = 5;
    model->PrepareFrame();
    model->RebuildLODBuffers();
    const C2ModelLODBuffer* buffer = FindBuffer(*model, 0, 0, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_nCount, 7);
    // Seven records plus the zeroed one make 8. The count stays 7, so the extra record is
    // allocated but not counted.
    EXPECT_EQ(buffer->m_nCapacity, 8);
    EXPECT_EQ(buffer->m_nRecordLayout, 0); // system records always use the first layout value
    const S2InstanceRecord* records = buffer->GetListSystemRecords(-1);
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(records[6]._41, 6.0f);
    EXPECT_EQ(records[6]._14, 0.5f); // static: the instance value
    EXPECT_EQ(records[6]._24, 3.0f); // z of the scale
    // The instance's index plus 0.1: instance 6 gives 6.1 here, and instance 1 gives 1.1 in the
    // bucket test.
    EXPECT_FLOAT_EQ(records[6]._34, 6.1f);
    EXPECT_EQ(records[6]._44, 1.0f);
    const S2InstanceRecord zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(std::memcmp(&records[7], &zero, sizeof zero), 0); // zeroed, not a stale record
    // Kept for its address, to show that the shorter list is written into the same memory.
    const void* kept = buffer->m_pSystemRecords;

    A2Array<int> drop;
    for (int index : {0, 1, 2, 3})
        drop.Add(index);
    model->RemoveInstances(drop);
    EXPECT_EQ(c.m_nCount, 3);
    model->PrepareFrame();
    model->RebuildLODBuffers();
    EXPECT_EQ(buffer->m_nCount, 3);
    // Three records plus one would fit into 4, but the capacity never shrinks here. The buffer is
    // reused as it is, and m_nCount alone says how much of it is valid.
    EXPECT_EQ(buffer->m_nCapacity, 8);
    EXPECT_EQ(buffer->m_pSystemRecords, kept);
    EXPECT_EQ(model->m_bBuffersDirty, 0);
}

TEST_F(C2ModelFrameTest, BucketsSortRecordsByAnimationTypeWithARunForUnknownTypes)
{
    // Entry 0 is of type 5, entry 1 of type 99 (outside the 77 types); animation 2 names no entry.
    auto model = FrameModel({5, 99});
    // The attached group asks for type 5 only, and together with the flag below this is what has
    // the records sorted into runs by type. The model owns the group through its map.
    auto* attached = new C2MeshGroup(model.get());
    attached->m_aAnimationTypes.Add(static_cast<E2AnimationType>(5));
    model->m_AttachedMeshGroups.GetOrAdd(3).Add(attached);
    model->m_bHasBucketedAttachments = 1;
    const int32_t animations[] = {1, 0, 2, 0};
    // 2004 instances, of which instance 0 uses animation 1 and instance 2 uses animation 2. The
    // other 2002 use animation 0, which is of type 5.
    for (int32_t i = 0; i < 2001 + 3; ++i)
    {
        const D3DXMATRIX m = At(0, 0, 10);
        const int32_t animation = i < 4 ? animations[i] : 0;
        model->AddInstance(0, &m, animation, 40, nullptr, nullptr, 0, 1.0f);
        // Ids start at 1, so all instances are named.
        model->SetInstanceId(i, static_cast<uint32_t>(i + 1)); // named: times stay
    }
    model->PrepareFrame();
    model->RebuildLODBuffers();
    const C2ModelLODBuffer* buffer = FindBuffer(*model, 0, 0, 1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->m_nCount, 2004);
    EXPECT_EQ(buffer->m_anBucketStarts[5], 0);
    EXPECT_EQ(buffer->m_anBucketCounts[5], 2002); // no 2000-record limit
    // The last run starts where the type 5 run ends, at 2002, and takes the remaining two records:
    // 2002 + 2 = 2004.
    EXPECT_EQ(buffer->m_anBucketStarts[C2ModelLODBuffer::kOtherBucket], 2002);
    EXPECT_EQ(buffer->m_anBucketCounts[C2ModelLODBuffer::kOtherBucket], 2);
    // A type without records has a start of -1, so it cannot be confused with a run that begins at
    // record 0.
    EXPECT_EQ(buffer->m_anBucketStarts[0], -1);
    const S2InstanceRecord* records = buffer->GetListSystemRecords(-1);
    EXPECT_EQ(records[0]._14, 0.0f);   // animation 0
    EXPECT_EQ(records[0]._24, 40.0f);  // its time
    // The first record belongs to instance 1, the first that uses animation 0. Sorting moves
    // records, but each still carries the index of its own instance.
    EXPECT_FLOAT_EQ(records[0]._34, 1.1f);
    // Within the last run the order of the instances is kept: instance 0 comes before instance 2.
    EXPECT_EQ(records[2002]._14, 1.0f); // type 99 goes to the last run
    EXPECT_EQ(records[2003]._14, 2.0f); // so does an animation past the entries
}

TEST_F(C2ModelFrameTest, EffectMasksSwitchTheGroupsOfNamedInstances)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    auto makeEffect = [&](int32_t group) {
        auto* effect = new CEffect();
        // The effect's group number is the bit tested in an instance's mask, so group 2 answers to
        // bit 2.
        effect->GetSystemData()->m_nVisibilityBit = group;
        return manager->AddEffect(effect, CEffect::kOwnerByName);
    };
    const uint16_t groupTwo = makeEffect(2);
    const uint16_t groupThree = makeEffect(3);
    auto model = FrameModel();
    // Both effects hang on the same key, so one instance carries both and its mask has to treat
    // them separately.
    model->AttachEffect(1, groupTwo);
    model->AttachEffect(1, groupThree);
    const D3DXMATRIX m = At(1, 2, 3);
    for (int32_t i = 0; i < 3; ++i)
        model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    model->SetInstanceId(0, 0x1234);
    model->SetInstanceId(1, 0x5678); // named, without a mask entry
    // Sets all bits except bit 2. For instance 0x1234 the effect of group 2 is switched off, while
    // bit 3 keeps the one of group 3 on.
    SetInstanceEffectMask(0x1234, ~(1 << 2));
    // No time passes. The update is needed because it creates the effect copies, moves them to
    // their instances and applies the masks.
    model->Update(0.0f);

    for (uint32_t handle : model->m_EffectHandles.Get(1))
    {
        CEffect* effect = manager->FindEffect(static_cast<uint16_t>(handle >> 16));
        CParticleSystem* system = effect->FindParticleSystem(static_cast<uint16_t>(handle & 0xFFFF));
        ASSERT_NE(system, nullptr);
        ASSERT_EQ(system->GetInstances().GetCount(), 3); // each handle has its own instance per copy
        const bool isGroupTwo = (handle >> 16) == groupTwo;
        std::vector<bool> active;
        // The copies are visited in the order of the model's instances, which the fixed positions
        // 0, 1 and 2 below depend on.
        for (const auto& [id, instance] : system->GetInstances())
        {
            active.push_back(instance.bActive);
            EXPECT_EQ(instance.mWorld._41, 1.0f); // moved to its copy
        }
        EXPECT_EQ(active[0], !isGroupTwo); // 0x1234 hides group 2 only
        EXPECT_TRUE(active[1]);            // no entry: shown
        EXPECT_TRUE(active[2]);            // unnamed: never switched off
    }
}

namespace
{
// Same frame tests with a device from the base class. The device comes up before the settings are
// saved, and the settings are restored before it goes down.
class C2ModelFrameDeviceTest : public MeshRecordTestBase
{
protected:
    void SetUp() override
    {
        MeshRecordTestBase::SetUp();
        saved = RenderShared();
        SetTestFrustum();
    }
    void TearDown() override
    {
        RenderShared() = saved;
        MeshRecordTestBase::TearDown();
    }
    S2RenderCoreShared saved;
};
} // namespace

TEST_F(C2ModelFrameDeviceTest, VertexBuffersTakeOneRecordMoreAndStayWhenTheListShrinks)
{
    auto model = FrameModel();
    // Switches the lists from system records to vertex buffers; the other steps are the same as in
    // the test without a device.
    model->m_bUseVertexBuffers = 1;
    for (int32_t i = 0; i < 7; ++i)
    {
        const D3DXMATRIX m = At(static_cast<float>(i), 0, 10);
        model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    }
    model->PrepareFrame();
    model->RebuildLODBuffers();
    const C2ModelLODBuffer* buffer = FindBuffer(*model, 0, 0, 1);
    ASSERT_NE(buffer, nullptr);
    ASSERT_NE(buffer->m_pVertexBuffer, nullptr);
    // Seven records plus one at 64 bytes each, 512 bytes. The record size is that of a 4x4 float
    // matrix.
    EXPECT_EQ(static_cast<CGFXBuffer*>(buffer->m_pVertexBuffer)->GetDesc().ByteWidth, 8u * 64u);
    EXPECT_EQ(buffer->m_nRecordLayout, 1); // static records in vertex buffers
    ASSERT_NE(buffer->m_pIdentityRecordBuffer, nullptr);
    EXPECT_EQ(static_cast<CGFXBuffer*>(buffer->m_pIdentityRecordBuffer)->GetDesc().ByteWidth, 64u);
    const CGFXResource* kept = buffer->m_pVertexBuffer;
    A2Array<int> drop;
    for (int index : {0, 1, 2, 3})
        drop.Add(index);
    model->RemoveInstances(drop);
    model->PrepareFrame();
    // The three remaining records fit into the 512 bytes, so no new resource is made. The same
    // pointer proves it, where the count alone would not.
    model->RebuildLODBuffers();
    EXPECT_EQ(buffer->m_nCount, 3);
    EXPECT_EQ(buffer->m_pVertexBuffer, kept); // written into the larger buffer it has

    model->ReleaseLODBuffers(0); // back to system records
    // The list entry itself survives the release, so the pointer taken earlier can still be read;
    // only its vertex buffer is gone.
    EXPECT_EQ(buffer->m_pVertexBuffer, nullptr);
    EXPECT_EQ(model->m_bUseVertexBuffers, 0);
}

TEST_F(C2ModelFrameDeviceTest, AModelWithEntitiesDrawsNothingInTheFadePass)
{
    auto model = FrameModel();
    C2ModelEntity entity(1);
    model->AddEntity(&entity);
    const D3DXMATRIX m = At(0, 0, 10);
    model->AddInstance(0, &m, -1, 0, nullptr, nullptr, 0, 1.0f);
    // The stage stays the same for both calls below. Only the extra pass flag differs between
    // them, so it alone explains why the first call touches no render state.
    RenderShared().nRenderStage = RENDER_STAGE_LIT_SCENE;
    RenderShared().bExtraScenePass = true;
    const uint64_t before = Count(platform::D3DCall::SetRenderState);
    model->RenderInstances();
    EXPECT_EQ(Count(platform::D3DCall::SetRenderState), before); // no stencil and scissor reset either
    RenderShared().bExtraScenePass = false;
    model->RenderInstances();
    // The counterpart of the check above: with the flag off the same model does set render states,
    // so the unchanged count was not due to a model that has nothing to do.
    EXPECT_GT(Count(platform::D3DCall::SetRenderState), before);
    // The entity is a local declared after the model and is destroyed first. The model has to
    // forget it before that, or it would go down holding a pointer to a dead object.
    model->ClearEntities();
}
