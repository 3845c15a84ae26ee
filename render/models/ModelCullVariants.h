#pragma once
// The per-frame record of two visibility and level-of-detail passes over the
// meshes of one model that nothing in the game runs (models are prepared by
// C2Model::PrepareFrame): per mesh the world box, an optional visibility mode
// and two category indices in, the chosen level of detail, the visible flag
// and the shadow-cascade mask out; per model the visible meshes counted by
// level of detail and by each category. The caller owns the record and hands
// it to C2Model::CullAndSelectLODs or C2Model::CullAndSelectLODsNoCascades.
#include "platform/D3DXMath.h"
#include "render/deferred/SShadowCascadeSet.h"

#include <cstdint>
#include <vector>

struct S2ModelCullMesh
{
    static constexpr int32_t kVisibilityNever = 0;
    static constexpr int32_t kVisibilityFrustumTested = 1;
    static constexpr int32_t kVisibilityAlways = 2;

    // In.
    D3DXVECTOR3 avCorners[8];
    D3DXVECTOR3 vCentre{0.0f, 0.0f, 0.0f}; // x and y are read
    const int32_t* pVisibilityMode = nullptr; // null: none
    int32_t nCategoryA = 0;                   // 0 to 14
    int32_t nCategoryB = 0;                   // 0 to 3
    // Out.
    int32_t nLOD = 0;
    uint8_t bVisible = 0;
    uint8_t nCascadeMask = 0; // CullAndSelectLODs only
};

struct S2ModelCullFrame
{
    static constexpr int32_t kLODCounters = 16;
    static constexpr int32_t kCategoryACounters = 15;
    static constexpr int32_t kCategoryBCounters = 4;
    // The level of detail of a model's far representation.
    static constexpr int32_t kFarLOD = 10;

    std::vector<S2ModelCullMesh> Meshes;
    // The frame's shadow cascade set, which the caller chooses from the weather's sets; its split distances
    // 1 to 4 bound cascades 0 to 2.
    SShadowCascadeSet CascadeSet;
    int32_t anLODCounts[kLODCounters] = {};
    int32_t anCategoryACounts[kCategoryACounters] = {};
    int32_t anCategoryBCounts[kCategoryBCounters] = {};
};

// The horizontal distance as 1 / y, y the first guess of the fast inverse square root (0x5F3759DF less half
// the bits of dx² + dy²) with no refinement step: it carries that guess's error of a few per cent.
float ModelCullDistance(float dx, float dy);
