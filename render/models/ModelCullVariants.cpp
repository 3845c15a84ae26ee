// Two visibility and level-of-detail passes over the meshes of a model. The
// model gives its kind (m_nModelKind; kinds 1 and 3 have a fixed level), its
// size value (m_fBoxParam, which scales the cascade margin), its level switch
// value (m_fFileValue), its levels (m_nMaxLODLevel + 1) and their distances,
// its far representation (the proxy group), the no-frustum-test flag
// (m_bAlwaysVisible) and the small-object flag (m_bDistanceCullFlag); the
// frame gives the two model-detail levels, the small-object and far distances.
#include "render/models/ModelCullVariants.h"

#include "render/deferred/ClipFrustum.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"

#include <algorithm>
#include <cstring>

// Offsets of 3 and 4 give about 4.85 instead of 5, so limits compared with this result take effect
// slightly off their nominal distance. Two zero offsets give a tiny positive number, not a
// division by zero, because the guess is then large but finite.
float ModelCullDistance(float dx, float dy)
{
    const float squared = dx * dx + dy * dy;
    uint32_t bits = 0;
    // Copying the bytes reads the float's bit pattern without breaking the aliasing rules a
    // pointer cast would.
    std::memcpy(&bits, &squared, sizeof bits);
    const uint32_t guessBits = 0x5F3759DFu - (bits >> 1);
    float guess = 0.0f;
    std::memcpy(&guess, &guessBits, sizeof guess);
    return 1.0f / guess;
}

namespace
{
constexpr int32_t kModelCullTableSize = 4;

enum class EModelCullSearch
{
    Plain,
    Scaled,
    Shifted,
};

// Tells whether distance d still belongs to level i under the chosen rule. Each rule includes its
// limit, and size matters to the scaled rule only.
bool ModelCullMeets(EModelCullSearch search, const float* table, int32_t i, float d, float size)
{
    switch (search)
    {
    case EModelCullSearch::Plain:
        return d <= table[i];
    case EModelCullSearch::Scaled:
        // From size 40 the limits stretch thirtyfold: an entry of 10 then reaches to 300, while at
        // size 39 it ends at 10.
        return d <= (size >= 40.0f ? 30.0f * table[i] : table[i]);
    case EModelCullSearch::Shifted:
        // The last level's next entry lies past the table: no distance there meets it.
        return i + 1 < kModelCullTableSize && d <= table[i + 1] + 1.0f;
    }
    return false;
}

// The first level from `start` whose condition holds, else the level count; four entries a step while four
// remain.
int32_t ModelCullSearchLOD(EModelCullSearch search, const float* table, int32_t start, int32_t count, float d,
                           float size)
{
    int32_t i = start;
    // With the count held to four, this block runs only for a start of 0 and four levels; a start
    // of 1 goes straight to the loop below.
    for (; i + 4 <= count; i += 4)
    {
        if (ModelCullMeets(search, table, i, d, size))
            return i;
        if (ModelCullMeets(search, table, i + 1, d, size))
            return i + 1;
        if (ModelCullMeets(search, table, i + 2, d, size))
            return i + 2;
        if (ModelCullMeets(search, table, i + 3, d, size))
            return i + 3;
    }
    for (; i < count; ++i)
        if (ModelCullMeets(search, table, i, d, size))
            return i;
    // One past the last level means that d met no limit, and a start at or beyond the count ends
    // here too.
    return count;
}

// Inside unless some plane has no corner in front of it.
bool ModelCullInFrustum(const S2ModelCullMesh& mesh)
{
    // These are the planes ModelCullRun sets from the view-projection matrix, so that call has to
    // come before this test.
    const S2FrustumPlane* planes = GetFrustumPlanes();
    for (int32_t p = 0; p < 6; ++p)
    {
        const S2FrustumPlane& plane = planes[p];
        // A corner exactly on the plane does not count as in front, since the comparison is
        // strict.
        bool any = false;
        for (const D3DXVECTOR3& corner : mesh.avCorners)
            if (plane.a * corner.x + plane.b * corner.y + plane.c * corner.z + plane.d > 0.0f)
            {
                any = true;
                break;
            }
        if (!any)
            return false;
    }
    // The test errs towards visible: a box outside the frustum passes when no single plane has all
    // eight corners behind it.
    return true;
}

// Sets bit k when the span from d - margin to d + margin overlaps cascade k. With splits 1 to 4 at
// 0, 20, 60 and 200, d 55 and margin 10, the span 45 to 65 touches cascades 1 and 2 and gives 6.
uint8_t ModelCullCascadeBits(const SShadowCascadeSet& set, float d, float margin)
{
    uint8_t bits = 0;
    for (int32_t k = 0; k < 3; ++k)
        if (set.afValues[k + 1] < d + margin && set.afValues[k + 2] > d - margin)
            bits = static_cast<uint8_t>(bits | (1u << k));
    return bits;
}

// The values one pass needs, gathered once before the mesh loop. Here a and b are the starting
// levels taken from the two detail settings, and table points at the model's own distances, so the
// model must outlive the run.
struct SModelCullInputs
{
    bool fixed = false;
    int32_t count = 0;
    int32_t a = 0;
    int32_t b = 0;
    float size = 0.0f;
    float lodSwitch = 0.0f;
    bool noFrustumTest = false;
    bool small = false;
    bool far = false;
    float smallDistance = 0.0f;
    float farDistance = 0.0f;
    float margin = 0.0f;
    const float* table = nullptr;
};

void ModelCullRun(const SModelCullInputs& in, bool cascades, const D3DXMATRIX& viewProjection, float groundX,
                  float groundY, S2ModelCullFrame& frame)
{
    // Must precede the loop, because the frustum test reads the planes this sets.
    SetFrustumFromMatrix(viewProjection);
    // The counters describe this pass alone, so totals from an earlier use of the record are
    // cleared first.
    std::fill(std::begin(frame.anLODCounts), std::end(frame.anLODCounts), 0);
    std::fill(std::begin(frame.anCategoryACounts), std::end(frame.anCategoryACounts), 0);
    std::fill(std::begin(frame.anCategoryBCounts), std::end(frame.anCategoryBCounts), 0);
    for (S2ModelCullMesh& mesh : frame.Meshes)
    {
        if (cascades)
            mesh.nCascadeMask = 7;
        auto distance = [&] { return ModelCullDistance(mesh.vCentre.x - groundX, mesh.vCentre.y - groundY); };
        auto mark = [&](float d) {
            if (cascades)
                mesh.nCascadeMask = static_cast<uint8_t>(mesh.nCascadeMask |
                                                         ModelCullCascadeBits(frame.CascadeSet, d, in.margin));
        };
        bool visible = true;
        int32_t lod = 0;
        if (in.noFrustumTest)
        {
            const float d = distance();
            mark(d);
            if (cascades)
                mesh.nCascadeMask = 7;
            // The distance search needs a kind without a fixed level, a switch value below 1000
            // and a start below the count; otherwise the starting level stands.
            lod = !in.fixed && in.lodSwitch < 1000.0f && in.a < in.count
                      ? ModelCullSearchLOD(EModelCullSearch::Plain, in.table, in.a, in.count, d, in.size)
                      : in.a;
        }
        else
        {
            // No mode and mode 1 take the frustum test, 0 hides the mesh, and any other value
            // shows it untested.
            const int32_t* mode = mesh.pVisibilityMode;
            if (mode == nullptr)
                visible = ModelCullInFrustum(mesh);
            else if (*mode == S2ModelCullMesh::kVisibilityNever)
                visible = false;
            else if (*mode == S2ModelCullMesh::kVisibilityFrustumTested)
                visible = ModelCullInFrustum(mesh);
            if (visible)
            {
                // Without a mode the second detail level and the scaled search apply, with one the first
                // level and the shifted search.
                const int32_t base = mode == nullptr ? in.b : in.a;
                const EModelCullSearch search = mode == nullptr ? EModelCullSearch::Scaled : EModelCullSearch::Shifted;
                const float d = distance();
                mark(d);
                // The small-object flag is checked first, so such a mesh keeps its starting level
                // and never takes the far representation. A distance equal to the limit already
                // hides it.
                if (in.small)
                {
                    visible = d < in.smallDistance;
                    lod = base;
                }
                else if (in.far && d > in.farDistance)
                    lod = S2ModelCullFrame::kFarLOD;
                else if (in.fixed || base >= in.count)
                    lod = base;
                else
                    lod = ModelCullSearchLOD(search, in.table, base, in.count, d, in.size);
            }
        }
        mesh.bVisible = visible ? 1 : 0;
        // A hidden mesh enters no counter and keeps the level it had before, so nLOD is meaningful
        // only when bVisible is 1.
        if (!visible)
            continue;
        mesh.nLOD = lod;
        if (lod >= 0 && lod < S2ModelCullFrame::kLODCounters)
            ++frame.anLODCounts[lod];
        // A category outside its range counts nowhere.
        if (mesh.nCategoryA >= 0 && mesh.nCategoryA < S2ModelCullFrame::kCategoryACounters)
            ++frame.anCategoryACounts[mesh.nCategoryA];
        if (mesh.nCategoryB >= 0 && mesh.nCategoryB < S2ModelCullFrame::kCategoryBCounters)
            ++frame.anCategoryBCounts[mesh.nCategoryB];
    }
}

SModelCullInputs ModelCullInputsOf(int32_t kind, float size, float lodSwitch, int32_t maxLODLevel, bool far,
                                   uint8_t noFrustumTest, uint8_t small, const float* table)
{
    const S2RenderCoreShared& shared = RenderShared();
    SModelCullInputs in;
    in.fixed = kind == 1 || kind == 3;
    // A highest level of 3 gives four levels; the clamp keeps searches within the table's four
    // entries and turns a negative result into none.
    in.count = std::clamp(maxLODLevel + 1, 0, kModelCullTableSize);
    const int32_t first = shared.nBillboardDetail;
    const int32_t second = shared.nCharacterDetail;
    // A setting of 8 or more starts at level 0, 5 to 7 at level 1 and lower ones at level 2, never
    // beyond the count.
    in.a = std::min(first < 5 ? 2 : (first < 8 ? 1 : 0), in.count);
    in.b = std::min(second < 2 ? 2 : (second == 2 ? 1 : 0), in.count);
    in.size = size;
    in.lodSwitch = lodSwitch;
    in.noFrustumTest = noFrustumTest != 0;
    in.small = small != 0;
    in.far = far;
    in.smallDistance = shared.fGrassDistance;
    in.farDistance = shared.fBillboardDistance;
    in.table = table;
    // The margin grows with the model's size: size 2 gives 200 for kind 0, 100 for kinds 1 and 2,
    // and 50 for kind 4.
    switch (kind)
    {
    case 0: in.margin = size * 100.0f; break;
    case 1:
    case 2: in.margin = size * 50.0f; break;
    case 4: in.margin = size * 25.0f; break;
    default: in.margin = 0.0f; break;
    }
    return in;
}
} // namespace

void C2Model::CullAndSelectLODs(const D3DXMATRIX& viewProjection, float groundX, float groundY,
                                S2ModelCullFrame& frame) const
{
    // On this early return the record stays as the caller left it, counters included.
    if (!m_pMeshGroup || frame.Meshes.empty())
        return;
    const SModelCullInputs in =
        ModelCullInputsOf(m_nModelKind, m_fBoxParam, m_fFileValue, m_nMaxLODLevel, m_pProxyMeshGroup != nullptr,
                          m_bAlwaysVisible, m_bDistanceCullFlag, m_afLODDistances);
    ModelCullRun(in, true, viewProjection, groundX, groundY, frame);
}

void C2Model::CullAndSelectLODsNoCascades(const D3DXMATRIX& viewProjection, float groundX, float groundY,
                                          S2ModelCullFrame& frame) const
{
    if (!m_pMeshGroup || frame.Meshes.empty())
        return;
    SModelCullInputs in =
        ModelCullInputsOf(m_nModelKind, m_fBoxParam, m_fFileValue, m_nMaxLODLevel, m_pProxyMeshGroup != nullptr,
                          m_bAlwaysVisible, m_bDistanceCullFlag, m_afLODDistances);
    // The margin is used only for cascade bits, which this pass does not compute; the masks keep
    // their values.
    in.margin = 0.0f;
    ModelCullRun(in, false, viewProjection, groundX, groundY, frame);
}
