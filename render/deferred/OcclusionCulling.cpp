/*
 * Measures the proxies of the collected terrain with hardware occlusion queries and writes the
 * answers into its models' extra instance bytes. A query index leaves the free stack in
 * AcquireQuery, gets its record and in-flight flag in DrawProxies, and comes back through Release
 * once TryRead or DropInFlightAsVisible has handled its answer. The query arrays are made and
 * freed together, so one null check on the queries covers them all. A terrain must be collected
 * before proxies are pretransformed or queries issued; without one both calls return at once.
 */
#include "render/deferred/OcclusionCulling.h"

#include "platform/Clock.h"
#include "platform/D3D9Device.h"
#include "platform/D3D9Objects.h"
#include "render/device/d3d/CDevice.h"
#include "render/environment/C2Terrain.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshGroup.h"

namespace
{
C2OcclusionCullingManager* g_pOcclusionManager = nullptr;
CShaderParamHandle g_occlusionAlphaRef("g_fAlphaRef");

bool OcclusionDeadlinePassed(uint32_t start)
{
    // The unsigned difference stays right when the clock wraps: a start of 0xFFFFFFF0 and a
    // present time of 0x10 give 32 milliseconds.
    return platform::TimeGetTime() - start >= C2OcclusionCullingManager::kWaitMilliseconds;
}

SOcclusionMesh* OcclusionProxy(C2Model* model, int32_t mesh)
{
    C2Mesh* m = model->m_pMeshGroup ? model->m_pMeshGroup->GetMesh(mesh) : nullptr;
    return m && m->m_OcclusionMesh.HasBuffers() ? &m->m_OcclusionMesh : nullptr;
}
} // namespace

C2OcclusionCullingManager* C2OcclusionCullingManager::GetInstance()
{
    if (!g_pOcclusionManager)
    {
        g_pOcclusionManager = new C2OcclusionCullingManager();
        CGFXDeviceObject::Register(g_pOcclusionManager);
        // Called directly so that a device that already exists gets its queries now, not at its
        // next reset.
        g_pOcclusionManager->OnResetDevice();
    }
    return g_pOcclusionManager;
}

C2OcclusionCullingManager* C2OcclusionCullingManager::PeekInstance()
{
    return g_pOcclusionManager;
}

void DestroyOcclusionCullingManager()
{
    delete g_pOcclusionManager;
    g_pOcclusionManager = nullptr;
}

C2OcclusionCullingManager::C2OcclusionCullingManager() = default;

C2OcclusionCullingManager::~C2OcclusionCullingManager()
{
    OnLostDevice();
    CGFXDeviceObject::Unregister(this);
}

void C2OcclusionCullingManager::FreeArrays()
{
    if (m_apQueries)
        for (int32_t i = 0; i < kQueryCount; ++i)
            if (m_apQueries[i])
                m_apQueries[i]->Release();
    delete[] m_apQueries;
    delete[] m_aRecords;
    delete[] m_abInFlight;
    delete[] m_anFreeStack;
    m_apQueries = nullptr;
    m_aRecords = nullptr;
    m_abInFlight = nullptr;
    m_anFreeStack = nullptr;
    m_nFreeCount = 0;
}

void C2OcclusionCullingManager::OnLostDevice()
{
    // Answers outstanding at a loss are dropped with their queries.
    FreeArrays();
}

void C2OcclusionCullingManager::OnResetDevice()
{
    FreeArrays();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!d3d)
        return;
    // The parentheses zero the pointers, so that FreeArrays, after a failure partway through the
    // loop, releases just the queries that were made.
    m_apQueries = new platform::D3D9Query*[kQueryCount]();
    m_aRecords = new SQueryRecord[kQueryCount];
    m_abInFlight = new uint8_t[kQueryCount]();
    m_anFreeStack = new int32_t[kQueryCount];
    for (int32_t i = 0; i < kQueryCount; ++i)
    {
        if (d3d->CreateQuery(platform::D3DQUERYTYPE_OCCLUSION, &m_apQueries[i]) != platform::D3D_OK)
        {
            // The pool is complete or absent. After one failed creation IssueQueries and
            // ReadQueryResults return at once, and the visibility bytes keep their values.
            FreeArrays();
            return;
        }
        // Popped from the top: query 0 is the first handed out.
        m_anFreeStack[i] = kQueryCount - 1 - i;
    }
    m_nFreeCount = kQueryCount;
}

int32_t C2OcclusionCullingManager::GetInFlightCount() const
{
    int32_t count = 0;
    for (int32_t i = 0; m_abInFlight && i < kQueryCount; ++i)
        count += m_abInFlight[i];
    return count;
}

const C2OcclusionCullingManager::SQueryRecord* C2OcclusionCullingManager::GetRecord(int32_t query) const
{
    return m_aRecords && query >= 0 && query < kQueryCount ? &m_aRecords[query] : nullptr;
}

void C2OcclusionCullingManager::PretransformSingleInstanceProxies()
{
    if (!m_pTerrain)
        return;
    for (int32_t i = m_pTerrain->GetModelCount() - 1; i >= 0; --i)
    {
        C2Model* model = m_pTerrain->GetModel(i);
        if (!model || !model->m_pMeshGroup)
            break;
        if (model->GetInstances().m_nCount != 1)
            continue;
        D3DXMATRIX world = *model->GetInstanceMatrix(0);
        // Forces the last column to 0, 0, 0, 1, which makes the matrix affine. This is a local
        // copy, so the instance's own matrix keeps its values.
        world._14 = 0.0f;
        world._24 = 0.0f;
        world._34 = 0.0f;
        world._44 = 1.0f;
        for (int32_t j = model->m_pMeshGroup->GetMeshCount() - 1; j >= 0; --j)
            if (SOcclusionMesh* proxy = OcclusionProxy(model, j); proxy && !proxy->m_bPreTransformed)
            {
                proxy->TransformToWorld(world);
                // The flag keeps a second call from moving the same vertices again.
                proxy->m_bPreTransformed = true;
            }
    }
}

// The query must be in flight. Releasing a free one would put its index on the stack twice, and
// two proxies would then share one query and one record.
void C2OcclusionCullingManager::Release(int32_t query)
{
    m_abInFlight[query] = 0;
    m_anFreeStack[m_nFreeCount++] = query;
}

void C2OcclusionCullingManager::StoreAnswer(int32_t query, uint8_t visible)
{
    // The answer goes to the terrain held now: a record that no longer fits it (a level loaded meanwhile)
    // is dropped.
    const SQueryRecord& r = m_aRecords[query];
    C2Model* model = m_pTerrain ? m_pTerrain->GetModel(r.model) : nullptr;
    if (!model)
        return;
    C2ModelInstanceContainer& c = model->GetInstances();
    if (!c.m_pExtraData || r.instance < 0 || r.instance >= c.m_nCount || r.mesh < 0 ||
        r.mesh >= c.m_nExtraBytesPerInstance)
        return;
    // One byte per mesh, grouped by instance: with 3 extra bytes per instance, mesh 1 of instance
    // 2 is byte 2 * 3 + 1 = 7.
    c.m_pExtraData[static_cast<size_t>(r.instance) * c.m_nExtraBytesPerInstance + r.mesh] = visible;
}

bool C2OcclusionCullingManager::TryRead(int32_t query)
{
    uint32_t pixels = 0;
    // The flush flag submits pending commands, without which a polling loop could wait for work
    // the GPU has not been given. Any result but D3D_OK, an error included, leaves the query in
    // flight for the caller's deadline to end.
    if (m_apQueries[query]->GetData(&pixels, sizeof pixels, platform::D3DGETDATA_FLUSH) != platform::D3D_OK)
        return false;
    // The limit itself still counts as hidden: 2 pixels store 0, 3 pixels store 1.
    StoreAnswer(query, pixels > kHiddenPixelLimit ? 1 : 0);
    Release(query);
    return true;
}

// An unanswered query errs towards drawing, since a wrong 0 would make a model vanish while a
// wrong 1 only costs a draw. The arrays must exist: the loop does not check them.
void C2OcclusionCullingManager::DropInFlightAsVisible()
{
    for (int32_t i = 0; i < kQueryCount; ++i)
        if (m_abInFlight[i])
        {
            StoreAnswer(i, 1);
            Release(i);
        }
}

int32_t C2OcclusionCullingManager::ReadSomeQueryResults(bool stopAfterFirst)
{
    int32_t read = 0;
    for (int32_t i = 0; m_apQueries && i < kQueryCount; ++i)
        if (m_abInFlight[i] && TryRead(i))
        {
            ++read;
            if (stopAfterFirst)
                break;
        }
    return read;
}

int32_t C2OcclusionCullingManager::ReadQueryResults()
{
    if (!m_apQueries)
        return 0;
    const uint32_t start = platform::TimeGetTime();
    int32_t read = 0;
    // Between calls an index is either on the free stack or in flight, so a full stack means that
    // nothing is outstanding. The loop polls without sleeping, and sweeps at least once before it
    // looks at the deadline. Dropped queries are not part of the returned count.
    while (m_nFreeCount < kQueryCount)
    {
        read += ReadSomeQueryResults(false);
        if (m_nFreeCount < kQueryCount && OcclusionDeadlinePassed(start))
        {
            DropInFlightAsVisible();
            break;
        }
    }
    return read;
}

// The start time is that of the whole IssueQueries call, so its waits share one 100 millisecond
// budget instead of getting one each. Once that is spent, an empty stack is refilled at once by
// dropping what is in flight.
int32_t C2OcclusionCullingManager::AcquireQuery(uint32_t start)
{
    while (m_nFreeCount == 0)
    {
        if (OcclusionDeadlinePassed(start))
        {
            DropInFlightAsVisible();
            break;
        }
        ReadSomeQueryResults(true);
    }
    return m_nFreeCount > 0 ? m_anFreeStack[--m_nFreeCount] : -1;
}

void C2OcclusionCullingManager::DrawProxies(bool occluders, bool issue, uint32_t start)
{
    for (int32_t i = m_pTerrain->GetModelCount() - 1; i >= 0; --i)
    {
        C2Model* model = m_pTerrain->GetModel(i);
        if (!model || !model->m_pMeshGroup)
            continue;
        const C2ModelInstanceContainer& c = model->GetInstances();
        for (int32_t j = model->m_pMeshGroup->GetMeshCount() - 1; j >= 0; --j)
        {
            SOcclusionMesh* proxy = OcclusionProxy(model, j);
            if (!proxy || !(occluders ? proxy->m_bOccluder : proxy->m_bOccludee))
                continue;
            bool bound = false;
            for (int32_t k = c.m_nCount - 1; k >= 0; --k)
            {
                // An instance out of view gets no query, so its visibility bytes keep their last
                // values.
                if (!c.m_pVisible || !c.m_pVisible[k])
                    continue;
                // Binding waits for the first visible instance, so a mesh with none in view costs
                // no buffer change.
                if (!bound)
                {
                    proxy->BindBuffers();
                    bound = true;
                }
                if (!issue)
                {
                    proxy->Draw(c.m_pWorldMatrices[k]);
                    continue;
                }
                const int32_t query = AcquireQuery(start);
                if (query < 0)
                    return;
                // The record holds indices, not pointers, because the terrain may be replaced
                // before the answer arrives; StoreAnswer checks them against the one held then.
                m_aRecords[query] = {i, j, k};
                m_abInFlight[query] = 1;
                ++m_nIssued;
                m_apQueries[query]->Issue(platform::D3DISSUE_BEGIN);
                proxy->Draw(c.m_pWorldMatrices[k]);
                m_apQueries[query]->Issue(platform::D3DISSUE_END);
            }
        }
    }
}

void C2OcclusionCullingManager::IssueQueries()
{
    CDevice* device = GetDevice();
    if (!m_pTerrain || !device || !m_apQueries)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    const uint32_t start = platform::TimeGetTime();
    device->BeginScene();
    CDevice::SetFloat(g_occlusionAlphaRef, 0.0f);
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    // The occluders are to leave depth only, so colour writes are off while they are drawn.
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE, 0);
    // Without the proxy pass the proxies would draw nothing and every query would hide its model: the
    // visibility stays as it was.
    if (SOcclusionMesh::BeginDraw())
    {
        DrawProxies(true, false, start);
        d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE, 15);
        // Occludees are tested against the occluders' depth without writing their own, so one
        // occludee cannot hide another and the order of the queries does not matter.
        d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
        if (SOcclusionMesh::BeginDraw())
            DrawProxies(false, true, start);
    }
    // Runs on the failure path too, so that whatever is drawn next finds colour and depth writes
    // on.
    d3d->SetRenderState(platform::D3DRS_COLORWRITEENABLE, 15);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    device->EndScene();
}
