/*
 * Builds lightning bolts from a description and checks their flash length, their life in a set,
 * the splitting of their nodes and the optional ground and impact nodes. A mesh used directly
 * needs CreateBuffers before Build, while CLightningMeshSet::Add takes just the description and
 * returns an id, or 0 for a bolt it rejects. A bolt added to the set also leaves a timed light and
 * a camera shaker in the render core's own sets.
 */
#include "render/deferred/CCameraShakeSet.h"
#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/CLightningMeshSet.h"
#include "tests/render/environment/WeatherPartsFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// GroundWidth is 77 so that a test can recognise the ground node by its width alone.
SLightningBoltDesc Bolt(int32_t frames, bool noGround = false, bool noImpact = false)
{
    SLightningBoltDesc desc;
    desc.Start = D3DXVECTOR3(0.0f, 0.0f, 5000.0f);
    desc.End = D3DXVECTOR3(300.0f, 200.0f, 0.0f);
    desc.Colour = D3DXVECTOR4(0.3f, 0.5f, 0.9f, 20.0f);
    desc.Radius = 4000.0f;
    desc.Frames = frames;
    desc.BranchJitter = 0.3f;
    desc.GroundWidth = 77.0f;
    desc.NoGroundNode = noGround ? 1 : 0;
    desc.NoImpactNode = noImpact ? 1 : 0;
    return desc;
}

using C2LightningMeshTest = WeatherPartsTest;
} // namespace

TEST_F(C2LightningMeshTest, FlashLengthsFollowFramesWithinTheirBounds)
{
    struct Case
    {
        int32_t frames;
        uint32_t low;
    };
    // The length varies by up to 3 frames, so each case is built eight times. A count of -5 is
    // raised to 0 and 2000000000 is cut to 1000.
    for (const Case& c : {Case{20, 20}, Case{-5, 0}, Case{2000000000, 1000}})
        for (int32_t i = 0; i < 8; ++i)
        {
            C2LightningMesh mesh;
            mesh.CreateBuffers();
            ASSERT_TRUE(mesh.Build(Bolt(c.frames, true, true), false));
            EXPECT_GE(mesh.GrowFrames, c.low) << c.frames;
            EXPECT_LE(mesh.GrowFrames, c.low + 3) << c.frames;
            // The stretch after GrowFrames has the same bounds: with 20 frames GrowFrames lies in
            // 20..23 and EndFrame in 40..46.
            EXPECT_GE(mesh.EndFrame - mesh.GrowFrames, c.low) << c.frames;
            EXPECT_LE(mesh.EndFrame - mesh.GrowFrames, c.low + 3) << c.frames;
        }
}

TEST_F(C2LightningMeshTest, ACommandedBoltFlashesOnceAndAPausedGameFreezesIt)
{
    CLightningMeshSet set;
    const uint32_t id = set.Add(Bolt(20, true, true));
    ASSERT_EQ(id, 1u);
    C2LightningMesh* mesh = set.Find(id);
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->Repeat);
    const uint32_t grow = mesh->GrowFrames;
    // The flash: a timed light and a shaker at the strike.
    EXPECT_EQ(core->GetDynamicLights().GetTimedPointCount(), 1);
    EXPECT_EQ(core->GetCameraShakes().GetCount(), 1);

    // Frame 0: full opacity, the timer at its start.
    set.Update(1.0f);
    EXPECT_EQ(mesh->GetAlpha(), 1.0f);
    D3D()->ClearCallRecord();
    set.Render();
    EXPECT_EQ(Draws(), std::vector<std::string>{"Lightning"});
    // The shader does not get the mesh's alpha as it is: 1.0 arrives as 0.8.
    EXPECT_FLOAT_EQ(Param("g_fLightningAlpha"), 0.8f);
    EXPECT_FLOAT_EQ(Param("g_fLightningTimerW"), 0.0f);

    // A step of no time leaves the frame counter at 1, so a paused game does not use up the flash.
    set.Update(0.0f);
    EXPECT_EQ(mesh->FrameCounter, 1u);
    // The counter stands at 1, so grow - 1 updates bring it to GrowFrames with the bolt still
    // there. With 20 frames to grow, 19 updates reach 20 and the next one removes it.
    for (uint32_t n = 1; n < grow; ++n)
        set.Update(1.0f);
    EXPECT_EQ(set.GetCount(), 1);
    set.Update(1.0f); // frame GrowFrames
    EXPECT_EQ(set.GetCount(), 0);

    // A bolt that cannot be placed is not built.
    SLightningBoltDesc bad = Bolt(20);
    // One coordinate or colour component that is not finite is enough for Add to return 0 and
    // store nothing.
    bad.Start.x = NAN;
    EXPECT_EQ(set.Add(bad), 0u);
    bad = Bolt(20);
    bad.Colour.w = INFINITY;
    EXPECT_EQ(set.Add(bad), 0u);
    EXPECT_EQ(set.GetCount(), 0);
    set.Clear();
    // Clear restarts the numbering, so an id kept from before it may name a different bolt
    // afterwards.
    EXPECT_EQ(set.Add(Bolt(20)), 1u);
}

TEST_F(C2LightningMeshTest, SubdivisionHalvesWideNodesBranchesOnly)
{
    C2LightningMesh mesh;
    mesh.BranchJitter = 0.3f;
    // The widths lie on either side of 2: a branch of a node 3.0 wide gets 1.5, while a branch of
    // a node 1.5 wide keeps 1.5.
    for (float width : {3.0f, 1.5f})
    {
        std::vector<C2LightningMesh::SNode> in;
        for (int32_t i = 0; i < 64; ++i)
        {
            const auto x = static_cast<float>(i * 1000);
            // Starting points 1000 apart keep every From different, which lets the check below
            // recognise a branch by its From.
            in.push_back({D3DXVECTOR3(x, 0.0f, 100.0f), D3DXVECTOR3(x, 0.0f, 0.0f), width, 0.0f, 1.0f});
        }
        std::vector<C2LightningMesh::SNode> out;
        mesh.Subdivide(in, out);
        // Each input node gives two halves and sometimes a branch, so k moves on by 2 or 3.
        // Branches are random, and 64 nodes make it practically certain that at least one appears.
        int32_t branches = 0;
        size_t k = 0;
        for (const C2LightningMesh::SNode& node : in)
        {
            ASSERT_LT(k + 1, out.size());
            EXPECT_EQ(out[k].Width, width);
            EXPECT_EQ(out[k + 1].Width, width);
            EXPECT_EQ(out[k].To, out[k + 1].From);
            EXPECT_FLOAT_EQ(out[k].ToW, 0.7f);
            k += 2;
            if (k < out.size() && out[k].From == node.From)
            {
                EXPECT_EQ(out[k].Width, width >= 2.0f ? width / 2.0f : width);
                EXPECT_EQ(out[k].ToW, 1.0f);
                ++branches;
                ++k;
            }
        }
        // Nothing may be left over: every output node was matched to an input node.
        EXPECT_EQ(k, out.size());
        EXPECT_GT(branches, 0);
    }

    // A node of no length has no sideways direction: its halves meet where it is.
    std::vector<C2LightningMesh::SNode> point = {
        {D3DXVECTOR3(5.0f, 5.0f, 5.0f), D3DXVECTOR3(5.0f, 5.0f, 5.0f), 3.8f, 0.0f, 1.0f}};
    std::vector<C2LightningMesh::SNode> out;
    mesh.Subdivide(point, out);
    EXPECT_EQ(out[0].To, D3DXVECTOR3(5.0f, 5.0f, 5.0f));
}

TEST_F(C2LightningMeshTest, GroundAndImpactNodesFollowTheirFlags)
{
    for (bool flags : {false, true})
    {
        C2LightningMesh mesh;
        mesh.CreateBuffers();
        ASSERT_TRUE(mesh.Build(Bolt(2, flags, flags), true));
        bool impact = false;
        for (const C2LightningMesh::SNode& node : mesh.FinalNodes)
            impact = impact || node.Width == 33.0f;
        EXPECT_EQ(impact, !flags);
        // The ground node is the last of the list, so looking at the back is enough.
        EXPECT_EQ(mesh.FinalNodes.back().Width == 77.0f, !flags);
        // Two instances are drawn for each final node.
        EXPECT_EQ(mesh.InstanceCount, static_cast<int32_t>(mesh.FinalNodes.size() * 2));
        for (const C2LightningMesh::SNode& node : mesh.FinalNodes)
            if (flags)
            {
                // Without the two extra nodes no width exceeds 3.8, so neither 33 nor 77 can come
                // from the bolt itself.
                EXPECT_LE(node.Width, 3.8f);
            }
    }
}
