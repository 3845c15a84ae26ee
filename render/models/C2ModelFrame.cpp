// The model's per-frame road: update, visibility, LOD buffers and drawing.
#include "render/deferred/C2GBuffer.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/models/C2Model.h"
#include "render/models/C2ModelEntity.h"
#include "render/models/C2ModelInstanceContainer.h"
#include "render/models/ModelDrawFlag.h"
#include "render/models/ModelInstanceVisibility.h"
#include "render/models/ModelWorkArrays.h"
#include "render/models/animation/S2AnimationEntry.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace
{
constexpr int32_t kFrameGroupCount = C2ModelInstanceContainer::kGroupStatCount; // instance groups 0-14
constexpr int32_t kFrameSetCount = C2ModelInstanceContainer::kSetStatCount;     // instance sets 0-3
constexpr int32_t kFrameLevelCount = 4;                                          // LOD levels 0-3
constexpr int32_t kFrameShadowLevel = 3; // every shadow record of a group lives in its level-3 buffer
// Bits 0, 1 and 2 are set, one for each cascade; FrameMatches tests bit 1 << cascade, so this mask
// lets an instance into cascades 0 to 2.
constexpr uint8_t kFrameAllCascades = 7;

// Frame times and player times become integers only when they fit; anything
// else (NaN, infinities, huge values) moves nothing.
int32_t FrameTruncate(float value)
{
    // The upper limit is 2^31 because a float cannot hold 2^31 - 1: that value rounds up to 2^31,
    // whose conversion to int32_t is undefined. The lower limit is refused along with everything
    // below it. Inside the range the fraction is dropped, so 3.9 gives 3 and -3.9 gives -3.
    if (!std::isfinite(value) || value <= -2147483648.0f || value >= 2147483648.0f)
        return 0;
    return static_cast<int32_t>(value);
}

// Groups and sets index fixed tables; a value from a file or the game outside
// them keeps its instance out of the statistics and the lists.
bool FrameInRange(int32_t group, int32_t set)
{
    return group >= 0 && group < kFrameGroupCount && set >= 0 && set < kFrameSetCount;
}

// Rejects a box when all eight corners lie on or behind one and the same plane. The test is
// conservative: a box beside a frustum corner can be outside and still pass, because no single
// plane has all its corners behind it. Such a box costs a draw but leaves no hole in the picture.
bool FrameBoxInFrustum(const C2ClipBox& box, const S2FrustumPlane (&planes)[6])
{
    const D3DXVECTOR3* corners = box.GetCorners();
    for (int32_t p = 0; p < 6; ++p)
    {
        const S2FrustumPlane& plane = planes[p];
        bool inside = false;
        // The scan of a plane stops at the first corner in front of it. A corner exactly on the
        // plane gives 0 and does not count as inside.
        for (int32_t k = 0; k < 8 && !inside; ++k)
            inside = plane.a * corners[k].x + plane.b * corners[k].y + plane.c * corners[k].z + plane.d > 0.0f;
        if (!inside)
            return false;
    }
    return true;
}

D3DXMATRIX FrameIdentity()
{
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    return m;
}

// The list of one view of a buffer: the main view (cascade -1) or a cascade.
struct S2FrameList
{
    int32_t* pCount;
    int32_t* pCapacity;
    int32_t* pBucketStarts;
    int32_t* pBucketCounts;
    CGFXResource** ppVertexBuffer;
    void** ppSystemRecords;
};

// A negative cascade picks the main view. Other values index the cascade arrays unchecked, so
// callers must keep them below kCascadeCount.
S2FrameList FrameListOf(C2ModelLODBuffer& buffer, int32_t cascade)
{
    if (cascade < 0)
        return {&buffer.m_nCount, &buffer.m_nCapacity, buffer.m_anBucketStarts, buffer.m_anBucketCounts,
                &buffer.m_pVertexBuffer, &buffer.m_pSystemRecords};
    return {&buffer.m_anCascadeCounts[cascade], &buffer.m_anCascadeCapacities[cascade],
            buffer.m_anCascadeBucketStarts[cascade], buffer.m_anCascadeBucketCounts[cascade],
            &buffer.m_apCascadeVertexBuffers[cascade], &buffer.m_apCascadeSystemRecords[cascade]};
}

// Makes a dynamic vertex buffer already filled with count records, which FrameUpload can later
// rewrite through Lock. The caller owns the result. Null means there is no device or the creation
// failed; a buffer left behind by a failed creation is deleted here.
CGFXResource* FrameCreateRecordBuffer(const void* records, uint32_t count)
{
    CDevice* device = GetDevice();
    if (!device)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = count * static_cast<uint32_t>(sizeof(S2InstanceRecord));
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, records, platform::D3DFMT_VERTEXDATA, sizeof(S2InstanceRecord), &buffer) < 0)
    {
        delete buffer;
        return nullptr;
    }
    return buffer;
}

// Uploads n + 1 records (the last one zeroed by the caller); false when a vertex buffer cannot be made.
bool FrameUpload(const S2FrameList& list, const S2InstanceRecord* records, int32_t n, bool useVertexBuffers)
{
    // The zeroed record counts towards the size but not towards the list's count: 10 instances
    // upload 11 records of 64 bytes, 704 bytes in all.
    const int32_t total = n + 1;
    const size_t bytes = static_cast<size_t>(total) * sizeof(S2InstanceRecord);
    // Storage grows to exactly what is needed and is not shrunk here. A list with room for 11
    // records takes 8 in place, and is replaced by one of 13 when 13 are needed. The old contents
    // are not copied over, because each upload rewrites the list from its start.
    if (*list.pCapacity < total)
    {
        *list.pCapacity = total;
        if (useVertexBuffers)
        {
            delete *list.ppVertexBuffer;
            *list.ppVertexBuffer = FrameCreateRecordBuffer(records, static_cast<uint32_t>(total));
            // The capacity goes back to 0 with the failed buffer, so that the next upload tries to
            // create one again instead of treating a null buffer as having room.
            if (!*list.ppVertexBuffer)
            {
                *list.pCapacity = 0;
                return false;
            }
        }
        else
        {
            std::free(*list.ppSystemRecords);
            *list.ppSystemRecords = std::malloc(bytes);
            if (!*list.ppSystemRecords)
                throw std::bad_alloc();
            std::memcpy(*list.ppSystemRecords, records, bytes);
        }
        return true;
    }
    if (useVertexBuffers)
    {
        auto* buffer = static_cast<CGFXBuffer*>(*list.ppVertexBuffer);
        void* data = nullptr;
        if (buffer && buffer->Lock(&data, static_cast<uint32_t>(bytes)) >= 0 && data)
        {
            std::memcpy(data, records, bytes);
            buffer->Unlock();
        }
    }
    else if (*list.ppSystemRecords)
    {
        std::memcpy(*list.ppSystemRecords, records, bytes);
    }
    return true;
}

// Decides whether an attached group takes part in one bucket run. A group that lists no animation
// types draws with all runs; one that lists types draws just the runs of those types. A run index
// of kBucketCount or above belongs to no type, so it is left to the groups without a list.
bool FrameGroupDrawsBucket(const C2MeshGroup* group, int32_t bucket)
{
    if (group->m_aAnimationTypes.IsEmpty())
        return true;
    if (bucket >= C2ModelLODBuffer::kBucketCount)
        return false;
    for (E2AnimationType type : group->m_aAnimationTypes)
        if (static_cast<int32_t>(type) == bucket)
            return true;
    return false;
}
} // namespace

// ---- update ----

void C2Model::Update(float elapsed)
{
    if (!m_pMeshGroup)
        return;
    C2ModelInstanceContainer& container = *m_pInstances;
    // The three steps below change times, players and the dirty mark, which RebuildLODBuffers
    // reads under the same lock. None of them locks by itself, so their callers have to hold it.
    m_Lock.Lock();
    if (container.m_nCount == 0 && m_aEntities.IsEmpty())
    {
        m_Lock.Unlock();
        return;
    }
    AdvanceAutomaticTimes(elapsed);
    UpdateEffectInstances();
    RunInstancePlayers(elapsed);
    m_Lock.Unlock();
    m_pMeshGroup->UpdateFading(container.m_pWorldMatrices, container.m_nCount);
}

// Moves the times just as Update does, but leaves out the attached effects and the fading of the
// mesh group.
void C2Model::AdvanceInstances(float elapsed)
{
    if (!m_pMeshGroup)
        return;
    m_Lock.Lock();
    if (m_pInstances->m_nCount > 0 || !m_aEntities.IsEmpty())
    {
        AdvanceAutomaticTimes(elapsed);
        RunInstancePlayers(elapsed);
    }
    m_Lock.Unlock();
}

void C2Model::AdvanceAutomaticTimes(float elapsed)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    if (m_pMeshGroup->GetAnimationSet())
    {
        // With an animation set, an instance that has no animation yet starts entry 0 at time 0.
        // Without this it would stay undrawn, since FillModelRecordList passes over negative
        // animations when there is a set.
        for (int32_t i = 0; i < container.m_nCount; ++i)
        {
            if (container.m_pAnimations[i] < 0)
            {
                container.m_pAnimations[i] = 0;
                container.m_pFrames[i] = 0;
            }
        }
        m_bAnimationStarted = 1;
    }
    // Once started, the flag is not cleared here, so the times keep running on later calls even if
    // the group no longer has a set.
    if (m_bAnimationStarted)
    {
        // Unsigned: the time of an instance wraps instead of overflowing.
        const auto advance = static_cast<uint32_t>(FrameTruncate(elapsed * 5.0f));
        for (int32_t i = 0; i < container.m_nCount; ++i)
            if (container.m_pIDs[i] == 0)
                container.m_pFrames[i] = static_cast<int32_t>(static_cast<uint32_t>(container.m_pFrames[i]) + advance);
        // The records carry each instance's time in _24, so lists built before this step are out
        // of date.
        m_bBuffersDirty = 1;
    }
}

void C2Model::RunInstancePlayers(float elapsed)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    // A player moves towards its end time and not back from it, so a negative elapsed counts as no
    // step.
    const int32_t step = std::max(FrameTruncate(elapsed), 0);
    // Runs from the last player to the first, so that RemoveAt shifts only players that have
    // already been handled.
    for (int32_t p = m_aInstancePlayers.GetCount() - 1; p >= 0; --p)
    {
        // Copied, not referenced, because the entry may be removed before the loop body is done
        // with it.
        const S2InstancePlayer player = m_aInstancePlayers[p];
        m_bBuffersDirty = 1;
        // A player whose instance is gone (cleared or removed since) has nothing left to move.
        if (player.m_nInstance < 0 || player.m_nInstance >= container.m_nCount)
        {
            m_aInstancePlayers.RemoveAt(p);
            continue;
        }
        auto time = static_cast<uint32_t>(container.m_pFrames[player.m_nInstance]);
        bool ended = false;
        // The start time of a player only sets the direction; the current time comes from the
        // instance. Backwards, the step is cut to the time that is left, so the unsigned value
        // stops at 0 instead of wrapping. With a range from 100 to 40, time 50 and step 16, the
        // time becomes 34, which is past 40, so the player has ended.
        if (player.m_nToTime < player.m_nFromTime)
        {
            time -= std::min(static_cast<uint32_t>(step), time);
            ended = int64_t{time} <= player.m_nToTime;
        }
        else
        {
            time += static_cast<uint32_t>(step);
            // Widening to 64 bits keeps a time of 2^31 or more positive in the comparison; as an
            // int32_t it would turn negative and the player would run on.
            ended = int64_t{time} >= player.m_nToTime;
        }
        container.m_pFrames[player.m_nInstance] = static_cast<int32_t>(time);
        if (ended)
        {
            // The last step usually overshoots, so the instance is put exactly on the end time: 90
            // + 16 = 106 with an end of 100 is stored as 100.
            container.m_pFrames[player.m_nInstance] = player.m_nToTime;
            m_aInstancePlayers.RemoveAt(p);
        }
    }
}

// Passes the instances' transforms, and for named ones the on/off state, to the effects attached
// to the model. It reads the container, so Update calls it while it holds the lock.
void C2Model::UpdateEffectInstances()
{
    if (m_EffectHandles.IsEmpty())
        return;
    CEffectManager* manager = CEffectManager::PeekInstance();
    if (!manager)
        return;
    const C2ModelInstanceContainer& container = *m_pInstances;
    for (const auto& entry : m_EffectHandles)
    {
        for (uint32_t handle : entry.second)
        {
            // The upper 16 bits of a handle name the effect and the lower 16 the system within it:
            // 0x00030002 is system 2 of effect 3. An effect the manager no longer finds is passed
            // over.
            CEffect* effect = manager->FindEffect(static_cast<uint16_t>(handle >> 16));
            if (!effect)
                continue;
            const auto system = static_cast<uint16_t>(handle & 0xFFFFu);
            // The remainder keeps the shift below 32, as a larger one is undefined in C++. Mask
            // bit 35 therefore acts as bit 3 and gives 8.
            const uint32_t bit = 1u << (static_cast<uint32_t>(effect->GetInstanceMaskBit()) % 32u);
            // Each handle addresses its own particle-system instance of a copy;
            // the container's single id stands in only when the side table has none.
            const A2Array<uint16_t>* ids =
                m_instanceEffectIds.Contains(handle) ? &m_instanceEffectIds.Get(handle) : nullptr;
            // The side table is indexed by instance, so it serves only while its length matches
            // the instance count. Otherwise the whole handle falls back to the container's ids
            // rather than pairing copies wrongly or reading past the table.
            if (ids && ids->GetCount() != container.m_nCount)
                ids = nullptr;
            for (int32_t i = 0; i < container.m_nCount; ++i)
            {
                const uint16_t instance = ids ? (*ids)[i] : container.m_pEffectInstances[i];
                // Instances with id 0 have no mask to look up and an effect instance of 0 is not
                // switched, but the transform below is passed on for both.
                if (container.m_pIDs[i] != 0 && instance != 0)
                {
                    // A named instance without an entry shows all its groups.
                    int32_t mask = -1;
                    FindInstanceEffectMask(container.m_pIDs[i], mask);
                    effect->SetInstanceActive(system, instance, (static_cast<uint32_t>(mask) & bit) != 0);
                }
                effect->SetInstanceTransform(system, instance, container.m_pWorldMatrices[i]);
            }
        }
    }
}

// ---- visibility ----

S2ModelCullView CurrentModelCullView()
{
    S2ModelCullView view;
    std::copy(GetFrustumPlanes(), GetFrustumPlanes() + 6, view.aPlanes);
    view.nBillboardDetail = RenderShared().nBillboardDetail;
    return view;
}

// Builds the same kind of view from an explicit matrix, for culling against a view other than the
// current one.
S2ModelCullView ModelCullViewFromMatrix(const D3DXMATRIX& viewProjection, uint8_t billboardDetail)
{
    S2ModelCullView view;
    ComputeFrustumPlanes(viewProjection, view.aPlanes);
    view.nBillboardDetail = billboardDetail;
    return view;
}

void C2Model::PrepareFrame()
{
    PrepareFrame(CurrentModelCullView());
}

void C2Model::PrepareFrame(const S2ModelCullView& view)
{
    ComputeInstanceVisibility(view);
    m_Lock.Lock();
    // Marked after the pass, so that the next RebuildLODBuffers works from its results. The mark
    // is set even when the pass returned early for lack of instances, which leads the rebuild into
    // its reset branch.
    m_bBuffersDirty = 1;
    m_Lock.Unlock();
}

// Works out visibility into a work array and local counters first, then publishes everything in
// one go under the lock. The counts published here decide which sets, groups and levels
// BuildLODBuffers creates lists for, so marks and counts have to come from the same pass.
void C2Model::ComputeInstanceVisibility(const S2ModelCullView& view)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    if (!m_pMeshGroup || container.m_nCount == 0)
        return;
    const int32_t count = container.m_nCount;
    // One level for the whole model: detail values 0 to 3 give level 1, anything higher level 0.
    const int32_t lod = view.nBillboardDetail < 4 ? 1 : 0;
    S2ModelWorkArrays& work = ModelWorkArrays();
    if (work.aVisible.size() < static_cast<size_t>(count))
        work.aVisible.resize(static_cast<size_t>(count));
    uint8_t* visible = work.aVisible.data();
    int32_t lodCounts[C2ModelInstanceContainer::kLodStatCount] = {};
    int32_t groupCounts[C2ModelInstanceContainer::kGroupStatCount] = {};
    int32_t setCounts[C2ModelInstanceContainer::kSetStatCount] = {};
    // Locals, so that the byte stores below cannot make the compiler read them again.
    S2FrustumPlane planes[6];
    std::copy(view.aPlanes, view.aPlanes + 6, planes);
    const int32_t* groups = container.m_pGroups;
    const int32_t* sets = container.m_pSets;
    int32_t* const* states = container.m_pOcclusionStates;
    const C2ClipBox* boxes = container.m_pClipBoxes;
    const bool always = m_bAlwaysVisible != 0;
    int32_t seenCount = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t group = groups[i];
        const int32_t set = sets[i];
        bool seen = false;
        // The order matters. The range test comes first because group and set index the counters
        // below, and so it holds even for models that are always visible. Next, an occlusion state
        // of 2 shows the instance and 0 hides it. No state at all, or any other value, leaves the
        // decision to the box test.
        if (!FrameInRange(group, set))
            seen = false;
        else if (always)
            seen = true;
        else if (const int32_t* state = states[i]; state && (*state == 2 || *state == 0))
            seen = *state == 2;
        else
            seen = FrameBoxInFrustum(boxes[i], planes);
        visible[i] = seen ? 1 : 0;
        if (seen)
        {
            ++seenCount;
            ++groupCounts[group];
            ++setCounts[set];
        }
    }
    lodCounts[lod] = seenCount;
    m_Lock.Lock();
    // Instances may have been added or cleared in between: only those still there take the results.
    const int32_t live = std::min(count, container.m_nCount);
    std::memcpy(container.m_anLodCounts, lodCounts, sizeof lodCounts);
    std::memcpy(container.m_anGroupCounts, groupCounts, sizeof groupCounts);
    std::memcpy(container.m_anSetCounts, setCounts, sizeof setCounts);
    // Every visible instance takes the same level this pass.
    std::fill(container.m_pLodLevels, container.m_pLodLevels + live, lod);
    std::memcpy(container.m_pVisible, visible, static_cast<size_t>(live));
    // For this kind the shadow lists reuse the main view's marks and counts, with all cascades
    // allowed. For other kinds the shadow marks and counts are zeroed, so BuildShadowLODBuffers
    // passes over all their sets.
    if (m_nModelKind == kModelKindInstancedSkinned)
    {
        std::memcpy(container.m_anShadowLodCounts, lodCounts, sizeof lodCounts);
        std::memcpy(container.m_anShadowGroupCounts, groupCounts, sizeof groupCounts);
        std::memcpy(container.m_anShadowSetCounts, setCounts, sizeof setCounts);
        std::memcpy(container.m_pShadowVisible, visible, static_cast<size_t>(live));
        std::memset(container.m_pShadowCascadeMasks, kFrameAllCascades, static_cast<size_t>(live));
    }
    else
    {
        std::fill(std::begin(container.m_anShadowLodCounts), std::end(container.m_anShadowLodCounts), 0);
        std::fill(std::begin(container.m_anShadowGroupCounts), std::end(container.m_anShadowGroupCounts), 0);
        std::fill(std::begin(container.m_anShadowSetCounts), std::end(container.m_anShadowSetCounts), 0);
        std::memset(container.m_pShadowVisible, 0, static_cast<size_t>(live));
        std::memset(container.m_pShadowCascadeMasks, 0, static_cast<size_t>(live));
    }
    m_Lock.Unlock();
}

// Takes the place of a culling pass: no frustum or occlusion state is asked, and main view and
// shadows get the same marks. It changes marks, levels and counts, not the lists; those follow at
// the next rebuild that finds the dirty mark set.
void C2Model::MarkAllInstancesVisible()
{
    C2ModelInstanceContainer& container = *m_pInstances;
    if (!m_pMeshGroup || container.m_nCount == 0)
        return;
    const uint8_t distance = RenderShared().nBillboardDetail;
    // The thresholds differ from those of ComputeInstanceVisibility: values below 5 give level 2,
    // values 5 to 7 level 1, and 8 or more level 0.
    const int32_t lod = distance < 5 ? 2 : (distance < 8 ? 1 : 0);
    std::fill(std::begin(container.m_anLodCounts), std::end(container.m_anLodCounts), 0);
    std::fill(std::begin(container.m_anGroupCounts), std::end(container.m_anGroupCounts), 0);
    std::fill(std::begin(container.m_anSetCounts), std::end(container.m_anSetCounts), 0);
    std::fill(std::begin(container.m_anShadowLodCounts), std::end(container.m_anShadowLodCounts), 0);
    std::fill(std::begin(container.m_anShadowGroupCounts), std::end(container.m_anShadowGroupCounts), 0);
    std::fill(std::begin(container.m_anShadowSetCounts), std::end(container.m_anShadowSetCounts), 0);
    for (int32_t i = 0; i < container.m_nCount; ++i)
    {
        const int32_t group = container.m_pGroups[i];
        const int32_t set = container.m_pSets[i];
        // An instance outside the tables is marked invisible and left out of the counts, so the
        // counters are not indexed out of bounds. It still gets a level and a mask, which have no
        // effect while its marks are 0.
        const bool counted = FrameInRange(group, set);
        container.m_pVisible[i] = counted ? 1 : 0;
        container.m_pShadowVisible[i] = counted ? 1 : 0;
        container.m_pShadowCascadeMasks[i] = kFrameAllCascades;
        container.m_pLodLevels[i] = lod;
        if (!counted)
            continue;
        ++container.m_anLodCounts[lod];
        ++container.m_anGroupCounts[group];
        ++container.m_anSetCounts[set];
        ++container.m_anShadowLodCounts[lod];
        ++container.m_anShadowGroupCounts[group];
        ++container.m_anShadowSetCounts[set];
    }
}

// ---- LOD buffers ----

void C2Model::RebuildLODBuffers()
{
    if (!m_pMeshGroup)
        return;
    // The mark is read under the lock it is set under: another core's visibility pass may set it.
    m_Lock.Lock();
    // Building needs at least one instance; a dirty model without any goes to the reset below
    // instead.
    if (m_bBuffersDirty && m_pInstances->m_nCount > 0)
    {
        BuildLODBuffers();
        m_bBuffersDirty = 0;
    }
    else if (m_bBuffersDirty)
    {
        ResetLODBuffers();
    }
    m_Lock.Unlock();
}

void C2Model::SetAllInstanceTimes(float time)
{
    C2ModelInstanceContainer& container = *m_pInstances;
    if (container.m_pFrames)
    {
        // A time FrameTruncate refuses, such as NaN, sets all instances to 0 here, where in the
        // update it would leave them as they are.
        const int32_t value = FrameTruncate(time);
        for (int32_t i = 0; i < container.m_nCount; ++i)
            container.m_pFrames[i] = value;
    }
    RebuildLODBuffers();
}

namespace
{
// What one list takes: the main view's visible instances of a set, group and
// LOD level, or a cascade's shadow-visible ones of a set and group.
struct S2FrameFilter
{
    int32_t nSet;
    int32_t nGroup;
    int32_t nLevel;   // -1: any (cascades)
    int32_t nCascade; // -1: main view
    bool bAnySet;     // static shadow records of models that keep their geometry copies
};

// The arrays a list is filled from, read once per list.
struct S2FrameArrays
{
    explicit S2FrameArrays(const C2ModelInstanceContainer& c)
        : pGroups(c.m_pGroups), pSets(c.m_pSets), pLevels(c.m_pLodLevels), pVisible(c.m_pVisible),
          pShadowVisible(c.m_pShadowVisible), pMasks(c.m_pShadowCascadeMasks), pAnimations(c.m_pAnimations)
    {
    }
    const int32_t* pGroups;
    const int32_t* pSets;
    const int32_t* pLevels;
    const uint8_t* pVisible;
    const uint8_t* pShadowVisible;
    const uint8_t* pMasks;
    const int32_t* pAnimations;
};

// The level matters for the main view alone. For a cascade the instance needs its shadow mark, its
// cascade bit and, unless bAnySet is given, the right set: mask 5 admits it to cascades 0 and 2
// but not 1.
bool FrameMatches(const S2FrameArrays& a, int32_t i, const S2FrameFilter& filter)
{
    if (a.pGroups[i] != filter.nGroup)
        return false;
    if (filter.nCascade < 0)
        return a.pVisible[i] && a.pSets[i] == filter.nSet && a.pLevels[i] == filter.nLevel;
    return a.pShadowVisible[i] && (filter.bAnySet || a.pSets[i] == filter.nSet) &&
           (a.pMasks[i] & (1u << filter.nCascade)) != 0;
}

void FrameAnimatedRecord(const C2ModelInstanceContainer& c, int32_t i, S2InstanceRecord& record)
{
    // The fourth column of an affine D3DX world matrix is constant (0, 0, 0, 1), so its first
    // three places can carry per-instance data and the record stays one matrix in size.
    record = c.m_pWorldMatrices[i];
    record._14 = static_cast<float>(c.m_pAnimations[i]);
    // Read as unsigned, so that a time that has wrapped past 2^31 is stored as a large positive
    // number and not a negative one.
    record._24 = static_cast<float>(static_cast<uint32_t>(c.m_pFrames[i]));
    // The index is stored with 0.1 added: instance 7 becomes 7.1, which still truncates to 7 after
    // a small rounding loss.
    record._34 = static_cast<float>(i) + 0.1f;
    record._44 = 1.0f;
}

// Where the records of a list go: straight into the list's system records
// while they have room (the records are the same as through the scratch
// buffer, without the second copy), else into the scratch buffer, which holds
// every instance and the zeroed record after them.
struct S2FrameRecordSink
{
    S2InstanceRecord* pScratch = nullptr;
    S2InstanceRecord* pOut = nullptr;
    int32_t nRoom = 0;
    bool bInPlace = false;
    int32_t n = 0;

    // Room for count more records and the zeroed one after them; answers the first.
    S2InstanceRecord* Reserve(int32_t count)
    {
        // In place, the room has to cover the zeroed record as well. With room for 4 and 3 records
        // written, one more needs 3 + 1 + 1 = 5, so the three move to the scratch buffer and the
        // list goes on there. The final total then exceeds the list's capacity, which makes
        // FrameUpload enlarge it. Pointers from earlier calls go stale at the switch, so a record
        // must be filled before the next Reserve.
        if (bInPlace && n + count + 1 > nRoom)
        {
            std::memcpy(pScratch, pOut, sizeof(S2InstanceRecord) * static_cast<size_t>(n));
            pOut = pScratch;
            bInPlace = false;
        }
        S2InstanceRecord* at = pOut + n;
        n += count;
        return at;
    }
    S2InstanceRecord& Next() { return *Reserve(1); }
};

void FrameStaticRecord(const C2ModelInstanceContainer& c, int32_t i, S2InstanceRecord& record)
{
    record = c.m_pWorldMatrices[i];
    // The same places as in an animated record hold other values here, which is why the buffer
    // carries a record layout.
    record._14 = c.m_pInstanceValues[i];
    record._24 = c.m_pScales[i][2];
    record._34 = static_cast<float>(i) + 0.1f;
    record._44 = 1.0f;
}
} // namespace

// Fills one list of a buffer; false when a vertex buffer could not be made.
static bool FillModelRecordList(C2Model& model, C2ModelLODBuffer& buffer, const S2FrameFilter& filter)
{
    const C2ModelInstanceContainer& c = *model.m_pInstances;
    const S2FrameList list = FrameListOf(buffer, filter.nCascade);
    buffer.m_pExtraData = c.m_pExtraData;
    buffer.m_nExtraBytesPerInstance = c.m_nExtraBytesPerInstance;
    S2ModelWorkArrays& work = ModelWorkArrays();
    // With bucketed attachments the records are first sorted by animation type and then written
    // type after type, so that an attached group can draw its types as contiguous runs. The work
    // vectors are cleared here because they still hold the previous list.
    const bool bucketed = model.m_bHasBucketedAttachments != 0;
    if (bucketed)
        for (std::vector<S2InstanceRecord>& bucket : work.aBuckets)
            bucket.clear();
    S2FrameRecordSink sink;
    sink.pScratch = model.m_pRecordScratch;
    sink.pOut = model.m_pRecordScratch;
    // Writing in place is possible only for system records that already exist. Vertex buffers are
    // filled from the scratch buffer by FrameUpload.
    if (!model.m_bUseVertexBuffers && *list.ppSystemRecords && *list.pCapacity > 0)
    {
        sink.pOut = static_cast<S2InstanceRecord*>(*list.ppSystemRecords);
        sink.nRoom = *list.pCapacity;
        sink.bInPlace = true;
    }
    const S2FrameArrays arrays(c);
    const C2AnimationSet* set = model.m_pMeshGroup->GetAnimationSet();
    if (set)
    {
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutAnimated;
        const int32_t entries = set->GetAnimationCount();
        for (int32_t i = 0; i < c.m_nCount; ++i)
        {
            if (arrays.pAnimations[i] < 0 || !FrameMatches(arrays, i, filter))
                continue;
            if (!bucketed)
            {
                FrameAnimatedRecord(c, i, sink.Next());
                continue;
            }
            // An animation index beyond the set, or a type outside the buckets, puts the record
            // into the other bucket; it is still drawn with the main group.
            int32_t bucket = C2ModelLODBuffer::kOtherBucket;
            if (c.m_pAnimations[i] < entries)
            {
                const int32_t type = set->GetAnimationEntry(c.m_pAnimations[i])->nAnimationType;
                if (type >= 0 && type < C2ModelLODBuffer::kBucketCount)
                    bucket = type;
            }
            S2InstanceRecord record;
            FrameAnimatedRecord(c, i, record);
            work.aBuckets[bucket].push_back(record);
        }
    }
    else
    {
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutStatic;
        for (int32_t i = 0; i < c.m_nCount; ++i)
            if (FrameMatches(arrays, i, filter))
                FrameStaticRecord(c, i, sink.Next());
    }
    if (bucketed)
    {
        for (int32_t b = 0; b < C2ModelLODBuffer::kBucketRunCount; ++b)
        {
            const std::vector<S2InstanceRecord>& bucket = work.aBuckets[b];
            list.pBucketStarts[b] = -1;
            list.pBucketCounts[b] = 0;
            if (bucket.empty())
                continue;
            // The start is read before Reserve moves n on. Buckets of 3, 0 and 2 records get the
            // starts 0, -1 and 3 and the counts 3, 0 and 2, and n ends at 5. A start of -1 tells
            // the draw loops to pass over the run.
            list.pBucketStarts[b] = sink.n;
            list.pBucketCounts[b] = static_cast<int32_t>(bucket.size());
            std::memcpy(sink.Reserve(static_cast<int32_t>(bucket.size())), bucket.data(),
                        bucket.size() * sizeof(S2InstanceRecord));
        }
    }
    const int32_t n = sink.n;
    *list.pCount = n;
    // Replaces the layout chosen above: lists in system memory carry the animated layout,
    // whichever branch filled them.
    if (!model.m_bUseVertexBuffers)
        buffer.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutAnimated;
    // The record after the last one is uploaded too; it holds zeros, not a stale record.
    *sink.Reserve(0) = S2InstanceRecord(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Records written in place are already where they belong; only those in the scratch buffer
    // still have to be copied or uploaded.
    if (!sink.bInPlace && !FrameUpload(list, sink.pOut, n, model.m_bUseVertexBuffers != 0))
        return false;
    // Made once for each buffer and then kept; lists in system memory do without it.
    if (model.m_bUseVertexBuffers && !buffer.m_pIdentityRecordBuffer)
    {
        const D3DXMATRIX identity = FrameIdentity();
        buffer.m_pIdentityRecordBuffer = FrameCreateRecordBuffer(&identity, 1);
        if (!buffer.m_pIdentityRecordBuffer)
            return false;
    }
    return true;
}

// Creates the missing buffers, fills the main view's lists and then the shadow lists. It takes no
// lock itself; RebuildLODBuffers calls it with the lock held. A false result means a vertex buffer
// could not be made, and the remaining lists are then left unfilled.
bool C2Model::BuildLODBuffers()
{
    C2ModelInstanceContainer& c = *m_pInstances;
    ResetLODBuffers();
    c.SyncExtraBytes();
    // Every list holds at most every instance, plus the zeroed record after it.
    const int32_t need = c.m_nCount + 1;
    // The scratch buffer is shared by all lists of the model, which are filled one after another.
    // It is freed before the new allocation because its contents do not outlast one list.
    if (m_nRecordScratchCapacity < need)
    {
        std::free(m_pRecordScratch);
        m_pRecordScratch = static_cast<D3DXMATRIX*>(std::malloc(sizeof(D3DXMATRIX) * static_cast<size_t>(need)));
        if (!m_pRecordScratch)
        {
            // Capacity and null pointer are kept in step, so that a later build allocates again
            // instead of writing through null.
            m_nRecordScratchCapacity = 0;
            throw std::bad_alloc();
        }
        m_nRecordScratchCapacity = need;
    }
    for (int32_t e = 0; e < kFrameSetCount; ++e)
    {
        if (c.m_anSetCounts[e] <= 0)
            continue;
        for (int32_t j = 0; j < kFrameGroupCount; ++j)
        {
            // Group and level counts run over all sets, so some lists come out empty. If set 0
            // holds only group 2 and set 1 only group 5, set 0 still gets buffers for both groups,
            // and its list for group 5 has no records. DrawInstances skips a buffer with no
            // records and no shots.
            if (c.m_anGroupCounts[j] <= 0)
                continue;
            A2Map<int, C2ModelLODBuffer>& levels = m_InstanceSets[e].GetOrAdd(j);
            for (int32_t k = 0; k < kFrameLevelCount; ++k)
                if (c.m_anLodCounts[k] > 0 && !levels.Contains(k))
                    levels.Set(k, C2ModelLODBuffer(this));
        }
        // Fills the buffers already in the map as well as the new ones. A level-3 buffer made for
        // shadows gets an empty main list, because the visibility passes assign only levels 0 to
        // 2.
        for (auto& [group, levels] : m_InstanceSets[e])
            for (auto& [level, buffer] : levels)
                if (!FillModelRecordList(*this, buffer, {e, group, level, -1, false}))
                    return false;
    }
    return BuildShadowLODBuffers();
}

// Relies on the scratch buffer BuildLODBuffers has just sized, so it must run after that step. The
// cascades of a group share one buffer, each with its own list in it.
bool C2Model::BuildShadowLODBuffers()
{
    C2ModelInstanceContainer& c = *m_pInstances;
    const S2RenderCoreShared& shared = RenderShared();
    bool built[C2ModelLODBuffer::kCascadeCount];
    // Cascade mode 1 builds all cascades. In other modes a cascade whose quality value is 1 is
    // left out, and its list is not filled.
    for (int32_t u = 0; u < C2ModelLODBuffer::kCascadeCount; ++u)
        built[u] = shared.nShadowCascadeMode == 1 || GetShadowQualityValue(shared.nShadowQuality, u) != 1;
    for (int32_t e = 0; e < kFrameSetCount; ++e)
    {
        if (c.m_anShadowSetCounts[e] <= 0)
            continue;
        for (int32_t j = 0; j < kFrameGroupCount; ++j)
        {
            if (c.m_anShadowGroupCounts[j] <= 0)
                continue;
            A2Map<int, C2ModelLODBuffer>& levels = m_InstanceSets[e].GetOrAdd(j);
            if (!levels.Contains(kFrameShadowLevel))
                levels.Set(kFrameShadowLevel, C2ModelLODBuffer(this));
        }
        for (auto& [group, levels] : m_InstanceSets[e])
        {
            if (!levels.Contains(kFrameShadowLevel))
                continue;
            C2ModelLODBuffer& buffer = levels.Get(kFrameShadowLevel);
            // Set here as well as in FillModelRecordList, because that function is not reached
            // when no cascade is built.
            buffer.m_pExtraData = c.m_pExtraData;
            buffer.m_nExtraBytesPerInstance = c.m_nExtraBytesPerInstance;
            for (int32_t u = 0; u < C2ModelLODBuffer::kCascadeCount; ++u)
                if (built[u] && !FillModelRecordList(*this, buffer, {e, group, -1, u, m_bKeepGeometryCopies != 0}))
                    return false;
        }
    }
    return true;
}

void C2Model::ReleaseLODBuffers(uint8_t useVertexBuffers)
{
    // Everything is released before the mode changes: the vertex buffer and system records of a
    // list share one capacity, so a list filled in one mode cannot be carried over into the other.
    // The map entries themselves stay.
    for (auto& sets : m_InstanceSets)
        for (auto& group : sets)
            for (auto& level : group.second)
                level.second.Release();
    m_bUseVertexBuffers = useVertexBuffers;
}

// ---- players ----

void C2Model::PlayInstanceRange(int32_t index, int32_t fromTime, int32_t toTime)
{
    const C2AnimationSet* set = m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr;
    C2ModelInstanceContainer& c = *m_pInstances;
    if (!set || index < 0 || index >= c.m_nCount)
        return;
    // A negative start means to go on from the instance's current time. A given start is written
    // to the instance at once, because RunInstancePlayers reads the time from there, and an
    // instance without an animation gets entry 0.
    if (fromTime < 0)
    {
        fromTime = c.m_pFrames[index];
    }
    else
    {
        c.m_pFrames[index] = fromTime;
        if (c.m_pAnimations[index] == -1)
            c.m_pAnimations[index] = 0;
    }
    if (toTime < 0)
    {
        // A set without entries has no duration to run to.
        const S2AnimationEntry* first = set->GetAnimationCount() > 0 ? set->GetAnimationEntry(0) : nullptr;
        if (!first)
            return;
        // A negative end means the last time of entry 0: a length of 1000 gives 999. Lengths above
        // 2^31 are cut to it first, so that the result is at most 2^31 - 1 and fits an int32_t.
        toTime = static_cast<int32_t>(std::min<uint32_t>(first->nLength, 0x80000000u) - 1u);
    }
    // The player keeps the instance's index, not its id, and is added beside any players the
    // instance already has.
    m_aInstancePlayers.Add({index, fromTime, toTime});
}

void C2Model::PlayInstanceRangeById(uint32_t id, int32_t fromTime, int32_t toTime)
{
    if (!m_pMeshGroup || !m_pMeshGroup->GetAnimationSet())
        return;
    // Ids need not be unique: each instance that carries this id gets a player of its own.
    for (int32_t i = m_pInstances->m_nCount - 1; i >= 0; --i)
        if (m_pInstances->m_pIDs[i] == id)
            PlayInstanceRange(i, fromTime, toTime);
}

void C2Model::PlayInstanceAnimation(uint32_t id, int32_t animation, int32_t lastFrame)
{
    const C2AnimationSet* set = m_pMeshGroup ? m_pMeshGroup->GetAnimationSet() : nullptr;
    // An animation the set does not hold would be read past its entries when drawn.
    if (!set || animation < 0 || animation >= set->GetAnimationCount())
        return;
    for (int32_t i = m_pInstances->m_nCount - 1; i >= 0; --i)
        if (m_pInstances->m_pIDs[i] == id)
        {
            m_pInstances->m_pAnimations[i] = animation;
            // The start of 0 puts the instance back to the beginning of the new animation; a
            // negative lastFrame is resolved by PlayInstanceRange.
            PlayInstanceRange(i, 0, lastFrame);
        }
}

// ---- drawing ----

void C2Model::RenderInstances()
{
    if (!m_pMeshGroup)
        return;
    // The flag lives outside the model, so it is cleared again after drawing and does not carry
    // over to the next model.
    if (m_pInstances->m_nCount > 0 || m_bDrawWithoutInstances)
        SetModelDrawFlag(m_bGlobalDrawFlagValue != 0);
    DrawInstances();
    SetModelDrawFlag(false);
}

void C2Model::DrawInstances()
{
    const S2RenderCoreShared& shared = RenderShared();
    // A model with entities draws those and not its instance lists. The main group is drawn with
    // bone -1, the attached groups with the index of their bone.
    if (!m_aEntities.IsEmpty())
    {
        if (shared.bExtraScenePass)
            return;
        m_pMeshGroup->DrawEntities(m_aEntities, -1);
        for (auto& [bone, groups] : m_AttachedMeshGroups)
            for (C2MeshGroup* group : groups)
                group->DrawEntities(m_aEntities, bone);
        ResetStencilAndScissor();
        return;
    }
    const int32_t stage = shared.nRenderStage;
    // Outside the shadow stage -1 selects the main view's list, the same convention as in
    // FrameListOf.
    const int32_t cascade = stage == RENDER_STAGE_SHADOW ? shared.nShadowCascade : -1;
    const bool bucketed = m_bHasBucketedAttachments != 0;
    for (auto& sets : m_InstanceSets)
    {
        for (auto& [group, levels] : sets)
        {
            for (auto& [level, buffer] : levels)
            {
                const int32_t count = buffer.GetListCount(cascade);
                // A buffer with animation shots is drawn even when the current view's list has no
                // records.
                const bool shots = !buffer.m_aAnimShots.IsEmpty();
                if (count <= 0 && !shots)
                    continue;
                // In the shadow stage the proxy stands in for the main group and all attached
                // ones, and is drawn at level 0 whatever the buffer's level.
                if (m_pProxyMeshGroup && stage == RENDER_STAGE_SHADOW)
                {
                    m_pProxyMeshGroup->DrawInstances(0, group, &buffer, -1, 0, -1);
                    continue;
                }
                m_pMeshGroup->DrawInstances(level, group, &buffer, -1, 0, -1);
                if (m_AttachedMeshGroups.IsEmpty())
                    continue;
                const int32_t* starts = buffer.GetListBucketStarts(cascade);
                const int32_t* counts = buffer.GetListBucketCounts(cascade);
                // The main group takes the list as a whole; only attached groups are split into
                // runs. Without buckets the single run starts at 0 and covers the full count.
                const int32_t runs = bucketed ? C2ModelLODBuffer::kBucketRunCount : 1;
                for (int32_t b = 0; b < runs; ++b)
                {
                    const int32_t first = bucketed ? starts[b] : 0;
                    const int32_t n = bucketed ? counts[b] : count;
                    if (bucketed && first == -1)
                        continue;
                    if (n == 0 && !shots)
                        continue;
                    for (auto& [bone, attached] : m_AttachedMeshGroups)
                        for (C2MeshGroup* g : attached)
                            if (FrameGroupDrawsBucket(g, b))
                                g->DrawInstances(level, group, &buffer, bone, first, n);
                }
            }
        }
    }
    ResetStencilAndScissor();
}

// Draws one mesh group alone, with the same choice of list and runs as DrawInstances but without
// proxy or entities. The key is handed on where DrawInstances passes the bone index.
void C2Model::DrawInstancesOfGroup(C2MeshGroup* meshGroup, int32_t key)
{
    if (!meshGroup)
        return;
    const S2RenderCoreShared& shared = RenderShared();
    const int32_t cascade = shared.nRenderStage == RENDER_STAGE_SHADOW ? shared.nShadowCascade : -1;
    const bool bucketed = m_bHasBucketedAttachments != 0;
    // The main group draws from the lists built by this model; any other group brings its own,
    // which must be filled beforehand.
    auto* maps = meshGroup == m_pMeshGroup ? m_InstanceSets : meshGroup->m_InstanceSets;
    for (int32_t e = 0; e < kInstanceSetCount; ++e)
    {
        for (auto& [group, levels] : maps[e])
        {
            for (auto& [level, buffer] : levels)
            {
                const int32_t count = buffer.GetListCount(cascade);
                const bool shots = !buffer.m_aAnimShots.IsEmpty();
                if (count <= 0 && !shots)
                    continue;
                if (!bucketed)
                {
                    meshGroup->DrawInstances(level, group, &buffer, key, 0, -1);
                    continue;
                }
                const int32_t* starts = buffer.GetListBucketStarts(cascade);
                const int32_t* counts = buffer.GetListBucketCounts(cascade);
                for (int32_t b = 0; b < C2ModelLODBuffer::kBucketRunCount; ++b)
                    if (starts[b] != -1 && FrameGroupDrawsBucket(meshGroup, b))
                        meshGroup->DrawInstances(level, group, &buffer, key, starts[b], counts[b]);
            }
        }
    }
    ResetStencilAndScissor();
}
