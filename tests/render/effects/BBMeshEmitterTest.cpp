// The billboard and mesh emitters: looping ages, texture runs and their
// groups, the mesh particles' movement, detail, model choice and ground, and
// a run of both kinds that repeats byte for byte.
#include "EffectTableFixture.h"
#include "platform/D3DXTexture.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterMesh.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CPSMesh.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CParticleSystemData.h"
#include "render/effects/CResourceData.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "tests/foundation/TempFolder.h"
#include "tests/navigation/QuadNetBuilder.h"
#include "tests/render/device/ShaderTestData.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "tests/render/models/ModelFileWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Effects on a recording device (the shaders built once for the suite), with
// two small textures and one empty model in the effect's folder.
class BBMeshEmitterTest : public EffectTableTest
{
protected:
    // The shaders are shared by the suite through a static pointer. It has to be set before the
    // first fixture object is constructed, because the member folder binds to s_shaders->Folder()
    // during construction.
    static void SetUpTestSuite() { s_shaders = new ScopedShaderBase(); }
    static void TearDownTestSuite()
    {
        delete s_shaders;
        s_shaders = nullptr;
    }
    void SetUp() override
    {
        // The window is the bare value 1, a non-null handle with no object behind it, so no test
        // may read through it.
        device = std::make_unique<CDevice>(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr,
                                           C2Size(16, 16), true, false);
        ASSERT_NE(device->GetD3D(), nullptr);
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // The 64 bytes are four rows of 16, the pitch passed in the initial data, which makes four
        // bytes per pixel for the 4 x 4 texture.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        // The texture serves to obtain valid DDS bytes and is deleted once they are saved. Both
        // files get the same content, so a.dds and b.dds differ by name alone, which is enough for
        // the tests that count texture runs.
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes), platform::D3D_OK);
        delete texture;
        folder.WriteFile("fx/a.dds", std::string(bytes.begin(), bytes.end()));
        folder.WriteFile("fx/b.dds", std::string(bytes.begin(), bytes.end()));
        ASSERT_TRUE(ModelFileTest::WriteModelFile(folder.GamePath(u"fx\\m.qzm"), 721, ModelFileTest::SModelSpec()));
        effect = std::make_unique<CEffect>();
        effect->SetFolder(folder.GamePath(u"fx\\"));
        generatorId = effect->AddNode(PSNODE_GENERATOR_DOT);
    }
    void TearDown() override
    {
        // The device goes last, after the effect and the manager that were used on it.
        effect.reset();
        CEffectManager::DestroyInstance();
        device.reset();
    }

    // Adds the billboard to the effect's tables and returns its node id. The names are relative to
    // the folder set on the effect. Call it before the first System() call, since that is where
    // the helpers turn nodes into runtime objects, once per system.
    uint32_t AddBillboard(std::initializer_list<const char16_t*> names)
    {
        const uint32_t id = effect->AddNode(PSNODE_BILLBOARD);
        auto* data = static_cast<CPSBillboardData*>(effect->FindNode(id));
        for (const char16_t* name : names)
            data->m_TextureNames.Add(C2String(name));
        return id;
    }
    uint32_t AddMesh()
    {
        const uint32_t id = effect->AddNode(PSNODE_MESH);
        static_cast<CPSMeshData*>(effect->FindNode(id))->m_ModelNames.Add(C2String(u"m.qzm"));
        return id;
    }
    // A parameter set of one Velocity parameter of (v, 0, 0) per ms.
    uint32_t AddVelocitySet(float v)
    {
        const uint32_t id = effect->AddNode(PSNODE_PARAMS);
        auto* velocity = new CParamVelocity();
        // Each sample gets the same value, so the velocity does not depend on the particle's age.
        for (uint32_t i = 0; i < velocity->m_Value.count; ++i)
            velocity->m_Value.samples[i] = D3DXVECTOR3(v, 0.0f, 0.0f);
        static_cast<CParamsData*>(effect->FindNode(id))->m_Params.Add(velocity);
        return id;
    }
    // Creates the system on first use, after building the effect's runtime objects from the nodes
    // added so far. A node added later has no runtime object until system is reset and this runs
    // again, so tests add their billboards, meshes and parameter sets before their first emitter.
    CParticleSystem& System()
    {
        if (!system)
        {
            effect->CreateRuntimeObjects();
            system = std::make_unique<CParticleSystem>(effect.get());
        }
        return *system;
    }
    // Hands the new emitter to the system and returns the same pointer for further set-up. Tests
    // keep using that pointer but do not delete it.
    template <class Emitter> Emitter* Give(Emitter* emitter)
    {
        System().AddEmitter(emitter);
        return emitter;
    }
    // Builds an emitter on the fixture's generator. Tests that look at ages or storage and need no
    // texture pass 0 as the billboard id.
    CEmitterBB* BillboardEmitter(uint32_t billboardId)
    {
        CEmitterBBData data(effect.get());
        data.m_nBillboardId = billboardId;
        data.m_nGeneratorId = generatorId;
        auto* emitter = Give(new CEmitterBB(&System()));
        emitter->InitFromData(data);
        return emitter;
    }
    // The mesh counterpart of BillboardEmitter. The parameter set goes into slot 0, and an id of 0
    // stands for no set.
    CEmitterMesh* MeshEmitter(uint32_t meshId, uint32_t paramsId = 0)
    {
        CEmitterMeshData data(effect.get());
        data.m_nMeshId = meshId;
        data.m_nGeneratorId = generatorId;
        data.m_ParamsIds[0] = paramsId;
        auto* emitter = Give(new CEmitterMesh(&System()));
        emitter->InitFromData(data);
        return emitter;
    }
    // Runs one frame of dt milliseconds. The previous transforms are saved first, because Update
    // then moves on to the new ones, and the frame time is a field that Update reads, so it has to
    // be set before the call.
    static void Step(CEmitterBase& emitter, float dt)
    {
        emitter.SavePreviousTransforms();
        emitter.m_fFrameTime = dt;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        emitter.Update(emitter.GetParticleSystem(), identity);
    }

    static ScopedShaderBase* s_shaders;
    // Bound when the fixture is constructed, so it relies on SetUpTestSuite having run.
    const TempFolder& folder = s_shaders->Folder();
    std::unique_ptr<CDevice> device;
    std::unique_ptr<CEffect> effect;
    // Stays null until System() is called. A test that replaces effect has to reset this first,
    // since the system was built on the old effect's pointer.
    std::unique_ptr<CParticleSystem> system;
    uint32_t generatorId = 0;
};

ScopedShaderBase* BBMeshEmitterTest::s_shaders = nullptr;

// The container belongs to the effect manager and is shared by the emitters, so a test clears it
// before counting what its own emitter staged.
CPSBBRenderContainer& Container()
{
    return CEffectManager::GetInstance()->GetBBRenderContainer();
}

} // namespace

// One step takes the age from 55 to 65 of 100 ms, a relative age of 0.65. That is past the loop
// end of 0.6, so the particle returns to the loop start, 0.2, while the previous relative age
// keeps the 0.55 from before the step.
TEST_F(BBMeshEmitterTest, KeptAliveParticlesLoopInsideTheirRange)
{
    CEmitterBB* emitter = BillboardEmitter(0);
    emitter->m_bKeepAlive = true;
    emitter->m_LoopStart[0] = 0.2f;
    emitter->m_LoopEnd[0] = 0.6f;
    // The reference points into the emitter's growing array, so it is used for set-up here and the
    // particle is read again through GetParticles() after the step.
    SBBParticle& p = emitter->AddParticle();
    p.fLifetime = 100.0f;
    p.fAge = 55.0f;
    p.fRelativeAge = 0.55f;
    Step(*emitter, 10.0f);
    ASSERT_EQ(emitter->GetCount(), 1u);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].fRelativeAge, 0.2f);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[0].fPrevRelativeAge, 0.55f);
    // Fifty more steps add 500 ms, five whole lifetimes, so a particle that aged normally would be
    // long gone. Both ends of the range are accepted, as steps of 0.1 land on or next to 0.6.
    for (int32_t frame = 0; frame < 50; ++frame)
    {
        Step(*emitter, 10.0f);
        const float rel = emitter->GetParticles()[0].fRelativeAge;
        EXPECT_TRUE(rel >= 0.2f && rel <= 0.6f) << rel;
    }
    EXPECT_EQ(emitter->GetCount(), 1u);
    EXPECT_FALSE(emitter->IsFinished());
}

TEST_F(BBMeshEmitterTest, ParticleArrayDoublesFromFour)
{
    CEmitterBB* emitter = BillboardEmitter(0);
    EXPECT_EQ(emitter->GetCapacity(), 4u);
    // The fifth particle exceeds the capacity of 4 and doubles it to 8. Reading particle 3
    // afterwards shows that the contents survived the growth.
    for (int32_t i = 0; i < 5; ++i)
        emitter->AddParticle().fAge = static_cast<float>(i);
    EXPECT_EQ(emitter->GetCapacity(), 8u);
    EXPECT_FLOAT_EQ(emitter->GetParticles()[3].fAge, 3.0f);
}

// A group is a run of neighbouring particles with the same texture. With two textures the frames
// 0.1, 0.6, 0.2 and 0.7 select textures 0, 1, 0 and 1, so four particles make four groups; with
// one texture they make a single group.
TEST_F(BBMeshEmitterTest, OneGroupPerInstanceForOneTextureOnePerRunForAlternatingTextures)
{
    struct Case
    {
        std::initializer_list<const char16_t*> textures;
        int32_t groupsPerInstance;
    };
    const Case cases[] = {{{u"a.dds"}, 1}, {{u"a.dds", u"b.dds"}, 4}};
    for (const Case& c : cases)
    {
        // The system goes before the effect it points to is replaced. The next System() call then
        // builds the runtime objects of the new effect.
        system.reset();
        effect = std::make_unique<CEffect>();
        effect->SetFolder(folder.GamePath(u"fx\\"));
        generatorId = effect->AddNode(PSNODE_GENERATOR_DOT);
        CEmitterBB* emitter = BillboardEmitter(AddBillboard(c.textures));
        ASSERT_EQ(effect->GetBillboards().GetCount(), 1);
        // Frames 0 and 1 of two textures of one tile each: alternating textures.
        for (float frame : {0.1f, 0.6f, 0.2f, 0.7f})
            emitter->AddParticle().fTextureFrame = frame;
        // Without this the groups of the previous case would still be in the container and be
        // counted again.
        Container().Clear();
        Container().BeginFrame();
        SPSInstance first, second;
        emitter->PrepareRender(first);
        emitter->PrepareRender(second);
        // Preparing the same emitter for two instances stages its four particles twice, giving 8
        // records and 2 or 8 groups.
        ASSERT_EQ(Container().GetCount(), 2 * c.groupsPerInstance);
        EXPECT_EQ(Container().GetStagedCount(), 8u);
        // The groups of the first instance come first, so its last group sits at index
        // groupsPerInstance - 1 and the second instance begins right after it, at record 4.
        const SBBRenderGroup& last = *Container()[c.groupsPerInstance - 1];
        // Key: sequence number + frame index of the run's last particle.
        const int32_t lastFrame = c.groupsPerInstance == 1 ? 0 : 1;
        EXPECT_EQ(last.nSortKey, emitter->GetSequenceNumber() + lastFrame);
        EXPECT_EQ(Container()[c.groupsPerInstance]->nFirst, 4);
        int32_t staged = 0;
        // The counts of the groups add up to the staged records, so no particle is left out of a
        // group or drawn by two.
        for (const SBBRenderGroup* group : Container())
            staged += group->nCount;
        EXPECT_EQ(staged, 8);
    }
}

// Compares two ways of giving a mesh particle a velocity of 1 for 100 ms. The particle's own
// vVelocity is scaled by 0.03 and moves it by 3, while the Velocity parameter is applied in full
// and moves it by 100.
TEST_F(BBMeshEmitterTest, MeshVelocityMovesAThirtiethOfTheVelocityParameter)
{
    const uint32_t meshId = AddMesh();
    const uint32_t setId = AddVelocitySet(1.0f);
    CEmitterMesh* byField = MeshEmitter(meshId);
    CEmitterMesh* byParameter = MeshEmitter(meshId, setId);
    // Makes sure that the model file was found and loaded before anything is concluded from the
    // particles.
    ASSERT_EQ(effect->GetMeshes().FindValue(meshId)->GetModels().GetCount(), 1);
    for (CEmitterMesh* emitter : {byField, byParameter})
    {
        emitter->m_bKeepAlive = true;
        Step(*emitter, 0.0f); // no particles yet: the matrices are built from here on
    }
    // The emitters are not started; each gets one hand-made particle instead. GetParticles()
    // returns a const list of pointers, hence the cast. The test keeps the raw pointer to read the
    // results and does not delete it. The lifetime of 1000 ms outlasts the step, so the pointer is
    // still valid for the checks.
    auto* fieldParticle = new SMeshParticle();
    fieldParticle->fLifetime = 1000.0f;
    fieldParticle->vVelocity = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    const_cast<std::vector<SMeshParticle*>&>(byField->GetParticles()).push_back(fieldParticle);
    auto* paramParticle = new SMeshParticle();
    paramParticle->fLifetime = 1000.0f;
    const_cast<std::vector<SMeshParticle*>&>(byParameter->GetParticles()).push_back(paramParticle);
    Step(*byField, 100.0f);
    Step(*byParameter, 100.0f);
    EXPECT_NEAR(fieldParticle->vPosition.x, 3.0f, 1e-5f);
    // The translation is in the fourth row of the matrix, so _41 has to follow the position's x.
    EXPECT_NEAR(fieldParticle->mWorld._41, 3.0f, 1e-5f);
    EXPECT_NEAR(paramParticle->vPosition.x, 100.0f, 1e-4f);
}

// The choice is multiplied by the count and cut to an integer: 0.5 x 3 = 1.5 gives model 1, and
// 0.99 x 2 = 1.98 gives 1. A choice of 1.0 yields 3, one past the end, and wraps to 0. A negative
// choice gives 0, and a count of zero gives -1, for no model.
TEST_F(BBMeshEmitterTest, ModelChoiceWrapsAndNegativeChoosesTheFirst)
{
    struct Case
    {
        float choice;
        int32_t count;
        int32_t expected;
    };
    const Case cases[] = {{1.0f, 3, 0}, {-0.5f, 3, 0}, {0.5f, 3, 1}, {0.99f, 2, 1}, {0.5f, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(CEmitterMesh::ChooseModel(c.choice, c.count), c.expected) << c.choice;
}

// A particle at rest has no direction to align to. Dividing a zero vector by its length would fill
// the matrix with NaN, so the particle has to keep its unrotated axes.
TEST_F(BBMeshEmitterTest, MeshAlignedToMovementWithoutMovementKeepsItsRotation)
{
    const uint32_t meshId = AddMesh();
    CEmitterMesh* emitter = MeshEmitter(meshId);
    emitter->m_bKeepAlive = true;
    System();
    // The alignment is set on the runtime mesh, not on the data node, so it has to come after
    // MeshEmitter has created the runtime objects.
    const_cast<CPSMesh*>(effect->GetMeshes().FindValue(meshId))->m_nAlignment = CEmitterMesh::kMoveOriented;
    auto* still = new SMeshParticle();
    still->fLifetime = 1000.0f;
    still->vPosition = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
    const_cast<std::vector<SMeshParticle*>&>(emitter->GetParticles()).push_back(still);
    Step(*emitter, 16.0f);
    // The whole matrix is searched for NaN, because the two exact checks below cover just one axis
    // element and the z position.
    for (int32_t r = 0; r < 4; ++r)
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_FALSE(std::isnan(still->mWorld.m[r][c])) << r << c;
    EXPECT_FLOAT_EQ(still->mWorld._11, 1.0f);
    EXPECT_FLOAT_EQ(still->mWorld._43, 3.0f);
}

// The instance matrix combines the particle's matrix with that of the system instance: x = 4 comes
// from the particle and y = 10 from the instance.
TEST_F(BBMeshEmitterTest, MeshInstancesCarryTheirMatrixAndTransparency)
{
    const uint32_t meshId = AddMesh();
    CEmitterMesh* emitter = MeshEmitter(meshId);
    emitter->m_bKeepAlive = true;
    auto* p = new SMeshParticle();
    p->fLifetime = 1000.0f;
    p->vPosition = D3DXVECTOR3(4.0f, 0.0f, 0.0f);
    p->vColor.w = 0.5f;
    const_cast<std::vector<SMeshParticle*>&>(emitter->GetParticles()).push_back(p);
    Step(*emitter, 16.0f);
    SPSInstance instance;
    instance.fFadeFactor = 0.5f;
    D3DXMatrixTranslation(&instance.mWorld, 0.0f, 10.0f, 0.0f);
    C2Model* model = effect->GetMeshes().FindValue(meshId)->GetModels()[0];
    // A model collects instances until they are cleared, so the list is emptied before
    // PrepareRender to make the count of 1 meaningful.
    effect->ClearMeshModelInstances();
    emitter->PrepareRender(instance);
    ASSERT_EQ(model->GetInstanceCount(), 1);
    const D3DXMATRIX* m = model->GetInstanceMatrix(0);
    EXPECT_FLOAT_EQ(m->_41, 4.0f);
    EXPECT_FLOAT_EQ(m->_42, 10.0f);
    effect->ClearMeshModelInstances();
    EXPECT_EQ(model->GetInstanceCount(), 0);
}

TEST_F(BBMeshEmitterTest, BothKindsRepeatByteForByte)
{
    // Two runs of 100 frames from the same tables: the staged records, the
    // groups and the mesh instances are the same bytes.
    auto run = [this](std::vector<uint8_t>& out) {
        // Each run starts from a new effect and system, so nothing but the emitter sequence
        // numbers and the manager's state can carry over from the first run to the second.
        system.reset();
        effect = std::make_unique<CEffect>();
        effect->SetFolder(folder.GamePath(u"fx\\"));
        generatorId = effect->AddNode(PSNODE_GENERATOR_SPHERE);
        const uint32_t billboardId = AddBillboard({u"a.dds", u"b.dds"});
        const uint32_t meshId = AddMesh();
        const uint32_t setId = AddVelocitySet(0.01f);
        CEmitterBB* bb = BillboardEmitter(billboardId);
        bb->m_ParamsIds[0] = setId;
        // The high and low values are set alike, so the result does not depend on the effect
        // detail setting. The mesh emitter below needs no low values, as it keeps its high ones in
        // either setting.
        bb->m_fSpawnRate = bb->m_fSpawnRateLow = 0.05f;
        bb->m_nMaxParticles = bb->m_nMaxParticlesLow = 40;
        bb->m_nParticlesPerStep = bb->m_nParticlesPerStepLow = 2;
        // The run covers 100 x 16 = 1600 ms, longer than the longest lifetime of either emitter
        // (900 and 600 ms), so particles also expire and are replaced within it.
        bb->m_fMinLifetime = 300.0f;
        bb->m_fMaxLifetime = 900.0f;
        bb->m_nSortMode = 7;
        CEmitterMesh* mesh = MeshEmitter(meshId, setId);
        mesh->m_fSpawnRate = 0.02f;
        mesh->m_nMaxParticles = 20;
        mesh->m_nParticlesPerStep = 1;
        mesh->m_fMinLifetime = 200.0f;
        mesh->m_fMaxLifetime = 600.0f;
        // The random cursor lives in the manager, which survives from run to run. Without this
        // reset the second run would go on from where the first one stopped and draw other
        // numbers. It has to precede both Start calls, as starting an emitter already spawns
        // particles.
        CEffectManager::GetInstance()->SetRandomCursor(0);
        bb->Start();
        mesh->Start();
        C2Model* model = effect->GetMeshes().FindValue(meshId)->GetModels()[0];
        SPSInstance instance;
        out.clear();
        for (int32_t frame = 0; frame < 100; ++frame)
        {
            // The container and the model instances are emptied each frame, so what is appended to
            // out below belongs to this frame alone.
            Container().Clear();
            Container().BeginFrame();
            effect->ClearMeshModelInstances();
            // The billboard emitter moves one unit along x per frame, so its records also depend
            // on a changing transform.
            D3DXMatrixTranslation(&bb->m_mWorld, static_cast<float>(frame), 0.0f, 0.0f);
            Step(*bb, 16.0f);
            Step(*mesh, 16.0f);
            bb->PrepareRender(instance);
            mesh->PrepareRender(instance);
            // The records are compared as raw bytes, so even a field left unset by the emitter
            // could make the runs differ.
            const auto* staged = reinterpret_cast<const uint8_t*>(Container().GetStaging());
            out.insert(out.end(), staged, staged + Container().GetStagedCount() * sizeof(SBBParticleVertex));
            for (const SBBRenderGroup* group : Container())
            {
                // Sequence numbers differ between runs: the key is kept without it.
                const int32_t fields[3] = {group->nFirst, group->nCount,
                                           group->nSortKey - bb->GetSequenceNumber()};
                const auto* bytes = reinterpret_cast<const uint8_t*>(fields);
                out.insert(out.end(), bytes, bytes + sizeof fields);
            }
            for (int32_t i = 0; i < model->GetInstanceCount(); ++i)
            {
                const auto* bytes = reinterpret_cast<const uint8_t*>(model->GetInstanceMatrix(i));
                out.insert(out.end(), bytes, bytes + sizeof(D3DXMATRIX));
            }
        }
        // Guards against two runs that agree because nothing was spawned.
        EXPECT_GT(bb->GetCount(), 0u);
        EXPECT_GT(mesh->GetParticles().size(), 0u);
    };
    std::vector<uint8_t> first, second;
    run(first);
    run(second);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
}

namespace
{
// Uses a whole render core instead of a bare device, because the test has to change the graphics
// options.
class MeshEmitterDetailTest : public RenderCoreTest
{
protected:
    EffectTableFixture tables;
};
} // namespace

// The low values are chosen to show if they were used: a rate and step of 0 would spawn nothing,
// and a maximum of 1 would stop at one particle. With the high values, the second update would
// bring 4 + 3 = 7 particles and is held at the maximum of 5.
TEST_F(MeshEmitterDetailTest, WithHighEffectsOffMeshesKeepTheirHighRateAndMaximum)
{
    // The options are a copy, so the change takes effect through ApplyGraphicsOptions; the
    // assertion confirms that it did.
    COptionParams options = core->GetOptions();
    options.HighEffects = false;
    core->ApplyGraphicsOptions(options);
    ASSERT_FALSE(core->GetOptions().HighEffects);
    CEffect effect;
    const uint32_t generatorId = effect.AddNode(PSNODE_GENERATOR_DOT);
    effect.CreateRuntimeObjects();
    // Declared after the effect it points to, so it is destroyed first.
    CParticleSystem system(&effect);
    CEmitterMeshData data(&effect);
    data.m_nGeneratorId = generatorId;
    // The lifetime is far above the 6 ms simulated, so no particle expires and the counts show
    // spawning alone.
    data.m_fMinLifetime = data.m_fMaxLifetime = 10000.0f;
    data.m_fSpawnRate = 1.0f;
    data.m_fSpawnRateLow = 0.0f;
    data.m_nParticlesPerStep = 1;
    data.m_nParticlesPerStepLow = 0;
    data.m_nMaxParticles = 5;
    data.m_nMaxParticlesLow = 1;
    auto* mesh = new CEmitterMesh(&system);
    system.AddEmitter(mesh);
    mesh->InitFromData(data);
    mesh->Start();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    mesh->m_fFrameTime = 3.0f;
    mesh->Update(&system, identity);
    EXPECT_EQ(mesh->GetParticles().size(), 4u); // 3 x 1.0 + the start's one step
    mesh->Update(&system, identity);
    EXPECT_EQ(mesh->GetParticles().size(), 5u);
}

namespace
{
// A render core whose quad net lies flat at height 5 over (-100, -100)-(100, 100).
class MeshEmitterGroundTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since core is used below.
        RenderCoreTest::SetUp();
        CQuadNetBuilder builder;
        // A reference into the builder, so that the heights written below end up in the built net.
        auto& sub = builder.AddSubNet({-100.0f, -100.0f}, {100.0f, 100.0f}, 3, 3);
        for (float& height : sub.heights)
            height = 5.0f;
        // release() gives up the test's ownership of the net and passes the raw pointer to the
        // core.
        core->SetNavigationCopy(builder.Build().release());
        ASSERT_NE(core->GetNavigationCopy(), nullptr);
    }
    EffectTableFixture tables;
};
} // namespace

// With m_bGround set, the height of the net under the particle is added to its z: 0 becomes 5 and
// 2 becomes 7. With it off, z stays 0 although the net is still there. As the net is level, the
// exact point under the particle does not matter.
TEST_F(MeshEmitterGroundTest, GroundedMeshInstancesAreRaisedByTheGroundHeight)
{
    ASSERT_TRUE(
        ModelFileTest::WriteModelFile(shaders.Folder().GamePath(u"m.qzm"), 721, ModelFileTest::SModelSpec()));
    CEffect effect;
    effect.SetFolder(shaders.Folder().GamePath(u""));
    const uint32_t generatorId = effect.AddNode(PSNODE_GENERATOR_DOT);
    const uint32_t meshId = effect.AddNode(PSNODE_MESH);
    static_cast<CPSMeshData*>(effect.FindNode(meshId))->m_ModelNames.Add(C2String(u"m.qzm"));
    effect.CreateRuntimeObjects();
    // The cast gives write access to the runtime mesh, whose ground flag the loop below switches
    // between cases.
    auto* mesh = const_cast<CPSMesh*>(effect.GetMeshes().FindValue(meshId));
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetModels().GetCount(), 1);
    C2Model* model = mesh->GetModels()[0];
    CParticleSystem system(&effect);
    CEmitterMeshData data(&effect);
    data.m_nMeshId = meshId;
    data.m_nGeneratorId = generatorId;
    auto* emitter = new CEmitterMesh(&system);
    system.AddEmitter(emitter);
    emitter->InitFromData(data);
    emitter->m_bKeepAlive = true;
    auto* p = new SMeshParticle();
    p->fLifetime = 1000.0f;
    // As in the tests above, the particle is handed to the emitter's list. Its 1000 ms cover the
    // three steps of 16 ms, so one particle serves all three cases.
    const_cast<std::vector<SMeshParticle*>&>(emitter->GetParticles()).push_back(p);
    struct Case
    {
        bool ground;
        float z;
        float expected;
    };
    const Case cases[] = {{true, 0.0f, 5.0f}, {true, 2.0f, 7.0f}, {false, 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.ground << " " << c.z);
        mesh->m_bGround = c.ground;
        // Set anew for each case, with x and y well inside the net so that there is ground to
        // find.
        p->vPosition = D3DXVECTOR3(4.0f, 6.0f, c.z);
        emitter->SavePreviousTransforms();
        emitter->m_fFrameTime = 16.0f;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        emitter->Update(&system, identity);
        // Removes the previous case's instance, so that index 0 is the one prepared now.
        effect.ClearMeshModelInstances();
        SPSInstance instance;
        emitter->PrepareRender(instance);
        ASSERT_EQ(model->GetInstanceCount(), 1);
        const D3DXMATRIX* m = model->GetInstanceMatrix(0);
        EXPECT_FLOAT_EQ(m->_41, 4.0f);
        EXPECT_FLOAT_EQ(m->_42, 6.0f);
        EXPECT_FLOAT_EQ(m->_43, c.expected);
    }
    effect.ClearMeshModelInstances();
}
