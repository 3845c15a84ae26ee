// The emitter of emitters: which descriptions its groups come from, the
// limits in groups and in the whole tree, the speed-shortened lifetime, the
// children's end, and the nesting guard.
#include "EmitterKindFixture.h"
#include "render/effects/CEmitterEmitter.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterWind.h"

#include <cmath>

namespace
{

// Builds parent emitters from description nodes, drives them frame by frame, and checks the
// children they hold. The helpers add nodes to the fixture's effect, Make turns a parent node into
// a live emitter, and Emit or Step runs its update. Light and wind children get a maximum of 0
// particles, so the tests see only what the parent does with them. Child and generator nodes are
// in place before the first Make, because that call creates the effect's runtime objects, and does
// so once.
class EmitterEmitterTest : public EmitterKindTest
{
protected:
    // An id is known only once its node exists, so a description that names itself or a later node
    // is given a 0 here and receives the id through the returned reference.
    CEmitterEmitterData& Parent(uint32_t& id, std::initializer_list<uint32_t> children, int32_t maximum = 10)
    {
        auto& data = AddNode<CEmitterEmitterData>(PSNODE_EMITTER_EMITTER, id);
        int32_t i = 0;
        for (uint32_t child : children)
            data.m_ChildIds[i++] = child;
        data.m_nGeneratorId = generatorId;
        data.m_nMaxParticles = maximum;
        data.m_nParticlesPerStep = 1;
        // Equal bounds make the lifetime 100 ms whatever fraction is drawn, a value the lifetime
        // tests count on.
        data.m_fMinLifetime = data.m_fMaxLifetime = 100.0f;
        return data;
    }
    uint32_t Light()
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterLightData>(PSNODE_EMITTER_LIGHT, id);
        data.m_nGeneratorId = generatorId;
        data.m_nMaxParticles = 0; // no particles of its own
        return id;
    }
    uint32_t Wind()
    {
        uint32_t id = 0;
        auto& data = AddNode<CEmitterWindData>(PSNODE_EMITTER_WIND, id);
        data.m_nGeneratorId = generatorId;
        data.m_nMaxParticles = 0;
        return id;
    }
    // One emitting frame with k groups wanted.
    static void Emit(CEmitterEmitter& parent, int32_t k)
    {
        parent.Start();
        // Stored after Start so that k is what the step finds; at one particle per step, each
        // whole unit becomes one group.
        parent.m_fSpawnAccumulator = static_cast<float>(k);
        Step(parent, 1.0f);
    }
};

} // namespace

TEST_F(EmitterEmitterTest, PrimaryChildComesFromTheFirstIdThatNamesANode)
{
    const uint32_t light = Light(), wind = Wind();
    uint32_t id = 0;
    // The zeros name no node and add no child, so two groups give 2 x 2 = 4 children, and the
    // third is the light that opens the second group.
    Parent(id, {0, light, wind, 0});
    CEmitterEmitter* parent = Make<CEmitterEmitter>(id);
    Emit(*parent, 2);
    ASSERT_EQ(parent->GetChildren().GetCount(), 4u);
    EXPECT_NE(dynamic_cast<CEmitterLight*>(parent->GetChildren()[0]), nullptr);
    EXPECT_NE(dynamic_cast<CEmitterWind*>(parent->GetChildren()[1]), nullptr);
    EXPECT_NE(dynamic_cast<CEmitterLight*>(parent->GetChildren()[2]), nullptr);
}

TEST_F(EmitterEmitterTest, GroupsAreLimitedByRoomCountedInChildren)
{
    const uint32_t a = Light(), b = Light(), c = Wind();
    struct Case
    {
        int32_t groupsBefore;
        uint32_t after;
    };
    // Maximum 10, groups of three, five groups wanted.
    const Case cases[] = {{0, 15u}, {3, 12u}, {4, 12u}};
    // Room is 10 minus the children alive, yet it caps groups: 0 alive allows all five (15
    // children), 9 alive allows one more (12), and 12 alive allows none.
    for (const Case& k : cases)
    {
        uint32_t id = 0;
        Parent(id, {a, b, c}, 1000);
        CEmitterEmitter* parent = Make<CEmitterEmitter>(id);
        if (k.groupsBefore > 0)
            Emit(*parent, k.groupsBefore);
        parent->m_nMaxParticles = 10;
        Emit(*parent, 5);
        EXPECT_EQ(parent->GetChildren().GetCount(), k.after) << k.groupsBefore;
    }
}

TEST_F(EmitterEmitterTest, AFastParentShortensItsChildrensLives)
{
    uint32_t id = 0;
    Parent(id, {Light()}).m_fSpeedToLifetime = 7.0f;
    CEmitterEmitter* parent = Make<CEmitterEmitter>(id);
    parent->Start();
    // Step would save the transforms after the move and leave no displacement, so the frame is run
    // by hand here.
    parent->SavePreviousTransforms();
    parent->m_mLocal._41 = parent->m_mWorld._41 = 0.3f; // 0.03 units/ms over 10 ms
    parent->m_fFrameTime = 10.0f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    parent->Update(&System(), identity);
    ASSERT_EQ(parent->GetChildren().GetCount(), 1u);
    // 0.03 x 33.3333 x 7 + 1 = 8.
    EXPECT_NEAR(parent->GetChildren()[0]->fLifetime, 100.0f / 8.0f, 1e-4f);
}

TEST_F(EmitterEmitterTest, ChildPastItsLifetimeStopsAndGoesAfterItsLastParticle)
{
    uint32_t id = 0;
    Parent(id, {Light()});
    CEmitterEmitter* parent = Make<CEmitterEmitter>(id);
    Emit(*parent, 1);
    parent->Stop();
    ASSERT_EQ(parent->GetChildren().GetCount(), 1u);
    auto* child = dynamic_cast<CEmitterLight*>(parent->GetChildren()[0]);
    ASSERT_NE(child, nullptr);
    // The particle's 150 ms outlast the child's 100 ms, which separates the child's stopping from
    // its removal.
    SLightParticle* p = child->GetParticles().Add(new SLightParticle());
    p->fLifetime = 150.0f;
    child->fAge = 120.0f;
    Step(*parent, 1.0f);
    ASSERT_EQ(parent->GetChildren().GetCount(), 1u);
    EXPECT_FALSE(child->m_bRunning);
    p->fAge = 200.0f; // its particle dies in the child's next update
    Step(*parent, 1.0f);
    // The child is still held in the step in which it runs empty; the next step removes it.
    EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
    Step(*parent, 1.0f);
    EXPECT_EQ(parent->GetChildren().GetCount(), 0u);
    EXPECT_EQ(parent->GetTreeChildCount(), 0);
}

TEST_F(EmitterEmitterTest, NestingNeverRebuildsADescriptionOnItsPathAndTheTreeIsCapped)
{
    const uint32_t light = Light();
    uint32_t self = 0, a = 0, b = 0, wide = 0;
    CEmitterEmitterData& selfData = Parent(self, {0, light});
    selfData.m_ChildIds[0] = self;
    CEmitterEmitterData& aData = Parent(a, {0});
    CEmitterEmitterData& bData = Parent(b, {a});
    // The reference to A is used after B was added, so nodes must not move in memory when the
    // effect grows.
    aData.m_ChildIds[0] = b;
    Parent(wide, {light, light, light, light}, 5000);
    CEmitterEmitter* selfParent = Make<CEmitterEmitter>(self);
    CEmitterEmitter* aParent = Make<CEmitterEmitter>(a);
    CEmitterEmitter* wideParent = Make<CEmitterEmitter>(wide);
    (void)bData;

    Emit(*selfParent, 3);
    ASSERT_EQ(selfParent->GetChildren().GetCount(), 3u);
    for (CEmitterBase* child : selfParent->GetChildren())
        EXPECT_EQ(dynamic_cast<CEmitterEmitter*>(child), nullptr);

    Emit(*aParent, 1);
    ASSERT_EQ(aParent->GetChildren().GetCount(), 1u);
    auto* bChild = dynamic_cast<CEmitterEmitter*>(aParent->GetChildren()[0]);
    ASSERT_NE(bChild, nullptr);
    bChild->Start();
    // B now wants four groups, so its lack of children comes from the guard and not from an idle
    // emitter.
    bChild->m_fSpawnAccumulator = 4.0f;
    Step(*aParent, 1.0f);
    EXPECT_EQ(bChild->GetChildren().GetCount(), 0u); // A is on B's path

    // The emitter's own maximum of 5000 would let every group through, which leaves the limit on
    // the whole tree as the one that stops it.
    Emit(*wideParent, 5000);
    EXPECT_EQ(wideParent->GetChildren().GetCount(), 4096u); // 1,024 groups of four
    EXPECT_EQ(wideParent->GetTreeChildCount(), 4096);
}
