/*
 * Checks how occlusion queries turn into a visibility byte for each model instance. The fixture
 * builds a terrain with one occludee model and hands it to the manager; a test then calls
 * IssueQueries, which takes queries from a fixed pool, and ReadQueryResults, which gives them back
 * and stores the verdicts. The recording backend supplies the sample counts or withholds the
 * answers, and replaceable clocks control the waits. Manager, clock source and backend settings
 * outlive a single call, so the fixture resets them around each test.
 */
#include "render/deferred/OcclusionCulling.h"

#include "platform/Clock.h"
#include "platform/D3D9RecordingBackend.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
// A clock that moves 1 ms each time it is read, so that a wait on it ends by itself.
class OcclusionTickingClock final : public platform::ClockSource
{
public:
    // fetch_add returns the value before the addition, so 1000 is added again: the first read
    // gives 1000, the second 2000. At a frequency of 1000000 each step is 1 ms.
    int64_t Counter() override { return m_ticks.fetch_add(1000) + 1000; }
    int64_t Frequency() override { return 1000000; }

private:
    std::atomic<int64_t> m_ticks{0};
};

// A clock that stands still, so that the wait for a free query cannot reach its
// deadline however slowly a loaded machine issues the draws before it.
class OcclusionStillClock final : public platform::ClockSource
{
public:
    int64_t Counter() override { return 0; }
    int64_t Frequency() override { return 1000000; }
};
} // namespace

class OcclusionCullingTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // The manager is a singleton, so one left by an earlier test would bring its own pool
        // state and collected models along.
        DestroyOcclusionCullingManager();
    }
    void TearDown() override
    {
        // The manager goes before the terrain whose models it collected, and both go before the
        // base class takes down the device.
        DestroyOcclusionCullingManager();
        terrain.reset();
        // The clocks belong to the fixture or to a test body, so the source must not keep pointing
        // at them after the test.
        platform::SetClockSource(nullptr);
        if (platform::D3D9RecordingBackend* backend = D3D()->GetRecordingBackend())
        {
            backend->SetQueriesNeverAnswer(false);
            backend->SetOcclusionSamples(-1);
        }
        RenderCoreTest::TearDown();
    }

    // A terrain of one model: one mesh whose proxy is an occludee, and `count` instances in view.
    C2OcclusionCullingManager* MakeScene(int32_t count)
    {
        terrain = std::make_unique<C2Terrain>();
        model = new C2Model();
        model->m_pMeshGroup = new C2MeshGroup(model);
        auto* mesh = new C2Mesh(model->m_pMeshGroup);
        const float positions[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint16_t indices[3] = {0, 1, 2};
        SOcclusionMesh& proxy = mesh->m_OcclusionMesh;
        // The 36 bytes of positions are three vertices of 12 bytes, three floats each, which
        // agrees with the counts of 3 vertices and 1 triangle below.
        proxy.m_pVertexBuffer = CreateMeshVertexBuffer(positions, sizeof positions, 12);
        proxy.m_pIndexBuffer = CreateMeshIndexBuffer(indices, sizeof indices, false);
        proxy.m_nTriangleCount = 1;
        proxy.m_nVertexCount = 3;
        proxy.m_bOccludee = true;
        model->m_pMeshGroup->AddMesh(mesh);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        const float zero[3] = {0, 0, 0}, one[3] = {1, 1, 1};
        for (int32_t i = 0; i < count; ++i)
            model->AddInstance(0, &identity, -1, 0, zero, one, 0, 1.0f);
        C2ModelInstanceContainer& c = model->GetInstances();
        // The size per instance is set and synced after the instances are added and before the
        // loop below writes m_pExtraData, so that there is one byte for each of them.
        c.m_nExtraBytesPerInstance = 1;
        c.SyncExtraBytes();
        for (int32_t i = 0; i < count; ++i)
        {
            c.m_pVisible[i] = 1;
            // The results are 0 or 1, so 0xFF marks a byte that no query result has written yet.
            c.m_pExtraData[i] = 0xFF;
        }
        terrain->AddModel(model);
        C2OcclusionCullingManager* manager = C2OcclusionCullingManager::GetInstance();
        // The models are collected last, when the mesh, the proxy and the instances are complete.
        manager->CollectTerrainModels(terrain.get());
        return manager;
    }
    uint8_t Visibility(int32_t instance) const { return model->GetInstances().m_pExtraData[instance]; }
    platform::D3D9RecordingBackend& Backend() { return *D3D()->GetRecordingBackend(); }

    std::unique_ptr<C2Terrain> terrain;
    C2Model* model = nullptr;
    OcclusionStillClock stillClock;
};

TEST_F(OcclusionCullingTest, WithoutTheProxyPassNoQueryIsIssued)
{
    // The project's effect group has the proxy pass: here the group holds another technique only.
    {
        // The inner block ends the descriptor's life before ReloadShaders runs.
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Effect.QZSD", false);
        const uint32_t key = HashName(u"Flat");
        descriptor.AddTechnique(u"Flat", key);
        descriptor.AddPass(key, VITX_P3, u"", u"", A2Array<SShaderParameterDesc>());
    }
    device->ReloadShaders();
    C2OcclusionCullingManager* manager = MakeScene(3);
    manager->IssueQueries();
    EXPECT_EQ(manager->GetIssuedCount(), 0);
    EXPECT_EQ(manager->GetFreeCount(), C2OcclusionCullingManager::kQueryCount);
    EXPECT_EQ(Visibility(0), 0xFF); // the visibility stays
}

TEST_F(OcclusionCullingTest, TwoSamplesHideAndThreeShow)
{
    DeclareCurvePass();
    C2OcclusionCullingManager* manager = MakeScene(2);
    // Both rounds use the same manager and scene, so the second also shows that a hidden instance
    // comes back: 2 samples store 0, then 3 samples store 1.
    for (const auto& [samples, expected] : {std::pair<int64_t, uint8_t>{2, 0}, std::pair<int64_t, uint8_t>{3, 1}})
    {
        Backend().SetOcclusionSamples(samples);
        manager->IssueQueries();
        // Two instances take one query each; reading returns the number of answers and refills the
        // pool.
        EXPECT_EQ(manager->GetFreeCount(), C2OcclusionCullingManager::kQueryCount - 2);
        EXPECT_EQ(manager->ReadQueryResults(), 2);
        EXPECT_EQ(manager->GetFreeCount(), C2OcclusionCullingManager::kQueryCount);
        EXPECT_EQ(Visibility(0), expected) << samples;
        EXPECT_EQ(Visibility(1), expected) << samples;
    }
}

TEST_F(OcclusionCullingTest, TheOccludeeAfterAFullPoolReusesTheFirstFreedQuery)
{
    platform::SetClockSource(&stillClock);
    DeclareCurvePass();
    // One instance more than the pool holds, so the last draw has to wait for a query that is
    // already in use.
    C2OcclusionCullingManager* manager = MakeScene(C2OcclusionCullingManager::kQueryCount + 1);
    manager->IssueQueries();
    EXPECT_EQ(manager->GetIssuedCount(), C2OcclusionCullingManager::kQueryCount + 1);
    // Instances go last to first: query 0 measured the last instance, then the 4097th draw (instance 0).
    ASSERT_NE(manager->GetRecord(0), nullptr);
    // Record 0 now names the instance of the later draw. The issued count therefore counts draws,
    // not distinct queries, and exceeds the pool size by one.
    EXPECT_EQ(manager->GetRecord(0)->instance, 0);
    EXPECT_EQ(manager->GetFreeCount(), 0);
    manager->ReadQueryResults();
    EXPECT_EQ(manager->GetFreeCount(), C2OcclusionCullingManager::kQueryCount);
}

TEST_F(OcclusionCullingTest, QueriesThatNeverAnswerEndAtTheDeadlineAsVisible)
{
    DeclareCurvePass();
    C2OcclusionCullingManager* manager = MakeScene(3);
    // Zero samples would hide the instances if they were read, so a final visibility of 1 can come
    // from the deadline alone.
    Backend().SetOcclusionSamples(0);
    Backend().SetQueriesNeverAnswer(true);
    manager->IssueQueries();
    EXPECT_EQ(manager->GetInFlightCount(), 3);
    OcclusionTickingClock clock;
    // The ticking clock is installed after the queries are issued, so that its time moves during
    // the reading. It is a local object and is taken out again before the test ends.
    platform::SetClockSource(&clock);
    EXPECT_EQ(manager->ReadQueryResults(), 0);
    platform::SetClockSource(nullptr);
    EXPECT_EQ(manager->GetFreeCount(), C2OcclusionCullingManager::kQueryCount);
    EXPECT_EQ(manager->GetInFlightCount(), 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Visibility(i), 1);
}
