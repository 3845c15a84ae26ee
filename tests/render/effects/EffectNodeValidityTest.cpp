// Validity of descriptions, which follows node ids through the effect.
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// An effect with a generator, a parameter set, a billboard with one texture
// and a sound resource, to which emitters are added.
class EffectNodeValidity : public ::testing::Test
{
protected:
    // Tests refer to these nodes by id, as the descriptions do. The billboard and the sound each
    // get one file name here, because the emitters naming them are expected to be valid without
    // further setup.
    void SetUp() override
    {
        generator = effect.AddNode(PSNODE_GENERATOR_BOX);
        spline = effect.AddNode(PSNODE_GENERATOR_SPLINE);
        params = effect.AddNode(PSNODE_PARAMS);
        billboard = effect.AddNode(PSNODE_BILLBOARD);
        Node<CPSBillboardData>(billboard)->m_TextureNames.Add(C2String(u"spark.dds"));
        sound = effect.AddNode(PSNODE_SOUND);
        Node<CPSSoundData>(sound)->m_FileNames.Add(C2String(u"hiss.wav"));
    }

    // The cast is unchecked: T must be the class that belongs to the kind the id was added with.
    template <class T> T* Node(uint32_t id) { return static_cast<T*>(effect.FindNode(id)); }

    // A new emitter of the kind that names the generator and the parameter set.
    template <class T> T* AddEmitter(int32_t kind, uint32_t* id = nullptr)
    {
        // Only parameter slot 0 is filled, and no resource such as a billboard is set, so kinds
        // that need one start out invalid. Tests keep the returned pointer while adding more
        // nodes, so a node must stay at its address when the effect grows.
        const uint32_t newId = effect.AddNode(kind);
        if (id != nullptr)
            *id = newId;
        T* node = Node<T>(newId);
        node->m_nGeneratorId = generator;
        node->m_ParamsIds[0] = params;
        return node;
    }

    CEffect effect;
    uint32_t generator = 0;
    uint32_t spline = 0;
    uint32_t params = 0;
    uint32_t billboard = 0;
    uint32_t sound = 0;
};

} // namespace

// Each row makes one change to an emitter that is otherwise valid. A light emitter is used because
// it needs nothing beyond the generator and the parameter set, so the outcome depends on the base
// conditions alone.
TEST_F(EffectNodeValidity, BaseEmitterConditions)
{
    struct Case
    {
        const char* what;
        std::function<void(CEmitterBaseData&)> change;
        bool valid;
    };
    // An id that no node of this effect has, as opposed to 0, which stands for no reference at
    // all.
    const uint32_t absent = 999;
    // Two rows mark the limits of the check: an absent parameter set in slot 1 does no harm, since
    // slot 0 is the one required, and a billboard's id passes as a generator, since the base check
    // does not ask for the node's kind.
    const Case cases[] = {
        {"as built", [](CEmitterBaseData&) {}, true},
        {"no generator", [](CEmitterBaseData& e) { e.m_nGeneratorId = 0; }, false},
        {"generator absent", [&](CEmitterBaseData& e) { e.m_nGeneratorId = absent; }, false},
        {"no parameters", [](CEmitterBaseData& e) { e.m_ParamsIds[0] = 0; }, false},
        {"parameters of phase 1 absent", [&](CEmitterBaseData& e) { e.m_ParamsIds[1] = absent; }, true},
        {"no particles", [](CEmitterBaseData& e) { e.m_nMaxParticles = 0; }, false},
        {"no particles per step", [](CEmitterBaseData& e) { e.m_nParticlesPerStep = 0; }, false},
        {"two generators, second absent", [](CEmitterBaseData& e) { e.m_bTwoGenerators = true; }, false},
        {"two generators", [&](CEmitterBaseData& e) {
             e.m_bTwoGenerators = true;
             // The second id counts only once the flag is set, and it may name the same generator
             // as the first.
             e.m_nSecondGeneratorId = generator;
         }, true},
        {"generator is a billboard", [&](CEmitterBaseData& e) { e.m_nGeneratorId = billboard; }, true},
    };
    for (const Case& c : cases)
    {
        // A new emitter for each row keeps one row's change from reaching the next.
        CEmitterLightData* light = AddEmitter<CEmitterLightData>(PSNODE_EMITTER_LIGHT);
        c.change(*light);
        EXPECT_EQ(light->IsValid(), c.valid) << c.what;
    }
}

// Validity is worked out anew at each call: the same emitter changes its answer when the resource
// it names is edited, without being touched itself.
TEST_F(EffectNodeValidity, KindsNeedTheirResources)
{
    CEmitterBBData* bb = AddEmitter<CEmitterBBData>(PSNODE_EMITTER_BB);
    EXPECT_FALSE(bb->IsValid());
    bb->m_nBillboardId = billboard;
    EXPECT_TRUE(bb->IsValid());
    Node<CPSBillboardData>(billboard)->m_nColumns = 0; // an invalid billboard
    EXPECT_FALSE(bb->IsValid());
    // Put back to one column because the stripe, chain and lightning emitters below share this
    // billboard.
    Node<CPSBillboardData>(billboard)->m_nColumns = 1;

    CEmitterStripeData* stripe = AddEmitter<CEmitterStripeData>(PSNODE_EMITTER_STRIPE);
    stripe->m_nBillboardId = billboard;
    EXPECT_FALSE(stripe->IsValid()); // a box generator has no segment
    stripe->m_nGeneratorId = spline;
    EXPECT_TRUE(stripe->IsValid());

    // Unlike the stripe, a chain is valid with the box generator that AddEmitter gives it.
    CEmitterChainData* chain = AddEmitter<CEmitterChainData>(PSNODE_EMITTER_CHAIN);
    chain->m_nBillboardId = billboard;
    EXPECT_TRUE(chain->IsValid());
    CEmitterLightningData* lightning = AddEmitter<CEmitterLightningData>(PSNODE_EMITTER_LIGHTNING);
    EXPECT_FALSE(lightning->IsValid());
    lightning->m_nBillboardId = billboard;
    EXPECT_TRUE(lightning->IsValid());

    CEmitterSoundData* emitterSound = AddEmitter<CEmitterSoundData>(PSNODE_EMITTER_SOUND);
    emitterSound->m_nSoundId = sound;
    EXPECT_TRUE(emitterSound->IsValid());
    Node<CPSSoundData>(sound)->m_FileNames.Clear();
    EXPECT_FALSE(emitterSound->IsValid());

    CEmitterMeshData* mesh = AddEmitter<CEmitterMeshData>(PSNODE_EMITTER_MESH);
    // The mesh resource exists but lists no model yet, so finding the node is not enough; it has
    // to be valid too.
    mesh->m_nMeshId = effect.AddNode(PSNODE_MESH);
    EXPECT_FALSE(mesh->IsValid());
    Node<CPSMeshData>(mesh->m_nMeshId)->m_ModelNames.Add(C2String(u"rock.qzm"));
    EXPECT_TRUE(mesh->IsValid());
}

TEST_F(EffectNodeValidity, ParticleSystemNeedsOneValidEmitter)
{
    // Node 1 is the particle system that a new effect already holds; SetUp does not add it.
    CParticleSystemData* system = Node<CParticleSystemData>(1);
    EXPECT_FALSE(system->IsValid());
    uint32_t invalid = 0;
    AddEmitter<CEmitterBBData>(PSNODE_EMITTER_BB, &invalid); // no billboard
    system->m_EmitterIds[0] = invalid;
    // One slot names an invalid emitter and the other an id that is absent. Neither makes the
    // system valid, and neither stops the search from reaching a good one later.
    system->m_EmitterIds[1] = 999;
    EXPECT_FALSE(system->IsValid());
    uint32_t valid = 0;
    AddEmitter<CEmitterWindData>(PSNODE_EMITTER_WIND, &valid);
    // The last slot, with empty ones before it: the search has to pass over zeros and run to the
    // end.
    system->m_EmitterIds[14] = valid;
    EXPECT_TRUE(system->IsValid());
}

// Each emitter's only child is the other, so the answer for one would depend on itself. The check
// has to end and count such a circle as no valid child.
TEST_F(EffectNodeValidity, EmittersOfEmittersNamingEachOtherAreBothInvalid)
{
    uint32_t first = 0;
    uint32_t second = 0;
    CEmitterEmitterData* a = AddEmitter<CEmitterEmitterData>(PSNODE_EMITTER_EMITTER, &first);
    CEmitterEmitterData* b = AddEmitter<CEmitterEmitterData>(PSNODE_EMITTER_EMITTER, &second);
    a->m_ChildIds[0] = second;
    b->m_ChildIds[0] = first;
    EXPECT_FALSE(a->IsValid());
    EXPECT_FALSE(b->IsValid());
    Node<CParticleSystemData>(1)->m_EmitterIds[0] = first;
    EXPECT_FALSE(Node<CParticleSystemData>(1)->IsValid());

    // A valid child further on makes the parent valid; the loop still ends.
    uint32_t light = 0;
    AddEmitter<CEmitterLightData>(PSNODE_EMITTER_LIGHT, &light);
    b->m_ChildIds[3] = light;
    // Slot 0 of b still leads back to a, but the light in slot 3 is enough. a then becomes valid
    // through b, its only child.
    EXPECT_TRUE(b->IsValid());
    EXPECT_TRUE(a->IsValid());

    // One naming itself.
    a->m_ChildIds[0] = first;
    // Slot 0 was the only one a had filled, so b and its light no longer count for it.
    EXPECT_FALSE(a->IsValid());
}

TEST_F(EffectNodeValidity, SharedNodesAreNotALoop)
{
    // Two emitters using one generator and one billboard: both valid, and the
    // system naming both is valid.
    uint32_t first = 0;
    uint32_t second = 0;
    AddEmitter<CEmitterBBData>(PSNODE_EMITTER_BB, &first)->m_nBillboardId = billboard;
    AddEmitter<CEmitterBBData>(PSNODE_EMITTER_BB, &second)->m_nBillboardId = billboard;
    CEmitterEmitterData* parent = AddEmitter<CEmitterEmitterData>(PSNODE_EMITTER_EMITTER);
    parent->m_ChildIds[0] = first;
    parent->m_ChildIds[1] = second;
    EXPECT_TRUE(parent->IsValid());
    // Asked directly, because one valid child is enough for the parent and its answer would not
    // show a refused second one. The second emitter reaches the same generator, parameter set and
    // billboard as the first, so marks left by an earlier check would show here.
    EXPECT_TRUE(Node<CEmitterBBData>(second)->IsValid());
}

// The sort mode changes only when it is still 0 and the billboard has more than one texture. With
// one texture it stays 0, and a mode already chosen, here 3, is kept.
TEST_F(EffectNodeValidity, BillboardEmitterSortsByTextureFrameWhenStoredWithSeveralTextures)
{
    CEmitterBBData* bb = AddEmitter<CEmitterBBData>(PSNODE_EMITTER_BB);
    bb->m_nBillboardId = billboard;
    bb->ApplyStoreSortMode();
    EXPECT_EQ(bb->m_nSortMode, 0); // one texture
    Node<CPSBillboardData>(billboard)->m_TextureNames.Add(C2String(u"smoke.dds"));
    bb->ApplyStoreSortMode();
    EXPECT_EQ(bb->m_nSortMode, CEmitterBBData::kSortTextureFrame);
    bb->m_nSortMode = 3; // a chosen sort stays
    bb->ApplyStoreSortMode();
    EXPECT_EQ(bb->m_nSortMode, 3);
}
