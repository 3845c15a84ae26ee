/*
 * Grows a branching bolt by random subdivision, turns it into an instance buffer and animates its
 * brightness. Build checks the description, seeds a coarse chain in Nodes and calls Rebuild, which
 * refines it and fills the buffer. Update moves one frame per call and rebuilds at GrowFrames,
 * which gives a repeating bolt a new shape for its second flash. Render draws the current buffer
 * with the Alpha and Timer that Update left. CreateBuffers has to succeed before Build, or neither
 * chain nor flash is produced.
 */
#include "render/deferred/C2LightningMesh.h"

#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kLightningVertexType = 41;
constexpr float kBaseWidth = 3.8f;
constexpr float kImpactSize = 33.0f;

CShaderParamHandle g_lightningAlpha("g_fLightningAlpha");
CShaderParamHandle g_lightningSlot0("g_tSlot0");
CShaderParamHandle g_lightningTimerW("g_fLightningTimerW");

float Length(const D3DXVECTOR3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The unit vector along v; a zero (or not finite) length gives no direction at all.
D3DXVECTOR3 Direction(const D3DXVECTOR3& v)
{
    const float length = Length(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    return D3DXVECTOR3(v.x / length, v.y / length, v.z / length);
}

bool Finite(const D3DXVECTOR3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Finite(const D3DXVECTOR4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}
} // namespace

// Clears the chains but keeps their capacity for the next bolt. BuffersCreated, Start, End,
// GroundWidth and Finished are left alone, so the Finished that Update sets after calling this
// stays set.
void C2LightningMesh::Reset()
{
    Nodes.clear();
    FinalNodes.clear();
    DeleteWeatherBuffer(SegmentBuffer);
    InstanceCount = 0;
    FrameCounter = 0;
    Alpha = 0.0f;
    Timer = 0.0f;
    GrowFrames = 10;
    EndFrame = 20;
    BranchJitter = 0.2f;
    Radius = 4000.0f;
    NoGroundNode = false;
    NoImpactNode = false;
    Repeat = true;
    Active = false;
}

void C2LightningMesh::CreateBuffers()
{
    ReleaseBuffers();
    BuffersCreated = Quad.Create(false);
}

void C2LightningMesh::ReleaseBuffers()
{
    BuffersCreated = false;
    Quad.Release();
    Reset();
}

void C2LightningMesh::Release()
{
    ReleaseBuffers();
    std::vector<SNode>().swap(Nodes);
    std::vector<SNode>().swap(FinalNodes);
    std::vector<SNode>().swap(m_rebuildNodes);
    std::vector<SNode>().swap(m_rebuildSpare);
    std::vector<SInstance>().swap(m_instances);
}

bool C2LightningMesh::Build(const SLightningBoltDesc& desc, bool noRepeat, bool flash)
{
    // Comes before the check, so a refused description still ends the bolt that was running.
    Reset();
    if (!Finite(desc.Start) || !Finite(desc.End) || !Finite(desc.Colour) || !std::isfinite(desc.BranchJitter) ||
        !std::isfinite(desc.Radius) || !std::isfinite(desc.GroundWidth))
        return false;
    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    Active = true;
    Start = desc.Start;
    End = desc.End;
    BranchJitter = desc.BranchJitter;
    Radius = desc.Radius;
    GroundWidth = desc.GroundWidth;
    NoGroundNode = desc.NoGroundNode != 0;
    NoImpactNode = desc.NoImpactNode != 0;
    Repeat = noRepeat ? false : random.RandInt(s, 2) == 1;
    if (!BuffersCreated)
        return true;

    const auto frames = static_cast<uint32_t>(std::clamp(desc.Frames, 0, kMaxFrames));
    // The first flash runs to GrowFrames, the second from there to EndFrame. With Frames = 8 and
    // draws of 2 and 1, GrowFrames is 10 and EndFrame is 1 + 10 + 8 = 19.
    GrowFrames = static_cast<uint32_t>(random.RandInt(s, 4)) + frames;
    EndFrame = static_cast<uint32_t>(random.RandInt(s, 4)) + GrowFrames + frames;

    Nodes.clear();
    Nodes.push_back({Start, End, kBaseWidth, 0.0f, 1.0f});
    const float length = Length(End - Start);
    const float r1 = random.RandFloatRange(s, -1.8f, 0.2f);
    const float r2 = random.RandFloatRange(s, -1.0f, 1.0f);
    const float r3 = random.RandFloatRange(s, -1.0f, 1.0f);
    Nodes.push_back({Start, Start + D3DXVECTOR3(r3, r2, r1) * (0.45f * length), kBaseWidth, 0.0f, 1.0f});
    std::vector<SNode> scratch;
    Subdivide(Nodes, scratch);
    Subdivide(scratch, Nodes);
    if (!NoImpactNode)
        Nodes.push_back({End, End + D3DXVECTOR3(kImpactSize, kImpactSize, kImpactSize), kImpactSize, 1.0f, 1.0f});
    Rebuild();

    if (!flash)
        return true;
    SLightningFlash light;
    // The light sits nine tenths of the way from Start to End, while the shake is centred on End.
    // With Radius = 4000 the light's range is 2001 at rest and 4002 at its peak, and the shake
    // radius is 3200.
    const D3DXVECTOR3 at = Start * 0.1f + End * 0.9f;
    light.RestLight.Position = at;
    light.RestLight.Diffuse = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    light.RestLight.Specular = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    light.RestLight.Range = (Radius + 2.0f) * 0.5f;
    light.RestLight.Attenuation = 0.5f;
    light.PeakLight.Position = at;
    light.PeakLight.Diffuse = desc.Colour;
    light.PeakLight.Specular = desc.Colour * 1.5f;
    light.PeakLight.Range = Radius + 2.0f;
    light.PeakLight.Attenuation = 0.5f;
    light.ShakeStrength = random.RandFloatRange(s, 1.0f, 5.0f);
    light.ShakePosition = End;
    light.ShakeRadius = Radius * 0.8f;
    HandOverLightningFlash(light);
    return true;
}

// The two vectors must differ, because out is cleared before in is read. The draws advance the
// shared weather generator, so the same input gives another shape on the next call, and adding or
// reordering draws changes the ones after them.
void C2LightningMesh::Subdivide(const std::vector<SNode>& in, std::vector<SNode>& out) const
{
    out.clear();
    // Two halves, plus a branch for one node in four, average 2.25 nodes out for each node in.
    out.reserve(in.size() * 9 / 4 + 2);
    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    for (const SNode& node : in)
    {
        const D3DXVECTOR3 p0 = node.From;
        const D3DXVECTOR3 p1 = node.To;
        const D3DXVECTOR3 span = p1 - p0;
        const float length = Length(span);
        const D3DXVECTOR3 m = p0 * 0.3f + p1 * 0.7f;
        const float wm = 0.3f * node.FromW + 0.7f * node.ToW;
        const float r1 = random.RandFloatRange(s, -1.0f, 1.0f);
        const float r2 = random.RandFloatRange(s, -1.0f, 1.0f);
        const float r3 = random.RandFloatRange(s, -1.0f, 1.0f);
        const D3DXVECTOR3 a(r3, r2, r1);
        const D3DXVECTOR3 b = p0 - p1;
        // A cross product of zero (a node of no length, or a draw along it) gives no sideways direction.
        const D3DXVECTOR3 n = Direction(D3DXVECTOR3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x));
        const float amount = random.RandFloatRange(s, 0.1f, BranchJitter + 0.1f);
        const float scale = random.RandFloatRange(s, 0.1f, 1.1f);
        // The offset is a share of the node's length, so the jags shrink with each pass. With
        // BranchJitter = 0.2 amount lies between 0.1 and 0.3: amount 0.2, scale 0.5 and length 100
        // move the point 10 units.
        const D3DXVECTOR3 moved = m + n * (amount * scale * length);
        // Both halves share the moved point, which keeps the chain joined. The first half goes out
        // first, so element 0 still begins where the input's first node did.
        out.push_back({p0, moved, node.Width, node.FromW, wm});
        out.push_back({moved, p1, node.Width, wm, node.ToW});
        if (random.RandInt(s, 4) == 0)
        {
            const float c1 = random.RandFloatRange(s, -1.7f, 0.3f);
            const float c2 = random.RandFloatRange(s, -1.0f, 1.0f);
            const float c3 = random.RandFloatRange(s, -1.0f, 1.0f);
            const D3DXVECTOR3 dir = Direction(D3DXVECTOR3(c3, c2, c1));
            // Halving stops below 2.0: a branch of a 3.8 wide node gets 1.9, and branches of that
            // branch stay at 1.9.
            const float width = node.Width >= 2.0f ? node.Width * 0.5f : node.Width;
            out.push_back({p0, p0 + dir * (0.8f * length), width, node.FromW, (node.ToW + 1.0f) * 0.5f});
        }
    }
}

void C2LightningMesh::Rebuild()
{
    std::vector<SNode>& a = m_rebuildNodes;
    std::vector<SNode>& b = m_rebuildSpare;
    // Nodes is only read here, so a second rebuild starts from the same coarse chain and differs
    // only by its draws.
    Subdivide(Nodes, a);
    for (int32_t step = 1; step < 6; ++step)
    {
        Subdivide(a, b);
        a.swap(b);
    }
    if (!a.empty() && !NoGroundNode)
    {
        const D3DXVECTOR3 p = a.front().From;
        // Appended after the subdivisions so that it stays one straight piece, 20 units along y
        // and centred on the first node's From. Its instances therefore get the width 20 *
        // GroundWidth.
        a.push_back({p - D3DXVECTOR3(0.0f, 10.0f, 0.0f), p + D3DXVECTOR3(0.0f, 10.0f, 0.0f), GroundWidth, 0.0f, 0.0f});
    }
    if (!a.empty())
        BuildSegmentBuffer(a);
    // The chain before goes to the scratch, whose room the next rebuild takes over.
    FinalNodes.swap(a);
}

void C2LightningMesh::BuildSegmentBuffer(const std::vector<SNode>& nodes)
{
    DeleteWeatherBuffer(SegmentBuffer);
    InstanceCount = static_cast<int32_t>(nodes.size() * 2);
    std::vector<SInstance>& instances = m_instances;
    instances.clear();
    instances.reserve(nodes.size() * 2);
    for (const SNode& node : nodes)
    {
        const float length = Length(node.To - node.From);
        // Both quads scale with the whole segment, so long pieces get large quads and short ones
        // small: a node 10 long with Width 3.8 gives 38 for each.
        instances.push_back({node.From, node.FromW, length * node.Width});
        instances.push_back({(node.From + node.To) * 0.5f, node.ToW, length * node.Width});
    }
    // Extreme but finite ends can still overflow a length: such values reach the GPU as 0.
    ZeroNonFinite(reinterpret_cast<float*>(instances.data()), instances.size() * sizeof(SInstance) / 4);
    SegmentBuffer = CreateWeatherVertexBuffer(instances.data(), static_cast<uint32_t>(instances.size() * sizeof(SInstance)),
                                              sizeof(SInstance), false);
}

void C2LightningMesh::Update()
{
    if (InstanceCount == 0)
        return;
    // Copied because Reset, called below, puts GrowFrames and EndFrame back to their defaults
    // before the last test.
    const uint32_t n = FrameCounter;
    const uint32_t g = GrowFrames;
    const uint32_t e = EndFrame;
    // Each condition also keeps its divisor above zero, even when g or e - g is 0. With g = 10 and
    // e = 20, frame 5 gives Timer 0.5 and Alpha 0.5^2.5, about 0.18; frame 11 jumps back up to
    // Timer 0.9, the second flash.
    if (n < g)
        Alpha = Timer = static_cast<float>(g - n) / static_cast<float>(g);
    else if (n > g && n < e)
        Alpha = Timer = static_cast<float>(e - n) / static_cast<float>(e - g);
    // At n = g neither applies: the frame before's value is raised once more.
    Alpha = std::pow(Alpha, 2.5f);
    if (n == g)
    {
        Rebuild();
        if (!Repeat)
        {
            Reset();
            Finished = true;
        }
    }
    if (n == e)
    {
        Reset();
        Finished = true;
    }
    FrameCounter += 1;
}

void C2LightningMesh::Render(CGFXTexture2D* texture)
{
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!BuffersCreated || InstanceCount <= 0 || !Active || !d3d)
        return;
    using namespace platform;
    // Additive blending: the bolt only brightens the picture. Depth is tested but not written, so
    // nearer geometry hides the bolt while its overlapping quads do not cut each other out.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    CDevice::SetFloat(g_lightningAlpha, Alpha * 0.8f);
    CDevice::SetTexture(g_lightningSlot0, texture);
    CDevice::SetFloat(g_lightningTimerW, 1.0f - Timer);
    static const uint32_t technique = HashName(u"Lightning");
    DrawWeatherInstances(Quad, SegmentBuffer, sizeof(SInstance), static_cast<uint32_t>(InstanceCount), technique,
                         kLightningVertexType);
}
