/*
 * Renders queued primitive records on a recording device and checks the draw calls, render states
 * and vertex bytes that come out. A typical test adds records to a queue, clears the call record
 * and then renders, so that setup calls are not counted as the queue's own. The ring's points and
 * the rectangle's release are tested without a device. Projected text and sprites run on the
 * render core fixture, because they need a current camera and the GUI manager's texture list.
 */
#include "render/deferred/CPrimitiveQueue.h"

#include "render/deferred/C2Font.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "tests/render/device/DeviceTestFixture.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{

class PrimitiveQueueTest : public DeviceTest
{
protected:
    // Replaces the base setup instead of extending it, to fix the back buffer at 640 x 480. The
    // queue is made once the device exists and a scene is open.
    void SetUp() override
    {
        MakeDevice(640, 480);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        queue = std::make_unique<CPrimitiveQueue>();
    }
    void TearDown() override
    {
        // Teardown runs from the user to what it uses: the queue first, then the scene and the
        // font resources, and the device last, in the base class.
        queue.reset();
        device->EndScene();
        ReleaseFontResources();
        DeviceTest::TearDown();
    }

    // (primitive type, primitive count) of every draw since the record was cleared.
    std::vector<std::pair<uint32_t, uint32_t>> Draws() const
    {
        // For a DrawPrimitive record, a holds the type and c the count; b is passed over. The
        // pairs keep call order, so comparing the lists also checks which pass came first.
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::DrawPrimitive)
                draws.emplace_back(record.a, record.c);
        return draws;
    }

    static C2PrimitiveRenderData* Lines(int32_t type, int32_t count, int32_t flags = 0)
    {
        // A strip (type 3) of n lines needs n + 1 vertices of 6 floats, so Lines(3, 1) gets 12.
        // Other types get room for three vertices per primitive: 36 floats for Lines(0, 2), and
        // more than a line list needs. A count below 1 still allocates one float, since Lines(0,
        // -4) would otherwise ask for an array of negative size.
        const int32_t floats = count < 1 ? 1 : (type == 3 ? (count + 1) * 6 : count * 6 * 3);
        return new C2PrimitiveRenderData(type, new float[floats]{}, count, 0xFFFFFFFF, flags, nullptr);
    }

    std::unique_ptr<CPrimitiveQueue> queue;
};

using Draw = std::pair<uint32_t, uint32_t>;

TEST_F(PrimitiveQueueTest, TheQueueHasItsOwnFont)
{
    C2Font* font = queue->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetFaceName(), C2String(u"Arial"));
    EXPECT_EQ(font->GetOutlineWidth(), 2);
    EXPECT_EQ(font->GetKey(), 16u);
    EXPECT_EQ(font->GetStyle(), 0xFF000000u);
}

TEST_F(PrimitiveQueueTest, AnEmptyQueueSetsItsStatesAndDrawsNothing)
{
    // Both states start out opposite to what is expected below, so the checks can pass only if
    // rendering sets them, even with nothing queued.
    D3D()->SetRenderState(platform::D3DRS_ZENABLE, 0);
    device->SetAlphaTest(true);
    D3D()->ClearCallRecord();
    RenderPrimitiveQueue(*queue);
    EXPECT_TRUE(Draws().empty());
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZENABLE), 1u);
    EXPECT_FALSE(device->IsAlphaTestOn());
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_COLORWRITEENABLE), 15u);
}

TEST_F(PrimitiveQueueTest, EachKindDrawsItsVertices)
{
    struct Case
    {
        C2PrimitiveRenderData* record;
        std::vector<Draw> draws;
    };
    // Kinds 12 and -1 and a negative count must draw nothing, as must a ring of no segments. A
    // ring of 8 segments is a list of 8 lines. "Hi" has 2 glyphs of 2 triangles each, which gives
    // 4 triangles in each of its two passes.
    const Case cases[] = {
        {Lines(3, 1), {{platform::D3DPT_LINESTRIP, 1}}},
        {Lines(0, 2), {{platform::D3DPT_TRIANGLELIST, 2}}},
        {Lines(2, 3), {{platform::D3DPT_LINELIST, 3}}},
        {Lines(12, 1), {}},
        {Lines(-1, 1), {}},
        {Lines(0, -4), {}},
        {new C2PrimitiveRenderData(9, new S2PrimitiveGroundCircle(D3DXVECTOR3(), 5.0f, 8, 0), 1, 0xFFFFFFFF, 0,
                                   nullptr),
         {{platform::D3DPT_LINELIST, 8}}},
        // Dashed: the odd segments, 1, 3, 5, 7 of 8 and 1, 3, 5 of 7.
        {new C2PrimitiveRenderData(9, new S2PrimitiveGroundCircle(D3DXVECTOR3(), 5.0f, 8, 1), 1, 0xFFFFFFFF, 0,
                                   nullptr),
         {{platform::D3DPT_LINELIST, 4}}},
        {new C2PrimitiveRenderData(9, new S2PrimitiveGroundCircle(D3DXVECTOR3(), 5.0f, 7, 1), 1, 0xFFFFFFFF, 0,
                                   nullptr),
         {{platform::D3DPT_LINELIST, 3}}},
        {new C2PrimitiveRenderData(9, new S2PrimitiveGroundCircle(D3DXVECTOR3(), 5.0f, 0, 0), 1, 0xFFFFFFFF, 0,
                                   nullptr),
         {}},
        {new C2PrimitiveRenderData(11, new S2PrimitiveRect{0.0f, 0.0f, 0.0f, 0.5f, 0.5f}, 1, 0xFFFFFFFF, 0, nullptr),
         {{platform::D3DPT_TRIANGLELIST, 2}}},
        // A text without a font key draws with the queue's font: outline, then glyphs.
        {new C2PrimitiveRenderData(6, new S2PrimitiveText(D3DXVECTOR3(5, 5, 0), u"Hi"), 1, 0xFFFFFFFF, 0, nullptr),
         {{platform::D3DPT_TRIANGLELIST, 4}, {platform::D3DPT_TRIANGLELIST, 4}}},
    };
    for (const Case& c : cases)
    {
        // Emptying at the start of a turn, not at its end, keeps the current record alive while
        // the messages below read its type.
        queue->DeleteAll();
        queue->Add(c.record);
        D3D()->ClearCallRecord();
        RenderPrimitiveQueue(*queue);
        EXPECT_EQ(Draws(), c.draws) << "kind " << c.record->m_nType;
        // Records stay until the queue is emptied.
        D3D()->ClearCallRecord();
        RenderPrimitiveQueue(*queue);
        EXPECT_EQ(Draws(), c.draws) << "kind " << c.record->m_nType << ", again";
    }
}

TEST_F(PrimitiveQueueTest, AntialiasingEndsWithItsPrimitive)
{
    queue->Add(Lines(2, 1, C2PrimitiveRenderData::kFlagAntialiased | 1));
    queue->Add(Lines(2, 1));
    D3D()->ClearCallRecord();
    RenderPrimitiveQueue(*queue);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ANTIALIASEDLINEENABLE), 0u);
    // The final state alone would not show that the mode was ever on. The list of writes does: one
    // 1 for the first primitive, one 0 before the render ends, and no redundant write for the
    // plain one.
    std::vector<uint32_t> antialiased;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == platform::D3DCall::SetRenderState && record.a == platform::D3DRS_ANTIALIASEDLINEENABLE)
            antialiased.push_back(record.b);
    EXPECT_EQ(antialiased, (std::vector<uint32_t>{1, 0}));
}

TEST(PrimitiveCircle, TheRingLiesTwoAboveItsCentreOrFollowsTheGroundWithinARadius)
{
    // Without a net: z + 2 all round.
    const S2PrimitiveGroundCircle loose(D3DXVECTOR3(10.0f, 20.0f, 7.0f), 4.0f, 4, 0);
    // The first point lies one radius along +x from the centre: 10 + 4 = 14, with y unchanged at
    // 20. The height is 7 + 2 = 9 at each point.
    std::vector<D3DXVECTOR3> points = GetPrimitiveCirclePoints(loose, nullptr);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(points[0].x, 14.0f);
    EXPECT_FLOAT_EQ(points[0].y, 20.0f);
    for (const D3DXVECTOR3& p : points)
        EXPECT_FLOAT_EQ(p.z, 9.0f);
    EXPECT_TRUE(GetPrimitiveCirclePoints(S2PrimitiveGroundCircle(D3DXVECTOR3(), 1.0f, 0, 0), nullptr).empty());

    // A flat net at height 30: the centre's ground is z + 30; the ring's ground
    // + 2 is clamped between that and a radius above it.
    CQuadNetBuilder builder;
    auto& sub = builder.AddSubNet(D3DXVECTOR2(0.0f, 0.0f), D3DXVECTOR2(100.0f, 100.0f), 11, 11);
    for (float& height : sub.heights)
        height = 30.0f;
    builder.boundsMin = D3DXVECTOR2(0.0f, 0.0f);
    builder.boundsMax = D3DXVECTOR2(100.0f, 100.0f);
    builder.quadWidth = 10.0f;
    builder.quadHeight = 10.0f;
    std::unique_ptr<C2QuadNet> net = builder.Build();
    struct Case
    {
        float z;
        float radius;
        float expected;
    };
    // With ground at 30, the ring wants 32 and is held between z + 30 and z + 30 + radius. For z =
    // 0 that range is 30 to 35 and 32 stands; for z = -10 it is 20 to 25, giving 25; for z = 5 it
    // is 35 to 40, giving 35.
    const Case cases[] = {
        {0.0f, 5.0f, 32.0f},   // ground + 2
        {-10.0f, 5.0f, 25.0f}, // at most a radius above the centre's ground (20)
        {5.0f, 5.0f, 35.0f},   // never below the centre's ground (35)
    };
    for (const Case& c : cases)
    {
        points = GetPrimitiveCirclePoints(S2PrimitiveGroundCircle(D3DXVECTOR3(50.0f, 50.0f, c.z), c.radius, 8, 0),
                                          net.get());
        ASSERT_EQ(points.size(), 8u);
        for (const D3DXVECTOR3& p : points)
            EXPECT_FLOAT_EQ(p.z, c.expected) << c.z << " " << c.radius;
    }
}

TEST(PrimitiveRect, TheRecordFreesItsRectangle)
{
    // Under the leak checker: the rectangle is freed as the record it is.
    auto* record = new C2PrimitiveRenderData(C2PrimitiveRenderData::kTypeRect,
                                             new S2PrimitiveRect{0.1f, 0.2f, 0.0f, 0.3f, 0.4f}, 1, 0, 0, nullptr);
    delete record;
}

using PrimitiveProjectedTextTest = RenderCoreTest;

TEST_F(PrimitiveProjectedTextTest, AWorldPointIsProjectedThroughTheCameraAndNothingBehindItIsDrawn)
{
    ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    CPrimitiveQueue queue;
    const float width = static_cast<float>(device->GetBackBufferSize()[0]);
    const float height = static_cast<float>(device->GetBackBufferSize()[1]);
    struct Case
    {
        float w;     // the camera matrix's _44: the clip w of the point
        float scale;
        uint64_t draws;
    };
    // A point with w of 0 or less must give no draw at all; the others give two, outline and
    // glyphs. The last case doubles the scale and expects the same first corner, so scaling must
    // not move the text's origin.
    for (const Case& c : {Case{1.0f, 1.0f, 2}, Case{2.0f, 1.0f, 2}, Case{0.0f, 1.0f, 0}, Case{-1.0f, 1.0f, 0},
                          Case{1.0f, 2.0f, 2}})
    {
        D3DXMATRIX matrix;
        matrix._11 = matrix._22 = matrix._33 = 1.0f;
        matrix._44 = c.w;
        core->GetCurrentCamera().mViewProjection = matrix;
        queue.DeleteAll();
        auto* text = new S2PrimitiveText(D3DXVECTOR3(0.5f, -0.5f, 0.3f), u"Hi");
        text->fScale = c.scale;
        queue.Add(new C2PrimitiveRenderData(8, text, 1, 0xFFFFFFFF, 0, nullptr));
        D3D()->ClearCallRecord();
        RenderPrimitiveQueue(queue);
        EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive), c.draws) << c.w;
        if (c.draws == 0)
            continue;
        // The first glyph's quad: the snapped point less the margin (2) and the 0.91 offset, back in pixels.
        float corner[2];
        std::memcpy(corner, queue.GetFont()->GetVertexBuffer()->GetBuffer()->Bytes().data() + 16, 8);
        // Dividing by w comes first: with w = 2, 0.5 becomes 0.25 and x is 0.625 of the width. On
        // a width of 640 and w = 1, x is 480, and the corner is expected at 480.5 - 2 - 0.91 =
        // 477.59. The y term has its sign turned because clip y points up and pixel y down.
        const float x = (0.5f / c.w * 0.5f + 0.5f) * width;
        const float y = (-0.5f / c.w * -0.5f + 0.5f) * height;
        EXPECT_NEAR((corner[0] + 1.0f) * width / 2.0f, std::trunc(x) + 0.5f - 2.0f - 0.91f, 1e-3) << c.w;
        EXPECT_NEAR((1.0f - corner[1]) * height / 2.0f, std::trunc(y) + 0.5f - 2.0f - 0.91f, 1e-3) << c.w;
    }
    device->EndScene();
}

TEST_F(PrimitiveProjectedTextTest, ASpriteWhoseTextureDoesNotLoadDrawsWithTheWhiteTexture)
{
    ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    CPrimitiveQueue queue;
    queue.Add(new C2PrimitiveRenderData(10, new S2PrimitiveBillboard(D3DXVECTOR3(1, 2, 3), u"Textures\\None.dds", 4, 2),
                                        1, 0xFFFFFFFF, 0, nullptr));
    platform::D3D9Texture* white = C2TextureLoader::GetInstance()->GetWhiteTexture()->GetTexture();
    // Without this check a null white texture would match the null bind recorded for an empty
    // slot, and the search below would prove nothing.
    ASSERT_NE(white, nullptr);
    // The second frame meets a path whose load has already failed. It must bind the white texture
    // again and must not add another entry to the texture list.
    for (int frame = 0; frame < 2; ++frame)
    {
        // Something else in the slot first: the sprite must not draw with it.
        D3D()->SetTexture(0, nullptr);
        D3D()->ClearCallRecord();
        RenderPrimitiveQueue(queue);
        EXPECT_EQ(Count(platform::D3DCall::DrawPrimitive), 1u) << frame;
        bool boundWhite = false;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::SetTexture && record.object == white)
                boundWhite = true;
        EXPECT_TRUE(boundWhite) << frame;
        // The failed load is filed once under the path's id.
        EXPECT_EQ(core->GetGUIManager()->GetTextureCount(), 1) << frame;
    }
    device->EndScene();
}

} // namespace
