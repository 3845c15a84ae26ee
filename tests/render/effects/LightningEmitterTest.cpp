// The lightning emitter: the subdivision passes and their branches, the
// sprite records and the parameters that sweep along the bolt, and the
// instanced draw on the recording device.
#include "EmitterKindFixture.h"
#include "render/effects/CEmitterLightning.h"

#include <cmath>

namespace
{

// Bolt makes an emitter from a fresh node, while Words and Directions overwrite the effect
// manager's random tables so that subdivision gives a known result. Segments are checked first,
// then the sprite records built from them, then the draw made from those records. Node ids passed
// to Bolt must exist before the call, and an id of 0 for the parameters leaves the bolt without
// any.
class LightningEmitterTest : public EmitterKindTest
{
protected:
    CEmitterLightning* Bolt(uint32_t billboardId, uint32_t first, uint32_t second, uint32_t paramsId = 0,
                            int32_t style = 0)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterLightningData>(PSNODE_EMITTER_LIGHTNING, id);
        data.m_nBillboardId = billboardId;
        data.m_nGeneratorId = first;
        data.m_nSecondGeneratorId = second;
        data.m_ParamsIds[0] = paramsId;
        data.m_nBoltStyle = style;
        data.m_nParticlesPerStep = 1;
        data.m_fMinLifetime = data.m_fMaxLifetime = 1000.0f;
        return Make<CEmitterLightning>(id);
    }
    // Every 16-bit draw divisible by every divisor, or by none.
    void Words(uint16_t value)
    {
        // The whole table is filled, so the result does not depend on where the next draw reads
        // from.
        for (int32_t i = 0; i < CEffectManager::kTableSize; ++i)
            tables.manager->SetRandomWord(static_cast<uint16_t>(i), value);
    }
    // Directions that are never parallel to a segment along x.
    void Directions()
    {
        for (int32_t i = 0; i < CEffectManager::kTableSize; ++i)
            tables.manager->SetRandomDirection(static_cast<uint16_t>(i), D3DXVECTOR3(0, 0, 1));
    }
};

} // namespace

TEST_F(LightningEmitterTest, DefaultStyleStoresSixtyFourSegmentsAndDrawsOverAThousand)
{
    Words(1); // no branch drawn
    CEmitterLightning* bolt = Bolt(0, AddDot(D3DXVECTOR3(0, 0, 0)), AddDot(D3DXVECTOR3(100, 0, 0)));
    bolt->Start();
    Step(*bolt, 10.0f);
    EXPECT_EQ(bolt->GetBolt().size(), 64u);
    // Without branches a pass splits each segment in two, so 64 stored segments are six halvings
    // of one. The sprites come from 1024 segments, sixteen times the stored ones, with two records
    // for each.
    EXPECT_EQ(bolt->GetSpriteCount(), 2u * 1024u);
    EXPECT_FLOAT_EQ(bolt->GetBolt().front().fStartProgress, 0.0f);
    EXPECT_FLOAT_EQ(bolt->GetBolt().back().fEndProgress, 1.0f);
    EXPECT_TRUE(bolt->HasParticles());
}

TEST_F(LightningEmitterTest, DivisorOneBranchesEverySegmentAndBranchStartsHaveNoSize)
{
    Words(6);
    std::vector<CEmitterLightning::SNode> source{
        {D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(10, 0, 0), 4.0f, 0.0f, 1.0f, 0.0f, 1.0f, false},
        {D3DXVECTOR3(10, 0, 0), D3DXVECTOR3(20, 0, 0), 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, false}};
    std::vector<CEmitterLightning::SNode> target;
    // With divisor 1 any random word passes the branch test. Each source segment then gives three
    // nodes in order, first half, second half and branch, so the two sources make six and the
    // branches sit at 2 and 5.
    CEmitterLightning::SubdivideBolt(source, target, 0.2f, 1);
    ASSERT_EQ(target.size(), 6u);
    EXPECT_TRUE(target[2].bBranch);
    EXPECT_FLOAT_EQ(target[2].fWidth, 2.0f); // halved from 4
    EXPECT_FLOAT_EQ(target[5].fWidth, 1.0f); // below 2 it stays
    EXPECT_FLOAT_EQ(target[2].fEndProgress, 1.0f);
    CEmitterLightning* bolt = Bolt(0, generatorId, 0);
    bolt->BuildInstances(target);
    // Node i fills records 2i for its start and 2i + 1 for its midpoint, so the branch at index 2
    // owns records 4 and 5. Giving the branch's start no size keeps it from drawing a second
    // sprite where it leaves the bolt.
    ASSERT_EQ(bolt->GetSpriteCount(), 12u);
    EXPECT_EQ(bolt->GetRecords()[4].fSize, 0.0f);  // a branch's start
    EXPECT_GT(bolt->GetRecords()[5].fSize, 0.0f);  // its midpoint
    EXPECT_GT(bolt->GetRecords()[0].fSize, 0.0f);
    EXPECT_EQ(bolt->GetRecords()[0].vColor, D3DXVECTOR4(1, 1, 1, 1));
}

TEST_F(LightningEmitterTest, SizeAndColourSweepAlongTheBoltAndItFadesOut)
{
    auto* size = new CParamSize();
    auto* colour = new CParamColor();
    // Every sample differs, so a record that read past the first one would show 2 or more instead
    // of 1.
    for (uint32_t i = 0; i < size->m_Size.count; ++i)
        size->m_Size.samples[i] = D3DXVECTOR3(static_cast<float>(i + 1), 0, 0);
    for (uint32_t i = 0; i < colour->m_Color.count; ++i)
        colour->m_Color.samples[i] = D3DXVECTOR4(0.5f, 0.5f, 0.5f, static_cast<float>(i + 1) / 128.0f);
    uint32_t paramsId = 0;
    auto& set = AddNode<CParamsData>(PSNODE_PARAMS, paramsId);
    set.m_Params.Add(size);
    set.m_Params.Add(colour);
    const uint32_t start = AddDot(D3DXVECTOR3(0, 0, 0)), end = AddDot(D3DXVECTOR3(100, 0, 0));
    CEmitterLightning* bolt = Bolt(0, start, end, paramsId);
    // This bolt differs from the other only in having no parameters.
    CEmitterLightning* plain = Bolt(0, start, end);
    for (CEmitterLightning* b : {bolt, plain})
    {
        b->Start();
        Step(*b, 10.0f);
        // Without sprites the loops below would pass without checking anything.
        ASSERT_GT(b->GetSpriteCount(), 0u);
    }
    // Relative age 0: every record reads the curves' first samples at full alpha.
    for (uint32_t i = 0; i < bolt->GetSpriteCount(); ++i)
    {
        EXPECT_FLOAT_EQ(bolt->GetRecords()[i].fSizeValue, 1.0f) << i;
        EXPECT_FLOAT_EQ(bolt->GetRecords()[i].vColor.w, 1.0f / 128.0f) << i;
    }
    // Without a Colour parameter the records keep the white they start with.
    for (uint32_t i = 0; i < plain->GetSpriteCount(); ++i)
        EXPECT_EQ(plain->GetRecords()[i].vColor, D3DXVECTOR4(1, 1, 1, 1)) << i;
    bolt->Stop();
    // 989 ms plus the 10 ms step is 999 of the 1000 ms lifetime, so the bolt is still alive but
    // nearly faded out. The 0.001 of life left is why the check allows 2e-3 rather than asking for
    // zero.
    bolt->m_fBoltAge = 989.0f;
    Step(*bolt, 10.0f); // relative age 0.999
    for (uint32_t i = 0; i < bolt->GetSpriteCount(); ++i)
        EXPECT_NEAR(bolt->GetRecords()[i].vColor.w, 0.0f, 2e-3f) << i;
}

TEST_F(LightningEmitterTest, EndsThatAreNotFiniteMakeNoBolt)
{
    uint32_t id = 0;
    auto& far = AddNode<CGeneratorDotData>(PSNODE_GENERATOR_DOT, id);
    // The translation has to be set before Bolt makes the runtime objects from the node data.
    far.m_vTranslation = D3DXVECTOR3(NAN, 0, 0);
    CEmitterLightning* bolt = Bolt(0, id, 0);
    bolt->Start();
    Step(*bolt, 10.0f);
    EXPECT_TRUE(bolt->GetBolt().empty());
    EXPECT_EQ(bolt->GetSpriteCount(), 0u);
}

TEST_F(LightningEmitterTest, BoltDrawsItsSpritesInOneInstancedCall)
{
    const uint32_t billboard = AddBillboard(0, 1, 1);
    CEmitterLightning* bolt = Bolt(billboard, AddDot(D3DXVECTOR3(0, 0, 0)), AddDot(D3DXVECTOR3(100, 0, 0)));
    bolt->Start();
    Step(*bolt, 10.0f);
    SPSInstance instance;
    bolt->PrepareRender(instance);
    // PrepareRender creates the instance buffer that Render draws from, so it has to come first.
    ASSERT_NE(bolt->GetInstanceBuffer(), nullptr);
    // Cleared after the preparation, so the record holds only what Render does.
    device->GetD3D()->ClearCallRecord();
    bolt->Render(instance, 0);
    // The billboard is in render group 1, so a pass for group 0 must draw nothing.
    EXPECT_TRUE(Calls(D3DCall::DrawIndexedPrimitive).empty());
    bolt->Render(instance, 1);
    const std::vector<D3DCallRecord> draws = Calls(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].c, 2u); // two triangles a sprite
    std::vector<uint32_t> strides;
    for (const D3DCallRecord& record : Calls(D3DCall::SetStreamSource))
        strides.push_back(record.c);
    // Two streams are bound: 12 bytes a vertex for the shared sprite shape and 40 bytes for each
    // sprite's record.
    EXPECT_EQ(strides, (std::vector<uint32_t>{12u, 40u}));
    const std::vector<D3DCallRecord> freq = Calls(D3DCall::SetStreamSourceFreq);
    ASSERT_GE(freq.size(), 3u);
    // The indexed stream is repeated once for each sprite, which is how one draw call covers the
    // whole bolt.
    EXPECT_EQ(freq[0].b, platform::D3DSTREAMSOURCE_INDEXEDDATA | bolt->GetSpriteCount());
    // The last call puts the frequency back to 1. The setting stays on the device, so ordinary
    // draws that follow would otherwise still be treated as instanced.
    EXPECT_EQ(freq.back().b, 1u);
    EXPECT_EQ(RenderStates(platform::D3DRS_DESTBLEND), std::vector<uint32_t>{platform::D3DBLEND_ONE});

    // With no stored segments the next step builds no sprites, and preparing an empty bolt lets go
    // of the buffer made earlier.
    bolt->GetBolt().clear();
    Step(*bolt, 10.0f);
    bolt->PrepareRender(instance);
    EXPECT_EQ(bolt->GetInstanceBuffer(), nullptr);
}
