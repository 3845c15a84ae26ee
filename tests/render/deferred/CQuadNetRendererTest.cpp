/*
 * Turns small navigation nets into line drawings and checks the index buffers, vertex colours and
 * heights, and draw calls. A builder makes the net, the enabled renderer's Rebuild fills buffers
 * for each sub-net, and Render draws them. The net has to be in its final shape before Rebuild,
 * and the call record is cleared just before Render so that the counts belong to that one call.
 */
#include "render/deferred/CQuadNetRenderer.h"

#include "render/device/resources/CGFXResource.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/support/VertexBufferBytes.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace
{
class QuadNetRendererTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    }
    void TearDown() override
    {
        device->EndScene();
        DeviceTest::TearDown();
    }
    // The line counts of the indexed line-list draws since the record was cleared.
    std::vector<uint32_t> DrawnLineCounts() const
    {
        std::vector<uint32_t> counts;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::DrawIndexedPrimitive && record.a == platform::D3DPT_LINELIST)
                counts.push_back(record.c);
        return counts;
    }
};

// Vertex k of a buffer: x, y, z, r, g, b, a.
std::vector<float> QuadNetVertex(const CGFXVertexBuffer* buffer, int32_t k)
{
    // Reads the whole buffer back and copies out 7 floats, so vertex 3 is floats 21 to 27. k is
    // not checked against the buffer's size. The result is a copy and outlasts a later Rebuild.
    const std::vector<float> all = VertexBufferFloats(buffer);
    return std::vector<float>(all.begin() + k * 7, all.begin() + k * 7 + 7);
}
} // namespace

TEST_F(QuadNetRendererTest, LineCountsAndTheirIndices)
{
    struct Case
    {
        int32_t width, height;
        int32_t lines;
    };
    // L = (2W - 1) H - W: W - 1 per row and H - 1 per column.
    const Case cases[] = {{1, 1, 0}, {3, 2, 7}, {2, 3, 7}, {4, 4, 24}};
    for (const Case& c : cases)
    {
        // Files hold sub-nets of 2 x 2 and more: a 1 x 1 grid is made by shrinking one.
        const int32_t width = std::max(c.width, 2);
        const int32_t height = std::max(c.height, 2);
        CQuadNetBuilder builder;
        builder.AddSubNet({0.0f, 0.0f}, {10.0f * width, 10.0f * height}, width, height);
        const auto net = builder.Build();
        ASSERT_EQ(net->GetSubNetCount(), 1);
        net->GetSubNet(0)->m_nWidth = c.width;
        net->GetSubNet(0)->m_nHeight = c.height;
        CQuadNetRenderer view;
        view.SetEnabled(true);
        view.Rebuild(net.get());
        ASSERT_EQ(view.GetLineCounts().GetCount(), 1);
        EXPECT_EQ(view.GetLineCounts()[0], c.lines) << c.width << " x " << c.height;
        D3D()->ClearCallRecord();
        view.Render();
        const std::vector<uint32_t> drawn = DrawnLineCounts();
        // A grid without lines must skip the draw call altogether, not issue one with a count of
        // 0.
        if (c.lines == 0)
            EXPECT_TRUE(drawn.empty());
        else
            EXPECT_EQ(drawn, std::vector<uint32_t>{static_cast<uint32_t>(c.lines)});
    }
    // 3 x 2: the four horizontal edges row by row, then the three vertical ones column by column.
    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {30.0f, 20.0f}, 3, 2);
    const auto net = builder.Build();
    CQuadNetRenderer view;
    view.SetEnabled(true);
    view.Rebuild(net.get());
    platform::D3D9IndexBuffer* indices = view.GetIndexBuffers()[0]->GetBuffer();
    void* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, platform::D3DLOCK_READONLY), platform::D3D_OK);
    // Seven lines take two 32-bit indices each. Vertices are numbered row by row, so in a 3 x 2
    // grid the second row starts at 3 and the first vertical edge is 0 to 3.
    std::vector<uint32_t> got(14);
    std::memcpy(got.data(), data, 14 * 4);
    indices->Unlock();
    EXPECT_EQ(got, (std::vector<uint32_t>{0, 1, 1, 2, 3, 4, 4, 5, 0, 3, 1, 4, 2, 5}));
}

TEST_F(QuadNetRendererTest, ColoursFollowFlagsTypesAndLinks)
{
    CQuadNetBuilder builder;
    // The reference points into the builder, so the edits below must come before Build to reach
    // the net.
    CQuadNetBuilder::SSubNet& sub = builder.AddSubNet({0.0f, 0.0f}, {40.0f, 20.0f}, 4, 2);
    sub.Quad(0, 0).m_nGroundType = 2;
    sub.Quad(1, 0).m_nObstacleFlags = 4;
    sub.Quad(2, 0).m_nObstacleFlags = 1;
    sub.Quad(3, 0).m_nGroundType = 200; // beyond the table: keeps the base colour
    sub.Height(0, 0) = 5.0f;
    const auto net = builder.Build();

    CQuadNetRenderer view;
    view.SetEnabled(true);
    view.Rebuild(net.get());
    ASSERT_EQ(view.GetRaisedBuffers().GetCount(), 1);
    struct Case
    {
        int32_t quad;
        float r, g, b, a;
    };
    // Flag colours on, terrain colours off: black with the base alpha unless flagged.
    for (const Case& c : {Case{0, 0.0f, 0.0f, 0.0f, 1.0f}, Case{1, 1.0f, 0.0f, 0.0f, 1.0f},
                          Case{2, 1.0f, 1.0f, 1.0f, 1.0f}, Case{3, 0.0f, 0.0f, 0.0f, 1.0f}})
    {
        const std::vector<float> v = QuadNetVertex(view.GetRaisedBuffers()[0], c.quad);
        EXPECT_EQ((std::vector<float>{v[3], v[4], v[5], v[6]}), (std::vector<float>{c.r, c.g, c.b, c.a})) << c.quad;
    }
    const std::vector<float> raised = QuadNetVertex(view.GetRaisedBuffers()[0], 0);
    const std::vector<float> ground = QuadNetVertex(view.GetGroundBuffers()[0], 0);
    // The corner's height is 5: the raised layer lies 2 above it and the ground layer 0.1. The
    // ground colour is not clamped, and its red comes out slightly below zero.
    EXPECT_FLOAT_EQ(raised[2], 7.0f);
    EXPECT_FLOAT_EQ(ground[2], 5.1f);
    EXPECT_NEAR(ground[3], -1.9f / 600.0f, 1e-6f);
    EXPECT_NEAR(ground[5], 0.3f + 1.9f / 800.0f, 1e-6f);
    EXPECT_FLOAT_EQ(ground[6], 0.6f);

    // Terrain colours: the table's entry of the type byte, base colour past the table.
    view.SetTerrainColours(true);
    view.SetFlagColours(false);
    // The setters do not know this test's net, so it has to be handed over again before the new
    // colours can be read.
    view.Rebuild(net.get());
    const std::vector<float> typed = QuadNetVertex(view.GetRaisedBuffers()[0], 0);
    // The table entry is laid out as alpha, red, green, blue: 7F is 127 for red, FF is full green
    // and 00 no blue.
    EXPECT_FLOAT_EQ(typed[3], 127.0f / 255.0f); // 0xFF7FFF00
    EXPECT_FLOAT_EQ(typed[4], 1.0f);
    EXPECT_FLOAT_EQ(typed[5], 0.0f);
    // The type 200 quad was black while terrain colours were off; with them on it shows the base
    // colour.
    const std::vector<float> past = QuadNetVertex(view.GetRaisedBuffers()[0], 3);
    EXPECT_FLOAT_EQ(past[3], 1.0f);
    EXPECT_FLOAT_EQ(past[4], 0.498f);
}

TEST_F(QuadNetRendererTest, NothingWithoutSubNetsOrWhileDisabled)
{
    CQuadNetBuilder empty;
    const auto none = empty.Build();
    CQuadNetRenderer view;
    view.SetEnabled(true);
    view.Rebuild(none.get());
    D3D()->ClearCallRecord();
    view.Render();
    EXPECT_TRUE(view.GetIndexBuffers().IsEmpty());
    EXPECT_TRUE(DrawnLineCounts().empty());

    CQuadNetBuilder builder;
    builder.AddSubNet({0.0f, 0.0f}, {30.0f, 20.0f}, 3, 2);
    builder.AddSubNet({30.0f, 0.0f}, {60.0f, 20.0f}, 3, 2);
    const auto net = builder.Build();
    view.Rebuild(net.get());
    view.SetGroundLayer(true); // rebuilds from the render core's copy, of which there is none
    view.Rebuild(net.get());
    D3D()->ClearCallRecord();
    view.Render();
    // Two sub-nets times two layers give four draws.
    EXPECT_EQ(DrawnLineCounts().size(), 4u) << "raised and ground lines of both sub-nets";

    view.SetEnabled(false);
    EXPECT_TRUE(view.GetRaisedBuffers().IsEmpty());
    // Two buffers after two rebuilds of a net with two sub-nets also show that Rebuild replaces
    // the index buffers instead of adding to them.
    EXPECT_EQ(view.GetIndexBuffers().GetCount(), 2) << "the index buffers stay";
    D3D()->ClearCallRecord();
    view.Render();
    EXPECT_TRUE(DrawnLineCounts().empty());
    EXPECT_FALSE(view.IsEnabled());
}
