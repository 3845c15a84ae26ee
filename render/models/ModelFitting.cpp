/*
 * Gathers mesh vertices into one point list and hands it to a bounding object to fit. Both entry
 * points share the same collector, which appends, so a model's meshes accumulate before a single
 * fit.
 */
#include "render/models/ModelFitting.h"

#include "foundation/A2Array.h"
#include "physics/C2BoundingObject.h"
#include "render/models/C2Model.h"
#include "render/models/mesh/C2Mesh.h"

#include <cstring>

namespace
{
void AppendMeshPoints(const C2Mesh& mesh, A2Array<D3DXVECTOR3>& points)
{
    const C2MeshLOD* lod = mesh.GetLOD(0);
    // The position is read as 12 bytes, three floats, from the start of each vertex, so a shorter
    // stride is refused.
    if (!lod || !lod->m_pVertexData || lod->m_nVertexDataStride < 12)
        return;
    for (uint32_t i = 0; i < lod->m_nVertexCount; ++i)
    {
        D3DXVECTOR3 local, placed;
        std::memcpy(&local, lod->m_pVertexData + static_cast<size_t>(i) * lod->m_nVertexDataStride, 12);
        D3DXVec3TransformCoord(&placed, &local, &mesh.GetMatrix());
        points.Add(placed);
    }
}
} // namespace

void FitModel(C2BoundingObject& object, const C2Model& model)
{
    A2Array<D3DXVECTOR3> points;
    if (const C2MeshGroup* group = model.GetMeshGroup())
        for (int32_t i = 0; i < group->GetMeshCount(); ++i)
            if (const C2Mesh* mesh = group->GetMesh(i))
                AppendMeshPoints(*mesh, points);
    // Runs even when no points were collected, so FitPoints can receive an empty list.
    object.FitPoints(points);
}

void FitMesh(C2BoundingObject& object, const C2Mesh& mesh)
{
    A2Array<D3DXVECTOR3> points;
    AppendMeshPoints(mesh, points);
    object.FitPoints(points);
}
