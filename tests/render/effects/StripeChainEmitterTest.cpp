// The ribbons: the stripe's births, ageing and buffer, the ribbon modes and
// packing they share with the chain, the chain's layout, fading ends and
// texture repeat, and the strip draw on the recording device.
#include "EmitterKindFixture.h"
#include "render/effects/CEmitterChain.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CStripRibbon.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>

namespace
{

// The stripe gives birth to particles along a moving spline and the chain lays a fixed number
// between two points; both hand their particles to the same ribbon, which turns each into two
// vertices of a triangle strip. Tests that only concern the ribbon add particles by hand and pass
// 0 as the generator. The usual order is Start and Step for births, PrepareRender to fill the
// staging vertices and the buffer, then Render.
class StripeChainEmitterTest : public EmitterKindTest
{
protected:
    CEmitterStripe* Stripe(uint32_t billboardId, uint32_t splineId, uint32_t paramsId = 0)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterStripeData>(PSNODE_EMITTER_STRIPE, id);
        data.m_nBillboardId = billboardId;
        data.m_nGeneratorId = splineId;
        data.m_ParamsIds[0] = paramsId;
        data.m_fMaxLifetime = 100.0f;
        return Make<CEmitterStripe>(id);
    }
    CEmitterChain* Chain(int32_t count, uint32_t billboardId, uint32_t first, uint32_t second, uint32_t paramsId = 0)
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterChainData>(PSNODE_EMITTER_CHAIN, id);
        data.m_nBillboardId = billboardId;
        data.m_nGeneratorId = first;
        data.m_nSecondGeneratorId = second;
        data.m_ParamsIds[0] = paramsId;
        // The count is the particle limit, and the chain reaches it in its first step, so a test
        // gets exactly this many points.
        data.m_nMaxParticles = count;
        data.m_nParticlesPerStep = 1;
        data.m_fMinLifetime = data.m_fMaxLifetime = 1000.0f;
        return Make<CEmitterChain>(id);
    }
    static SStripeParticle* Particle(SEmitterParticleList<SStripeParticle>& list, const D3DXVECTOR3& at,
                                     float lifetime = 100.0f)
    {
        auto* p = list.Add(new SStripeParticle());
        p->vPosition = at;
        p->fLifetime = lifetime;
        return p;
    }
};

// Expands one packed half float, so that texture coordinates can be compared as plain numbers.
float Half(uint16_t h)
{
    float out = 0.0f;
    D3DXFloat16To32Array(&out, &h, 1);
    return out;
}

} // namespace

TEST_F(StripeChainEmitterTest, BirthsOfOneFrameSpreadOverItsTime)
{
    // The spline spans y from -1 to 1, which gives each birth the cross section of length 2
    // checked below.
    const uint32_t spline = AddSpline(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0, 1, 0));
    CEmitterStripe* stripe = Stripe(0, spline);
    stripe->m_nSimulationSpace = 1;
    // 0.1 births a millisecond over a 30 ms frame makes three.
    stripe->m_fSpawnRate = 0.1f;
    stripe->Start();
    // Cleared after Start, so that no fraction left there can change the count or shift the birth
    // times.
    stripe->m_fSpawnAccumulator = 0.0f;
    // The previous transforms are saved while the emitter is still at the origin. Moving it
    // afterwards gives the frame a path from x = 0 to 30 for the births to spread along; in the
    // other order both ends would be at 30.
    stripe->SavePreviousTransforms();
    stripe->m_mWorld._41 = stripe->m_mLocal._41 = 30.0f;
    // The current velocity comes from the move, 30 units in 30 ms = 1, so a different previous
    // value shows the blend between the two.
    stripe->m_vPrevVelocity = D3DXVECTOR3(0.5f, 0.0f, 0.0f);
    stripe->m_fFrameTime = 30.0f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    stripe->Update(&System(), identity);
    auto& list = stripe->GetParticles();
    ASSERT_EQ(list.GetCount(), 3u);
    // Youngest first after the sort: the last born (C = 2/3) is 10 ms old.
    const float ages[3] = {10.0f, 20.0f, 30.0f};
    // The births fall at 0, 1/3 and 2/3 of the frame, so x is 0, 10 and 20, listed here from the
    // youngest. The oldest inherits velocity 1, the next 1 - 0.5 / 3 = 0.833 and the youngest 1 -
    // 0.5 * 2 / 3 = 0.667.
    const float births[3] = {20.0f, 10.0f, 0.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const SStripeParticle& p = *list[i];
        EXPECT_FLOAT_EQ(p.fAge, ages[i]) << i;
        EXPECT_NEAR(p.mBirth._41, births[i], 1e-4f) << i;
        EXPECT_NEAR(p.vPosition.x, births[i], 1e-4f) << i;
        // From the current velocity (1 unit/ms) at C = 0 towards the previous one.
        EXPECT_NEAR(p.vInheritedVelocity.x, 1.0f + (0.5f - 1.0f) * (births[i] / 30.0f), 1e-5f) << i;
        EXPECT_NEAR(p.vCrossSection.y, 2.0f, 1e-5f) << i;
    }
}

TEST_F(StripeChainEmitterTest, RibbonModesGiveSidesFromNeighboursOrTheCamera)
{
    SEmitterParticleList<SStripeParticle> list;
    const D3DXVECTOR3 points[4] = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
    for (const D3DXVECTOR3& p : points)
        Particle(list, p)->vCrossSection = D3DXVECTOR3(0, 0, 7);
    const D3DXVECTOR3 view(0, 1, 0);
    struct Case
    {
        uint32_t count;
        int32_t mode;
        std::vector<bool> wide;
    };
    // In the neighbour mode only index 1 of four points has a side, and with three points none
    // has. That fits a side needing one point before and two after it: index 1 uses points 0 to 3.
    // Points short of neighbours get a zero side instead of a read past the list.
    const Case cases[] = {
        {4, CStripRibbon::kModeCrossNeighbours, {false, true, false, false}},
        {3, CStripRibbon::kModeCrossNeighbours, {false, false, false}},
        {4, 0, {true, true, true, true}},
    };
    for (const Case& c : cases)
        for (uint32_t i = 0; i < c.count; ++i)
        {
            const D3DXVECTOR3 s = CStripRibbon::SideVector(list.begin(), c.count, i, c.mode, view);
            // Only whether there is a width is compared, not its direction or size.
            EXPECT_EQ(D3DXVec3Length(&s) > 0.0f, c.wide[i]) << c.mode << " " << c.count << " " << i;
        }
    // One particle facing the camera: the side comes from (0, 0, 1) x view.
    const D3DXVECTOR3 alone = CStripRibbon::SideVector(list.begin(), 1, 0, CStripRibbon::kModeFaceCamera, view);
    // (0, 0, 1) x (0, 1, 0) = (-1, 0, 0). A lone particle has no neighbour to give the strip a
    // direction, so a fixed one stands in and the side is still not zero.
    EXPECT_NEAR(alone.x, -1.0f, 1e-6f);
    EXPECT_NEAR(alone.y, 0.0f, 1e-6f);
}

TEST_F(StripeChainEmitterTest, BufferGrowsToFourTimesTheParticlesOnlyWhenOutgrown)
{
    const uint32_t billboard = AddBillboard();
    CEmitterStripe* stripe = Stripe(billboard, 0);
    SPSInstance instance;
    auto& list = stripe->GetParticles();
    for (int32_t i = 0; i < 10; ++i)
        Particle(list, D3DXVECTOR3(static_cast<float>(i), 0, 0));
    stripe->PrepareRender(instance);
    // Ten particles need 20 vertices, but four for each are reserved, which leaves room for the
    // ribbon to double before a new buffer is needed.
    EXPECT_EQ(stripe->GetRibbon().GetVertexCapacity(), 40u);
    const CGFXVertexBuffer* first = stripe->GetRibbon().GetBuffer();
    ASSERT_NE(first, nullptr);
    Particle(list, D3DXVECTOR3(10, 0, 0));
    stripe->PrepareRender(instance);
    // Eleven particles use 22 of the 40 vertices, so the same buffer is filled again.
    EXPECT_EQ(stripe->GetRibbon().GetBuffer(), first);
    EXPECT_EQ(stripe->GetRibbon().GetVertexCount(), 22u);
    for (int32_t i = 11; i < 21; ++i)
        Particle(list, D3DXVECTOR3(static_cast<float>(i), 0, 0));
    stripe->PrepareRender(instance);
    // 21 particles need 42 vertices, more than 40, so the buffer is made anew at 4 * 21 = 84.
    EXPECT_EQ(stripe->GetRibbon().GetVertexCapacity(), 84u);
    EXPECT_EQ(stripe->GetRibbon().GetBuffer()->GetDesc().ByteWidth, 84u * 20u);
    list.Clear();
    stripe->PrepareRender(instance);
    EXPECT_EQ(stripe->GetRibbon().GetBuffer(), nullptr);
    // An empty ribbon releases its buffer but keeps the capacity figure, so the capacity alone
    // does not show that a buffer exists.
    EXPECT_EQ(stripe->GetRibbon().GetVertexCapacity(), 84u);
}

TEST_F(StripeChainEmitterTest, VertexColourIsPremultipliedAndUVsAreHalfFloats)
{
    // Alpha multiplies all four channels, itself included: alpha 0.25, red 0.5, green 0.25 and
    // blue 0 become the bytes 40, 80, 40 and 00, from the highest down.
    EXPECT_EQ(CStripRibbon::PackColor(D3DXVECTOR4(1.0f, 0.5f, 0.0f, 0.5f)), 0x40804000u);
    // NaN and negative channels become 0 and anything above 1 becomes 1, before they are turned
    // into bytes.
    EXPECT_EQ(CStripRibbon::PackColor(D3DXVECTOR4(NAN, 2.0f, -1.0f, 1.0f)), 0xFF00FF00u);
    const uint32_t billboard = AddBillboard();
    CEmitterStripe* stripe = Stripe(billboard, 0);
    SStripeParticle* p = Particle(stripe->GetParticles(), D3DXVECTOR3(0, 0, 0));
    p->fAge = 50.0f;
    p->vColor = D3DXVECTOR4(1.0f, 0.5f, 0.0f, 0.5f);
    p->vTextureOffset = D3DXVECTOR2(0.25f, 0.5f);
    SPSInstance instance;
    stripe->PrepareRender(instance);
    const std::vector<SStripVertex>& v = stripe->GetRibbon().GetStaging();
    ASSERT_GE(v.size(), 2u);
    EXPECT_EQ(v[0].nColor, 0x40804000u);
    // U is the relative age plus the offset, 50 / 100 + 0.25 = 0.75, the same on both edges of the
    // ribbon. Only V tells the two edges apart.
    EXPECT_FLOAT_EQ(Half(v[0].nU), 0.75f);
    EXPECT_FLOAT_EQ(Half(v[1].nU), 0.75f);
    EXPECT_FLOAT_EQ(Half(v[0].nV), 0.5f);
    EXPECT_FLOAT_EQ(Half(v[1].nV), 1.0f);
}

TEST_F(StripeChainEmitterTest, KeptAliveAgesWrapAndTheLiveCountIsCapped)
{
    CEmitterStripe* stripe = Stripe(0, AddSpline(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 0, 0)));
    stripe->m_bKeepAlive = true;
    // An age past the lifetime wraps instead of ending the particle: 120 + 10 = 130, and 130 - 100
    // = 30.
    Particle(stripe->GetParticles(), D3DXVECTOR3(0, 0, 0), 100.0f)->fAge = 120.0f;
    // With a lifetime of 0 there is nothing to wrap by, so the age must become 0 rather than NaN.
    Particle(stripe->GetParticles(), D3DXVECTOR3(0, 0, 0), 0.0f)->fAge = 5.0f;
    Step(*stripe, 10.0f);
    ASSERT_EQ(stripe->GetParticles().GetCount(), 2u);
    std::vector<float> ages{stripe->GetParticles()[0]->fAge, stripe->GetParticles()[1]->fAge};
    // Sorted so that the check does not depend on the order the emitter keeps its particles in.
    std::sort(ages.begin(), ages.end());
    EXPECT_EQ(ages, (std::vector<float>{0.0f, 30.0f}));

    stripe->GetParticles().Clear();
    stripe->m_bKeepAlive = false;
    // A thousand million births are due in the 1 ms step, so only the cap bounds the list. The
    // births above it are dropped, not carried over, as the empty accumulator shows.
    stripe->m_fSpawnRate = 1e9f;
    stripe->Start();
    // Floats near 1e9 are 64 apart, so adding the rate swallows this quarter.
    stripe->m_fSpawnAccumulator = 0.25f;
    Step(*stripe, 1.0f);
    EXPECT_EQ(stripe->GetParticles().GetCount(), 65536u);
    EXPECT_FLOAT_EQ(stripe->m_fSpawnAccumulator, 0.0f); // 1e9 + 0.25 has no fraction in a float
}

TEST_F(StripeChainEmitterTest, StripDrawsWithTheBillboardsBlendAndOnlyInItsGroup)
{
    struct Case
    {
        uint32_t blend;
        uint32_t destination;
    };
    // Blend 1 and 2 expect the same destination factor, so this check separates them only from
    // blend 0.
    const Case cases[] = {{0, platform::D3DBLEND_INVSRCALPHA}, {1, platform::D3DBLEND_ONE}, {2, platform::D3DBLEND_ONE}};
    std::vector<uint32_t> billboards;
    // All billboard nodes are added before the first stripe is made, since making an emitter
    // builds the runtime objects from the nodes present.
    for (const Case& c : cases)
        billboards.push_back(AddBillboard(0, c.blend, 1));
    std::vector<CEmitterStripe*> stripes;
    for (uint32_t billboard : billboards)
        stripes.push_back(Stripe(billboard, 0));
    for (size_t k = 0; k < stripes.size(); ++k)
    {
        CEmitterStripe* stripe = stripes[k];
        for (int32_t i = 0; i < 3; ++i)
            Particle(stripe->GetParticles(), D3DXVECTOR3(static_cast<float>(i), 0, 0))->vCrossSection =
                D3DXVECTOR3(0, 1, 0);
        SPSInstance instance;
        stripe->PrepareRender(instance);
        // Cleared once the buffer is filled, so the record holds only the calls made by Render.
        device->GetD3D()->ClearCallRecord();
        stripe->Render(instance, 0);
        EXPECT_TRUE(Calls(D3DCall::DrawPrimitive).empty()) << "another render group";
        stripe->Render(instance, 1);
        const std::vector<D3DCallRecord> draws = Calls(D3DCall::DrawPrimitive);
        ASSERT_EQ(draws.size(), 1u) << cases[k].blend;
        EXPECT_EQ(draws[0].a, static_cast<uint32_t>(platform::D3DPT_TRIANGLESTRIP));
        // Three particles give six vertices, and a strip of n vertices has n - 2 triangles.
        EXPECT_EQ(draws[0].c, 4u); // six vertices
        EXPECT_EQ(RenderStates(platform::D3DRS_DESTBLEND), std::vector<uint32_t>{cases[k].destination});
        // The ribbon is blended, so it must not write depth and hide what is drawn behind it
        // later. The whole list is compared, so setting the state a second time would fail too.
        EXPECT_EQ(RenderStates(platform::D3DRS_ZWRITEENABLE), std::vector<uint32_t>{0});
        const std::vector<D3DCallRecord> streams = Calls(D3DCall::SetStreamSource);
        ASSERT_FALSE(streams.empty());
        // 20 bytes is the size of one strip vertex, the same figure that sets the buffer's width.
        EXPECT_EQ(streams[0].c, 20u);
    }
}

TEST_F(StripeChainEmitterTest, ChainOfTwoFadesBothEndsChainsOfOneAndNoneDrawNothing)
{
    const uint32_t billboard = AddBillboard();
    const uint32_t a = AddDot(D3DXVECTOR3(0, 0, 0));
    const uint32_t b = AddDot(D3DXVECTOR3(10, 0, 0));
    auto* colour = new CParamColor();
    // The colour is fully opaque over the whole curve, so a zero alpha can only come from the
    // chain fading its ends.
    Fill(colour->m_Color, D3DXVECTOR4(1, 1, 1, 1));
    const uint32_t params = AddParams(colour);
    CEmitterChain* two = Chain(2, billboard, a, b, params);
    CEmitterChain* one = Chain(1, billboard, a, b, params);
    CEmitterChain* none = Chain(0, billboard, a, b, params);
    SPSInstance instance;
    for (CEmitterChain* chain : {two, one, none})
    {
        chain->Start();
        Step(*chain, 10.0f);
        chain->PrepareRender(instance);
    }
    ASSERT_EQ(two->GetParticles().GetCount(), 2u);
    // In a chain of two each particle is an end, so both fade to zero and the quad between them is
    // invisible though still built.
    EXPECT_EQ(two->GetParticles()[0]->vColor.w, 0.0f);
    EXPECT_EQ(two->GetParticles()[1]->vColor.w, 0.0f);
    EXPECT_EQ(two->GetRibbon().GetVertexCount(), 4u); // one quad
    ASSERT_EQ(one->GetParticles().GetCount(), 1u);
    // A single particle has no spacing to the next: dividing by count - 1 would be a division by
    // zero, so the position has to be checked for NaN.
    EXPECT_TRUE(EmitterKind::IsFinite(one->GetParticles()[0]->vPosition));
    EXPECT_EQ(one->GetRibbon().GetVertexCount(), 2u); // a strip of no triangle
    EXPECT_EQ(none->GetParticles().GetCount(), 0u);
    // A chain without particles still gets its lifetime, and its age stays at zero through the 10
    // ms step.
    EXPECT_GT(none->m_fChainLifetime, 0.0f);
    EXPECT_FLOAT_EQ(none->m_fChainAge, 0.0f);
}

TEST_F(StripeChainEmitterTest, ChainSideIsLevelAndItsTextureRepeatsAlongIt)
{
    const uint32_t billboard = AddBillboard();
    const uint32_t a = AddDot(D3DXVECTOR3(0, 0, 0));
    const uint32_t up = AddDot(D3DXVECTOR3(0, 0, 10));
    const uint32_t along = AddDot(D3DXVECTOR3(10, 0, 0));
    CEmitterChain* vertical = Chain(3, billboard, a, up);
    CEmitterChain* repeat = Chain(3, billboard, a, along);
    CEmitterChain* perUnit = Chain(3, billboard, a, along);
    repeat->m_fSpawnPerUnit = perUnit->m_fSpawnPerUnit = 3.0f;
    // Both chains get a second generator id, but only this flag makes the repeat count per unit of
    // length.
    perUnit->m_bTwoGenerators = true;
    SPSInstance instance;
    for (CEmitterChain* chain : {vertical, repeat, perUnit})
    {
        chain->Start();
        Step(*chain, 10.0f);
        chain->PrepareRender(instance);
        ASSERT_EQ(chain->GetParticles().GetCount(), 3u);
    }
    // The side is kept level, and a chain going straight up has no single level direction across
    // it. The middle particle then has a side of exactly zero, not NaN.
    EXPECT_EQ(D3DXVec3Length(&vertical->GetParticles()[1]->vCrossSection), 0.0f);
    struct Case
    {
        const CEmitterChain* chain;
        float u[3];
    };
    // Three points sit at 0, 1/2 and 1 of the chain. A repeat of 3 over the whole chain gives 0,
    // 1.5 and 3; per unit, over a length of 10, it gives ten times as much.
    const Case cases[] = {{repeat, {0.0f, 1.5f, 3.0f}}, {perUnit, {0.0f, 15.0f, 30.0f}}};
    // Each particle owns two neighbouring vertices with the same U, so reading every second one is
    // enough.
    for (const Case& c : cases)
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_FLOAT_EQ(Half(c.chain->GetRibbon().GetStaging()[2 * j].nU), c.u[j]) << j;
}
