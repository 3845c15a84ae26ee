// The point-light volumes on OpenGL (llvmpipe headless) at 1280 x 720: 64
// lights of range 300 on a ground seen from above drawn with "PointLight_Fw"
// and the frame's states (the multiplying blend, the volumes' depth test
// against the ground's depth, as the lit scene leaves it), against the same
// 64 spheres' screen triangles (the same culling) drawn with "StencilColorer"
// (one colour, no depth read) in the same run. Each run ends when the GPU has drawn it (an occlusion query's
// answer), so both sides pay for their pixels.
#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "platform/D3D9Device.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/deferred/PointLightVolume.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PrimitiveMesh.h"
#include "render/device/resources/VertexRecords.h"
#include "GameSourceDir.h"
#include "tests/support/HostGamePath.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace platform;

// Draws 64 point-light volumes, and as a reference the same spheres flattened to screen triangles,
// and times both up to the moment the GPU has finished. The constructor prepares everything once:
// camera matrices, a depth texture computed on the CPU, the sphere buffers and a ground drawn into
// the depth buffer. Each timed run then goes through BeginPass, its own draws and Finish, so
// clearing and waiting cost both sides the same. The depth buffer is written only during setup and
// has to survive all runs. Before timing, each benchmark runs once to warm up and once more to
// count the pixels it changes.
constexpr int32_t kWidth = 1280, kHeight = 720, kLights = 64;
constexpr float kRange = 300.0f, kFar = 5000.0f;

struct SVolumeBench
{
    SVolumeBench()
    {
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        // The back-end is chosen before the device is created, and the check below confirms that
        // the device really got it. On an early return ready stays false and the benchmarks skip.
        ChooseDeviceBackend(D3D9BackendKind::OpenGL);
        device = std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(kWidth, kHeight),
                                           true, false);
        if (!device->GetD3D() || device->GetD3D()->GetBackendKind() != D3D9BackendKind::OpenGL)
            return;
        // The camera 800 above the ground, looking down at 60 degrees.
        const D3DXVECTOR3 eye(0, -900, 800), at(0, 300, 0), up(0, 0, 1);
        D3DXMATRIX view, projection;
        D3DXMatrixLookAtLH(&view, &eye, &at, &up);
        D3DXMatrixPerspectiveFovLH(&projection, 0.9f, static_cast<float>(kWidth) / kHeight, 10.0f, kFar);
        D3DXMatrixInverse(&inverseView, nullptr, &view);
        // Vectors are rows here, so the view comes first in the product and the projection second.
        viewProjection = view * projection;
        // The ground's depth (view depth / far) along each pixel's ray; the sky where it misses.
        std::vector<float> depth(static_cast<size_t>(kWidth) * kHeight, 1.0f);
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                // Samples at the pixel's centre and maps it to -1..1, with y flipped because row 0
                // is the top of the image. Column 0 gives nx of about -0.9996.
                const float nx = (x + 0.5f) / kWidth * 2 - 1, ny = 1 - (y + 0.5f) / kHeight * 2;
                // Dividing by the projection's scales gives the point of the ray at view depth 1,
                // so a distance measured in steps of this ray is a view depth, not a length along
                // the ray.
                const D3DXVECTOR3 rayView(nx / projection._11, ny / projection._22, 1.0f);
                D3DXVECTOR3 p;
                D3DXVec3TransformCoord(&p, &rayView, &inverseView);
                // The height lost per unit of view depth. The ground is at z = 0, so the ray meets
                // it at depth eye.z / drop. At the centre of the image the drop is about 0.555,
                // the depth about 1,442 and the stored value about 0.288. Rays that go up, or meet
                // the ground beyond kFar, keep 1.0.
                const float drop = eye.z - p.z;
                if (drop > 0.0f && eye.z / drop < kFar)
                    depth[static_cast<size_t>(y) * kWidth + x] = eye.z / drop / kFar;
            }
        depthTexture.reset(MakeTexture(D3DFMT_R32F, GFXBIND_SHADER_RESOURCE, depth.data(), kWidth * 4));
        scene.reset(MakeTexture(D3DFMT_A16B16G16R16F, GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET, nullptr, 0));
        sphere.BuildSphere(16, 8);
        const A2Array<SVITX_P3> unit = S2PrimitiveMesh::MakeSphereVertices(16, 8);
        // 8 x 8 lights over the ground in view, 30 above it.
        for (int32_t i = 0; i < kLights; ++i)
        {
            // Light 10 is column 2, row 1 and stands at (-300, 50, 30).
            const D3DXVECTOR3 centre(-700.0f + 200.0f * static_cast<float>(i % 8),
                                     -100.0f + 150.0f * static_cast<float>(i / 8), 30.0f);
            D3DXMATRIX scaling, translation, world;
            // Radius 330 for a range of 300: the flat facets of a sphere mesh cut inside the round
            // sphere, and the extra tenth leaves room for that.
            D3DXMatrixScaling(&scaling, 1.1f * kRange, 1.1f * kRange, 1.1f * kRange);
            D3DXMatrixTranslation(&translation, centre.x, centre.y, centre.z);
            // Scaling has to come first; the other way round the centre would be scaled as well.
            world = scaling * translation;
            worlds.push_back(world);
            centres.push_back(centre);
            // The reference: the same triangles on screen, as the quad's type (x, y in clip space, u, v).
            const D3DXMATRIX toClip = world * viewProjection;
            std::vector<float> flat;
            for (int32_t v = 0; v < unit.GetCount(); ++v)
            {
                const D3DXVECTOR3 p(unit[v].position[0], unit[v].position[1], unit[v].position[2]);
                D3DXVECTOR3 clip;
                // TransformCoord also divides by w, so the stored x and y are final screen
                // positions. That needs the spheres to lie in front of the camera: the nearest
                // centres are about 1,093 deep, far more than the radius of 330.
                D3DXVec3TransformCoord(&clip, &p, &toClip);
                flat.insert(flat.end(), {clip.x, clip.y, 0.0f, 0.0f});
            }
            SGFXBufferDesc desc;
            desc.ByteWidth = static_cast<uint32_t>(flat.size() * sizeof(float));
            desc.BindFlags = GFXBIND_VERTEX_BUFFER;
            CGFXBuffer* made = nullptr;
            device->CreateBuffer(&desc, flat.data(), D3DFMT_VERTEXDATA, 16, &made);
            // The wrapper owns the buffer from here on. Entry i belongs to the same light as
            // worlds[i] and centres[i].
            screenSpheres.emplace_back(made);
        }
        device->GetD3D()->CreateQuery(D3DQUERYTYPE_EVENT, &query);
        // The order matters: DrawGroundDepth ends in Finish, which uses the query, and draws into
        // the scene texture, so it is called only once those are known to exist.
        ready = depthTexture && scene && sphere.m_pVertexBuffer && query && DrawGroundDepth();
    }
    // Returns a texture the caller owns, or null on failure. With null data the texture is created
    // without initial contents and the pitch has no effect.
    CGFXTexture2D* MakeTexture(uint32_t format, uint32_t bind, const void* data, uint32_t pitch)
    {
        SGFXTextureDesc desc;
        desc.Width = kWidth;
        desc.Height = kHeight;
        desc.Format = format;
        desc.BindFlags = bind;
        const SGFXSubresourceData initial{data, pitch};
        CGFXTexture2D* made = nullptr;
        if (device->CreateTexture2D(&desc, data ? &initial : nullptr, &made) != D3D_OK)
        {
            delete made;
            return nullptr;
        }
        return made;
    }

    // The ground into the depth buffer, as the lit scene leaves it for the lights.
    bool DrawGroundDepth()
    {
        device->BeginScene();
        CGFXTextureBase* targets[1] = {scene.get()};
        device->SetRenderTargets(1, targets, device->GetDefaultDepthStencil());
        S2Viewport viewport;
        viewport.width = kWidth;
        viewport.height = kHeight;
        device->SetViewport(viewport);
        device->Clear(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 0, 0, 0, 1.0f, 0);
        // Two triangles reaching 100,000 units each way at z = 0, far past the far plane, so
        // clipping decides where the ground ends and not the edge of the quad.
        const float g = 100000.0f;
        const float ground[6][3] = {{-g, -g, 0}, {g, -g, 0}, {-g, g, 0}, {-g, g, 0}, {g, -g, 0}, {g, g, 0}};
        SGFXBufferDesc desc;
        desc.ByteWidth = sizeof(ground);
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* made = nullptr;
        if (device->CreateBuffer(&desc, ground, D3DFMT_VERTEXDATA, 12, &made) != D3D_OK)
            return false;
        groundQuad.reset(made);
        CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(made);
        const uint32_t stride = 12, offset = 0;
        device->SetStreamSources(0, 1, &stream, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        D3D9Device* d3d = device->GetD3D();
        // With culling off, the winding of the ground triangles does not matter.
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d3d->SetRenderState(D3DRS_ZENABLE, 1);
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
        // Only depth is wanted from this draw, so colour writes are off.
        d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        CDevice::SetMatrix(device->GetShaderParam("g_matVP"), viewProjection);
        CDevice::SetMatrix(device->GetShaderParam("g_matTransform"), identity);
        const bool drawn = device->ApplyShaderPass(1, HashName(u"CURVE"), 2, false) == D3D_OK &&
                           device->DrawPrimitive(6, 0) == D3D_OK;
        // BeginPass does not set the colour mask, so it has to be restored here, or later runs
        // would draw nothing visible.
        d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xFFFFFFFFu);
        Finish();
        return drawn;
    }

    // Starts a run from a known state. Depth testing, depth writes, culling and blending are set
    // again because the ground pass and the light volumes leave other values behind.
    void BeginPass()
    {
        device->BeginScene();
        CGFXTextureBase* targets[1] = {scene.get()};
        device->SetRenderTargets(1, targets, device->GetDefaultDepthStencil());
        S2Viewport viewport;
        viewport.width = kWidth;
        viewport.height = kHeight;
        device->SetViewport(viewport);
        D3D9Device* d3d = device->GetD3D();
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
        d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // The result is source * target + target, so the target must not be black or no light
        // would show. With the clear value 0.25, a source of 0.1 gives 0.275.
        d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTCOLOR);
        d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetAlphaTest(false);
        // Clears colour only. A depth clear here would wipe the ground that the constructor drew
        // and that the volumes are tested against.
        device->Clear(D3DCLEAR_TARGET, 0.25f, 0.25f, 0.25f, 1.0f, 1.0f, 0);
    }

    // Waits for the GPU: the event is reached once everything drawn before it is done.
    void Finish()
    {
        device->EndScene();
        query->Issue(D3DISSUE_END);
        // The flush flag makes sure the queued commands are submitted, as the loop could otherwise
        // wait for work that never started. It leaves on success and on an error code alike.
        while (query->GetData(nullptr, 0, D3DGETDATA_FLUSH) == S_FALSE)
        {
        }
    }

    void DrawLights()
    {
        BeginPass();
        CDevice::SetMatrix(device->GetShaderParam("g_matVP"), viewProjection);
        CDevice::SetMatrix(device->GetShaderParam("g_matInvView"), inverseView);
        D3DXMATRIX projection;
        // The same field of view, aspect, near and far values as in the constructor; they have to
        // stay equal, since viewProjection and the depth texture were made from those.
        D3DXMatrixPerspectiveFovLH(&projection, 0.9f, static_cast<float>(kWidth) / kHeight, 10.0f, kFar);
        CDevice::SetMatrix(device->GetShaderParam("g_matProj"), projection);
        // The depth texture holds view depth divided by kFar, so the shader needs this same value
        // to get back to units.
        device->SetFloatByName("g_fCamFar", kFar);
        device->SetTextureByName("g_tG_Depth", depthTexture.get());
        const uint32_t stride = 12, offset = 0;
        device->SetStreamSources(0, 1, &sphere.m_pVertexBuffer, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        static const uint32_t technique = HashNameA("PointLight_Fw");
        // The volumes' states as the frame sets them, over the ground's depth.
        SetPointLightVolumeStates();
        for (int32_t i = 0; i < kLights; ++i)
        {
            CDevice::SetMatrix(device->GetShaderParam("g_matWorld"), worlds[i]);
            device->SetVector4ByName("g_vPointLightPos", D3DXVECTOR4(centres[i].x, centres[i].y, centres[i].z, 0));
            device->SetFloatByName("g_fPointLightAttenuation", 1.0f);
            device->SetFloatByName("g_fPointLightTranslucency", 0.1f);
            device->SetFloatByName("g_fPointLightRange", kRange);
            device->SetVector4ByName("g_vPointLightDiffuseColor", D3DXVECTOR4(0.5f, 0.4f, 0.3f, 1));
            device->SetVector4ByName("g_vPointLightSpecularColor", D3DXVECTOR4(0.2f, 0.2f, 0.2f, 1));
            // A pass that fails to apply skips its draw without an error; the changed_pixels
            // counter is where that shows.
            if (device->ApplyShaderPass(2, technique, 2, false) == D3D_OK)
                device->DrawPrimitive(static_cast<uint32_t>(sphere.m_nVertexCount), 0);
        }
        Finish();
    }

    void DrawFlatSpheres()
    {
        // Depth testing stays off as BeginPass leaves it, and the vertices are already on screen,
        // so this side needs no matrices.
        BeginPass();
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        static const uint32_t technique = HashNameA("StencilColorer");
        const uint32_t stride = 16, offset = 0;
        for (int32_t i = 0; i < kLights; ++i)
        {
            CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(screenSpheres[i].get());
            device->SetStreamSources(0, 1, &stream, &stride, &offset);
            device->SetVector4ByName("g_vDiffuseColor", D3DXVECTOR4(0.1f, 0.1f, 0.1f, 0));
            if (device->ApplyShaderPass(2, technique, 0, false) == D3D_OK)
                device->DrawPrimitive(static_cast<uint32_t>(sphere.m_nVertexCount), 0);
        }
        Finish();
    }

    // The scene's red channel as it stands.
    std::vector<float> SceneRed()
    {
        std::vector<uint8_t> bytes;
        uint32_t width = 0, height = 0;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        if (!device->ReadSurface(scene->GetRenderTargetView(), bytes, width, height, format))
            return {};
        // Four half floats per pixel are widened to floats, and all four channels are returned:
        // the red of pixel n is at index 4 * n. A failed read gives an empty vector.
        std::vector<float> red(static_cast<size_t>(width) * height * 4);
        D3DXFloat16To32Array(red.data(), reinterpret_cast<const uint16_t*>(bytes.data()),
                             static_cast<uint32_t>(red.size()));
        return red;
    }
    // The pixels a run changes from the cleared scene, as a check that it draws what it should.
    double ChangedPixels(void (SVolumeBench::*run)())
    {
        // An empty pass gives the cleared picture to compare with. The run clears the scene again
        // by itself, so earlier drawing does not count.
        BeginPass();
        Finish();
        const std::vector<float> before = SceneRed();
        (this->*run)();
        const std::vector<float> after = SceneRed();
        double changed = 0.0;
        // Steps by four to compare red values only. If either read failed, its vector is empty and
        // the result is 0.
        for (size_t i = 0; i < before.size() && i < after.size(); i += 4)
            changed += before[i] != after[i] ? 1.0 : 0.0;
        return changed;
    }

    std::unique_ptr<CDevice> device;
    std::unique_ptr<CGFXTexture2D> depthTexture;
    std::unique_ptr<CGFXTexture2D> scene;
    std::vector<std::unique_ptr<CGFXBuffer>> screenSpheres;
    std::unique_ptr<CGFXBuffer> groundQuad;
    std::vector<D3DXMATRIX> worlds;
    std::vector<D3DXVECTOR3> centres;
    D3DXMATRIX inverseView;
    D3DXMATRIX viewProjection;
    S2PrimitiveMesh sphere;
    D3D9Query* query = nullptr;
    // Stays false unless the constructor reached its end with everything made and the ground
    // drawn; the other members may be null until it is true.
    bool ready = false;
};

// Never destroyed: at exit another benchmark's device may have taken the GL context away.
SVolumeBench& VolumeBench()
{
    // Built on the first call and shared by both benchmarks. The calls stand before the timing
    // loops, so the setup is not measured.
    static SVolumeBench* bench = new SVolumeBench();
    return *bench;
}

void BM_PointLightVolumes(benchmark::State& state)
{
    SVolumeBench& bench = VolumeBench();
    if (!bench.ready)
    {
        state.SkipWithError("no OpenGL 4.5 core context or no point-light technique");
        return;
    }
    // One run ahead of the loop keeps first-use costs out of the timing.
    bench.DrawLights();
    state.counters["changed_pixels"] = bench.ChangedPixels(&SVolumeBench::DrawLights);
    for (auto _ : state)
        bench.DrawLights();
}
BENCHMARK(BM_PointLightVolumes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FlatColouredSpheres(benchmark::State& state)
{
    SVolumeBench& bench = VolumeBench();
    if (!bench.ready)
    {
        state.SkipWithError("no OpenGL 4.5 core context");
        return;
    }
    bench.DrawFlatSpheres();
    state.counters["changed_pixels"] = bench.ChangedPixels(&SVolumeBench::DrawFlatSpheres);
    // Each iteration includes the wait in Finish, so the time covers the GPU's work and not just
    // the submission of calls.
    for (auto _ : state)
        bench.DrawFlatSpheres();
}
BENCHMARK(BM_FlatColouredSpheres)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace
