// A box's stencil shadow volume over a ground quad on the OpenGL back-end: the
// "StencilShadow" technique extrudes the faces turned from the light and the
// volume states count it, so the stencil holds 1 where the ground lies in the
// box's shadow and 0 elsewhere, against a CPU reference that casts each
// pixel's ray onto the ground and tests it against the box's projected outline.
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/d3d/StencilPresets.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/C2ModelLODBuffer.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshLOD.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/gl/GLDeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Pixels along each side of the square back buffer. The stencil read back and the CPU reference
// are both kSize * kSize arrays indexed y * kSize + x, so they compare entry by entry.
constexpr int32_t kSize = 64;
constexpr int32_t kShadowGroup = 7, kEffectGroup = 1, kPlainGroup = 0;
constexpr int32_t kMeshType = 3; // VITX_P3_N_T1, instanced VITX_P3_N_T1_INST
// The box floats 20 units above the ground plane z = 0, so each of its corners has a point on the
// ground further along a downward light.
const D3DXVECTOR3 kBoxMin(-12, -8, 20), kBoxMax(12, 8, 40);

#pragma pack(push, 1)
// Packed to the stride the vertex buffer is created with: 12 bytes of position, 4 of packed normal
// and 4 of texture coordinates.
struct SVolumeVertex
{
    float x, y, z;
    uint32_t normal;
    uint16_t u, v;
};
#pragma pack(pop)
static_assert(sizeof(SVolumeVertex) == 20);

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float Dot(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The box as a closed volume: six faces of four vertices with the face's normal, wound counter-clockwise
// seen from outside, and a zero-area quad on each of the twelve edges joining the two faces' copies of it,
// which opens into the volume's side where one face is extruded and the other is not.
void MakeBoxVolume(std::vector<SVolumeVertex>& vertices, std::vector<uint16_t>& indices)
{
    const D3DXVECTOR3 lo = kBoxMin, hi = kBoxMax;
    struct SFace
    {
        D3DXVECTOR3 normal;
        D3DXVECTOR3 corners[4]; // around the face
    };
    std::vector<SFace> faces = {
        {{1, 0, 0}, {{hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}}},
        {{-1, 0, 0}, {{lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}}},
        {{0, 1, 0}, {{lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}},
        {{0, -1, 0}, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}}},
        {{0, 0, 1}, {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}}},
        {{0, 0, -1}, {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}}},
    };
    // Swapping corners 1 and 3 reverses a face's winding and keeps corner 0. For the +x face the
    // edges (0, 16, 0) and (0, 16, 20) cross to (320, 0, 0), which lies along the normal, so it is
    // swapped; the -x face gives the same product against its normal and stays. Afterwards every
    // face winds the same way, which the edge search below depends on.
    for (SFace& face : faces)
        if (Dot(Cross(face.corners[1] - face.corners[0], face.corners[2] - face.corners[0]), face.normal) > 0.0f)
            std::swap(face.corners[1], face.corners[3]);
    vertices.clear();
    indices.clear();
    // Corners are not shared between faces, because each copy carries its own face's normal. Face
    // f owns vertices f * 4 to f * 4 + 3, and the edge search computes its indices from that
    // layout.
    for (const SFace& face : faces)
    {
        const uint32_t normal = PackUnitVector(face.normal.x, face.normal.y, face.normal.z);
        const auto base = static_cast<uint16_t>(vertices.size());
        for (const D3DXVECTOR3& c : face.corners)
            vertices.push_back({c.x, c.y, c.z, normal, 0, 0});
        for (uint16_t k : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(base + k));
    }
    // Exact float comparison is enough here: the copies of a corner are taken from the same lo and
    // hi values without arithmetic.
    auto same = [](const SVolumeVertex& a, const SVolumeVertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; };
    // Each directed edge a -> b of face f meets the reverse edge of face g; the quad runs against both.
    for (uint16_t f = 0; f < 6; ++f)
        for (uint16_t e = 0; e < 4; ++e)
        {
            // The modulo closes the loop around the face: for face 0 and e = 3 the edge runs from
            // vertex 3 back to vertex 0.
            const auto a = static_cast<uint16_t>(f * 4 + e), b = static_cast<uint16_t>(f * 4 + (e + 1) % 4);
            // Starting at f + 1 visits each pair of faces once, so an edge gets one quad and not a
            // second one from its other face.
            for (uint16_t g = f + 1; g < 6; ++g)
                for (uint16_t k = 0; k < 4; ++k)
                {
                    // The neighbour's edge k runs from gb to ga, so a match means it passes the
                    // same two points in the opposite order. Two faces wound inconsistently would
                    // never match, and their edge would stay without a quad.
                    const auto ga = static_cast<uint16_t>(g * 4 + (k + 1) % 4), gb = static_cast<uint16_t>(g * 4 + k);
                    if (!same(vertices[a], vertices[ga]) || !same(vertices[b], vertices[gb]))
                        continue;
                    // The triangles (b, a, ga) and (b, ga, gb) contain b -> a and ga -> gb, the
                    // reverse of each face's own edge, which keeps the surface closed and
                    // consistently wound. Their area is zero while a equals ga and b equals gb.
                    for (uint16_t i : {b, a, ga, b, ga, gb})
                        indices.push_back(i);
                }
        }
}

// The outline of a point set in the plane (Andrew's monotone chain), counter-clockwise.
std::vector<D3DXVECTOR2> Hull(std::vector<D3DXVECTOR2> points)
{
    // The chain needs its points ordered by x, with y breaking ties, so that each pass sweeps the
    // set in one direction.
    std::sort(points.begin(), points.end(),
              [](const D3DXVECTOR2& a, const D3DXVECTOR2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Twice the signed area of the triangle o, a, b: positive for a counter-clockwise turn, zero
    // when the points are in line or coincide.
    auto turn = [](const D3DXVECTOR2& o, const D3DXVECTOR2& a, const D3DXVECTOR2& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<D3DXVECTOR2> hull(points.size() * 2);
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Popping on zero as well drops collinear and repeated points. With the light straight
        // down the eight box corners fall on four points, two on each, and the hull keeps four.
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    // The way back starts from the last point, already on the hull, and t stops this pass from
    // popping anything of the first one.
    for (size_t i = points.size() - 1, t = k + 1; i > 0; --i)
    {
        while (k >= t && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0)
            --k;
        hull[k++] = points[i - 1];
    }
    // The second pass ends by pushing the first point again, so the last entry is left out.
    hull.resize(k - 1);
    return hull;
}

// Relies on the counter-clockwise order of Hull: a point is outside once it lies strictly to the
// right of an edge. A point exactly on the outline counts as inside.
bool InsideHull(const std::vector<D3DXVECTOR2>& hull, float x, float y)
{
    for (size_t i = 0; i < hull.size(); ++i)
    {
        const D3DXVECTOR2& a = hull[i];
        const D3DXVECTOR2& b = hull[(i + 1) % hull.size()];
        if ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x) < 0)
            return false;
    }
    return true;
}

// 1 where the ground under the pixel's centre lies in the shadow of the box moved by `offset` along `dir`.
std::vector<uint8_t> ShadowReference(const D3DXMATRIX& viewProjection, const D3DXVECTOR3& offset,
                                     const D3DXVECTOR3& dir)
{
    std::vector<D3DXVECTOR2> projected;
    // The three bits of the counter choose max or min for x, y and z; corner 5 is max x, min y,
    // max z.
    for (int32_t corner = 0; corner < 8; ++corner)
    {
        const D3DXVECTOR3 c((corner & 1 ? kBoxMax.x : kBoxMin.x) + offset.x,
                            (corner & 2 ? kBoxMax.y : kBoxMin.y) + offset.y,
                            (corner & 4 ? kBoxMax.z : kBoxMin.z) + offset.z);
        // Solves c.z + t * dir.z = 0, so dir.z must not be zero. The length of dir cancels out:
        // along the slanted direction a corner at height 40 lands 20 further in x and 12 further
        // in y.
        const float t = -c.z / dir.z;
        projected.emplace_back(c.x + t * dir.x, c.y + t * dir.y);
    }
    const std::vector<D3DXVECTOR2> hull = Hull(projected);
    D3DXMATRIX inverse;
    // A non-fatal check, since gtest's ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_NE(D3DXMatrixInverse(&inverse, nullptr, &viewProjection), nullptr);
    std::vector<uint8_t> reference(kSize * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            // The pixel's centre in clip space, with y flipped because row 0 is the top: pixel (0,
            // 0) gives (-0.984375, 0.984375).
            const float nx = (x + 0.5f) / kSize * 2 - 1, ny = 1 - (y + 0.5f) / kSize * 2;
            // Direct3D clip depth runs from 0 at the near plane to 1 at the far plane, so these
            // two points span the pixel's ray.
            D3DXVECTOR3 nearPoint(nx, ny, 0), farPoint(nx, ny, 1);
            D3DXVec3TransformCoord(&nearPoint, &nearPoint, &inverse);
            D3DXVec3TransformCoord(&farPoint, &farPoint, &inverse);
            // The fraction of the ray at which its height reaches 0: from 100 at the near point to
            // -300 at the far point, t is 0.25.
            const float t = nearPoint.z / (nearPoint.z - farPoint.z);
            const D3DXVECTOR3 ground = nearPoint + t * (farPoint - nearPoint);
            reference[y * kSize + x] = InsideHull(hull, ground.x, ground.y) ? 1 : 0;
        }
    return reference;
}

class StencilShadowVolumeGLTest : public GLDeviceFixture
{
protected:
    StencilShadowVolumeGLTest() : GLDeviceFixture(C2Size(kSize, kSize)) {}

    void SetUp() override
    {
        GLDeviceFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so it has to be
        // checked before the device is used.
        if (HasFatalFailure())
            return;
        std::vector<SVolumeVertex> vertices;
        std::vector<uint16_t> indices;
        MakeBoxVolume(vertices, indices);
        ASSERT_EQ(vertices.size(), 24u);
        // 12 triangles for the six faces and two for each of the twelve edges, 108 indices in all.
        // A smaller count means that some edge found no partner.
        ASSERT_EQ(indices.size(), (12u + 24u) * 3u) << "every edge should join two faces";
        volume = std::make_unique<SStencilShadowVolume>();
        volume->m_nVertexType = kMeshType;
        volume->m_pVertexBuffer = CreateMeshVertexBuffer(
            vertices.data(), static_cast<uint32_t>(vertices.size() * sizeof(SVolumeVertex)), sizeof(SVolumeVertex));
        volume->m_pIndexBuffer =
            CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 2), false);
        volume->m_nVertexCount = static_cast<uint32_t>(vertices.size());
        volume->m_nTriangleCount = static_cast<uint32_t>(indices.size() / 3);
        volume->m_nSubsetCount = 1;
        volume->m_pSubsets = new S2SubsetRange[1]{{0, 0, volume->m_nTriangleCount, 0, volume->m_nVertexCount}};
        ASSERT_NE(volume->m_pVertexBuffer, nullptr);
        ASSERT_NE(volume->m_pIndexBuffer, nullptr);
        mesh.SetVertexType(kMeshType);

        D3DXMATRIX view, projection;
        const D3DXVECTOR3 eye(-40, -60, 150), at(0, 0, 0), up(0, 0, 1);
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.5f, 1.0f, 1.0f, 1000.0f);
        // D3DX matrices act on row vectors, so the view comes first. The draws and the CPU
        // reference both use this product and therefore see the same camera.
        D3DXMatrixMultiply(&viewProjection, &view, &projection);
    }
    void TearDown() override
    {
        // The buffers are let go before the base teardown; left to the member destructors, they
        // would outlast it.
        records.Release();
        volume.reset();
        GLDeviceFixture::TearDown();
    }

    // A ground quad at z = 0 that fills the view, into depth.
    void DrawGround()
    {
        const float g = 600.0f;
        const float quad[18] = {-g, -g, 0, g, -g, 0, g, g, 0, -g, -g, 0, g, g, 0, -g, g, 0};
        DrawTriangles(quad, sizeof quad, 12, VITX_P3, kEffectGroup, "CURVE");
    }
    // Uploads the vertices into a buffer that lives for this one call and draws them as a triangle
    // list, the vertex count being bytes / stride. Render states and shader parameters are the
    // caller's and must be set beforehand. A failed ASSERT leaves only this helper; the caller
    // goes on.
    void DrawTriangles(const void* data, uint32_t bytes, uint32_t stride, int32_t type, int32_t group,
                       const char* technique)
    {
        SGFXBufferDesc desc;
        desc.ByteWidth = bytes;
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* made = nullptr;
        ASSERT_EQ(device->CreateBuffer(&desc, data, D3DFMT_VERTEXDATA, stride, &made), D3D_OK);
        // Takes ownership at once, so the buffer is also freed when a check below returns early.
        std::unique_ptr<CGFXBuffer> owned(made);
        CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(made);
        const uint32_t offset = 0;
        device->SetStreamSources(0, 1, &stream, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        ASSERT_EQ(device->ApplyShaderPass(group, HashNameA(technique), type, false), D3D_OK) << technique;
        ASSERT_EQ(device->DrawPrimitive(bytes / stride, 0), D3D_OK);
    }
    // The stencil value of each pixel as far as the test needs it: 1, 0, or 2 for any other value, read by
    // drawing red where the lower six bits hold 1 and green where they hold 0.
    std::vector<uint8_t> ReadStencil()
    {
        D3D9Device* d3d = device->GetD3D();
        // The states of the volume draw may still be in force, so the ones this read depends on
        // are set again. With two-sided mode off, one stencil function serves both facings.
        d3d->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, 0);
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
        d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
        d3d->SetRenderState(D3DRS_STENCILENABLE, 1);
        // The mask applies to the reference and to the stored value alike, so bits 6 and 7 are
        // ignored: a stored 65 reads as 1.
        d3d->SetRenderState(D3DRS_STENCILMASK, 63);
        // With nothing written, the second quad tests the same stencil values as the first.
        d3d->SetRenderState(D3DRS_STENCILWRITEMASK, 0);
        d3d->SetRenderState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
        d3d->SetRenderState(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
        // Clears the colour alone and keeps the stencil. A pixel that passes neither test stays
        // black and is reported as 2.
        device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
        const float quad[24] = {-1, -1, 0, 0, 1, -1, 0, 0, 1, 1, 0, 0, -1, -1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0};
        for (uint32_t value : {1u, 0u})
        {
            d3d->SetRenderState(D3DRS_STENCILREF, value);
            CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"),
                                value ? D3DXVECTOR4(1, 0, 0, 1) : D3DXVECTOR4(0, 1, 0, 1));
            DrawTriangles(quad, sizeof quad, 16, VITX_P2_T1, kPlainGroup, "Flat");
        }
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(device->ReadPixels(d3d->BackBuffer(), pixels, width, height));
        // Starting from 2, which the reference never holds, makes a failed or wrongly sized read
        // miss at every pixel.
        std::vector<uint8_t> stencil(kSize * kSize, 2);
        if (width != kSize || height != kSize)
            return stencil;
        for (size_t i = 0; i < stencil.size(); ++i)
        {
            // The pixels are read as four bytes each with blue first, so green is byte 1 and red
            // is byte 2.
            const uint8_t red = pixels[i * 4 + 2], green = pixels[i * 4 + 1];
            stencil[i] = red == 255 && green == 0 ? 1 : red == 0 && green == 255 ? 0 : 2;
        }
        return stencil;
    }

    D3DXMATRIX viewProjection;
    C2Mesh mesh;
    std::unique_ptr<SStencilShadowVolume> volume;
    C2ModelLODBuffer records;
};

// Animated records through the per-object path (plain declaration), static records through the instanced
// path (instanced declaration, the second record drawn), and the technique alone with a slanted direction.
TEST_F(StencilShadowVolumeGLTest, TheStencilHoldsOneInTheShadowAndZeroElsewhere)
{
    ASSERT_EQ(CRenderCore::PeekInstance(), nullptr) << "no lights: the draws' direction is straight down";
    enum class EPath
    {
        PerObject,
        Instanced,
        Technique
    };
    // The offset places the box both in the draw and in the reference. The direction always
    // reaches the reference, but is handed to the shader only on the Technique path; the other two
    // must state the direction their draw uses by itself.
    struct SCase
    {
        const char* what;
        EPath path;
        D3DXVECTOR3 offset;
        D3DXVECTOR3 dir;
    };
    D3DXVECTOR3 slanted(0.5f, 0.3f, -1.0f);
    D3DXVec3Normalize(&slanted, &slanted);
    const SCase cases[] = {
        {"per-object records", EPath::PerObject, {5, -3, 0}, {0, 0, -1}},
        {"instanced records", EPath::Instanced, {-6, 4, 0}, {0, 0, -1}},
        {"slanted direction", EPath::Technique, {5, -3, 0}, slanted},
    };
    D3D9Device* d3d = device->GetD3D();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    for (const SCase& c : cases)
    {
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0, 0, 0, 1.0f, 0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // The ground only lays down depth; with the stencil off, the counts still start from the
        // cleared 0 when the volume is drawn.
        d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
        d3d->SetRenderState(D3DRS_ZENABLE, 1);
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        CDevice::SetMatrix(device->GetShaderParam("g_matVP"), viewProjection);
        CDevice::SetMatrix(device->GetShaderParam("g_matTransform"), identity);
        DrawGround();
        // The volume is tested against the ground's depth and writes none.
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        CDevice::SetMatrix(device->GetShaderParam("g_matLocal"), identity);
        D3DXMATRIX world;
        D3DXMatrixTranslation(&world, c.offset.x, c.offset.y, c.offset.z);
        records.Release();
        if (c.path == EPath::Technique)
        {
            // Only this path sets the volume states itself; the record paths leave that to
            // DrawInstances.
            SetStencilShadowVolumeStates();
            CDevice::SetMatrix(device->GetShaderParam("g_matWorld"), world);
            CDevice::SetVector3(device->GetShaderParam("g_vStencilShadowLightDir"), c.dir);
            CGFXVertexBuffer* stream = volume->m_pVertexBuffer;
            const uint32_t stride = sizeof(SVolumeVertex), offset = 0;
            device->SetStreamSources(0, 1, &stream, &stride, &offset);
            device->SetIndexBuffer(volume->m_pIndexBuffer, D3DFMT_INDEX16);
            device->SetPrimitiveType(D3DPT_TRIANGLELIST);
            ASSERT_EQ(device->ApplyShaderPass(kShadowGroup, HashNameA("StencilShadow"), VITX_P3_N_T1, false), D3D_OK);
            ASSERT_EQ(device->DrawIndexedPrimitive(volume->m_nTriangleCount * 3, 0, 0, 0, volume->m_nVertexCount),
                      D3D_OK);
        }
        else
        {
            // Two records, the second placed: the draw starts at record 1.
            S2InstanceRecord placed[2];
            // The unused record stands far outside the view, so a draw that wrongly began at
            // record 0 would leave the expected shadow empty and fail.
            D3DXMatrixTranslation(&placed[0], 500, 500, 0);
            placed[1] = world;
            records.m_nCount = 2;
            if (c.path == EPath::Instanced)
            {
                records.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutStatic;
                records.m_pVertexBuffer = CreateMeshVertexBuffer(placed, sizeof placed, sizeof placed[0]);
            }
            else
            {
                records.m_nRecordLayout = C2ModelLODBuffer::kRecordLayoutAnimated;
                // The records need storage of their own, because the local array ends with this
                // branch while they stay in use until the next Release.
                records.m_pSystemRecords = std::malloc(sizeof placed);
                std::memcpy(records.m_pSystemRecords, placed, sizeof placed);
            }
            volume->DrawInstances(&mesh, &records, 1, 1);
            const CDevice::STechnique* technique = device->FindTechnique(kShadowGroup, HashNameA("StencilShadow"));
            ASSERT_NE(technique, nullptr);
            // Checks that the declaration meant for this path has a vertex shader, which the
            // stencil picture alone would not tell.
            const int32_t type = c.path == EPath::Instanced ? VITX_P3_N_T1_INST : VITX_P3_N_T1;
            EXPECT_TRUE(technique->m_variants[type].m_vertexShader) << c.what;
        }
        // ReadStencil draws too, so it runs before the scene is closed.
        const std::vector<uint8_t> stencil = ReadStencil();
        device->EndScene();

        const std::vector<uint8_t> reference = ShadowReference(viewProjection, c.offset, c.dir);
        int32_t inside = 0, edge = 0, edgeMisses = 0, otherMisses = 0;
        std::string firstMiss;
        for (int32_t y = 0; y < kSize; ++y)
            for (int32_t x = 0; x < kSize; ++x)
            {
                const uint8_t want = reference[y * kSize + x];
                inside += want;
                // An edge pixel has a neighbour on the other side of the outline.
                bool onEdge = false;
                for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}})
                {
                    const int32_t nx = x + dx, ny = y + dy;
                    // Neighbours beyond the border are skipped, so the border itself does not
                    // count as an outline.
                    onEdge = onEdge || (nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && reference[ny * kSize + nx] != want);
                }
                edge += onEdge;
                if (stencil[y * kSize + x] == want)
                    continue;
                (onEdge ? edgeMisses : otherMisses) += 1;
                if (firstMiss.empty())
                    firstMiss = std::to_string(x) + ", " + std::to_string(y) + ": stencil " +
                                std::to_string(stencil[y * kSize + x]) + " (2: neither), reference " +
                                std::to_string(want);
            }
        // Guards the comparison itself: with an empty reference, a volume that drew nothing would
        // match everywhere.
        EXPECT_GT(inside, 150) << c.what << ": the shadow should cover a good part of the view";
        EXPECT_LT(inside, kSize * kSize / 2) << c.what;
        EXPECT_EQ(otherMisses, 0) << c.what << ": first miss at " << firstMiss;
        // Rasterisation may decide an outline pixel differently, so one miss per hundred edge
        // pixels is allowed. Below 100 edge pixels none may miss; away from the outline none ever
        // may.
        EXPECT_LE(edgeMisses * 100, edge) << c.what << ": " << edgeMisses << " of " << edge << " edge pixels, first "
                                          << firstMiss;
    }
}
} // namespace
