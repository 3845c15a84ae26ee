// Clouds: billboards in drifting clusters, faded at the area's edges, sorted back to front.
#include "app/core/S2CameraParams.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBuffer.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int32_t kCloudsVertexType = 39;
constexpr float kCloudsPi = 3.14159265358979323846f;
// Update and Render both test for opacity not above this limit, written as a negated comparison,
// so an opacity that is not a number also counts as off.
constexpr float kCloudsMinOpacity = 0.0001f;
constexpr float kCloudsMinShadow = 0.002f;
// Width of the band inside each border of the area where clouds fade. The factor 0.001 in Update
// is its reciprocal, so the two must change together.
constexpr float kCloudsEdge = 1000.0f;

CShaderParamHandle g_cloudShadow("g_tCloudShadow");
CShaderParamHandle g_cloudShadowShift("g_vCloudShadowShift");
CShaderParamHandle g_cloudShadowInt("g_vCloudShadowInt");
CShaderParamHandle g_cloudsLightDir("g_vCloudsLightDir");
CShaderParamHandle g_cloudsDistortedViewPos("g_vCloudsDistortedViewPos");
CShaderParamHandle g_cloudsColorLight("g_vCloudsColorLight");
CShaderParamHandle g_cloudsColorDark("g_vCloudsColorDark");
CShaderParamHandle g_cloudsBlendDown("g_fCloudsBlendDown");
CShaderParamHandle g_cloudsSoftness("g_fCloudsSoftness");
CShaderParamHandle g_cloudsFogColorize("g_fCloudsFogColorize");
CShaderParamHandle g_cloudsSize("g_vCloudsSize");
CShaderParamHandle g_cloudsRot("g_matCloudsRot2x2");
CShaderParamHandle g_cloudsSlot0("g_tSlot0");
CShaderParamHandle g_cloudsDepth("g_tG_Depth");

// Null when there is no loader, no name or a failed load. Build carries on either way: a missing
// shadow texture only switches off the shadow step of Update.
CGFXTexture2D* LoadCloudTexture(const C2String& name)
{
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    CGFXTexture2D* texture = nullptr;
    if (!loader || name.GetLength() == 0 || loader->LoadTexture2D(name, &texture, true) < 0)
        return nullptr;
    return texture;
}

// A vector of length 0 comes back as zero instead of being divided by 0. For example, (0, 3, 4)
// has length 5 and gives (0, 0.6, 0.8).
D3DXVECTOR3 NormalisedCloudVector(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// A plane (a, b, c, d) scaled to a unit normal; a plane without a normal stays as it is.
D3DXVECTOR4 NormalisedCloudPlane(float a, float b, float c, float d)
{
    // The length is taken from the normal alone but d is divided by it too. The plane equation
    // then yields a true distance, which Update can compare with a cloud's size.
    const float length = std::sqrt(a * a + b * b + c * c);
    return length > 0.0f ? D3DXVECTOR4(a / length, b / length, c / length, d / length) : D3DXVECTOR4(a, b, c, d);
}
} // namespace

// One shift for the whole process, handed out by reference so that Update can advance it. Release
// does not touch it, so the shadows go on from where they were when a layer is built again.
D3DXVECTOR2& C2Clouds::GetShadowShift()
{
    static D3DXVECTOR2 shift(0.0f, 0.0f);
    return shift;
}

// Clearing a vector keeps its memory, so each one is also asked to shrink. VisibleCount must fall
// to 0 along with Visible, since Render relies on the count and never looks at the vector.
void C2Clouds::Release()
{
    CloudTexture = nullptr;
    ShadowTexture = nullptr;
    Quad.Release();
    DeleteWeatherBuffer(InstanceBuffer);
    Clouds.clear();
    Clouds.shrink_to_fit();
    Velocities.clear();
    Velocities.shrink_to_fit();
    Visible.clear();
    Visible.shrink_to_fit();
    VisibleCount = 0;
    Rotation = 0.0f;
    Settings.Reset();
    Params = S2CloudsDynamicParams();
}

// Releasing first means that refused settings leave an empty layer, not the clouds of the previous
// build. The settings are stored only once both limits are passed. All random values come from one
// stream in a fixed order, so adding or moving a draw changes the clouds that follow.
void C2Clouds::Build(const S2CloudsSettings& settings)
{
    Release();
    if (!settings.Enabled || settings.Count <= 0)
        return;
    if (settings.Count > kMaxCount)
    {
        std::fprintf(stderr, "Clouds: %d is above the %d the layer draws; it stays off\n", settings.Count, kMaxCount);
        return;
    }
    // Every cloud belongs to a cluster: without one there is nothing to place it by.
    if (settings.ClusterCount < 1 || settings.ClusterCount > kMaxCount)
    {
        // The upper bound is written out in this text, so a change of kMaxCount needs a change
        // here as well.
        std::fprintf(stderr, "Clouds: %d clouds in %d clusters (1 to 65536 are drawn); the layer stays off\n", settings.Count,
                     settings.ClusterCount);
        return;
    }
    Settings = settings;
    CloudTexture = LoadCloudTexture(Settings.TextureName);
    ShadowTexture = LoadCloudTexture(Settings.ShadowTextureName);
    Quad.Create(false);
    const auto count = static_cast<size_t>(Settings.Count);
    Clouds.assign(count, SCloud{});
    // Sized for the case that every cloud is in view, so Update can fill it by index without
    // growing it.
    Visible.assign(count, SCloud{});
    Velocities.assign(count, D3DXVECTOR3(0.0f, 0.0f, 0.0f));

    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    const auto clusters = static_cast<size_t>(Settings.ClusterCount);
    // Only needed while building: each cloud takes its place from a centre and keeps a copy of
    // that cluster's velocity, which is what holds a cluster together as it drifts.
    std::vector<D3DXVECTOR3> centres(clusters);
    std::vector<D3DXVECTOR3> velocities(clusters);
    for (size_t c = 0; c < clusters; ++c)
    {
        centres[c].x = random.RandFloatRange(s, -1.0f, 1.0f) * Settings.HalfExtentX;
        centres[c].y = random.RandFloatRange(s, -1.0f, 1.0f) * Settings.HalfExtentY;
        centres[c].z = random.RandFloatRange(s, -1.0f, 1.0f) * Settings.ClusterHeightSpread;
        velocities[c].x = random.RandFloat(s, 1.0f) * Settings.DriftScaleX;
        velocities[c].y = random.RandFloat(s, 1.0f) * Settings.DriftScaleY;
        // Clusters drift level, so the height step in Update adds nothing for these velocities.
        velocities[c].z = 0.0f;
    }
    for (size_t i = 0; i < count; ++i)
    {
        const auto c = static_cast<size_t>(random.RandUInt(s, static_cast<uint32_t>(clusters)));
        const float length = random.RandFloatRange(s, 2.0f, 4.0f);
        const float aboutX = random.RandFloat(s, 2.0f * kCloudsPi);
        const float aboutZ = random.RandFloat(s, 2.0f * kCloudsPi);
        // (0, 0, L) turned about x, then about z (row vectors, as D3DX turns them).
        const float y1 = -length * std::sin(aboutX);
        const float z1 = length * std::cos(aboutX);
        D3DXVECTOR3 offset(-y1 * std::sin(aboutZ), y1 * std::cos(aboutZ), z1);
        // Flattens the cluster to 40 times as wide as it is high: an offset of length 3 ends 1200
        // from the centre when it lies flat, but only 30 when it points straight up.
        offset.z *= 10.0f;
        offset.x *= 400.0f;
        offset.y *= 400.0f;
        // Measured after the flattening but before the final factor of 6. Size and Shade below are
        // tuned to this scale, so moving the line changes both.
        const float d = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
        SCloud& cloud = Clouds[i];
        cloud.Position = D3DXVECTOR3(centres[c].x + offset.x, centres[c].y + offset.y, centres[c].z + offset.z);
        const auto a = static_cast<float>(random.RandInt(s, 6));
        const auto b = static_cast<float>(random.RandInt(s, 6));
        // Picks a cell of a 6 by 6 atlas in coordinates that start at -1, each step being a third:
        // 0 gives -1 and 3 gives 0.
        cloud.AtlasOffset = D3DXVECTOR2(a / 6.0f * 2.0f - 1.0f, b / 6.0f * 2.0f - 1.0f);
        const float sx = random.RandFloatRange(s, 1.3f, 2.3f);
        const float sy = random.RandFloatRange(s, 1.3f, 2.3f);
        // Clouds grow towards the rim of their cluster. With d = 1200 and a factor of 1.5 this is
        // 1.5 * 1600 * 0.2 = 480, and 2880 after the scaling below.
        cloud.Size = D3DXVECTOR2(sx * (d + 400.0f) * 0.2f, sy * (d + 400.0f) * 0.2f);
        cloud.Distance = 0.0f;
        // Shade falls with distance from the centre: exactly 1 at d = 100, slightly above 1 closer
        // in, and 0.5 at d = 1200.
        cloud.Shade = 1100.0f / (d + 1000.0f);
        cloud.Opacity = 0.0f;
        // Scales centre, offset and size together. The half extents and velocities are not scaled,
        // so a cloud may start several area widths outside and is brought in by the wrapping in
        // Update.
        cloud.Position = D3DXVECTOR3(cloud.Position.x * 6.0f, cloud.Position.y * 6.0f, cloud.Position.z * 6.0f);
        cloud.Size = D3DXVECTOR2(cloud.Size.x * 6.0f, cloud.Size.y * 6.0f);
        Velocities[i] = velocities[c];
    }
}

// Alpha blending needs the farthest cloud drawn first. Both paths below give the same result:
// descending distance, equal distances in their old order, and distances that are not numbers at
// the end.
void C2Clouds::SortFarthestFirst(SCloud* clouds, size_t count)
{
    // A strict order: the sort must never see a pair that is less both ways.
    auto farther = [](const SCloud& a, const SCloud& b) {
        if (std::isnan(a.Distance))
            return false;
        if (std::isnan(b.Distance))
            return true;
        return a.Distance > b.Distance;
    };
    // The keys below leave 32 bits for the index, so a longer list is sorted directly.
    if (count > 0xFFFFFFFFu)
    {
        std::stable_sort(clouds, clouds + count, farther);
        return;
    }
    // The same order through 64-bit keys, the distance's rank above the
    // cloud's index (so that equal distances keep their order): sorting keys
    // moves far less than sorting the clouds themselves.
    thread_local std::vector<uint64_t> keys;
    thread_local std::vector<SCloud> sorted;
    keys.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        const float d = clouds[i].Distance;
        uint32_t rank = 0xFFFFFFFFu; // not a number: last
        if (!std::isnan(d))
        {
            // -0 and +0 are one distance; then the bits in ascending order, flipped for farther first.
            const uint32_t bits = std::bit_cast<uint32_t>(d == 0.0f ? 0.0f : d);
            // Makes float bits comparable as unsigned integers, negatives included. Distance 1 is
            // 3F800000 and gets rank 407FFFFF; distance 4 is 40800000 and gets rank 3F7FFFFF,
            // which is smaller and so comes first.
            const uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
            rank = ~ascending; // never all ones: only a NaN has those bits
        }
        keys[i] = (uint64_t{rank} << 32) | static_cast<uint64_t>(i);
    }
    // The index makes every key different, so an unstable sort still gives one fixed order.
    std::sort(keys.begin(), keys.end());
    // The clouds are gathered in a second buffer, because writing them in place would overwrite
    // some that have not been read yet.
    sorted.resize(count);
    for (size_t i = 0; i < count; ++i)
        sorted[i] = clouds[keys[i] & 0xFFFFFFFFu];
    std::copy(sorted.begin(), sorted.end(), clouds);
}

// Advances the shadow, drifts and fades all clouds, then culls, sorts and uploads those in view;
// Render draws what the last call left. Below the opacity limit the clouds stand still and the old
// visible list stays, but Render makes the same test on the stored Params and does not draw it.
void C2Clouds::Update(float milliseconds, const S2CloudsDynamicParams& params)
{
    if (!Settings.Enabled)
        return;
    Params = params;
    if (!(Params.Opacity > kCloudsMinOpacity))
        return;

    if (Settings.CastShadow && Params.ShadowIntensity > kCloudsMinShadow && ShadowTexture)
    {
        D3DXVECTOR2& shift = GetShadowShift();
        // The shift runs against the drift. With 16 ms, a drift scale of 1 and a speed of 1 it
        // moves by -0.00032.
        shift.x += milliseconds * Settings.DriftScaleX * -Params.Speed * 0.00002f;
        shift.y += milliseconds * Settings.DriftScaleY * -Params.Speed * 0.00002f;
        for (float* value : {&shift.x, &shift.y})
        {
            // A shift that is not a number would stay one for the process's life.
            if (!std::isfinite(*value))
                *value = 0.0f;
            // Takes off one whole unit per call, so -1.25 becomes -0.25. This keeps the running
            // sum small enough for the tiny steps above to register.
            if (*value < -1.0f)
                *value += 1.0f;
            else if (*value > 1.0f)
                *value -= 1.0f;
        }
        // Set ahead of the culling, so the shadow does not depend on any cloud being in view.
        CDevice::SetTexture(g_cloudShadow, ShadowTexture);
        CDevice::SetVector2(g_cloudShadowShift, shift);
        // The intensity and its complement, for example 0.3 and 0.7.
        CDevice::SetVector2(g_cloudShadowInt, D3DXVECTOR2(Params.ShadowIntensity, 1.0f - Params.ShadowIntensity));
    }

    const float hx = Settings.HalfExtentX;
    const float hy = Settings.HalfExtentY;
    const float step = milliseconds * Params.Speed;
    for (size_t i = 0; i < Clouds.size(); ++i)
    {
        SCloud& cloud = Clouds[i];
        const D3DXVECTOR3& velocity = Velocities[i];
        float x = cloud.Position.x + step * velocity.x;
        float y = cloud.Position.y + step * velocity.y;
        cloud.Position.z += step * velocity.z;
        float opacity = Params.Opacity;
        if (x < kCloudsEdge - hx)
        {
            // The fade reaches 0 at the border, so the jump to the opposite side happens where the
            // cloud cannot be seen. With hx = 5000, x = -4600 gives a factor of 0.4. Fades in x
            // and y multiply in a corner.
            opacity *= (hx + x) * 0.001f;
            // Moves by one area width per call, so a cloud that starts several widths outside
            // needs several calls to get in.
            if (x < -hx)
                x += 2.0f * hx;
        }
        if (y < kCloudsEdge - hy)
        {
            opacity *= (hy + y) * 0.001f;
            if (y < -hy)
                y += 2.0f * hy;
        }
        if (x > hx - kCloudsEdge)
        {
            opacity *= (hx - x) * 0.001f;
            if (x > hx)
                x -= 2.0f * hx;
        }
        if (y > hy - kCloudsEdge)
        {
            opacity *= (hy - y) * 0.001f;
            if (y > hy)
                y -= 2.0f * hy;
        }
        cloud.Position.x = x;
        cloud.Position.y = y;
        cloud.Opacity = opacity;
    }

    // The two side planes of the view: column 4 plus and minus column 1 (row vectors).
    D3DXVECTOR3 eye(0.0f, 0.0f, 0.0f);
    D3DXMATRIX m;
    // Without a render core the identity stands in, which gives side planes at x = -1 and x = 1
    // and an eye at the origin.
    D3DXMatrixIdentity(&m);
    if (const CRenderCore* core = CRenderCore::PeekInstance())
    {
        m = core->GetCurrentCamera().mViewProjection;
        eye = core->GetCurrentCamera().vEye;
    }
    // Only left and right are tested; clouds above, below or behind the far plane are still
    // uploaded.
    const D3DXVECTOR4 left = NormalisedCloudPlane(m._14 + m._11, m._24 + m._21, m._34 + m._31, m._44 + m._41);
    const D3DXVECTOR4 right = NormalisedCloudPlane(m._14 - m._11, m._24 - m._21, m._34 - m._31, m._44 - m._41);
    const float height = Params.CloudHeight;
    uint32_t visible = 0;
    for (const SCloud& cloud : Clouds)
    {
        const float x = cloud.Position.x, y = cloud.Position.y, z = cloud.Position.z + height;
        const float r = cloud.Size.x;
        // A cloud is dropped once it lies more than its width outside one plane. The negated
        // comparisons also drop a cloud whose position is not a number.
        if (!(left.x * x + left.y * y + left.z * z + left.w + r >= 0.0f) ||
            !(right.x * x + right.y * y + right.z * z + right.w + r >= 0.0f))
            continue;
        SCloud& shown = Visible[visible++];
        // Works on a copy, so that the sort below never reorders Clouds, whose indices must keep
        // matching Velocities.
        shown = cloud;
        // The layer height goes into the copy only. Added to the stored position, it would pile up
        // with each Update.
        shown.Position.z = z;
        const float dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
        // The squared distance orders clouds just as the distance would and saves the root.
        shown.Distance = dx * dx + dy * dy + dz * dz;
    }
    VisibleCount = visible;
    SortFarthestFirst(Visible.data(), VisibleCount);
    // Level values that overflow a float reach no buffer.
    ZeroNonFinite(reinterpret_cast<float*>(Visible.data()), static_cast<size_t>(VisibleCount) * sizeof(SCloud) / 4);

    // Room for all clouds, so one buffer serves any visible count until Release. If it could not
    // be created, the next Update tries again.
    const auto bytes = static_cast<uint32_t>(Clouds.size() * sizeof(SCloud));
    if (!InstanceBuffer)
        InstanceBuffer = CreateWeatherVertexBuffer(nullptr, bytes, sizeof(SCloud), true);
    if (InstanceBuffer && VisibleCount > 0)
        WriteWeatherBuffer(InstanceBuffer, Visible.data(), VisibleCount * static_cast<uint32_t>(sizeof(SCloud)));
}

// Draws the list left by Update and does not change it, but does advance Rotation, so a second
// call in one frame would add the camera's turn twice. The render states set here are not put back
// by this method.
void C2Clouds::Render()
{
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!Settings.Enabled || !InstanceBuffer || !(Params.Opacity > kCloudsMinOpacity) || VisibleCount == 0 || !d3d)
        return;
    using namespace platform;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    // Clouds are tested against the depth buffer but do not write to it, so solid geometry hides
    // them while they blend with one another.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);

    CRenderCore* core = CRenderCore::PeekInstance();
    S2CameraParams fallback;
    const S2CameraParams& camera = core ? core->GetCurrentCamera() : fallback;
    const S2CameraParams& previous = core ? core->GetPreviousCamera() : fallback;
    D3DXVECTOR3 sun(0.0f, 0.0f, -1.0f);
    if (core)
        if (const S2WeatherSetting* setting = core->GetCurrentWeatherSetting())
            sun = setting->Sun.Direction;
    // Flattens the sun so that the light comes more from the side: (0.6, 0, -0.8) becomes (0.6, 0,
    // -0.32), and about (0.88, 0, -0.47) once normalised.
    sun.z *= 0.4f;
    sun = NormalisedCloudVector(sun);
    const D3DXMATRIX& view = camera.mView;
    // Turns the sun into view space with the 3x3 part of the matrix only, since a direction must
    // not pick up the camera's position.
    const D3DXVECTOR3 light(sun.x * view._11 + sun.y * view._21 + sun.z * view._31,
                            sun.x * view._12 + sun.y * view._22 + sun.z * view._32,
                            sun.x * view._13 + sun.y * view._23 + sun.z * view._33);
    CDevice::SetVector3(g_cloudsLightDir, NormalisedCloudVector(light));
    const D3DXVECTOR3& forward = camera.vViewDirection;
    // A view point pulled 10000 units back along the view direction, from which the lines to the
    // clouds run closer to parallel.
    CDevice::SetVector3(g_cloudsDistortedViewPos,
                        D3DXVECTOR3(camera.vEye.x - 10000.0f * forward.x, camera.vEye.y - 10000.0f * forward.y,
                                    camera.vEye.z - 10000.0f * forward.z));
    CDevice::SetLinearColor3(g_cloudsColorLight, Params.ColorLight, 1.0f);
    CDevice::SetLinearColor3(g_cloudsColorDark, Params.ColorDark, 1.0f);
    const float meanExtent = (Settings.HalfExtentX + Settings.HalfExtentY) * 0.5f;
    // An area of no size has no height to blend down over.
    CDevice::SetFloat(g_cloudsBlendDown, meanExtent != 0.0f ? Params.BlendDown / meanExtent : 0.0f);
    CDevice::SetFloat(g_cloudsSoftness, Params.Softness);
    CDevice::SetFloat(g_cloudsFogColorize, Params.FogColorize);
    CDevice::SetVector2(g_cloudsSize, D3DXVECTOR2(Params.Size, Params.Size * Params.SizeRatio));

    const float a = std::atan2(forward.x, forward.y);
    float b = std::atan2(previous.vViewDirection.x, previous.vViewDirection.y);
    // Takes the short way round where the heading jumps between pi and -pi. With a = 3.1 and b =
    // -3.1, b becomes about 3.18 and the turn is -0.08 instead of 6.2.
    if (a - b > kCloudsPi)
        b += 2.0f * kCloudsPi;
    else if (a - b < -kCloudsPi)
        b -= 2.0f * kCloudsPi;
    // A turn counts by how steeply the camera looks up or down: with a level view forward.z is 0
    // and the clouds do not rotate on screen.
    Rotation += (a - b) * forward.z;
    if (!std::isfinite(Rotation))
        Rotation = 0.0f;
    D3DXMATRIX rotation;
    D3DXMatrixIdentity(&rotation);
    rotation._11 = std::cos(Rotation);
    rotation._12 = -std::sin(Rotation);
    rotation._21 = std::sin(Rotation);
    rotation._22 = std::cos(Rotation);
    CDevice::SetMatrix(g_cloudsRot, rotation);
    CDevice::SetTexture(g_cloudsSlot0, CloudTexture);
    CDevice::SetTexture(g_cloudsDepth, core ? core->GetGBuffer().GetDepthTarget() : nullptr);

    static const uint32_t soft = HashName(u"SoftClouds");
    static const uint32_t plain = HashName(u"Clouds");
    DrawWeatherInstances(Quad, InstanceBuffer, sizeof(SCloud), VisibleCount, Settings.Soft ? soft : plain,
                         kCloudsVertexType);
}
