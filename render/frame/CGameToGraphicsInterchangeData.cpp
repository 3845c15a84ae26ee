/*
 * Carries one frame's drawing data between threads by handing over ownership. The setters and
 * adders store raw pointers; the Take, Pop and Move functions pass them on and clear the matching
 * member or entry. That clearing matters because the destructor frees what the record still holds,
 * so a pointer left behind would be freed twice. The unit records and the trap records share one
 * array, which is replaced by a larger one when traps are added.
 */
#include "render/frame/CGameToGraphicsInterchangeData.h"

#include "app/core/S2CameraParams.h"
#include "render/deferred/CCameraShakeSet.h"
#include "render/models/S2ModelInstance.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace
{
// Records are made on the game thread and read on the graphics thread.
std::atomic<uint64_t> g_nInterchangeRecordSequence{0};
} // namespace

// fetch_add returns the value before the addition, so the first record gets 1 and 0 stays free to
// mean no record. Being atomic, it gives two records different numbers even when they are built at
// the same time.
CGameToGraphicsInterchangeData::CGameToGraphicsInterchangeData()
    : CCoreThreadInterchangeData(kTypeId), m_nSequenceNumber(g_nInterchangeRecordSequence.fetch_add(1) + 1)
{
}

CGameToGraphicsInterchangeData::~CGameToGraphicsInterchangeData()
{
    delete m_pCameraParams;
    m_pCameraParams = nullptr;
    ReleaseRecordArray();
    m_primitives.DeleteAll();
    m_guiItems.DeleteAll();
    for (auto& entry : m_auxBuffers)
        delete entry.second; // frees both arrays
    m_auxBuffers.Clear();
    m_cameraShakers.DeleteAll();
    ClearPhysicsActorLinks();
}

void CGameToGraphicsInterchangeData::ClearPhysicsActorLinks()
{
    // The render core frees the arrays of the records it applies and clears
    // their pointers; the ones left here are the frame's.
    for (S2PhysicsActorLink& link : m_physicsLinks)
    {
        // Links of other kinds keep their pointers untouched here and are just dropped by the
        // Clear below.
        if (link.nKind != S2PhysicsActorLink::kClothMesh)
            continue;
        delete[] link.pPositions;
        delete[] link.pNormals;
        link.pPositions = nullptr;
        link.pNormals = nullptr;
    }
    m_physicsLinks.Clear();
}

void CGameToGraphicsInterchangeData::SetCameraParams(S2CameraParams* params)
{
    // Passing the pointer already held must not delete it, or the member would point at freed
    // memory.
    if (params != m_pCameraParams)
        delete m_pCameraParams;
    m_pCameraParams = params;
}

S2CameraParams* CGameToGraphicsInterchangeData::TakeCameraParams()
{
    return std::exchange(m_pCameraParams, nullptr);
}

void CGameToGraphicsInterchangeData::ReleaseRecordArray()
{
    ReleaseModelInstanceArray(m_pModelInstances, m_nModelInstanceCount);
    m_pModelInstances = nullptr;
    m_nModelInstanceCount = 0;
}

void CGameToGraphicsInterchangeData::SetRecordArray(S2ModelInstance* instances, int32_t count)
{
    // Setting the same array again only updates the count; releasing it first would leave the
    // member dangling.
    if (instances != m_pModelInstances)
        ReleaseRecordArray();
    m_pModelInstances = instances;
    // A null array forces the count to 0 and a negative count becomes 0, so the count never
    // promises records that have no array.
    m_nModelInstanceCount = instances ? std::max<int32_t>(count, 0) : 0;
}

S2ModelInstance* CGameToGraphicsInterchangeData::AddTrapRecords(int32_t count)
{
    if (count < 1)
        return nullptr;
    // With 3 records held and a count of 2, an array of 5 is made, records 0 to 2 are copied and
    // the address of record 3 is returned. Record pointers obtained earlier are invalid
    // afterwards, because the array has moved.
    const int32_t held = m_pModelInstances != nullptr ? m_nModelInstanceCount : 0;
    auto* grown = new S2ModelInstance[static_cast<size_t>(held) + static_cast<size_t>(count)];
    // The held records move over with their bone sets, so the old array is
    // freed without releasing them.
    std::copy(m_pModelInstances, m_pModelInstances + held, grown);
    delete[] m_pModelInstances;
    m_pModelInstances = grown;
    m_nModelInstanceCount = held + count;
    return grown + held;
}

void CGameToGraphicsInterchangeData::TakeRecordArray(S2ModelInstance*& instances, int32_t& count)
{
    // Both outputs are overwritten without being released, so the caller must not pass in an array
    // it still owns.
    instances = m_pModelInstances;
    count = m_nModelInstanceCount;
    m_pModelInstances = nullptr;
    m_nModelInstanceCount = 0;
}

void CGameToGraphicsInterchangeData::AddPrimitive(C2PrimitiveRenderData* primitive)
{
    if (primitive)
        m_primitives.Add(primitive);
}

void CGameToGraphicsInterchangeData::PopPrimitive(C2PrimitiveRenderData** primitive)
{
    if (!primitive)
        return;
    *primitive = nullptr;
    if (m_primitives.IsEmpty())
        return;
    *primitive = m_primitives[0];
    // Only the pointer leaves the array; the object lives on with the caller, out of reach of the
    // destructor's DeleteAll.
    m_primitives.RemoveAt(0);
}

bool CGameToGraphicsInterchangeData::AddGUIRenderData(S2GUIRenderData* item)
{
    // Read before the add, so the first item reports true. A null item adds nothing but still gets
    // the answer.
    const bool wasEmpty = m_guiItems.IsEmpty();
    if (item)
        m_guiItems.Add(item);
    return wasEmpty;
}

void CGameToGraphicsInterchangeData::AddCameraShaker(SCameraShaker*& shaker)
{
    if (!shaker)
        return;
    m_cameraShakers.Add(shaker);
    shaker = nullptr;
}

C2AuxModelInstanceBuffer* CGameToGraphicsInterchangeData::GetAuxModelBuffer(E2AuxModelType type)
{
    if (C2AuxModelInstanceBuffer* buffer = m_auxBuffers.FindValue(type))
        return buffer;
    // The first request for a type creates its buffer and later requests share it. It stays the
    // record's, so callers must not delete it.
    auto* buffer = new C2AuxModelInstanceBuffer();
    m_auxBuffers.Set(type, buffer);
    return buffer;
}

void CGameToGraphicsInterchangeData::MoveAuxModelBuffers(A2Map<E2AuxModelType, C2AuxModelInstanceBuffer*>& target)
{
    target.Clear();
    for (auto& entry : m_auxBuffers)
        target.Set(entry.first, entry.second);
    // The target now holds these buffers; leaving them in this map would let the destructor free
    // them as well.
    m_auxBuffers.Clear();
}

float CGameToGraphicsInterchangeData::ComputeLowHealthFactor(bool heroExists, float health, float maximumHealth,
                                                             float thresholdPercent)
{
    // The negated comparisons also reject NaN, and a zero maximum or threshold never reaches the
    // divisions below.
    if (!heroExists || !(maximumHealth > 0.0f) || !(thresholdPercent > 0.0f))
        return 0.0f;
    const float percent = health / maximumHealth * 100.0f;
    // Health 150 of 1000 is 15 percent; with a threshold of 30 the factor is 1 - 0.5 = 0.5. At or
    // above the threshold it is 0, and at zero health it is 1.
    return 1.0f - std::min(1.0f, percent / thresholdPercent);
}
