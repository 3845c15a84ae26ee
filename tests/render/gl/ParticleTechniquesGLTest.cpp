// The particle techniques on the OpenGL device: billboards drawn through the
// render container as the effects draw them, ribbons, emitter bolts and shot
// streaks drawn with their vertex layouts, each compared with a CPU reference
// of its formula. The camera is an orthographic one (view = world), so every
// quad projects to a parallelogram whose pixels the reference finds exactly.
#include "foundation/HashName.h"
#include "foundation/S2SHCoefficients.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/environment/WeatherDraw.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace platform;
using namespace shader_rig;

namespace particle_techniques_gl
{
// Two steps of an 8-bit channel, about 0.0078. It bounds the error of one colour channel; the
// blend test further down reads 8-bit pixels and uses its own bound of 2.5 steps.
constexpr float kTolerance = 2.0f / 255.0f;

// Clamps to 0..1. A NaN fails both comparisons and comes back as NaN, so it is not hidden as a
// valid factor.
float Saturate(float v)
{
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

D3DXVECTOR3 Cross(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    D3DXVECTOR3 out;
    D3DXVec3Cross(&out, &a, &b);
    return out;
}

D3DXVECTOR3 Unit(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

// Row vector times matrix, so a product A * B applies A first and the translation sits in the
// fourth row. Pass w = 0 for a direction, which drops that row. There is no divide by the
// resulting w, so only affine matrices give right points.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m, float w = 1.0f)
{
    return D3DXVECTOR3(v.x * m._11 + v.y * m._21 + v.z * m._31 + w * m._41,
                       v.x * m._12 + v.y * m._22 + v.z * m._32 + w * m._42,
                       v.x * m._13 + v.y * m._23 + v.z * m._33 + w * m._43);
}

// Turns a corner counter-clockwise where y points up: (1, 0) by a quarter turn becomes (0, 1). The
// corner is turned before the sizes are applied, so an unequal width and height shear the outline.
D3DXVECTOR2 Turn(float cx, float cy, float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return D3DXVECTOR2(c * cx - s * cy, s * cx + c * cy);
}

// The particles' camera: view = world, an orthographic projection that halves x
// (so a direction on screen is not the direction in view space) and maps view
// depth 0..100 to 0..1.
D3DXMATRIX Projection()
{
    D3DXMATRIX p;
    D3DXMatrixIdentity(&p);
    // The fourth column stays that of the identity, so w remains 1 and no perspective divide
    // enters the reference.
    p._11 = 0.5f;
    p._33 = 0.01f;
    return p;
}
constexpr float kFar = 100.0f;

// A view-space point on the 64 x 64 target, in pixels from the top-left corner.
D3DXVECTOR2 ToPixels(const D3DXVECTOR3& view)
{
    // The y axis flips because pixel rows count downwards. The view point (0.1, 0.05) projects to
    // (0.05, 0.05) and lands at pixel position (33.6, 30.4). Pixel centres lie at half numbers, so
    // callers that sample a pixel add 0.5.
    const D3DXMATRIX p = Projection();
    const float x = view.x * p._11, y = view.y * p._22;
    return D3DXVECTOR2((x * 0.5f + 0.5f) * kRigSize, (0.5f - y * 0.5f) * kRigSize);
}

// Where a quad corner (cx, cy in -1..1) lands in view space.
using CornerFunction = std::function<D3DXVECTOR3(float cx, float cy)>;

// The reference picture of a textured quad: each pixel centre mapped back to its
// corner coordinates through the parallelogram the corners span. Pixels whose
// square an edge crosses are marked unknown (alpha -1) and not compared.
SPicture ExpectedQuad(const CornerFunction& corner, const std::function<D3DXVECTOR4(float, float)>& shade)
{
    // Origin and half edges of the parallelogram: a pixel position is o + (cx + 1) * ex + (cy + 1)
    // * ey. Three corners are enough because the projection is affine; a corner function that
    // bends the quad could not be described this way.
    const D3DXVECTOR2 o = ToPixels(corner(-1, -1));
    const D3DXVECTOR2 ex = (ToPixels(corner(1, -1)) - o) * 0.5f;
    const D3DXVECTOR2 ey = (ToPixels(corner(-1, 1)) - o) * 0.5f;
    const float det = ex.x * ey.y - ex.y * ey.x;
    SPicture out(kRigSize, kRigSize);
    // Solves the two equations for cx and cy by Cramer's rule. The sign of det cancels, so a
    // mirrored quad maps back correctly too. The result tells whether the point lies in the quad,
    // edges included.
    auto local = [&](float px, float py, float& cx, float& cy) {
        const float dx = px - o.x, dy = py - o.y;
        cx = (dx * ey.y - dy * ey.x) / det - 1.0f;
        cy = (ex.x * dy - ex.y * dx) / det - 1.0f;
        return std::fabs(cx) <= 1.0f && std::fabs(cy) <= 1.0f;
    };
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            float cx = 0, cy = 0;
            int inside = 0;
            // Tests the four corners of the pixel's square. The quad is convex, so four corners
            // inside put the whole square inside, and one to three mean that an edge crosses it.
            for (int k = 0; k < 4; ++k)
                inside += local(x + (k & 1), y + (k >> 1), cx, cy) ? 1 : 0;
            // A quad seen edge-on has a determinant near zero and no usable inverse, so its pixels
            // keep the picture's initial value, as those outside the quad do. CompareKnown still
            // compares them, so stray drawing there counts as an error.
            if (std::fabs(det) < 1e-6f || inside == 0)
                continue;
            if (inside < 4)
            {
                out.At(x, y) = D3DXVECTOR4(0, 0, 0, -1);
                continue;
            }
            // The corner tests left cx and cy at the last corner they tried; shading needs them at
            // the pixel centre, where the rasteriser samples.
            local(x + 0.5f, y + 0.5f, cx, cy);
            out.At(x, y) = shade(cx, cy);
        }
    return out;
}

// The worst colour error over the pixels the reference knows.
SComparison CompareKnown(const SPicture& got, const SPicture& want)
{
    SComparison worst;
    for (int32_t y = 0; y < want.height; ++y)
        for (int32_t x = 0; x < want.width; ++x)
        {
            const D3DXVECTOR4& w = want.At(x, y);
            // Skips the pixels ExpectedQuad or a test marked with alpha -1. Alpha carries only
            // this mark here and is itself not compared, as the loop below covers red, green and
            // blue.
            if (w.w < 0.0f)
                continue;
            const D3DXVECTOR4& g = got.At(x, y);
            const float errors[3] = {std::fabs(g.x - w.x), std::fabs(g.y - w.y), std::fabs(g.z - w.z)};
            // The negated comparison matters: a NaN error fails <= and therefore gets in, where a
            // plain > would pass over it. It is stored as infinity, so no later finite error can
            // replace it and the caller's bound fails.
            for (int c = 0; c < 3; ++c)
                if (!(errors[c] <= worst.worst))
                {
                    worst.worst = std::isfinite(errors[c]) ? errors[c] : INFINITY;
                    worst.x = x;
                    worst.y = y;
                    worst.channel = c;
                    worst.got = g;
                    worst.want = w;
                }
        }
    return worst;
}

// The scene fog of the shared include, in float.
float SceneFogAmount(const D3DXVECTOR3& world, float viewDepth, float zMax, float hMin, float hMax, float tanIn,
                     float tanOut, float camera)
{
    // Written as a negation so that zero, negative and NaN distances all switch the fog off before
    // the division.
    if (!(zMax > 0.0f))
        return 0.0f;
    // A cubic Hermite curve from 0 at the camera to 1 at zMax, with tanIn and tanOut as its end
    // slopes. With depth 40, zMax 80, tanIn 1 and tanOut 0.5, d is 0.5 and the terms are 0.5 +
    // 0.125 - 0.0625 = 0.5625. Steep tangents can push the curve outside 0..1, hence the clamp at
    // the return.
    const float d = Saturate(viewDepth / zMax), d2 = d * d, d3 = d2 * d;
    const float distanceFog = (3 * d2 - 2 * d3) + (d3 - 2 * d2 + d) * tanIn + (d3 - d2) * tanOut;
    const float band = hMax - hMin;
    // Height is world z. An empty or inverted band counts as 0 instead of dividing by zero. The
    // camera's and the point's shares each take away up to half of the fog, so with both at 1 none
    // is left.
    const float point = band > 0.0f ? Saturate((world.z - hMin) / band) : 0.0f;
    const float heightFog = 1.0f - 0.5f * (Saturate(camera) + point);
    return Saturate(distanceFog) * heightFog;
}

// The spherical-harmonic block at a unit normal, as the shared evaluation reads it.
D3DXVECTOR3 SHLight(const S2SHCoefficients& sh, const D3DXVECTOR3& n)
{
    // Layout of the block: floats 0..11 hold four linear and constant factors per channel, 12..23
    // four quadratic factors per channel, and 24..26 one x² - y² factor per channel. The 28th
    // float is not read here.
    const float* c = sh.m_aValues;
    const float n4[4] = {n.x, n.y, n.z, 1.0f};
    const float b[4] = {n.x * n.y, n.y * n.z, n.z * n.z, n.z * n.x};
    float out[3];
    for (int ch = 0; ch < 3; ++ch)
    {
        float v = 0;
        for (int k = 0; k < 4; ++k)
            v += c[ch * 4 + k] * n4[k] + c[12 + ch * 4 + k] * b[k];
        v += c[24 + ch] * (n.x * n.x - n.y * n.y);
        // The sum can dip below zero on the side away from a light, so it is cut off there. It has
        // no upper limit, and a light may exceed 1.
        out[ch] = v > 0.0f ? v : 0.0f;
    }
    return D3DXVECTOR3(out[0], out[1], out[2]);
}

// Gives each particle test a neutral start: identity view, fog off, halo factor 1 and a light of 1
// for any normal, so a test sees only the factor it changes itself. The usual path is
// ClearedTarget, then DrawParticle on the target it left bound, then a read back and a comparison
// with the reference.
class ParticleTechniquesGLTest : public ShaderRigTest
{
protected:
    void SetUpInputs() override
    {
        // Four colours, one per quadrant: red top-left, green top-right, blue bottom-left, white bottom-right.
        quadrants = SPicture(2, 2);
        quadrants.At(0, 0) = D3DXVECTOR4(1, 0, 0, 1);
        quadrants.At(1, 0) = D3DXVECTOR4(0, 1, 0, 1);
        quadrants.At(0, 1) = D3DXVECTOR4(0, 0, 1, 1);
        quadrants.At(1, 1) = D3DXVECTOR4(1, 1, 1, 1);
        quadrantTexture = rig->Upload(quadrants, D3DFMT_A16B16G16R16F);
        whiteTexture = rig->Upload(SPicture(2, 2, D3DXVECTOR4(1, 1, 1, 1)), D3DFMT_A16B16G16R16F);
        // Scene depth 55 everywhere (view depth / far).
        BindPicture("g_tG_Depth", SPicture(kRigSize, kRigSize, D3DXVECTOR4(0.55f, 0, 0, 1)), D3DFMT_R32F);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (const char* name : {"g_matView", "g_matInvView", "g_matVP"})
            device->SetMatrixByName(name, identity);
        // This must be the matrix ToPixels uses, or the drawn quads and their references part.
        device->SetMatrixByName("g_matProj", Projection());
        device->SetFloatByName("g_fCamFar", kFar);
        device->SetVector4ByName("g_vCamEye", D3DXVECTOR4(0, 0, 0, 1));
        device->SetFloatByName("g_fFogZMax", 0.0f);
        device->SetFloatByName("g_fHaloShadowValue", 1.0f);
        S2SHCoefficients white{};
        // Elements 3, 7 and 11 are the constant terms of red, green and blue (see SHLight). With
        // the others zero, the light is 1 whichever way the normal points.
        white.m_aValues[3] = white.m_aValues[7] = white.m_aValues[11] = 1.0f;
        CDevice::SetFloatArray(device->FindShaderParam(0, "g_vSHCoeffs"), white.m_aValues, 28);
    }

    CGFXTexture2D* ClearedTarget()
    {
        // The new target stays bound on return, and DrawParticle relies on that, since it names no
        // target itself. Clearing to zero, alpha included, leaves just colour x alpha after
        // blending. Only colour is cleared, not depth.
        CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
        rig->BindTarget(target);
        device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
        device->SetAlphaTest(false);
        return target;
    }

    // One particle drawn by the container: mode, the record and the group's set-up.
    void DrawParticle(uint32_t mode, const SBBParticleVertex& particle, CGFXTexture2D* texture,
                      const std::function<void(SBBRenderGroup&)>& setUp = {})
    {
        // The ASSERTs below end only this helper, not the calling test, which then goes on to read
        // a target that nothing was drawn to.
        CPSBBRenderContainer container;
        ASSERT_TRUE(container.HasGrids());
        container.BeginFrame();
        // AllocateVertices writes the index of the reserved record here; the group must name that
        // same index to draw it.
        int32_t first = -1;
        SBBParticleVertex* record = container.AllocateVertices(1, first);
        ASSERT_NE(record, nullptr);
        *record = particle;
        auto* group = new SBBRenderGroup();
        group->nFirst = first;
        group->nCount = 1;
        group->nBillboardMode = mode;
        group->pTexture = texture;
        group->nGridLevel = 2;
        // Off by default because ClearedTarget leaves the depth buffer as it was. The soft and
        // blended modes do not need it: they read scene depth from the bound texture.
        group->nDepthTest = 0;
        // Runs after the defaults, so a caller can override any of them, and before AddGroup, so
        // that the container gets the finished group.
        if (setUp)
            setUp(*group);
        container.AddGroup(group);
        // The order is fixed: groups are added, sorted, turned into draw calls and then rendered.
        // The record was filled before all of this.
        container.Sort();
        container.BuildDrawCalls();
        container.Render(0);
    }

    static SBBParticleVertex Record(const D3DXVECTOR3& position, const D3DXVECTOR2& size, float rotation = 0.0f)
    {
        // Starts from zeros. Spawn and previous position equal the position, so the particle has
        // no movement; a mode that faces along its movement needs one of them changed first. Size
        // z and w stay 0, which leaves the blended and soft factors at 1.
        SBBParticleVertex v{};
        v.vPosition = position;
        v.vPrevPosition = position;
        v.vSpawn = position;
        v.vColor = D3DXVECTOR4(1, 1, 1, 1);
        v.vSize = D3DXVECTOR4(size.x, size.y, 0, 0);
        v.vUV = D3DXVECTOR4(1, 1, 0, 0);
        v.vRotation = D3DXVECTOR3(0, 0, rotation);
        return v;
    }

    SPicture quadrants;
    CGFXTexture2D* quadrantTexture = nullptr;
    CGFXTexture2D* whiteTexture = nullptr;
};

// A camera-facing quad with up along a unit view-space direction on screen.
D3DXVECTOR3 FacingAlong(const D3DXVECTOR3& centre, const D3DXVECTOR2& up, const D3DXVECTOR2& h, float cx, float cy)
{
    // Up turned clockwise by a quarter: up (0, 1) gives right (1, 0). Up must have unit length, or
    // both half sizes scale with it.
    const D3DXVECTOR2 right(up.y, -up.x);
    return centre + D3DXVECTOR3(right.x * cx * h.x + up.x * cy * h.y, right.y * cx * h.x + up.y * cy * h.y, 0);
}

// The direction on screen from a to b, the projection's scales taken out (orthographic here).
D3DXVECTOR2 ScreenDirection(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
{
    // Depth is ignored, so the two points must differ in x or y for a direction to exist. The
    // halved x of the projection is left out on purpose: the facing is built in view space and
    // squeezed afterwards.
    D3DXVECTOR2 d(b.x - a.x, b.y - a.y);
    D3DXVec2Normalize(&d, &d);
    return d;
}

// The plane across n: a look-at basis with world z up (y for an upright n), turned by angle.
void PlaneAxes(const D3DXVECTOR3& normal, float angle, D3DXVECTOR3& axisX, D3DXVECTOR3& axisY)
{
    const D3DXVECTOR3 n = Unit(normal);
    // The reference must not be nearly parallel to n, or the cross product below shrinks to
    // nothing. The limit 0.999 is about 2.6 degrees from the z axis. The normals passed in this
    // document have |n.z| of about 0.98, so they take world z.
    const D3DXVECTOR3 reference = std::fabs(n.z) < 0.999f ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
    const D3DXVECTOR3 x = Unit(Cross(reference, n));
    // n and x are perpendicular unit vectors, so their cross product already has unit length. For
    // n = (0, 0, 1) the basis is x = (1, 0, 0), y = (0, 1, 0), the plain screen axes.
    const D3DXVECTOR3 y = Cross(n, x);
    const float c = std::cos(angle), s = std::sin(angle);
    axisX = x * c + y * s;
    axisY = x * -s + y * c;
}

D3DXVECTOR3 AlongSegment(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float halfWidth, float cx, float cy)
{
    // The midpoint doubles as the view ray, because the eye is at the origin. The side is
    // perpendicular to both the segment and that ray: for a segment going up at depth 50 it is +x.
    // cy = -1 gives a and cy = 1 gives b. The segment must not point along the ray.
    const D3DXVECTOR3 side = Unit(Cross(b - a, (a + b) * 0.5f));
    return a + (b - a) * (cy * 0.5f + 0.5f) + side * (cx * halfWidth);
}

// Draws each facing through the container and compares it with a corner function that rebuilds the
// same quad on the CPU. The quadrant texture makes a mirrored or turned quad fail even where its
// outline is right.
TEST_F(ParticleTechniquesGLTest, EachFacingCoversItsProjectedQuadInItsQuadrantColours)
{
    const D3DXVECTOR3 p(0.1f, 0.05f, 50.0f);
    const D3DXVECTOR2 size(0.5f, 0.35f);
    // Each record gets this rotation, but the corner functions of modes 10, 11, 13, 14 and 24
    // leave it out. For those rows the test therefore also checks that the shader ignores it.
    const float turn = 0.3f;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The fixed modes' group: scaled by 1.5 and moved; the record lies in its local space.
    D3DXMATRIX fixedWorld, move;
    D3DXMatrixScaling(&fixedWorld, 1.5f, 1.5f, 1.5f);
    D3DXMatrixTranslation(&move, -0.1f, 0.1f, 20.0f);
    // Scale first, then move. The local position (0.1, -0.05, 20) becomes (0.05, 0.025, 50), so
    // the fixed modes end up at the same depth as p while covering 1.5 times the size.
    fixedWorld *= move;
    const D3DXVECTOR3 fixedLocal(0.1f, -0.05f, 20.0f);
    // The spline path (group space): two entries, read from the first to the second.
    const D3DXVECTOR3 pathFrom(-0.3f, -0.5f, 50.0f), pathTo(0.2f, 0.6f, 50.0f);

    // One case: what to change on the record and the group, and where the corners must then land.
    // The mode selects what is drawn; the entry only labels a failure. An empty setUp leaves the
    // defaults.
    struct SRow
    {
        const char* entry;
        uint32_t mode;
        std::function<void(SBBParticleVertex&, SBBRenderGroup&)> setUp;
        CornerFunction corner;
    };
    const D3DXVECTOR2 h = size;
    const std::vector<SRow> rows = {
        {"BBParticleVS", 0, {},
         [&](float cx, float cy) {
             const D3DXVECTOR2 t = Turn(cx, cy, turn);
             return p + D3DXVECTOR3(t.x * h.x, t.y * h.y, 0);
         }},
        {"BBGroundVS", 4, {},
         [&](float cx, float cy) {
             const D3DXVECTOR2 t = Turn(cx, cy, turn);
             return p + D3DXVECTOR3(t.x * h.x, t.y * h.y, 0);
         }},
        {"BBMoveOrientedVS", 10, [&](SBBParticleVertex& v, SBBRenderGroup&) { v.vPrevPosition = p - D3DXVECTOR3(0.3f, -0.4f, 0); },
         [&](float cx, float cy) { return FacingAlong(p, ScreenDirection(p - D3DXVECTOR3(0.3f, -0.4f, 0), p), h, cx, cy); }},
        {"BBMoveSideVS", 11, [&](SBBParticleVertex& v, SBBRenderGroup&) { v.vPrevPosition = p - D3DXVECTOR3(0.3f, 0.4f, 0); },
         [&](float cx, float cy) {
             // The segment runs h.y to either side of p, so its length is 2 * 0.35 = 0.7 and its
             // midpoint is p itself. The movement (0.3, 0.4) has length 0.5, but only its
             // direction counts.
             const D3DXVECTOR3 along = Unit(D3DXVECTOR3(0.3f, 0.4f, 0));
             return AlongSegment(p - along * h.y, p + along * h.y, h.x, cx, cy);
         }},
        {"BBMoveFaceVS", 12, [&](SBBParticleVertex& v, SBBRenderGroup&) { v.vPrevPosition = p - D3DXVECTOR3(0, -0.2f, 1.0f); },
         [&](float cx, float cy) {
             D3DXVECTOR3 ax, ay;
             // The normal is the movement, position minus previous position, as set in this row.
             PlaneAxes(D3DXVECTOR3(0, -0.2f, 1.0f), turn, ax, ay);
             return p + ax * (cx * h.x) + ay * (cy * h.y);
         }},
        {"BBMoveFaceAbsVS", 21, [&](SBBParticleVertex& v, SBBRenderGroup&) { v.vSpawn = p - D3DXVECTOR3(0.2f, 0, 1.0f); },
         [&](float cx, float cy) {
             D3DXVECTOR3 ax, ay;
             // Same plane as for mode 12, but the normal runs from the spawn point to the position
             // instead of from the previous position.
             PlaneAxes(D3DXVECTOR3(0.2f, 0, 1.0f), turn, ax, ay);
             return p + ax * (cx * h.x) + ay * (cy * h.y);
         }},
        {"BBTargetVS", 13, [&](SBBParticleVertex&, SBBRenderGroup& g) { g.vTarget = p + D3DXVECTOR3(-0.5f, 0.5f, 0); },
         [&](float cx, float cy) { return FacingAlong(p, ScreenDirection(p, p + D3DXVECTOR3(-0.5f, 0.5f, 0)), h, cx, cy); }},
        {"BBAxisVS", 14, [&](SBBParticleVertex&, SBBRenderGroup& g) { g.vAxis = D3DXVECTOR3(0.3f, 1.0f, 0); },
         [&](float cx, float cy) {
             const D3DXVECTOR3 axis = Unit(D3DXVECTOR3(0.3f, 1.0f, 0));
             // The quad keeps the axis as its up direction and only swings about it towards the
             // eye; p is the ray from the eye at the origin.
             const D3DXVECTOR3 side = Unit(Cross(axis, p));
             return p + side * (cx * h.x) + axis * (cy * h.y);
         }},
        {"BBAxisFaceVS", 19, [&](SBBParticleVertex&, SBBRenderGroup& g) { g.vAxis = D3DXVECTOR3(0.2f, 0.1f, 1.0f); },
         [&](float cx, float cy) {
             D3DXVECTOR3 ax, ay;
             // Here the group's axis is the plane's normal, where mode 14 takes it as the up
             // direction.
             PlaneAxes(D3DXVECTOR3(0.2f, 0.1f, 1.0f), turn, ax, ay);
             return p + ax * (cx * h.x) + ay * (cy * h.y);
         }},
        {"BBFixedVS", 15,
         [&](SBBParticleVertex& v, SBBRenderGroup& g) {
             // Replaces the view-space position of Record, since this group has a matrix of its
             // own. The group's scale repeats the 1.5 in the matrix, and the two must agree.
             v.vPosition = fixedLocal;
             g.mWorld = g.mWorldView = fixedWorld;
             g.vScale = D3DXVECTOR3(1.5f, 1.5f, 1.5f);
         },
         [&](float cx, float cy) {
             const D3DXVECTOR2 t = Turn(cx, cy, turn);
             // The turn and the unscaled size apply in local space; fixedWorld then scales and
             // moves the result. Scaling the size here as well would count the 1.5 twice.
             return Transform(fixedLocal + D3DXVECTOR3(t.x * size.x, t.y * size.y, 0), fixedWorld);
         }},
        {"BBFixedTransformedVS", 27,
         [&](SBBParticleVertex& v, SBBRenderGroup& g) {
             v.vPosition = fixedLocal;
             v.vRotation = D3DXVECTOR3(0.2f, 0.4f, turn);
             g.mWorld = g.mWorldView = fixedWorld;
             g.vScale = D3DXVECTOR3(1.5f, 1.5f, 1.5f);
         },
         [&](float cx, float cy) {
             D3DXMATRIX r;
             // D3DX takes yaw, pitch, roll, which are the turns about y, x and z. The record's (x,
             // y, z) rotation of (0.2, 0.4, turn) is therefore passed with its first two values
             // swapped.
             D3DXMatrixRotationYawPitchRoll(&r, 0.4f, 0.2f, turn);
             const D3DXVECTOR3 turned = Transform(D3DXVECTOR3(cx * size.x, cy * size.y, 0), r, 0.0f);
             return Transform(fixedLocal + turned, fixedWorld);
         }},
        {"BBSplineVS", 24, [&](SBBParticleVertex& v, SBBRenderGroup&) { v.vSpawn = D3DXVECTOR3(0.0f, 1.0f, 0.0f); },
         [&](float cx, float cy) { return AlongSegment(pathFrom, pathTo, h.x, cx, cy); }},
    };

    // One texel per path point with the position in x, y, z. The 32-bit float format keeps
    // negative coordinates and the depth of 50.
    SPicture path(2, 1);
    path.At(0, 0) = D3DXVECTOR4(pathFrom.x, pathFrom.y, pathFrom.z, 0);
    path.At(1, 0) = D3DXVECTOR4(pathTo.x, pathTo.y, pathTo.z, 0);
    BindPicture("g_t1DSlot1", path, D3DFMT_A32B32G32R32F);

    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.entry);
        // The row changes the record (movement, spawn, ages) and the group (matrices, target, axis).
        SBBParticleVertex record = Record(p, size, turn);
        // setUp fills record and group together, but the real group exists only inside
        // DrawParticle. The first run keeps the record and drops the group; the second, inside the
        // callback, keeps the group and drops a copy of the record. This works because the rows
        // assign fixed values, so running one twice changes nothing.
        SBBRenderGroup unused;
        if (row.setUp)
            row.setUp(record, unused);
        CGFXTexture2D* target = ClearedTarget();
        DrawParticle(row.mode, record, quadrantTexture, [&](SBBRenderGroup& g) {
            SBBParticleVertex ignored = record;
            if (row.setUp)
                row.setUp(ignored, g);
        });
        // Corner to texture coordinates: v runs downwards, so corner (-1, 1) reads (0, 0), the red
        // texel. Linear gives the reference the same bilinear blend between the quadrants.
        const SPicture want = ExpectedQuad(row.corner, [&](float cx, float cy) {
            return quadrants.Linear(cx * 0.5f + 0.5f, 0.5f - cy * 0.5f);
        });
        const SPicture got = rig->Read(target);
        // Guards against a reference that knows almost nothing and would match an empty target.
        // The camera-facing quad of mode 0 spans about 16 x 22.4 pixels, some 358 in area, so the
        // limit of 100 leaves room for tilted ones.
        int32_t covered = 0;
        for (int32_t y = 0; y < kRigSize; ++y)
            for (int32_t x = 0; x < kRigSize; ++x)
                covered += want.At(x, y).w > 0.0f ? 1 : 0;
        EXPECT_GT(covered, 100);
        const SComparison result = CompareKnown(got, want);
        EXPECT_LE(result.worst, kTolerance) << result.Describe();
    }
}

// Each part fills the target with one particle and checks a few pixels against a factor worked out
// by hand or by the reference formulas above.
TEST_F(ParticleTechniquesGLTest, SoftBlendedLitAndFoggedFactors)
{
    // A white particle filling the target; its alpha (or colour) carries the factor. Dust blending
    // over black leaves colour x alpha.
    struct SRow
    {
        const char* what;
        uint32_t mode;
        float depth;      // the particle's view depth (the scene lies at 55)
        float softness;
        float sizeZ;
        float want;       // colour x alpha over black
    };
    // The soft factor is the gap to the scene over the softness, clamped: (55 - 50) / 10 = 0.5,
    // and 0 once the particle lies behind. The blended factor is the distance on either side over
    // size z: |55 - 53| / 4 = 0.5. A zero divisor means a factor of 1. Mode 7 multiplies both: 0.5
    // x 0.5 = 0.25.
    const std::vector<SRow> rows = {
        {"soft, softness 10, 5 in front", 1, 50.0f, 10.0f, 0.0f, 0.5f},
        {"soft, no softness", 1, 50.0f, 0.0f, 0.0f, 1.0f},
        {"soft, behind the scene", 1, 60.0f, 10.0f, 0.0f, 0.0f},
        {"blended, 2 above the ground, size z 4", 6, 53.0f, 0.0f, 4.0f, 0.5f},
        {"blended, 2 below the ground", 6, 57.0f, 0.0f, 4.0f, 0.5f},
        {"blended, no size z", 6, 53.0f, 0.0f, 0.0f, 1.0f},
        {"soft blended", 7, 53.0f, 4.0f, 4.0f, 0.25f},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.what);
        CGFXTexture2D* target = ClearedTarget();
        // Half sizes of 4 reach 2 in clip space even after x is halved, so the quad's edges lie
        // well outside the target.
        SBBParticleVertex record = Record(D3DXVECTOR3(0, 0, row.depth), D3DXVECTOR2(4, 4));
        record.vSize.z = row.sizeZ;
        record.vSize.w = row.softness;
        DrawParticle(row.mode, record, whiteTexture);
        const SPicture got = rig->Read(target);
        // One pixel near the middle and one near the bottom left corner, in different channels:
        // the factor must be even over the whole quad.
        EXPECT_NEAR(got.At(32, 32).x, row.want, kTolerance);
        EXPECT_NEAR(got.At(5, 60).y, row.want, kTolerance);
    }

    // Lit: a cone light of intensity 1 facing the camera, evaluated towards the eye.
    {
        const D3DXVECTOR3 towardsEye(0, 0, -1);
        // Order 3 yields 9 coefficients per channel, stored as red, green and blue one after the
        // other.
        float projection[27];
        ASSERT_TRUE(D3DXSHEvalConeLight(3, &towardsEye, 0.5f, 1.0f, 1.0f, 1.0f, projection, projection + 9,
                                        projection + 18));
        S2SHCoefficients cone;
        // Converts the 27 projected coefficients to the 28-float layout SHLight and the shader
        // read. Uploading the raw projection would put them in the wrong places.
        cone.SetFromSH(projection);
        CDevice::SetFloatArray(device->FindShaderParam(0, "g_vSHCoeffs"), cone.m_aValues, 28);
        // This value and the cone light stay set for the fog part below, whose expected colours
        // contain no light factor.
        device->SetFloatByName("g_fHaloShadowValue", 0.75f);
        // Float target: the lit colour is not clamped.
        const float want = SHLight(cone, towardsEye).x * 0.75f;
        std::printf("lit particle under a unit cone light facing the camera: %.4f (halo 0.75)\n", want / 0.75f);
        CGFXTexture2D* target = ClearedTarget();
        DrawParticle(2, Record(D3DXVECTOR3(0, 0, 50), D3DXVECTOR2(4, 4)), whiteTexture);
        const SPicture got = rig->Read(target);
        EXPECT_NEAR(got.At(32, 32).x, want, kTolerance) << "cone light seen along its axis";
        EXPECT_NEAR(got.At(32, 32).z, want, kTolerance);
    }

    // Fog: the scene-fog formula at the fragment (height and distance).
    {
        const float zMax = 80.0f, hMin = 30.0f, hMax = 50.0f, tanIn = 1.0f, tanOut = 0.5f, camera = 0.2f;
        device->SetFloatByName("g_fFogZMax", zMax);
        device->SetFloatByName("g_fFogHMin", hMin);
        device->SetFloatByName("g_fFogHMax", hMax);
        device->SetFloatByName("g_fFogTanIn", tanIn);
        device->SetFloatByName("g_fFogTanOut", tanOut);
        device->SetFloatByName("g_fFogCamera", camera);
        const D3DXVECTOR4 nearColour(1, 0, 0, 1), farColour(0, 0, 1, 1);
        device->SetVector4ByName("g_vFogColorNear", nearColour);
        device->SetVector4ByName("g_vFogColorFar", farColour);
        CGFXTexture2D* target = ClearedTarget();
        SBBParticleVertex record = Record(D3DXVECTOR3(0, 0, 40), D3DXVECTOR2(4, 4));
        // The particle is pure green and the fog colours have no green. Green therefore measures
        // what the fog leaves of the particle, and red and blue measure the fog itself.
        record.vColor = D3DXVECTOR4(0, 1, 0, 1);
        DrawParticle(31, record, whiteTexture);
        const SPicture got = rig->Read(target);
        for (const int32_t y : {8, 32, 56})
        {
            // View = world: the fragment lies at height (world z) 40.
            const float worldY = 1.0f - (y + 0.5f) / 32.0f;
            // The distance part is 0.5625 and the height part 1 - 0.5 * (0.2 + 0.5) = 0.65, so fog
            // is about 0.366 in each of the three rows. A shader that took y for height would find
            // the point below the band and give 0.5625 * 0.9, about 0.506.
            const float fog =
                SceneFogAmount(D3DXVECTOR3(0, worldY, 40.0f), 40.0f, zMax, hMin, hMax, tanIn, tanOut, camera);
            const float d = 40.0f / zMax;
            // The fog colour goes from near to far with the plain depth fraction, not with the
            // curved one: at d = 0.5 it is (0.5, 0, 0.5).
            const D3DXVECTOR3 fogColour(1 - d, 0, d);
            EXPECT_NEAR(got.At(32, y).x, fogColour.x * fog, kTolerance) << "row " << y;
            EXPECT_NEAR(got.At(32, y).y, 1.0f - fog, kTolerance) << "row " << y;
            EXPECT_NEAR(got.At(32, y).z, fogColour.z * fog, kTolerance) << "row " << y;
        }
        device->SetFloatByName("g_fFogZMax", 0.0f);
    }
}

// Half floats of a ribbon vertex's u and v.
uint32_t PackedUV(float u, float v)
{
    uint16_t halves[2];
    const float uv[2] = {u, v};
    D3DXFloat32To16Array(halves, uv, 2);
    // u takes the low half and v the high half, the order in which two 16-bit values lie in memory
    // on a little-endian machine. (3, 1) packs to 0x3C004200.
    return static_cast<uint32_t>(halves[0]) | static_cast<uint32_t>(halves[1]) << 16;
}

TEST_F(ParticleTechniquesGLTest, StripRepeatsItsTextureInItsVertexColour)
{
    // A red ribbon over the whole target with u from 0 to 3 over a black-and-white 2 x 1 texture.
    SPicture stripes(2, 1);
    stripes.At(0, 0) = D3DXVECTOR4(1, 1, 1, 1);
    stripes.At(1, 0) = D3DXVECTOR4(0.25f, 0.25f, 0.25f, 1);
    BindPicture("g_tSlot0", stripes, D3DFMT_A16B16G16R16F);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // Positions are then given directly in clip space, so the corners at -1 and 1 are those of the
    // target.
    device->SetMatrixByName("g_matPSWorld", identity);
    struct SVertex
    {
        float x, y, z;
        uint32_t colour;
        uint32_t uv;
    };
    // The vertices are copied as raw bytes and drawn with a stride of 20, so padding in the struct
    // would shift the fields the vertex layout reads.
    static_assert(sizeof(SVertex) == 20);
    const uint32_t red = 0xFFFF0000u;
    const SVertex corners[4] = {{-1, 1, 0.5f, red, PackedUV(0, 0)},
                                {1, 1, 0.5f, red, PackedUV(3, 0)},
                                {-1, -1, 0.5f, red, PackedUV(0, 1)},
                                {1, -1, 0.5f, red, PackedUV(3, 1)}};
    // Two triangles with the same winding that share the edge from corner 1 to corner 2.
    const SVertex list[6] = {corners[0], corners[1], corners[2], corners[1], corners[3], corners[2]};
    std::vector<uint8_t> bytes(sizeof list);
    std::memcpy(bytes.data(), list, sizeof list);
    CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(rig->DrawTriangles(target, HashNameA("PSStrip"), 4, 6, bytes, 20));
    const SPicture got = rig->Read(target);
    SPicture want(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            // Bilinear between texel centres, wrapping in u.
            const float u = (x + 0.5f) / kRigSize * 3.0f * 2.0f - 0.5f;
            // In the first column u is 0.5 / 64 * 6 - 0.5, about -0.45: the left texel is number
            // -1 and f is about 0.55.
            const float f = u - std::floor(u);
            const auto i = static_cast<int32_t>(std::floor(u));
            // The remainder of a negative number is negative in C++, so 2 is added and the
            // remainder taken again: -1 becomes 1, the dark texel. The first column thus blends
            // across the wrap, to about 0.66.
            const float a = stripes.At(((i % 2) + 2) % 2, 0).x, b = stripes.At((((i + 1) % 2) + 2) % 2, 0).x;
            want.At(x, y) = D3DXVECTOR4(a * (1 - f) + b * f, 0, 0, 1);
        }
    const SComparison result = Compare(got, want);
    EXPECT_LE(result.worst, kTolerance) << result.Describe();
    // Three repeats: the bright texel comes back every third of the width, the dark one between.
    for (const int32_t x : {5, 26, 47})
        EXPECT_GT(got.At(x, 10).x, 0.95f) << x;
    // The dark texel is 0.25, not black, hence a limit just above it. One repeat is 64 / 3, about
    // 21.3 pixels, and these columns lie close to the dark texel's centre.
    for (const int32_t x : {15, 37, 58})
        EXPECT_LT(got.At(x, 10).x, 0.3f) << x;
}

TEST_F(ParticleTechniquesGLTest, LightningSpriteCoversHalfWidthHalfSizeTimesOnePlusSizeValue)
{
    // View = world, projection scaling by 1/32: a half-width of 10 covers 10 pixels either side.
    D3DXMATRIX worldView, projection;
    D3DXMatrixIdentity(&worldView);
    D3DXMatrixScaling(&projection, 1.0f / 32.0f, 1.0f / 32.0f, 0.01f);
    device->SetMatrixByName("g_matLWorldView", worldView);
    device->SetMatrixByName("g_matProj", projection);
    BindPicture("g_tSlot0", quadrants, D3DFMT_A16B16G16R16F);
    // Two sprites: size 10 with size value 1 at the centre, and a branch start (size 0) that covers nothing.
    const std::vector<float> sprites = {0, 0, 50, 0.5f, 10, 1, 0.5f, 1, 0.25f, 1,
                                        -20, 20, 50, 0, 0, 1, 1, 1, 1, 1};
    // The sprites bypass the render container: one shared quad in stream 0 and one record of ten
    // floats per sprite in stream 1. The first sprite's half-width is 10 / 2 * (1 + 1) = 10.
    S2WeatherQuad quad;
    ASSERT_TRUE(quad.Create(false));
    CGFXVertexBuffer* instances = CreateWeatherVertexBuffer(sprites.data(), 80, 80, false);
    ASSERT_NE(instances, nullptr);
    CGFXTexture2D* target = ClearedTarget();
    // No container sets the states for this draw, so blending, depth test and culling are switched
    // off here. The target then holds the shader's colour itself.
    device->GetD3D()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->GetD3D()->SetRenderState(D3DRS_ZENABLE, 0);
    device->GetD3D()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetIndexBuffer(quad.QuadIndices, D3DFMT_INDEX32);
    CGFXVertexBuffer* streams[2] = {quad.QuadBuffer, instances};
    // 12 bytes are a three-float corner and 40 bytes the ten floats of a sprite. The instance
    // buffer's 80 bytes hold exactly two sprites.
    const uint32_t strides[2] = {12, 40};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, 2);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    ASSERT_EQ(device->ApplyShaderPass(4, HashNameA("PSLightning"), 50, false), D3D_OK);
    EXPECT_EQ(device->DrawIndexedPrimitive(6, 0, 0, 0, 4), D3D_OK);
    // Instancing belongs to the device, so it is reset before the instance buffer goes and before
    // another draw could inherit it.
    device->ResetInstancing();
    DeleteWeatherBuffer(instances);

    // ExpectedQuad projects with Projection(), which halves x, while this test draws with another
    // matrix. The factor 2 on x cancels that: 10 / 32 * 2 * 0.5 = 0.3125 of clip space, or 10
    // pixels.
    const SPicture want = ExpectedQuad(
        [](float cx, float cy) { return D3DXVECTOR3(cx * 10.0f / 32.0f * 2.0f, cy * 10.0f / 32.0f, 50.0f); },
        [&](float cx, float cy) {
            const D3DXVECTOR4 t = quadrants.Linear(cx * 0.5f + 0.5f, 0.5f - cy * 0.5f);
            // The sprite's own colour (0.5, 1, 0.25) multiplies the texture.
            return D3DXVECTOR4(t.x * 0.5f, t.y * 1.0f, t.z * 0.25f, 1);
        });
    const SPicture got = rig->Read(target);
    const SComparison result = CompareKnown(got, want);
    EXPECT_LE(result.worst, kTolerance) << result.Describe();
    // The square spans pixels 22 to 41 in both directions.
    EXPECT_GT(got.At(22, 22).x + got.At(22, 22).y + got.At(22, 22).z, 0.1f);
    // The columns just outside must be exactly black. A quad even one pixel too wide fails here.
    EXPECT_EQ(got.At(21, 32).x + got.At(21, 32).y + got.At(21, 32).z, 0.0f);
    EXPECT_EQ(got.At(42, 32).x + got.At(42, 32).y + got.At(42, 32).z, 0.0f);
}

TEST_F(ParticleTechniquesGLTest, ShotStreakLightsUpToItsHeadAndHidesBehindTheScene)
{
    // Identity camera: rays run along +z from each pixel's (x, y). The shot runs along the middle
    // row at depth 0.5 from x = -0.8 to 0.8; at timer 0.5 it covers f 0.25..0.5, x -0.4..0.
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device->SetMatrixByName("g_matProj", identity);
    // With a far distance of 1 the depth texture's values are view depths, directly comparable
    // with the shot's 0.5.
    device->SetFloatByName("g_fCamFar", 1.0f);
    SPicture ramp(4, 4);
    // Red rises along u and green falls along v, so a swapped or reversed coordinate changes the
    // colour.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 4; ++x)
            ramp.At(x, y) = D3DXVECTOR4(0.25f + 0.25f * x, 1.0f - 0.2f * y, 1.0f, 1.0f);
    BindPicture("g_tSlot0", ramp, D3DFMT_A16B16G16R16F);
    // The scene: far (1) except a near wall (0.3) over rows 40 and below.
    SPicture depth(kRigSize, kRigSize, D3DXVECTOR4(1, 0, 0, 1));
    for (int32_t y = 40; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
            depth.At(x, y).x = 0.3f;
    BindPicture("g_tG_Depth", depth, D3DFMT_R32F);
    device->SetVector4ByName("g_vShotStart", D3DXVECTOR4(-0.8f, 0, 0.5f, 0));
    device->SetVector4ByName("g_vShotEnd", D3DXVECTOR4(0.8f, 0, 0.5f, 0));
    device->SetFloatByName("g_fShotTimer", 0.5f);
    CGFXTexture2D* target = rig->MakeTarget(kRigSize, kRigSize);
    rig->BindTarget(target);
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
    ASSERT_TRUE(rig->Draw(target, HashNameA("ShotEffect"), 4, 0));
    const SPicture got = rig->Read(target);
    SPicture want(kRigSize, kRigSize);
    for (int32_t y = 0; y < kRigSize; ++y)
        for (int32_t x = 0; x < kRigSize; ++x)
        {
            const float px = (x + 0.5f) / 32.0f - 1.0f, py = 1.0f - (y + 0.5f) / 32.0f;
            // f is the pixel's nearest point along the shot, 0 at its start and 1 at its end.
            // Pixels beyond either end clamp to 0 or 1, which lies outside the lit stretch and
            // stays black.
            const float f = Saturate((px + 0.8f) / 1.6f);
            const float qx = -0.8f + 1.6f * f;
            const float e = std::sqrt((px - qx) * (px - qx) + py * py);
            // Pixels at the ends of the lit stretch are left to the rasteriser's rounding.
            if (std::fabs(f - 0.25f) < 0.02f || std::fabs(f - 0.5f) < 0.02f)
            {
                want.At(x, y) = D3DXVECTOR4(0, 0, 0, -1);
                continue;
            }
            // Outside the stretch, or where the scene is nearer than the shot's depth of 0.5, the
            // pixel keeps the cleared value. In rows 40 and below the wall at 0.3 hides it.
            if (f < 0.25f || f > 0.5f || e > 2.0f || depth.At(x, y).x < 0.5f)
                continue;
            // The glow falls off with the distance from the line: nearly 1 in the middle rows and
            // about 0.38 in the top row, where e is 0.98.
            const float k = std::exp(-e * e);
            // u runs from 0 at the tail to 1 at the head of the lit quarter. v starts at 0.5 on
            // the line and grows with the distance, so both sides of the line read the same half
            // of the texture.
            const D3DXVECTOR4 t = ramp.Linear((f - 0.25f) * 4.0f, 0.5f + e * 0.25f);
            want.At(x, y) = D3DXVECTOR4(t.x * k, t.y * k, t.z * k, k);
        }
    const SComparison result = CompareKnown(got, want);
    EXPECT_LE(result.worst, kTolerance) << result.Describe();
    // Column 26 has f of about 0.39, inside 0.25..0.5; column 40 has f of about 0.67, past the
    // head.
    EXPECT_GT(got.At(26, 31).x, 0.5f) << "on the line, inside the lit stretch";
    EXPECT_EQ(got.At(40, 31).x, 0.0f) << "past the head";
    EXPECT_EQ(got.At(26, 50).x, 0.0f) << "behind the near wall";

    // A shot of zero length draws nothing.
    device->SetVector4ByName("g_vShotEnd", D3DXVECTOR4(-0.8f, 0, 0.5f, 0));
    // The previous streak is still in the target and would otherwise be taken for drawing by the
    // second shot.
    device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
    ASSERT_TRUE(rig->Draw(target, HashNameA("ShotEffect"), 4, 0));
    const SPicture none = rig->Read(target);
    float sum = 0;
    // Absolute values keep a negative texel from cancelling a positive one. Alpha is summed too,
    // so a fragment that wrote black with some alpha is also found.
    for (const D3DXVECTOR4& texel : none.texels)
        sum += std::fabs(texel.x) + std::fabs(texel.w);
    EXPECT_EQ(sum, 0.0f);
}
} // namespace particle_techniques_gl

namespace particle_blend_gl
{
using particle_techniques_gl::Saturate;

// Uses a device of its own with a 32 x 16 back buffer, without the shader rig. The test therefore
// binds each input itself and reads 8-bit pixels from the back buffer.
class ParticleBlendGLTest : public GLDeviceFixture
{
protected:
    ParticleBlendGLTest() : GLDeviceFixture(C2Size(32, 16)) {}
};

// Every mode with every blend kind and both depth flags: one particle of colour (0.5, 0.25, 1, 0.5)
// with a white texel over a target cleared to (0.2, 0.4, 0.6, 1), a nearer depth over the left half.
// The inputs make every facing cover the target and every factor 1 (no softness, no size z, a white
// light block, no fog), so each pixel is its blend kind's formula.
TEST_F(ParticleBlendGLTest, EveryModeBlendsByItsKindAndHidesBehindNearerDepthOnlyWithItsFlag)
{
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    SGFXTextureDesc desc;
    desc.Width = desc.Height = 2;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // The second value is the row pitch: two texels of 4 bytes.
    const SGFXSubresourceData initial{white, 8};
    CGFXTexture2D* made = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &made), D3D_OK);
    // Takes ownership at once, because made is reused for the path texture below. Both textures
    // are declared outside the loops and so outlive the containers that draw with them.
    std::unique_ptr<CGFXTexture2D> texture(made);
    // A path table for the spline modes, in the view plane: from bottom to top.
    const float path[8] = {0, -2, 0.5f, 0, 0, 2, 0.5f, 0};
    SGFXTextureDesc pathDesc;
    pathDesc.Width = 2;
    pathDesc.Height = 1;
    pathDesc.Format = D3DFMT_A32B32G32R32F;
    pathDesc.BindFlags = GFXBIND_SHADER_RESOURCE;
    const SGFXSubresourceData pathData{path, 32};
    ASSERT_EQ(device->CreateTexture2D(&pathDesc, &pathData, &made), D3D_OK);
    std::unique_ptr<CGFXTexture2D> pathTexture(made);
    device->SetTextureByName("g_t1DSlot1", pathTexture.get());

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // With all matrices the identity, view space is clip space, and a particle at z = 0.5 has that
    // same value in the depth buffer.
    for (const char* name : {"g_matView", "g_matInvView", "g_matProj", "g_matVP"})
        device->SetMatrixByName(name, identity);
    device->SetFloatByName("g_fCamFar", 1.0f);
    device->SetVector4ByName("g_vCamEye", D3DXVECTOR4(0, 0, 0, 1));
    device->SetFloatByName("g_fFogZMax", 0.0f);
    device->SetFloatByName("g_fHaloShadowValue", 1.0f);
    float sh[28] = {};
    sh[3] = sh[7] = sh[11] = 1.0f;
    CDevice::SetFloatArray(device->FindShaderParam(0, "g_vSHCoeffs"), sh, 28);

    std::vector<uint32_t> modes;
    for (uint32_t mode = 0; mode < 35; ++mode)
        modes.push_back(mode);
    // A number outside the run 0..34, expected to draw and blend like the others. That makes 36
    // modes x 3 kinds x 2 flags = 216 draws.
    modes.push_back(99);
    const D3DXVECTOR4 src(0.5f, 0.25f, 1.0f, 0.5f), dst(0.2f, 0.4f, 0.6f, 1.0f);
    D3D9Device* d3d = device->GetD3D();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    for (uint32_t mode : modes)
        for (uint32_t kind = 0; kind < 3; ++kind)
            for (uint8_t depthFlag = 0; depthFlag < 2; ++depthFlag)
            {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " kind " << kind << " depth " << int(depthFlag));
                // Colour and depth are restored for each combination, since the blend result
                // depends on what is already in the target.
                device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, dst.x, dst.y, dst.z, dst.w, 1.0f, 0);
                const D3DRECT left{0, 0, 16, 16};
                // The left half gets depth 0.25, in front of the particle at 0.5; the right half
                // keeps 1, behind it.
                d3d->Clear(1, &left, D3DCLEAR_ZBUFFER, 0, 0.25f, 0);

                CPSBBRenderContainer container;
                container.BeginFrame();
                int32_t first = -1;
                SBBParticleVertex* v = container.AllocateVertices(1, first);
                ASSERT_NE(v, nullptr);
                *v = SBBParticleVertex{};
                v->vPosition = D3DXVECTOR3(0, 0, 0.5f);
                // Movement up the screen in the view plane; along the view axis for the mode that
                // lies across it (so that its plane faces the camera).
                v->vPrevPosition = mode == 12 ? D3DXVECTOR3(0, 0, 0.4f) : D3DXVECTOR3(0, -0.1f, 0.5f);
                // The field has two uses. Modes 24 to 26 read a stretch of the path from it, here
                // the whole of it; for the others it is a point behind the particle on the view
                // axis, so a plane across that line faces the camera.
                v->vSpawn = mode >= 24 && mode <= 26 ? D3DXVECTOR3(0, 1, 0) : D3DXVECTOR3(0, 0, 0.4f);
                v->vColor = src;
                v->vSize = D3DXVECTOR4(4, 4, 0, 0);
                v->vUV = D3DXVECTOR4(1, 1, 0, 0);
                auto* group = new SBBRenderGroup();
                group->nFirst = first;
                group->nCount = 1;
                group->nBlendKind = kind;
                group->nBillboardMode = mode;
                group->pTexture = texture.get();
                group->nGridLevel = 1;
                group->nDepthTest = depthFlag;
                group->vTarget = D3DXVECTOR3(0, 1, 0.5f);
                // For modes 18 and 19 the axis points along the view; an upright one would turn
                // the plane of mode 19 edge-on. The rest get an axis up the screen.
                group->vAxis = (mode == 18 || mode == 19) ? D3DXVECTOR3(0, 0, 1) : D3DXVECTOR3(0, 1, 0);
                container.AddGroup(group);
                container.Sort();
                container.BuildDrawCalls();
                container.Render(0);

                // The device's states at the draw are the group's.
                EXPECT_EQ(d3d->GetRenderState(D3DRS_ZENABLE), depthFlag);
                // Depth writing is off with either flag: particles may be hidden by the scene but
                // do not hide one another.
                EXPECT_EQ(d3d->GetRenderState(D3DRS_ZWRITEENABLE), 0u);
                EXPECT_EQ(d3d->GetRenderState(D3DRS_ALPHABLENDENABLE), 1u);
                // One row per blend kind: ordinary alpha blending, adding, and multiplying with
                // the target. The formulas for want below must follow the same order.
                const uint32_t blends[3][2] = {{D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                                               {D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                                               {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO}};
                EXPECT_EQ(d3d->GetRenderState(D3DRS_SRCBLEND), blends[kind][0]);
                EXPECT_EQ(d3d->GetRenderState(D3DRS_DESTBLEND), blends[kind][1]);

                std::vector<uint8_t> pixels;
                uint32_t width = 0, height = 0;
                ASSERT_TRUE(device->ReadPixels(d3d->BackBuffer(), pixels, width, height));
                ASSERT_EQ(width, 32u);
                float want[3];
                const float s[3] = {src.x, src.y, src.z}, d[3] = {dst.x, dst.y, dst.z};
                // By kind, the results are (0.35, 0.325, 0.8), (0.45, 0.525, 1) and (0.1, 0.1,
                // 0.6). The clamp matters for adding, where blue comes to 1.1. Multiplying leaves
                // the source alpha out.
                for (int c = 0; c < 3; ++c)
                    want[c] = Saturate(kind == 0 ? s[c] * src.w + d[c] * (1 - src.w)
                                                 : kind == 1 ? s[c] * src.w + d[c] : s[c] * d[c]);
                auto check = [&](uint32_t x, uint32_t y, bool shown) {
                    const uint8_t* p = &pixels[(y * width + x) * 4];
                    // Pixels are read as blue, green, red, alpha, so red is byte 2.
                    const float got[3] = {p[2] / 255.0f, p[1] / 255.0f, p[0] / 255.0f};
                    for (int c = 0; c < 3; ++c)
                        EXPECT_NEAR(got[c], shown ? want[c] : d[c], 2.5f / 255.0f)
                            << "pixel " << x << ", " << y << " channel " << c;
                };
                for (uint32_t y : {4u, 11u})
                {
                    // The right half has nothing nearer, so the particle shows there with either
                    // flag. The left half must keep the cleared colour when the flag is set.
                    check(24, y, true);
                    check(6, y, depthFlag == 0);
                }
            }
    device->EndScene();
}
} // namespace particle_blend_gl
