/*
 * Checks what CollectRenderData sends out: bone poses to the game link, actor links, cloth records
 * and renderer updates to the frame, and debug lines as primitives. The handler tests mostly take
 * one route: fill a template, pass it to KeepTemplate, instantiate it, add the instance to the
 * handler, collect, then read link or frame. Some move the recorded scene actor in between,
 * because the collected matrices follow the scene. The last test needs no handler and composes a
 * pose from a small bone tree.
 */
#include "physics/C2PhysicsHandler.h"

#include "physics/PhysicsBonePose.h"
#include "tests/physics/PhysicsHandlerFixture.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace
{
class PhysicsRenderData : public PhysicsHandlerFixture
{
protected:
    // A placed object whose actors each link a bone of the soldier.
    C2PhysicsObjectBase* PlaceBoneLinks(uint32_t soldier, std::initializer_list<int32_t> bones)
    {
        // The template starts with no positions, so its actors come from the loop: {3, 3} gives
        // one at x = 0 and one at x = 10, both linked to bone 3. The spacing lets a test tell from
        // _41 which actor a matrix came from.
        C2PhysicsObjectBase* tmpl = MakeObject({});
        float x = 0.0f;
        for (int32_t bone : bones)
        {
            C2PhysicsActor* actor = AddBoxActor(*tmpl, NxVec3(x, 0, 0));
            x += 10.0f;
            S2PhysicsActorLink link;
            link.nKind = S2PhysicsActorLink::kBone;
            link.nModelId = 7;
            link.nEntityId = static_cast<int32_t>(soldier);
            link.nBoneIndex = bone;
            actor->AddLink(link);
        }
        KeepTemplate(tmpl);
        C2PhysicsObjectBase* object =
            C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
        // EXPECT and not ASSERT, because a fatal gtest assertion needs a function returning void;
        // on failure the caller still gets the object.
        EXPECT_TRUE(handler->AddObject(object, false));
        return object;
    }
};

// A tree of bones and a float pose, as the models keep them.
struct TestBone
{
    // ComposeBonePose is handed this local type directly and reaches it by member name, so
    // renaming a member here breaks the call.
    D3DXMATRIX m_matLocal;
    int32_t m_nBone = -1;
    std::vector<TestBone> m_aChildren;
};
struct TestPose
{
    // Bounds the writes to pMatrices: a bone index at or above it has no slot. A slot is 48 bytes,
    // twelve floats with the translation in the last three.
    int32_t nCount = 0;
    uint8_t bHalf = 0;
    uint8_t* pMatrices = nullptr;
};
} // namespace

TEST_F(PhysicsRenderData, LaterBoneLinkWinsAndDeletedSoldiersGetNoPose)
{
    // Soldier 5 with model 7 matches the nEntityId and nModelId that PlaceBoneLinks writes into
    // its links.
    link.AddSoldier(5, 7);
    link.animatedModels.insert(7);
    C2PhysicsObjectBase* object = PlaceBoneLinks(5, {3, 3});
    // Both links are kept although they name the same bone; which one wins shows only in the
    // collected pose.
    ASSERT_EQ(handler->GetMeshData().GetCount(), 2);
    SceneActorOf(object, 1)->setGlobalPosition(NxVec3(10, 0, 0));
    handler->CollectRenderData(&frame);
    ASSERT_EQ(link.posesSet.count(5), 1u);
    ASSERT_EQ(link.lastBones.count(3), 1u);
    // The second actor stands at x = 10: its link's matrix is the one used.
    EXPECT_EQ(link.lastBones[3]._41, SceneActorOf(object, 1)->getGlobalPose().t.x);
    EXPECT_EQ(link.lastBones[3]._41, 10.0f);
    EXPECT_FALSE(link.lastHadRoot); // the soldier's holder holds nothing

    // The object and its bone links stay placed while the soldier goes. posesSet still holds
    // soldier 5 from the first collect, so it is emptied before the second.
    link.soldiers.erase(5);
    link.posesSet.clear();
    handler->CollectRenderData(&frame);
    EXPECT_TRUE(link.posesSet.empty());
}

TEST_F(PhysicsRenderData, FrameLinksAndRendererUpdatesGoToTheFrame)
{
    C2PhysicsObjectBase* tmpl = MakeObject({NxVec3(1, 2, 3), NxVec3(0, 0, 0)});
    S2PhysicsActorLink frameLink;
    frameLink.nKind = S2PhysicsActorLink::kFrame;
    frameLink.nFrameIndex = 4;
    tmpl->GetActor(0)->AddLink(frameLink);
    tmpl->GetActor(1)->AddLink(frameLink);
    // Both actors carry the same frame link; this flag alone sends the second one to frame.updates
    // instead of frame.links.
    tmpl->GetActor(1)->SetLinksToRenderer(true);
    KeepTemplate(tmpl);
    C2PhysicsObjectBase* object =
        C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_TRUE(handler->AddObject(object, false));
    // Actor 0 was placed at (1, 2, 3), so a 7 in _41 proves that the record takes the live scene
    // pose.
    SceneActorOf(object)->setGlobalPosition(NxVec3(7, 8, 9));
    handler->CollectRenderData(&frame);
    ASSERT_EQ(frame.links.size(), 1u);
    EXPECT_EQ(frame.links[0].mCurrent._41, 7.0f);
    ASSERT_EQ(frame.updates.size(), 1u);
    EXPECT_EQ(frame.updates[0].nObjectId, object->GetId());
    EXPECT_EQ(frame.updates[0].nActorId, object->GetActor(1)->GetId());
    EXPECT_TRUE(SceneActorOf(object, 1)->readBodyFlag(NX_BF_FROZEN));

    // The renderer's answer moves the actor: the inverse offset times the current matrix.
    S2PhysicsActorLink answer = frame.updates[0];
    // The answer reuses the update record, which already names the object and the actor, and
    // changes only x. The offset adds nothing in x here, so 40 arrives unchanged.
    answer.mCurrent._41 = 40.0f;
    handler->MoveActor(answer);
    EXPECT_EQ(SceneActorOf(object, 1)->getGlobalPose().t.x, 40.0f);
    EXPECT_EQ(object->GetActor(1)->GetPosition().x, 40.0f);
}

TEST_F(PhysicsRenderData, EmptyClothStillSendsItsRecord)
{
    C2PhysicsObjectBase* tmpl = MakeObject({NxVec3(0, 0, 0)});
    auto* cloth = new C2PhysicsCloth();
    const float points[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    const uint32_t triangle[3] = {0, 1, 2};
    NxClothMeshDesc desc;
    desc.numVertices = 3;
    desc.numTriangles = 1;
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 12;
    desc.points = points;
    desc.triangles = triangle;
    cloth->SetCookedMesh(NxCookClothMesh(desc));
    cloth->SetReceiveBuffers(C2PhysicsCloth::CreateReceiveBuffers(3, 0));
    tmpl->AddCloth(cloth);
    KeepTemplate(tmpl);
    C2PhysicsObjectBase* object =
        C2PhysicsObjectBase::Instantiate(*tmpl, 0, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    ASSERT_NE(object, nullptr);
    ASSERT_TRUE(handler->AddObject(object, false));
    handler->Simulate(16.0f); // writes no vertices
    handler->CollectRenderData(&frame);
    ASSERT_EQ(frame.links.size(), 1u);
    EXPECT_EQ(frame.links[0].nKind, S2PhysicsActorLink::kClothMesh);
    EXPECT_EQ(frame.links[0].nVertexCount, 0);
    // The record has both arrays even with a count of 0; FrameSink::ClearLinks deletes them by
    // kind, whatever the count.
    EXPECT_NE(frame.links[0].pPositions, nullptr);
    EXPECT_NE(frame.links[0].pNormals, nullptr);

    // Simulated vertices travel with the record.
    ASSERT_EQ(scene->GetCloths().size(), 1u);
    scene->GetCloths()[0]->SetSimulatedVertices({{1, 2, 3}, {4, 5, 6}}, {{0, 0, 1}, {0, 0, 1}});
    handler->Simulate(16.0f);
    // Drops the first record and its arrays, so that the next collect leaves exactly one link to
    // look at.
    frame.ClearLinks();
    handler->CollectRenderData(&frame);
    ASSERT_EQ(frame.links.size(), 1u);
    EXPECT_EQ(frame.links[0].nVertexCount, 2);
    // Positions are packed three floats to a vertex, so index 3 is the x of the second vertex.
    EXPECT_EQ(frame.links[0].pPositions[3], 4.0f);
}

TEST_F(PhysicsRenderData, DebugLinesOnlyWhileDrawing)
{
    scene->SetDebugLines({{{0, 0, 0}, {1, 0, 0}, 0xFF00FF00u}});
    handler->CollectRenderData(&frame);
    EXPECT_TRUE(frame.primitives.empty());
    handler->SetDebugRender(true);
    handler->CollectRenderData(&frame);
    EXPECT_EQ(frame.primitives.size(), 1u);
}

TEST(PhysicsBonePose, MappedBonesReplaceTheWalk)
{
    TestBone root;
    D3DXMatrixTranslation(&root.m_matLocal, 1, 0, 0);
    root.m_nBone = 0;
    TestBone child;
    D3DXMatrixTranslation(&child.m_matLocal, 0, 2, 0);
    child.m_nBone = 1;
    TestBone grandChild;
    D3DXMatrixTranslation(&grandChild.m_matLocal, 0, 0, 3);
    grandChild.m_nBone = 5; // beyond the pose: walked, not stored
    child.m_aChildren.push_back(grandChild);
    root.m_aChildren.push_back(child);
    // Room for exactly two matrices, 96 bytes: storing bone 5 would start at byte 240.
    std::vector<uint8_t> bytes(2 * 48);
    TestPose pose{2, 0, bytes.data()};
    D3DXMATRIX mapped;
    D3DXMatrixTranslation(&mapped, 10, 10, 10);
    C2PhysicsBoneMap bones;
    bones.Set(0, &mapped);
    // The walk alone would put bone 0 at (1, 0, 0) and bone 1 at (1, 2, 0). With bone 0 mapped to
    // (10, 10, 10), bone 1 becomes (10, 12, 10).
    C2PhysicsHandler::ComposeBonePose(root, pose, bones, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    float rows[24];
    std::memcpy(rows, bytes.data(), sizeof rows);
    EXPECT_EQ(rows[9], 10.0f);       // bone 0 from the map
    EXPECT_EQ(rows[12 + 9], 10.0f);  // bone 1: its own matrix after the mapped parent
    EXPECT_EQ(rows[12 + 10], 12.0f);
}
