/*
 * Builds a mesh group with its default state, fills in its owned parts and clears it, to pin down
 * which state survives. Meshes, the animation set and the bone segments belong to the group and go
 * with Clear, while subset materials, child frames, the bone maximum and the instance set stay.
 */
#include "render/models/mesh/C2MeshGroup.h"

#include "render/models/animation/C2AnimationSet.h"
#include "render/models/mesh/C2Mesh.h"

#include <gtest/gtest.h>

TEST(C2MeshGroupTest, ANewGroupAndWhatClearKeeps)
{
    C2MeshGroup group;
    EXPECT_EQ(group.m_pOwner, nullptr);
    EXPECT_EQ(group.m_RootFrame.m_sName, C2String(u"Root"));
    EXPECT_EQ(group.m_RootFrame.m_nBone, -1);
    EXPECT_EQ(group.m_RootFrame.m_aChildren.GetCount(), 0);
    EXPECT_EQ(group.m_SubsetMaterials.m_nLastID, 1);
    EXPECT_EQ(group.m_nMaxBoneCount, 0);
    EXPECT_EQ(group.GetMeshCount(), 0);

    auto* mesh = new C2Mesh(&group);
    group.AddMesh(mesh);
    EXPECT_EQ(group.GetMesh(0), mesh);
    // Positions outside 0 to GetMeshCount() - 1 answer null, so a caller can probe without
    // checking the count first.
    EXPECT_EQ(group.GetMesh(-1), nullptr);
    EXPECT_EQ(group.GetMesh(1), nullptr);
    EXPECT_EQ(mesh->GetMeshGroup(), &group);

    C2MeshSubsetMaterial* material = nullptr;
    // A new map's last ID is 1, so this material gets ID 2, the one looked up after Clear.
    group.m_SubsetMaterials.AddMaterial(material);
    group.m_RootFrame.m_aChildren.Add(S2MeshGroupFrame());
    group.m_nMaxBoneCount = 4;
    group.m_nInstanceSet = 2;
    group.m_pAnimationSet = new C2AnimationSet();
    group.m_nBoneSegmentCount = 1;
    group.m_pBoneSegments = new S2MeshBoneSegment[1]();
    group.Clear();
    EXPECT_EQ(group.GetMeshCount(), 0); // deleted (the leak checker would report it otherwise)
    EXPECT_EQ(group.GetAnimationSet(), nullptr);
    EXPECT_EQ(group.m_pBoneSegments, nullptr);
    EXPECT_EQ(group.m_nBoneSegmentCount, 0);
    EXPECT_EQ(group.m_SubsetMaterials.Find(2), material);
    EXPECT_EQ(group.m_RootFrame.m_aChildren.GetCount(), 1);
    EXPECT_EQ(group.m_nMaxBoneCount, 4);
    EXPECT_EQ(group.m_nInstanceSet, 2);
}
