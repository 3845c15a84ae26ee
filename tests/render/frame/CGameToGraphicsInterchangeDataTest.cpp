/*
 * Checks who owns what a frame record carries: objects handed to it become its own, the take, pop
 * and move calls pass them on to the caller, and what is left is released with the record. The
 * bone-slot test builds its instances with the two helpers, which draw on one pool shared by the
 * whole process. The last tests cover the low-health factor and the copying of GUI items, which
 * must not share their allocated parts.
 */
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "app/core/S2CameraParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/models/BoneMatrixTextures.h"
#include "render/models/S2ModelInstance.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A pool index taken as the render core would.
int32_t TakeFrameRecordPoolSlot()
{
    // Stays -1 unless the pool writes an index through the pointer.
    int32_t index = -1;
    TakeBoneMatrixTexture(&index);
    return index;
}
// Instances whose bone blocks hold pool slots.
S2ModelInstance* MakeInstances(int32_t count, std::vector<int32_t>& slots)
{
    // The array and its bone blocks belong to whoever receives them: the record they are set on,
    // or the caller of ReleaseModelInstanceArray.
    auto* instances = new S2ModelInstance[static_cast<size_t>(count)];
    for (int32_t i = 0; i < count; ++i)
    {
        instances[i].pBones = new S2BoneMatrixSet();
        instances[i].pBones->pMatrices = new uint8_t[4 * S2BoneMatrixSet::kFullBoneBytes];
        instances[i].pBones->nPoolIndex = TakeFrameRecordPoolSlot();
        // Copied out because the test asks about the slot after the instance has been freed.
        slots.push_back(instances[i].pBones->nPoolIndex);
    }
    return instances;
}
} // namespace

TEST(CGameToGraphicsInterchangeData, StartsEmptyWithTypeTen)
{
    CGameToGraphicsInterchangeData record;
    EXPECT_EQ(record.GetType(), 10);
    EXPECT_EQ(record.GetEffectTimeScale(), 1.0f);
    EXPECT_EQ(record.GetCursorWorldPoint().z, -100000.0f);
    // With no camera set, the take gives null.
    EXPECT_EQ(record.TakeCameraParams(), nullptr);
}

TEST(CGameToGraphicsInterchangeData, TheCameraIsTakenOnce)
{
    CGameToGraphicsInterchangeData record;
    record.SetCameraParams(new S2CameraParams());
    record.SetCameraParams(new S2CameraParams()); // the first is deleted
    // The take hands over ownership and leaves null in the record, so the unique_ptr here is the
    // one owner and the second take finds nothing.
    std::unique_ptr<S2CameraParams> taken(record.TakeCameraParams());
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(record.TakeCameraParams(), nullptr);
}

TEST(CGameToGraphicsInterchangeData, ReleasingInstancesReturnsTheirBoneSlots)
{
    // Starts from a full pool, whatever earlier tests took from it.
    ResetBoneMatrixTexturePool();
    const int32_t before = GetBoneMatrixTextureFreeCount();
    std::vector<int32_t> first, second;
    {
        CGameToGraphicsInterchangeData record;
        record.SetRecordArray(MakeInstances(2, first), 2);
        record.SetRecordArray(MakeInstances(3, second), 3);
        // Setting the second array released the first, so its two slots are free again while the
        // three of the second are still taken.
        for (int32_t slot : first)
            EXPECT_TRUE(IsBoneMatrixTextureFree(slot));
        for (int32_t slot : second)
            EXPECT_FALSE(IsBoneMatrixTextureFree(slot));
        EXPECT_EQ(record.GetRecordCount(), 3);
    }
    // The end of the scope destroyed the record. Five slots were taken; two came back at the
    // replacement and three now.
    EXPECT_EQ(GetBoneMatrixTextureFreeCount(), before);

    std::vector<int32_t> kept;
    CGameToGraphicsInterchangeData record;
    record.SetRecordArray(MakeInstances(1, kept), 1);
    S2ModelInstance* instances = nullptr;
    int32_t count = 0;
    // After the take the record no longer owns the array: the slot stays in use until the explicit
    // release. The record outlives that release, so a pointer kept in it would be freed a second
    // time.
    record.TakeRecordArray(instances, count);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(IsBoneMatrixTextureFree(kept[0]));
    ReleaseModelInstanceArray(instances, count);
    EXPECT_TRUE(IsBoneMatrixTextureFree(kept[0]));
}

TEST(CGameToGraphicsInterchangeData, PrimitivesPopInOrderAndTheRestAreFreed)
{
    CGameToGraphicsInterchangeData record;
    for (int32_t i = 0; i < 3; ++i)
        record.AddPrimitive(new C2PrimitiveRenderData(i, new float[3], i, 0, 0, nullptr));
    // The payload differs by type: float arrays for 0 to 2, a text object for 6, a billboard for
    // 10. The three left at the end are one of each, so the record's cleanup has to handle all
    // three kinds.
    record.AddPrimitive(new C2PrimitiveRenderData(6, new S2PrimitiveText(D3DXVECTOR3(), u"text"), 1, 0, 0, nullptr));
    record.AddPrimitive(
        new C2PrimitiveRenderData(10, new S2PrimitiveBillboard(D3DXVECTOR3(), u"a.dds", 1, 1), 1, 0, 0, nullptr));
    C2PrimitiveRenderData* primitive = nullptr;
    record.PopPrimitive(&primitive);
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->m_nType, 0);
    delete primitive;
    record.PopPrimitive(&primitive);
    EXPECT_EQ(primitive->m_nType, 1);
    delete primitive;
    // A null output pops nothing: five were added and two popped, which leaves three.
    record.PopPrimitive(nullptr);
    EXPECT_EQ(record.GetPrimitiveCount(), 3);
}

TEST(CGameToGraphicsInterchangeData, AuxiliaryBuffersMoveOutAndGrowByAThird)
{
    // Declared outside the scope, because the moved buffers outlive both records.
    A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*> target;
    {
        CGameToGraphicsInterchangeData record;
        C2AuxModelInstanceBuffer* buffer = record.GetAuxModelBuffer(AUX_MODEL_NONE);
        EXPECT_EQ(record.GetAuxModelBuffer(AUX_MODEL_NONE), buffer);
        buffer->Grow();
        EXPECT_EQ(buffer->m_nCapacity, 100);
        // The capacity is set by hand, so both arrays are replaced by ones of 300 entries to match
        // it; with the old ones Grow could read past their end. Growing from 300 adds 100 and
        // gives 400.
        buffer->m_nCapacity = 300;
        delete[] buffer->m_pMatrices;
        delete[] buffer->m_pValues;
        buffer->m_pMatrices = new D3DXMATRIX[300];
        buffer->m_pValues = new int32_t[300]();
        buffer->Grow();
        EXPECT_EQ(buffer->m_nCapacity, 400);
        record.MoveAuxModelBuffers(target);
        EXPECT_EQ(target.FindValue(AUX_MODEL_NONE), buffer);
        // A later record makes its own buffer and does not reach the one that was moved out.
        CGameToGraphicsInterchangeData next;
        EXPECT_NE(next.GetAuxModelBuffer(AUX_MODEL_NONE), buffer);
    }
    // The map owns the moved buffer, so it is deleted here.
    target.DeleteAll();
}

TEST(CGameToGraphicsInterchangeData, CameraShakersAndGUIItemsBelongToTheRecord)
{
    CGameToGraphicsInterchangeData record;
    SCameraShaker* shaker = new SCameraShaker();
    record.AddCameraShaker(shaker);
    // The call takes the pointer by reference and clears it, so the caller keeps no second owner.
    EXPECT_EQ(shaker, nullptr);
    SCameraShaker* none = nullptr;
    // A null shaker is accepted but not stored, so the count stays 1.
    record.AddCameraShaker(none);
    EXPECT_EQ(record.GetCameraShakers().GetCount(), 1);
    // The result tells the first item from a later one: true, then false. Neither item is deleted
    // here, even after the false.
    EXPECT_TRUE(record.AddGUIRenderData(new S2GUIRenderData()));
    EXPECT_FALSE(record.AddGUIRenderData(new S2GUIRenderData()));
}

TEST(CGameToGraphicsInterchangeData, ClothRecordsLeftInTheRecordAreFreed)
{
    // The sanitizer's leak check sees arrays the record would lose.
    auto record = std::make_unique<CGameToGraphicsInterchangeData>();
    S2PhysicsActorLink cloth;
    cloth.nKind = S2PhysicsActorLink::kClothMesh;
    cloth.nVertexCount = 2;
    cloth.pPositions = new float[6]();
    cloth.pNormals = new float[6]();
    record->AddPhysicsActorLink(cloth);
    // A struct copy shares the array pointers with cloth. They are set to null before the link is
    // added, or the record would free the same arrays twice.
    S2PhysicsActorLink applied = cloth; // one the render core applied and freed
    applied.pPositions = nullptr;
    applied.pNormals = nullptr;
    record->AddPhysicsActorLink(applied);
    S2PhysicsActorLink frame; // a frame link holds no arrays
    frame.nKind = S2PhysicsActorLink::kFrame;
    record->AddPhysicsActorLink(frame);
    record->ClearPhysicsActorLinks();
    EXPECT_EQ(record->GetPhysicsActorLinks().GetCount(), 0);
    // The clear freed the earlier arrays and cloth still holds their old addresses, so it needs
    // new ones. This time the record's destruction has to free them.
    cloth.pPositions = new float[6]();
    cloth.pNormals = new float[6]();
    record->AddPhysicsActorLink(cloth);
    record.reset();
}

TEST(CGameToGraphicsInterchangeData, LowHealthFactor)
{
    struct Case
    {
        bool hero;
        float health, maximum, expected;
    };
    // With a maximum of 100 and a threshold of 30 the factor rises from 0 at health 30 to 1 at
    // health 0: 15 gives 1 - 15 / 30 = 0.5. Health 80 stays at 0 and does not go negative, and a
    // unit that is no hero gets 0 even without health.
    for (const Case& c : {Case{true, 30, 100, 0.0f}, Case{true, 80, 100, 0.0f}, Case{true, 15, 100, 0.5f},
                          Case{true, 0, 100, 1.0f}, Case{false, 0, 100, 0.0f}})
        EXPECT_FLOAT_EQ(CGameToGraphicsInterchangeData::ComputeLowHealthFactor(c.hero, c.health, c.maximum, 30.0f),
                        c.expected)
            << c.health;
}

TEST(S2GUIRenderData, CopiesOwnPartsAndKeepTheDestinationsHighFlagBits)
{
    S2GUIRenderData item;
    item.pText = new C2String(u"hi");
    item.pClipRect = new C2Rect(1, 2, 3, 4);
    item.pTextScale = new float[4]{2.0f, 0.25f, 0.75f, 0.0f};
    item.fTextureOffset = 0.5f;
    item.nTextureId = 7;
    item.nMaskTextureId = 9;
    item.pMinimap = new S2MinimapRenderData();
    item.pMinimap->nMaskWidth = 2;
    item.pMinimap->nMaskHeight = 3;
    item.pMinimap->pMask = new uint8_t[6]{1, 2, 3, 4, 5, 6};
    item.nFlags = 0xFB;
    S2GUIRenderData copy;
    // The assignment takes the low four bits from the source and keeps the high four of the
    // destination: 0x0B from 0xFB and 0x50 from here make 0x5B.
    copy.nFlags = 0x50;
    copy = item;
    EXPECT_NE(copy.pText, item.pText);
    EXPECT_EQ(*copy.pText, C2String(u"hi"));
    EXPECT_EQ(copy.GetTextScale(), 2.0f);
    ASSERT_NE(copy.pTextScale, item.pTextScale);
    EXPECT_EQ(copy.pTextScale[2], 0.75f);
    EXPECT_EQ(copy.fTextureOffset, 0.5f);
    EXPECT_EQ(copy.nTextureId, 7u);
    EXPECT_EQ(copy.nMaskTextureId, 9u);
    EXPECT_EQ(copy.nFlags, 0x5B);
    ASSERT_NE(copy.pMinimap, nullptr);
    EXPECT_NE(copy.pMinimap->pMask, item.pMinimap->pMask);
    // The mask has 2 x 3 = 6 bytes, so index 5 shows that the copy reached the last one.
    EXPECT_EQ(copy.pMinimap->pMask[5], 6);
    ASSERT_NE(copy.pClipRect, nullptr);
    EXPECT_NE(copy.pClipRect, item.pClipRect);
    EXPECT_EQ(*copy.pClipRect, C2Rect(1, 2, 3, 4));
    const S2GUIRenderData fresh;
    EXPECT_EQ(fresh.GetTextScale(), 1.0f);
    EXPECT_EQ(fresh.fTextureOffset, 0.0f);
    EXPECT_EQ(fresh.nTextureId, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.nMaskTextureId, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.nValue, 30);
}

// A clip kept inside the item replaces an allocated one, and a copy points at
// its own rectangle, so neither is freed twice.
TEST(S2GUIRenderData, AClipKeptInTheItemSurvivesCopiesAndReplacement)
{
    S2GUIRenderData item;
    item.pClipRect = new C2Rect(1, 2, 3, 4);
    item.SetClipRect(C2Rect(5, 6, 7, 8));
    // The first call replaced the allocated rectangle; this one overwrites the rectangle kept
    // inside the item.
    item.SetClipRect(C2Rect(9, 10, 11, 12));
    S2GUIRenderData copy(item);
    ASSERT_NE(copy.pClipRect, nullptr);
    EXPECT_NE(copy.pClipRect, item.pClipRect);
    EXPECT_EQ(*copy.pClipRect, C2Rect(9, 10, 11, 12));
    S2GUIRenderData assigned;
    assigned = item;
    // Changing the source afterwards shows that the assigned item does not point into it.
    item.SetClipRect(C2Rect(0, 0, 1, 1));
    EXPECT_EQ(*assigned.pClipRect, C2Rect(9, 10, 11, 12));
}
