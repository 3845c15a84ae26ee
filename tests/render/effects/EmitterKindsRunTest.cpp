// The ribbon, chain, nested, sound, light, lightning and wind emitters, run
// twice from the same tables, give the same vertices, records, lights, splats
// and commands.
#include "EmitterKindFixture.h"
#include "render/device/MainCoreReplies.h"
#include "render/effects/CEmitterChain.h"
#include "render/effects/CEmitterEmitter.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterLightning.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CEmitterWind.h"

#include <cstring>
#include <vector>

namespace
{

// Records what a set of emitters produces over 100 frames as one byte string, so that two runs can
// be compared with a single memcmp. Run first resets the state that outlives a particle system
// (random cursor, sound globals, posted commands), then builds its own system from the effect's
// nodes and moves, updates and prepares each emitter in every frame. The test describes the
// emitters once and calls Run twice on the same nodes, so a difference points to something carried
// over from the first run or to a value that was never set.
class EmitterKindsRunTest : public EmitterKindTest
{
protected:
    // Everything the run hands on, as bytes.
    std::vector<uint8_t> Run(const std::vector<uint32_t>& emitterIds)
    {
        tables.manager->SetRandomCursor(0);
        CEmitterSound::ResetSoundGlobals();
        Posted().clear();
        std::vector<uint8_t> out;
        // A size of 0 appends nothing, so an emitter without vertices or records in a frame leaves
        // no trace in the bytes.
        auto put = [&out](const void* data, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            out.insert(out.end(), bytes, bytes + size);
        };
        {
            // The system lives only in this block. It is gone before the posted commands are read,
            // so whatever its teardown posts is compared as well.
            CParticleSystem run(effect.get());
            for (uint32_t id : emitterIds)
            {
                CEmitterBase* emitter = CEmitterBase::Create(&run, effect->FindNode(id));
                EXPECT_NE(emitter, nullptr) << id;
                if (emitter)
                {
                    emitter->Start();
                    run.AddEmitter(emitter);
                }
            }
            CEmitterBase::InstanceMap instances;
            SPSInstance instance;
            instance.nId = 1;
            D3DXMatrixTranslation(&instance.mWorld, 5.0f, 0.0f, 0.0f);
            instances.Set(1, instance);
            D3DXMATRIX identity;
            D3DXMatrixIdentity(&identity);
            for (int32_t frame = 0; frame < 100; ++frame)
            {
                // Clearing the splats each frame makes the count taken at the frame's end cover
                // that frame alone.
                core->GetWindField().ClearSplats();
                for (CEmitterBase* emitter : run.GetEmitters())
                {
                    // Saving before the move gives each frame after the first a displacement of
                    // 0.5 units in 16 ms, or 0.03125 units per ms. Local and world move alike, so
                    // the velocity is the same in either simulation space.
                    emitter->SavePreviousTransforms();
                    emitter->m_mLocal._41 = emitter->m_mWorld._41 = 0.5f * static_cast<float>(frame);
                    emitter->m_fFrameTime = 16.0f;
                    emitter->Update(&run, identity);
                    emitter->PrepareRender(instance);
                    emitter->EndPrepare(instances);
                    if (auto* stripe = dynamic_cast<CEmitterStripe*>(emitter))
                        put(stripe->GetRibbon().GetStaging().data(),
                            stripe->GetRibbon().GetVertexCount() * sizeof(SStripVertex));
                    if (auto* chain = dynamic_cast<CEmitterChain*>(emitter))
                        put(chain->GetRibbon().GetStaging().data(),
                            chain->GetRibbon().GetVertexCount() * sizeof(SStripVertex));
                    if (auto* bolt = dynamic_cast<CEmitterLightning*>(emitter))
                        put(bolt->GetRecords(), bolt->GetSpriteCount() * sizeof(SLightningInstance));
                }
                A2Array<C2PointLight> lights;
                core->GetDynamicLights().CollectPointLights(lights);
                for (const C2PointLight& light : lights)
                {
                    // Fields are copied one by one, which keeps padding and the light's other
                    // members out of the comparison.
                    put(&light.Position, sizeof light.Position);
                    put(&light.Range, sizeof light.Range);
                    put(&light.Diffuse, sizeof light.Diffuse);
                }
                const int32_t splats = core->GetWindField().GetSplatCount();
                put(&splats, sizeof splats);
            }
        }
        for (const auto& command : Posted())
        {
            const int32_t type = command->GetType();
            put(&type, sizeof type);
            if (auto* play = dynamic_cast<CCTID_MC_PlayParticleSound*>(command.get()))
            {
                put(&play->m_vPosition, sizeof play->m_vPosition);
                put(&play->m_nSecondId, sizeof play->m_nSecondId);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(EmitterKindsRunTest, EveryKindRunsTheSameTwice)
{
    const uint32_t billboard = AddBillboard();
    const uint32_t spline = AddSpline(D3DXVECTOR3(0, -1, 0), D3DXVECTOR3(0, 1, 0));
    const uint32_t far = AddDot(D3DXVECTOR3(60, 10, 0));
    uint32_t soundId = 0;
    AddNode<CPSSoundData>(PSNODE_SOUND, soundId).m_FileNames.Add(C2String(u"a.wav"));
    auto* velocity = new CParamVelocity();
    Fill(velocity->m_Value, D3DXVECTOR3(0.01f, 0.0f, 0.02f));
    Fill(velocity->m_Jitter, D3DXVECTOR3(0.01f, 0.01f, 0.01f));
    const uint32_t params = AddParams(velocity);
    std::vector<uint32_t> ids;
    auto add = [&](int32_t kind) -> CEmitterBaseData& {
        uint32_t id = 0;
        // The node is created as its real kind and returned as the common base, so a caller may
        // cast it down only to the data class of the kind it passed.
        auto& data = AddNode<CEmitterBaseData>(kind, id);
        data.m_nGeneratorId = generatorId;
        data.m_nSecondGeneratorId = far;
        data.m_ParamsIds[0] = params;
        data.m_fMinLifetime = 200.0f;
        data.m_fMaxLifetime = 500.0f;
        data.m_nMaxParticles = 12;
        data.m_nParticlesPerStep = 1;
        // 0.05 per ms over 16 ms is 0.8 steps a frame. The run lasts 100 x 16 = 1,600 ms against
        // lives of at most 500 ms, so particles die and are replaced within it.
        data.m_fSpawnRate = 0.05f;
        ids.push_back(id);
        return data;
    };
    static_cast<CEmitterStripeData&>(add(PSNODE_EMITTER_STRIPE)).m_nBillboardId = billboard;
    // The stripe takes its cross-section from the spline.
    static_cast<CEmitterStripeData&>(*effect->FindNode(ids.back())).m_nGeneratorId = spline;
    static_cast<CEmitterChainData&>(add(PSNODE_EMITTER_CHAIN)).m_nBillboardId = billboard;
    static_cast<CEmitterLightningData&>(add(PSNODE_EMITTER_LIGHTNING)).m_nBillboardId = billboard;
    add(PSNODE_EMITTER_LIGHT).m_bTwoGenerators = true;
    add(PSNODE_EMITTER_WIND);
    static_cast<CEmitterSoundData&>(add(PSNODE_EMITTER_SOUND)).m_nSoundId = soundId;
    // Read before the next add appends another id: the sound emitter runs both on its own and as
    // the child of the nested emitter.
    const uint32_t child = ids.back();
    static_cast<CEmitterEmitterData&>(add(PSNODE_EMITTER_EMITTER)).m_ChildIds[0] = child;
    // Called for its side effect, so that the effect's runtime objects exist before Run makes its
    // own systems.
    System();
    const std::vector<uint8_t> first = Run(ids);
    const std::vector<uint8_t> second = Run(ids);
    // The splat counts alone make 400 bytes, so only a longer result shows that the emitters
    // produced something too.
    EXPECT_GT(first.size(), 100u * 4u);
    // Must stop the test on a mismatch, because memcmp reads first.size() bytes from both buffers.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size()), 0);
}
