#include "render/deferred/CPrimitiveQueue.h"

#include "render/deferred/C2Font.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

class PrimitiveQueueTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        MakeDevice(640, 480);
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        queue = std::make_unique<CPrimitiveQueue>();
    }
    void TearDown() override
    {
        queue.reset();
        device->EndScene();
        ReleaseFontResources();
        DeviceTest::TearDown();
    }

    // (primitive type, primitive count) of every draw since the record was cleared.
    std::vector<std::pair<uint32_t, uint32_t>> Draws() const
    {
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::DrawPrimitive)
                draws.emplace_back(record.a, record.c);
        return draws;
    }

    static C2PrimitiveRenderData* Lines(int32_t type, int32_t count, int32_t flags = 0)
    {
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
        {new C2PrimitiveRenderData(11, new float[5]{0.0f, 0.0f, 0.0f, 0.5f, 0.5f}, 1, 0xFFFFFFFF, 0, nullptr),
         {{platform::D3DPT_TRIANGLELIST, 2}}},
        // A text without a font key draws with the queue's font: outline, then glyphs.
        {new C2PrimitiveRenderData(6, new S2PrimitiveText(D3DXVECTOR3(5, 5, 0), u"Hi"), 1, 0xFFFFFFFF, 0, nullptr),
         {{platform::D3DPT_TRIANGLELIST, 4}, {platform::D3DPT_TRIANGLELIST, 4}}},
    };
    for (const Case& c : cases)
    {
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
    std::vector<uint32_t> antialiased;
    for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        if (record.call == platform::D3DCall::SetRenderState && record.a == platform::D3DRS_ANTIALIASEDLINEENABLE)
            antialiased.push_back(record.b);
    EXPECT_EQ(antialiased, (std::vector<uint32_t>{1, 0}));
}

} // namespace
