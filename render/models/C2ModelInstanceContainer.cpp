#include "render/models/C2ModelInstanceContainer.h"

#include "foundation/GameUnbuilt.h"
#include "render/deferred/ClipFrustum.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace
{
// Raw arrays are malloc'ed (the world matrices on a 16-byte boundary); free takes both.
template <class T> void FreeRaw(T*& array)
{
    std::free(array);
    array = nullptr;
}
} // namespace

C2ModelInstanceContainer::C2ModelInstanceContainer(C2Model* owner) : m_pOwner(owner) {}

C2ModelInstanceContainer::~C2ModelInstanceContainer()
{
    Destroy();
}

void C2ModelInstanceContainer::ClearStatistics()
{
    std::fill(std::begin(m_anLodCounts), std::end(m_anLodCounts), 0);
    std::fill(std::begin(m_anGroupCounts), std::end(m_anGroupCounts), 0);
    std::fill(std::begin(m_anSetCounts), std::end(m_anSetCounts), 0);
    std::fill(std::begin(m_anShadowLodCounts), std::end(m_anShadowLodCounts), 0);
    std::fill(std::begin(m_anShadowGroupCounts), std::end(m_anShadowGroupCounts), 0);
    std::fill(std::begin(m_anShadowSetCounts), std::end(m_anShadowSetCounts), 0);
}

void C2ModelInstanceContainer::Destroy()
{
    FreeRaw(m_pWorldMatrices);
    FreeRaw(m_pPositions);
    FreeRaw(m_pScales);
    FreeRaw(m_pVisible);
    FreeRaw(m_pLodLevels);
    FreeRaw(m_pGroups);
    FreeRaw(m_pAnimations);
    FreeRaw(m_pFrames);
    FreeRaw(m_pInstanceValues);
    FreeRaw(m_pSets);
    delete[] m_pClipBoxes;
    m_pClipBoxes = nullptr;
    FreeRaw(m_pOcclusionStates);
    FreeRaw(m_pShadowCascadeMasks);
    FreeRaw(m_pIDs);
    FreeRaw(m_pEffectInstances);
    FreeRaw(m_pInstanceParams);
    FreeRaw(m_pShadowVisible);
    delete[] m_pShadowClipBoxes;
    m_pShadowClipBoxes = nullptr;
    FreeRaw(m_pExtraData);
    m_nCapacity = 0;
    m_nCount = 0;
    ClearStatistics();
}

void C2ModelInstanceContainer::Reset()
{
    if (m_pVisible && m_nCount > 0)
        std::memset(m_pVisible, 0, static_cast<size_t>(m_nCount));
    m_nCount = 0;
    ClearStatistics();
}

void C2ModelInstanceContainer::Grow(int32_t)
{
    GameUnbuilt("C2ModelInstanceContainer::Grow");
}

int32_t C2ModelInstanceContainer::Add(int32_t, const D3DXMATRIX*, int32_t, int32_t, const float*, const float*,
                                      int32_t, float)
{
    GameUnbuilt("C2ModelInstanceContainer::Add");
}

int32_t C2ModelInstanceContainer::AddAnimated(int32_t, const D3DXMATRIX*, int32_t, int32_t, const float*,
                                              const float*, int32_t, float)
{
    GameUnbuilt("C2ModelInstanceContainer::AddAnimated");
}

int32_t C2ModelInstanceContainer::AddStatic(int32_t, const D3DXMATRIX*, const float*, const float*, int32_t, float)
{
    GameUnbuilt("C2ModelInstanceContainer::AddStatic");
}

void C2ModelInstanceContainer::RemoveInstances(const A2Array<int>&)
{
    GameUnbuilt("C2ModelInstanceContainer::RemoveInstances");
}

void C2ModelInstanceContainer::LinkOctreeNodes(S2OctreeNode*)
{
    GameUnbuilt("C2ModelInstanceContainer::LinkOctreeNodes");
}

void C2ModelInstanceContainer::GetInstanceScale(int32_t, float*) const
{
    GameUnbuilt("C2ModelInstanceContainer::GetInstanceScale");
}
