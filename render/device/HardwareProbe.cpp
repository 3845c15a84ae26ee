/*
 * Times a fixed GPU workload and turns the time into a score from 0 to 100, next to the processor
 * count and a video memory figure. ProbeHardware drives it: MeasureGPU builds a temporary device,
 * lets LoadEffect fetch the shaders, draws off screen, waits on an event query and releases
 * everything. Setup failures end in the time limit, which GetProbeScore maps to 0, so callers need
 * no separate error path. LoadEffect needs the device that MeasureGPU has just made, and Release
 * must let go of the device last.
 */
#include "render/device/HardwareProbe.h"

#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/D3D9QueryWait.h"
#include "platform/DebugOutput.h"
#include "platform/SystemInfo.h"
#include "platform/Thread.h"
#include "platform/Window.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace platform;

namespace
{
// Serves both as the answer for no known total and as the starting minimum, so the result fits in
// 32 bits.
constexpr uint64_t kVideoMemoryNone = 0xFFFFFFFFu;
// The target has a fixed size so that the amount of work does not depend on the window: 40 draws
// of 2048 x 2048 shade about 168 million pixels.
constexpr uint32_t kTargetEdge = 2048;
constexpr uint32_t kTextureEdge = 512;
constexpr int32_t kDrawCount = 40;
// Four floats per vertex, so the 24 floats of kQuad make six vertices. It must agree with the
// vertex declaration in MeasureGPU.
constexpr uint32_t kVertexStride = 16;
// D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL.
constexpr uint32_t kPresentFlagDiscardDepthStencil = 2;
constexpr uint32_t kClearAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr const char16_t* kMeasuringText = u"Measuring Hardware Performance";

// Two triangles over the whole target as (x, y; u, v).
constexpr float kQuad[24] = {-1, -1, 0, 1, -1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};

void Log(const std::string& line)
{
    OutputDebugStringA(("Hardware probe: " + line + "\n").c_str());
}


// withDepth may be true only while a depth-stencil surface is bound.
HRESULT ClearAll(D3D9Device& device, bool withDepth)
{
    return device.Clear(0, nullptr, withDepth ? kClearAll : D3DCLEAR_TARGET, 0, 1.0f, 0);
}
} // namespace

// The sixth power makes the score fall steeply: 300 ms gives 0.9^6 x 100 = 53, and 1000 ms already
// gives 8.
int32_t GetProbeScore(uint32_t milliseconds)
{
    // Capping first keeps the unsigned subtraction below from wrapping for times over the limit.
    const uint32_t t = std::min(milliseconds, CHardwareProbe::kTimeLimitMs);
    // The division is a product with the float nearest to 1/3000, as measured.
    const float ratio = static_cast<float>(CHardwareProbe::kTimeLimitMs - t) * (1.0f / 3000.0f);
    const float squared = ratio * ratio;
    const float score = squared * squared * squared * 100.0f;
    // The cast drops the fraction, so 100 needs a time that rounds to the full ratio.
    return std::clamp(static_cast<int32_t>(std::clamp(score, 0.0f, 100.0f)), 0, 100);
}

// Zero totals are skipped, or one unknown figure would pull the minimum to 0. With totals of 0, 4
// GiB and 4 GiB and 8 GiB of physical memory, the minimum stays 0xFFFFFFFF and a third of the
// memory, 2863311530 bytes, is returned.
uint32_t CombineVideoMemorySize(const uint64_t (&surfaceTotals)[3], uint64_t physicalMemory)
{
    uint64_t value = kVideoMemoryNone;
    for (uint64_t total : surfaceTotals)
        if (total != 0)
            value = std::min(value, total);
    return static_cast<uint32_t>(std::min(value, physicalMemory / 3));
}

uint32_t GetVideoMemorySize()
{
    // The driver reports one figure for every kind of surface.
    const uint64_t local = platform::GetLocalVideoMemory();
    const uint64_t totals[3] = {local, local, local};
    return CombineVideoMemorySize(totals, platform::GetTotalPhysicalMemory());
}

int32_t GetProcessorCount() { return platform::GetProcessorCount(); }

// ---- the GPU measurement ---------------------------------------------------------

CHardwareProbe::CHardwareProbe(DeviceFactory factory) : m_factory(factory) {}

CHardwareProbe::~CHardwareProbe() { Release(); }

// May be called at any point and repeatedly: MeasureGPU uses it to start afresh, on failure and at
// its end, and the destructor calls it again.
void CHardwareProbe::Release()
{
    // The objects first: they belong to the device.
    m_vertexBuffer.Reset();
    m_texture.Reset();
    m_declaration.Reset();
    m_vertexShader.Reset();
    m_pixelShader.Reset();
    // The font is a raw pointer, so it is released by hand. The exchange leaves null behind, which
    // makes a second call harmless.
    if (m_font != nullptr)
        std::exchange(m_font, nullptr)->Release();
    m_query.Reset();
    m_target.Reset();
    m_device.reset();
}

// Fills the two shaders and m_slot0Unit, and returns false if any part is missing. Shaders made
// before a failure stay in the members until the caller runs Release.
bool CHardwareProbe::LoadEffect()
{
    const C2String root = GetBaseDirectory() + u"CgShaders\\DX9\\";
    C2QZSDDataIO descriptor(root + u"Probe.QZSD", true);
    const C2QZSDDataIO::SShaderPassDesc* pass = descriptor.FindPass(HashName(u"PERF"), 0);
    // The vertex type is checked because kQuad and the declaration supply exactly a 2D position
    // and one texture coordinate pair.
    if (pass == nullptr || pass->VertexType != VITX_P2_T1)
    {
        Log("no technique PERF with a VITX_P2_T1 pass in Probe.QZSD" +
            (descriptor.GetLoadError().empty() ? std::string() : " (" + descriptor.GetLoadError() + ")"));
        return false;
    }
    std::vector<uint8_t> vertexCode, pixelCode;
    // The programs lie in the folder named after the group.
    const C2String folder = root + u"Probe\\";
    if (!ReadCompiledShader(folder + pass->VertexShader, vertexCode) ||
        !ReadCompiledShader(folder + pass->PixelShader, pixelCode))
    {
        Log("the programs of Probe.QZSD are missing");
        return false;
    }
    if (m_device->CreateVertexShader(vertexCode.data(), static_cast<uint32_t>(vertexCode.size()),
                                     m_vertexShader.Out()) != D3D_OK ||
        m_device->CreatePixelShader(pixelCode.data(), static_cast<uint32_t>(pixelCode.size()),
                                    m_pixelShader.Out()) != D3D_OK)
    {
        Log("the programs of Probe.QZSD do not compile");
        return false;
    }
    // The test texture goes to the unit of the sampler that reads "g_tSlot0".
    C2QZSDDataIO globals(root + u"Globals.QZSD", true);
    // A pass parameter carries the texture unit but not the texture it reads. The globals
    // descriptor supplies that link: the sampler of the same name must name g_tSlot0 as its
    // texture.
    bool found = false;
    for (const SShaderParameterDesc& param : pass->Parameters)
    {
        if (param.Stage != 2 || param.Kind < 3 || param.Kind > 7 || param.TextureUnit < 0)
            continue;
        // The first match is kept, because this loop no longer runs once found is set.
        for (int32_t i = 0; i < globals.GetSamplerCount() && !found; ++i)
            if (globals.GetSampler(i).Name == param.Name && globals.GetSampler(i).Texture == C2String(u"g_tSlot0"))
            {
                m_slot0Unit = static_cast<uint32_t>(param.TextureUnit);
                found = true;
            }
    }
    if (!found)
        Log("no sampler of g_tSlot0 in the PERF pass");
    return found;
}

// Blocks the calling thread through setup, drawing and the wait for the GPU. Only the part from t0
// to the answered query counts towards the result.
uint32_t CHardwareProbe::MeasureGPU(Window* window)
{
    Release();
    Rect client{};
    if (window == nullptr || !GetClientRect(window, client))
        return kTimeLimitMs;
    const int32_t w = client.right - client.left;
    const int32_t h = client.bottom - client.top;

    D3DPRESENT_PARAMETERS params;
    // An empty client area is passed as 0, which asks Direct3D 9 to take the size from the window
    // for a windowed device.
    params.BackBufferWidth = w > 0 ? static_cast<uint32_t>(w) : 0;
    params.BackBufferHeight = h > 0 ? static_cast<uint32_t>(h) : 0;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.MultiSampleType = 0;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = window;
    params.Windowed = true;
    params.EnableAutoDepthStencil = true;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.Flags = kPresentFlagDiscardDepthStencil;
    params.FullScreen_RefreshRateInHz = 0;
    // Presenting without waiting for the vertical retrace keeps the two setup frames short.
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    m_device = m_factory != nullptr ? m_factory(params) : D3D9Device::Create(params);
    if (!m_device)
    {
        // Nothing to measure on: the lowest score, and the settings still get the machine's other figures.
        Log("no device");
        return kTimeLimitMs;
    }
    D3D9Device& device = *m_device;

    device.BeginScene();
    ClearAll(device, true);
    device.EndScene();
    device.Present();

    // The result is not tested here; a null m_target is caught with the other pieces before the
    // timing starts.
    device.CreateRenderTarget(kTargetEdge, kTargetEdge, D3DFMT_A8R8G8B8, 0, 0, false, m_target.Out());
    if (D3DXCreateFontW(&device, 12, 6, 1, 0, false, 0, 0, 0, 0, u"Arial", &m_font) != D3D_OK)
        m_font = nullptr;

    device.BeginScene();
    ClearAll(device, true);
    // The message is optional: without a font the measurement goes on with a blank window.
    if (m_font != nullptr)
    {
        // The text starts 100 pixels left of the centre and 5 above it, at (300, 295) in an 800 x
        // 600 window. The 30 passed to DrawTextW is the length of kMeasuringText, so change both
        // together.
        Rect rect{w / 2 - 100, h / 2 - 5, client.right, client.bottom};
        m_font->DrawTextW(nullptr, kMeasuringText, 30, &rect, 0, 0xFFFFFFFFu);
    }
    device.EndScene();
    device.Present();

    device.CreateQuery(D3DQUERYTYPE_EVENT, m_query.Out());

    if (device.CreateTexture(kTextureEdge, kTextureEdge, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                             m_texture.Out()) == D3D_OK)
    {
        D3DLOCKED_RECT locked;
        if (m_texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD) == D3D_OK && locked.pBits != nullptr)
        {
            // Noise of the C library's generator: no game stream is drawn from.
            for (uint32_t y = 0; y < kTextureEdge; ++y)
            {
                // Rows are addressed through Pitch, since the driver may pad them beyond the 2048
                // bytes of 512 texels.
                auto* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
                for (uint32_t x = 0; x < kTextureEdge; ++x)
                {
                    const uint32_t value = static_cast<uint32_t>(std::rand());
                    std::memcpy(row + x * 4, &value, 4);
                }
            }
            m_texture->UnlockRect(0);
        }
    }

    const bool effect = LoadEffect();

    // Offsets 0 and 8 are the (x, y) and (u, v) halves of one 16-byte kQuad vertex.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 8, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DDECL_END,
    };
    device.CreateVertexDeclaration(elements, m_declaration.Out());
    if (device.CreateVertexBuffer(sizeof kQuad, 0, 0, D3DPOOL_MANAGED, m_vertexBuffer.Out()) == D3D_OK)
    {
        void* data = nullptr;
        if (m_vertexBuffer->Lock(0, 0, &data, 0) == D3D_OK && data != nullptr)
        {
            std::memcpy(data, kQuad, sizeof kQuad);
            m_vertexBuffer->Unlock();
        }
    }
    // The results of the creation calls above come together here. m_query is left out because it
    // is tested where it is used.
    if (!effect || !m_target || !m_texture || !m_declaration || !m_vertexBuffer)
    {
        // A workload that cannot run measures nothing; a time of it would score a machine at random.
        Log("the workload could not be made; no measurement");
        Release();
        return kTimeLimitMs;
    }

    device.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // With blending, alpha test and depth test all off, each of the 40 quads covers the whole
    // target again and none is rejected. The two blend factors have no effect in this state.
    device.SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device.SetRenderState(D3DRS_ZENABLE, 0);
    device.SetRenderTarget(0, m_target.Get());
    // Direct3D 9 wants a depth surface at least as large as the target, and the automatic one has
    // only the window's size.
    device.SetDepthStencilSurface(nullptr);

    device.BeginScene();
    // The clock starts before the clear and the state calls, so their cost is part of the measured
    // time.
    const int64_t t0 = RealMilliseconds();
    // No depth-stencil surface is bound now: only the target can be cleared.
    ClearAll(device, false);
    device.SetStreamSource(0, m_vertexBuffer.Get(), 0, kVertexStride);
    device.SetVertexDeclaration(m_declaration.Get());
    device.SetVertexShader(m_vertexShader.Get());
    device.SetPixelShader(m_pixelShader.Get());
    // The effect's sampler of "g_tSlot0": linear filters, wrapped, a mip bias of -1.
    device.SetTexture(m_slot0Unit, m_texture.Get());
    device.SetSamplerState(m_slot0Unit, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device.SetSamplerState(m_slot0Unit, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device.SetSamplerState(m_slot0Unit, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    device.SetSamplerState(m_slot0Unit, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device.SetSamplerState(m_slot0Unit, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    const float bias = -1.0f;
    uint32_t biasBits = 0;
    // Sampler states are passed as 32-bit integers, so the float's bit pattern is copied. A
    // numeric cast would hand over the integer value of -1 instead.
    std::memcpy(&biasBits, &bias, 4);
    device.SetSamplerState(m_slot0Unit, D3DSAMP_MIPMAPLODBIAS, biasBits);
    for (int32_t i = 0; i < kDrawCount; ++i)
        device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    device.EndScene();

    // This value stays in place when there is no query or the wait does not succeed.
    uint32_t elapsed = kTimeLimitMs;
    if (m_query)
    {
        // The end marker goes in after the last draw, so the event is signalled only once the GPU
        // has finished the whole workload. Reading the clock straight after the draw calls would
        // time little more than their submission.
        m_query->Issue(D3DISSUE_END);
        // Bounded by the score's own limit: a GPU that never answers scores 0 instead of hanging the start.
        const HRESULT waited = WaitForQuery(*m_query.Get(), nullptr, 0, "the hardware probe", kTimeLimitMs);
        const int64_t t1 = RealMilliseconds();
        if (waited == D3D_OK)
            elapsed = static_cast<uint32_t>(std::clamp<int64_t>(t1 - t0, 0, kTimeLimitMs));
    }
    else
        Log("no event query; no measurement");
    Release();
    return elapsed;
}

// All three outputs are written even when the GPU can't be measured; only the score is then 0.
void ProbeHardware(CHardwareProbe& probe, Window* window, int32_t& processorCount, int32_t& videoMemoryMiB,
                   int32_t& score)
{
    score = GetProbeScore(probe.MeasureGPU(window));
    // The leading :: picks this file's function, because platform's function of the same name is
    // visible too and a plain call would be ambiguous.
    processorCount = ::GetProcessorCount();
    // Shifting by 20 turns bytes into whole MiB. The largest 32-bit size gives 4095, so the signed
    // result can't overflow.
    videoMemoryMiB = static_cast<int32_t>(GetVideoMemorySize() >> 20);
}
