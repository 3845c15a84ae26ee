/*
 * Owns the Direct3D 9 device and wraps its creation, states, frame, targets, draws, resources and
 * read-back. The constructor publishes the object through an atomic pointer, which GetDevice,
 * GetD3DDevice and CheckDeviceLost read. A lost device is handled in three steps: HandleDeviceLost
 * releases what would block a reset, retries the reset for a limited time, and rebuilds surfaces,
 * shaders and states once it succeeds. Draws rely on earlier calls: SetPrimitiveType chooses the
 * type, and SetStreamSources records the vertex count that an indexed draw can fall back on.
 */
#include "render/device/d3d/CDevice.h"

#include "app/core/C2Mouse.h"
#include "app/core/CThreadScheduler.h"
#include "foundation/C2Archive.h"
#include "platform/Clock.h"
#include "platform/D3D9QueryWait.h"
#include "platform/D3DXTexture.h"
#include "platform/DebugOutput.h"
#include "platform/FatalMessage.h"
#include "render/device/resources/CGFXDeviceObject.h"
#include "render/device/resources/CGFXResource.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using namespace platform;

namespace
{
// Set by the constructor once the Direct3D device exists and cleared by the destructor; null in
// between means that there is no device to draw with.
std::atomic<CDevice*> g_pDevice{nullptr};

constexpr uint32_t kClearAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
constexpr uint32_t kPresentFlagDiscardDepthStencil = 2;
const char16_t* const kInitialPicture = u"UI\\LoadingScreens\\Initial.dds";

// The mouse moves the system cursor over the device's window, scaled from the back buffer.
bool CursorTargetOfDevice(C2Mouse::SCursorTarget& target)
{
    // The pointer is loaded once, so the test and the reads below use the same object. Without a
    // device or a window the target is left unwritten and the answer is false.
    CDevice* device = g_pDevice.load();
    if (!device || !device->GetWindowHandle())
        return false;
    target.window = device->GetWindowHandle();
    target.width = device->GetBackBufferSize()[0];
    target.height = device->GetBackBufferSize()[1];
    return true;
}

uint32_t ChannelByte(float value)
{
    // Written as a negated comparison so that NaN also gives 0 instead of reaching the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    // Adding a half rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

// One axis of a present into an area of `area` pixels from a back buffer of `size`.
void PresentAxis(int32_t area, int32_t size, int32_t scaleFrom, int32_t& src0, int32_t& src1, int32_t& dst0,
                 int32_t& dst1)
{
    // An area larger than the back buffer shows it unscaled and centred. An area of 1920 and a
    // size of 1280 give the destination 320 to 1600 and the source 0 to 1280.
    if (area > size)
    {
        dst0 = (area - size) / 2;
        dst1 = dst0 + size;
        src0 = 0;
        src1 = size;
        return;
    }
    dst0 = 0;
    dst1 = area;
    // From scaleFrom upward the whole back buffer is squeezed into the area. Below it the middle
    // is cut out at full size: 1920 into 1280 takes the source 320 to 1600.
    if (size >= scaleFrom)
    {
        src0 = 0;
        src1 = size;
    }
    else
    {
        src0 = (size - area) / 2;
        src1 = src0 + area;
    }
}
} // namespace

// ---- creation --------------------------------------------------------------------

CDevice::CDevice(Window* deviceWindow, Window* presentWindow, const C2Size& size, bool windowed, bool vsync)
    : m_pDeviceWindow(deviceWindow), m_pPresentWindow(presentWindow), m_bFullScreen(!windowed), m_bVSync(vsync)
{
    ForgetShaderPass();
    m_anScreenSize[0] = m_anBackBufferSize[0] = size.cx;
    m_anScreenSize[1] = m_anBackBufferSize[1] = size.cy;
    // The platform's display modes carry no format: X8R8G8B8 is the mode every back-end offers.
    m_backBufferFormat = D3DFMT_X8R8G8B8;
    std::string reason;
    m_d3d = D3D9Device::Create(MakeParameters(), GetChosenDeviceBackend(), &reason);
    if (!m_d3d)
    {
        // Without a device nothing can be drawn: the process ends (exit code 1, it failed), saying why.
        OutputDebugStringA(("CDevice: no graphics device: " + reason + "\n").c_str());
        FatalExit(u"Initialization Error", u"DirectX 9.0c 2010 June or Later Required!", 1);
        // If FatalExit comes back, the object is left without a device and g_pDevice is not set to
        // it. HandleDeviceLost, SetDefaultStates and DrawLoadingPicture test m_d3d for that state.
        return;
    }
    // Published only after the device was created, but before the shaders and the quad are, so
    // code run by those later steps can already reach the device through GetDevice.
    g_pDevice.store(this);
    C2Mouse::SetCursorTargetSource(&CursorTargetOfDevice);
    m_d3d->GetSwapChain(0, m_swapChain.Out());
    // Back-ends without queries wait for nothing.
    m_d3d->CreateQuery(D3DQUERYTYPE_EVENT, m_eventQuery.Out());

    // Blanks the window first, so that it shows a plain colour while the loading picture is read.
    m_d3d->Clear(0, nullptr, kClearAll, 0, 1.0f, 0);
    m_d3d->Present(nullptr, nullptr, m_pPresentWindow);
    DrawLoadingPicture();
    TakeSurfaces();
    m_d3d->SetViewport(D3DVIEWPORT9{0, 0, static_cast<uint32_t>(size.cx), static_cast<uint32_t>(size.cy), 0.0f, 1.0f});

    // SetDefaultStates below switches blending off again and makes the reference 90.
    // D3DRS_ALPHATESTENABLE is not in its table, so the fixed-function test stays off; the alpha
    // test works through the shader parameter that WriteAlphaRef fills.
    m_bAlphaTest = false;
    m_d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    m_nAlphaRef = 64;
    m_d3d->SetRenderState(D3DRS_ALPHAREF, 0);
    m_d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    m_d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);

    LoadShaders();
    // Has to follow LoadShaders, because it ends up writing a shader parameter through
    // SetAlphaTest.
    SetDefaultStates();

    // Four vertices in triangle-strip order, each with x, y, u and v, which makes 16 bytes. The v
    // coordinate runs against y: the top edge at y = 1 has v = 0, since texture rows start at the
    // top.
    const float quad[16] = {-1, -1, 0, 1, 1, -1, 1, 1, -1, 1, 0, 0, 1, 1, 1, 0};
    SGFXBufferDesc desc;
    desc.ByteWidth = sizeof quad;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    m_pFullScreenQuad = std::make_unique<CGFXVertexBuffer>();
    m_pFullScreenQuad->Create(&desc, quad, D3DFMT_VERTEXDATA, 16, false, false);
}

CDevice::~CDevice()
{
    // The objects made from the device are let go before m_d3d itself, which is reset last.
    m_pFullScreenQuad.reset();
    UnloadShaders();
    m_swapChain.Reset();
    m_eventQuery.Reset();
    m_pBackBuffer.reset();
    m_pDepthStencil.reset();
    CDevice* self = this;
    // Clears the global pointer only if it still names this object, so a device published in the
    // meantime stays in place.
    g_pDevice.compare_exchange_strong(self, nullptr);
    m_d3d.reset();
}

// Builds the parameters from the members on each call, so a reset picks up the size stored by
// SetBackBufferSize. Creation and Reset both go through here and cannot drift apart.
D3DPRESENT_PARAMETERS CDevice::MakeParameters() const
{
    D3DPRESENT_PARAMETERS params;
    // A negative size becomes 0 rather than a huge unsigned number.
    params.BackBufferWidth = m_anBackBufferSize[0] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[0]) : 0;
    params.BackBufferHeight = m_anBackBufferSize[1] > 0 ? static_cast<uint32_t>(m_anBackBufferSize[1]) : 0;
    params.BackBufferFormat = m_backBufferFormat;
    params.BackBufferCount = 2;
    params.MultiSampleType = 0;
    params.MultiSampleQuality = 0;
    params.SwapEffect = m_bVSync ? D3DSWAPEFFECT_FLIP : D3DSWAPEFFECT_DISCARD;
    params.hDeviceWindow = m_pDeviceWindow;
    params.Windowed = !m_bFullScreen;
    params.EnableAutoDepthStencil = true;
    params.AutoDepthStencilFormat = D3DFMT_D24S8;
    params.Flags = kPresentFlagDiscardDepthStencil;
    params.FullScreen_RefreshRateInHz = 0;
    params.PresentationInterval = m_bVSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    return params;
}

void CDevice::TakeSurfaces()
{
    // The two wrapper objects are made once and afterwards only take over new surfaces. Pointers
    // from GetBackBufferTexture and GetDefaultDepthStencil therefore stay valid across a device
    // reset.
    if (!m_pBackBuffer)
        m_pBackBuffer = std::make_unique<CGFXTexture2D>();
    if (!m_pDepthStencil)
        m_pDepthStencil = std::make_unique<CGFXDepthStencil>();
    D3DRef<D3D9Surface> back;
    m_d3d->GetBackBuffer(0, 0, 0, back.Out());
    m_pBackBuffer->AdoptTargetSurface(back.Get());
    m_pDepthStencil->AdoptSurface(m_d3d->AutoDepthStencil());
}

CGFXTexture2D* CDevice::GetBackBufferTexture() const
{
    return m_pBackBuffer.get();
}

CGFXDepthStencil* CDevice::GetDefaultDepthStencil() const
{
    return m_pDepthStencil.get();
}

// Only stores the numbers. The device's buffers change size when a reset reads them through
// MakeParameters, while the present rectangles, the cursor scale and the loading picture use them
// at once. m_anScreenSize is not touched.
void CDevice::SetBackBufferSize(const C2Size& size)
{
    m_anBackBufferSize[0] = size.cx;
    m_anBackBufferSize[1] = size.cy;
}

// Four zeros mean that there is no rectangle, and Present then fills the whole window.
void CDevice::SetPresentRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    m_anPresentRect[0] = left;
    m_anPresentRect[1] = top;
    m_anPresentRect[2] = right;
    m_anPresentRect[3] = bottom;
}

// Puts the device into the state that drawing code can start from: depth test on, stencil, scissor
// and blending off, no culling, and wrapped addressing on the 16 pixel samplers. Sampler filters
// are not touched.
void CDevice::SetDefaultStates()
{
    struct SState
    {
        D3DRENDERSTATETYPE state;
        uint32_t value;
    };
    static const SState kStates[] = {
        {D3DRS_ZENABLE, 1},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_STENCILENABLE, 0},
        {D3DRS_STENCILMASK, 0},
        {D3DRS_STENCILWRITEMASK, 0},
        {D3DRS_STENCILPASS, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILREF, 0},
        {D3DRS_FILLMODE, D3DFILL_SOLID},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_DEPTHBIAS, 0},
        {D3DRS_SLOPESCALEDEPTHBIAS, 0},
        {D3DRS_SCISSORTESTENABLE, 0},
        {D3DRS_MULTISAMPLEANTIALIAS, 0},
        {D3DRS_ANTIALIASEDLINEENABLE, 0},
        {D3DRS_CLIPPING, 1},
        {D3DRS_ALPHABLENDENABLE, 0},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_ADD},
        {D3DRS_COLORWRITEENABLE, 255},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFFu},
        {D3DRS_SRCBLENDALPHA, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
        {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
        {D3DRS_SEPARATEALPHABLENDENABLE, 0},
    };
    if (!m_d3d)
        return;
    for (const SState& s : kStates)
        m_d3d->SetRenderState(s.state, s.value);
    SetAlphaTest(false);
    // Stored without a call to WriteAlphaRef: the test has just been switched off, so the shader
    // parameter is 0 whatever the reference is.
    m_nAlphaRef = 90;
    for (uint32_t sampler = 0; sampler < 16; ++sampler)
    {
        m_d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
        m_d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
        m_d3d->SetSamplerState(sampler, D3DSAMP_ADDRESSW, D3DTADDRESS_WRAP);
        m_d3d->SetSamplerState(sampler, D3DSAMP_MIPMAPLODBIAS, 0);
        m_d3d->SetSamplerState(sampler, D3DSAMP_BORDERCOLOR, 0);
    }
}

HRESULT CDevice::CreateStateBlock(D3D9StateBlock** block)
{
    if (block == nullptr)
        return E_FAIL;
    return m_d3d->CreateStateBlock(D3DSBT_ALL, block);
}

// ---- lost device -----------------------------------------------------------------

void CDevice::HandleDeviceLost()
{
    if (!m_d3d)
        return;
    HRESULT level = m_d3d->TestCooperativeLevel();
    if (!m_bDeviceLost)
    {
        // A device that was working until now is left alone unless Direct3D reports one of the two
        // loss codes.
        if (level != D3DERR_DEVICELOST && level != D3DERR_DEVICENOTRESET)
            return;
        // Runs once per loss: it sets m_bDeviceLost, so the calls of later frames go straight on
        // to waiting.
        ReleaseForLostDevice();
    }
    // A device that stays lost must not hold the graphics thread: nothing would
    // draw and a quit would never be served. One call waits at most the limit;
    // the frames in between skip drawing and call again.
    const int64_t start = platform::RealMilliseconds();
    for (;;)
    {
        if (level == D3D_OK)
            break;
        // D3DERR_DEVICELOST means that a reset cannot succeed yet, so that state only waits.
        // D3DERR_DEVICENOTRESET means that the device is ready to be reset.
        if (level == D3DERR_DEVICENOTRESET)
        {
            const HRESULT reset = m_d3d->Reset(MakeParameters());
            if (reset == D3D_OK)
                break;
            // A reset that fails is tried again; once per loss is enough for the log.
            if (!m_bResetFailureLogged)
            {
                m_bResetFailureLogged = true;
                char text[96];
                std::snprintf(text, sizeof text, "CDevice::HandleDeviceLost: the reset failed (0x%08X)\n",
                              static_cast<uint32_t>(reset));
                OutputDebugStringA(text);
            }
        }
        // The loop can last up to the limit, so window messages are served in each round to keep
        // the window responsive.
        if (CThreadScheduler* scheduler = CThreadScheduler::GetInstance())
            scheduler->PumpMessages();
        // The limit is tested after the attempt, so even a limit of 0 tries one reset per call. On
        // this return m_bDeviceLost stays true, and the next call takes up the wait again.
        if (platform::RealMilliseconds() - start >= static_cast<int64_t>(m_nWaitLimit))
            return;
        platform::Sleep(10);
        level = m_d3d->TestCooperativeLevel();
    }
    // Reached only by the two breaks above, when the device works again.
    RebuildAfterReset();
}

void CDevice::ReleaseForLostDevice()
{
    // Direct3D 9 refuses a reset while default-pool resources, state blocks or queries are still
    // held, so this gives them up. Setting the flag first marks the loss as being handled.
    m_bDeviceLost = true;
    m_bResetFailureLogged = false;
    if (CThreadScheduler* scheduler = CThreadScheduler::GetInstance())
        scheduler->SetCursor(2, true);
    NotifyDeviceLost();
    ReleaseShaderObjects();
    // The shader parameters hold references to textures as well, and a single one would keep its
    // texture alive through the reset.
    for (auto& entry : m_params)
    {
        entry.second->m_texture.Reset();
        entry.second->m_nUploadMask = 0;
    }
    if (m_pBackBuffer)
        m_pBackBuffer->OnLostDevice();
    // Drops only the surface; the wrapper stays, and TakeSurfaces fills it again after the reset.
    if (m_pDepthStencil)
        m_pDepthStencil->AdoptSurface(nullptr);
    m_eventQuery.Reset();
}

void CDevice::RebuildAfterReset()
{
    m_bDeviceLost = false;
    m_d3d->CreateQuery(D3DQUERYTYPE_EVENT, m_eventQuery.Out());
    // The picture comes first because it needs nothing rebuilt: it uses the fixed-function
    // pipeline and a buffer of its own. It also covers the window while the shaders are made
    // again.
    DrawLoadingPicture();
    TakeSurfaces();
    RecreateShaderObjects();
    // Follows the shaders, as in the constructor, because it writes the alpha reference into a
    // shader parameter.
    SetDefaultStates();
    NotifyDeviceReset();
    ForgetShaderPass();
    // Binds the surfaces fetched by TakeSurfaces. The viewport is set afterwards, since binding
    // target 0 makes Direct3D reset it to the size of the target.
    ResetRenderTargets();
    m_d3d->SetViewport(D3DVIEWPORT9{0, 0, static_cast<uint32_t>(std::max(m_anScreenSize[0], 0)),
                                    static_cast<uint32_t>(std::max(m_anScreenSize[1], 0)), 0.0f, 1.0f});
    m_d3d->Clear(0, nullptr, kClearAll, 0, 1.0f, 0);
}

// ---- frame -----------------------------------------------------------------------

HRESULT CDevice::BeginScene()
{
    return m_d3d->BeginScene();
}

void CDevice::EndScene()
{
    ForgetShaderPass();
    m_d3d->EndScene();
}

// Packs the channels as alpha, red, green and blue from the highest byte down: red 1, green 0.5,
// blue 0 and alpha 1 give 0xFFFF8000.
uint32_t CDevice::ClearColor(float r, float g, float b, float a)
{
    return ChannelByte(a) << 24 | ChannelByte(r) << 16 | ChannelByte(g) << 8 | ChannelByte(b);
}

void CDevice::Clear(uint32_t flags, float r, float g, float b, float a, float depth, uint32_t stencil)
{
    ForgetShaderPass();
    // Without rectangles Direct3D clears the current viewport, not the whole target, so the
    // viewport must be set to the wanted area before.
    m_d3d->Clear(0, nullptr, flags, ClearColor(r, g, b, a), depth, stencil);
}

// Each axis is worked out on its own, against 3840 for the width and 2160 for the height. A back
// buffer of 3840 by 1600 shown in 1920 by 1080 is squeezed across its full width but cut to rows
// 260 to 1340.
void CDevice::ComputePresentRects(const int32_t rect[4], int32_t width, int32_t height, D3DRECT& source,
                                  D3DRECT& destination)
{
    const int32_t rw = rect[2] - rect[0], rh = rect[3] - rect[1];
    PresentAxis(rw, width, 3840, source.left, source.right, destination.left, destination.right);
    PresentAxis(rh, height, 2160, source.top, source.bottom, destination.top, destination.bottom);
}

void CDevice::WaitForGPU()
{
    // There is no query on back-ends that lack them, or between a device loss and the rebuild.
    if (!m_eventQuery)
        return;
    // Ending an event query puts a mark behind the commands issued so far; it is answered once the
    // GPU has passed that mark.
    m_eventQuery->Issue(D3DISSUE_END);
    uint32_t data = 0;
    // A GPU that never answers (a lost device, a driver hang) must not stop the
    // graphics thread: the wait ends after its limit with one log line, and the
    // frame goes on as if the GPU had answered.
    platform::WaitForQuery(*m_eventQuery.Get(), &data, sizeof data, "CDevice::WaitForGPU", m_nWaitLimit);
}

// Shows the back buffer in the given window, or in the present window if it is null. The result of
// the present is not looked at here; a lost device shows up at the next HandleDeviceLost through
// TestCooperativeLevel.
void CDevice::Present(Window* window, bool wait)
{
    if (wait)
        WaitForGPU();
    Window* target = window ? window : m_pPresentWindow;
    // With no present rectangle the whole buffer fills the whole window, through the swap chain if
    // there is one. With a rectangle the call goes through the device, which takes the source and
    // destination areas.
    if (m_anPresentRect[0] == 0 && m_anPresentRect[1] == 0 && m_anPresentRect[2] == 0 && m_anPresentRect[3] == 0)
    {
        if (m_swapChain)
            m_swapChain->Present(nullptr, nullptr, target, nullptr, 0);
        else
            m_d3d->Present(nullptr, nullptr, target);
        return;
    }
    D3DRECT source, destination;
    ComputePresentRects(m_anPresentRect, m_anBackBufferSize[0], m_anBackBufferSize[1], source, destination);
    m_d3d->Present(&source, &destination, target);
}

// Fills one ramp for the three colours in two steps: a gamma curve, then a stretch by scale around
// the level offset.
void CDevice::SetGammaRamp(uint8_t offset, uint8_t scale, float gamma)
{
    float exponent = 1.0f / gamma;
    // The exponent is held between 0.1 and 1.9: gamma 2 gives 0.5, and gamma 0 gives infinity and
    // so 1.9. The negated test also sends NaN to 0.1.
    if (!(exponent > 0.1f))
        exponent = 0.1f;
    else if (exponent >= 1.9f)
        exponent = 1.9f;
    D3DGAMMARAMP ramp;
    for (int32_t i = 0; i < 256; ++i)
    {
        const double v = std::trunc(std::pow(i / 255.0, static_cast<double>(exponent)) * 255.0);
        // The curve value 127 lands exactly on offset * 256. With offset and scale both 128, value
        // 0 gives -32512 + 32768 = 256 and value 255 gives 65536.
        double entry = std::trunc((v - 127.0) / 128.0 * (scale * 256.0) + offset * 256.0);
        // The clamp comes before the cast, as 65536 does not fit into 16 bits and would wrap to 0,
        // turning the brightest entry black.
        entry = entry < 0.0 ? 0.0 : (entry > 65535.0 ? 65535.0 : entry);
        ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<uint16_t>(entry);
    }
    m_d3d->SetGammaRamp(0, D3DSGR_CALIBRATE, &ramp);
}

// ---- targets and viewport --------------------------------------------------------

HRESULT CDevice::SetRenderTargets(int32_t count, CGFXTextureBase* const* targets, CGFXResource* depth)
{
    // Binds the given colour targets and the depth surface and unbinds the remaining slots. A new
    // target 0 resets the viewport to its size, so a smaller viewport has to be set after this
    // call.
    ForgetShaderPass();
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(kMaxRenderTargets); ++i)
    {
        CGFXTextureBase* target = targets ? targets[i] : nullptr;
        D3D9Surface* surface = target ? target->GetRenderTargetView() : nullptr;
        // Direct3D 9 does not accept a null target 0, so an empty first entry keeps the one
        // already bound.
        if (i == 0 && surface == nullptr)
            continue;
        // Unbinding an empty slot is a call the original accepts everywhere.
        if (surface == nullptr && m_d3d->RenderTarget(static_cast<uint32_t>(i)) == nullptr)
            continue;
        const HRESULT result = m_d3d->SetRenderTarget(static_cast<uint32_t>(i), surface);
        // A failure stops here with the earlier slots already changed and the depth surface still
        // the old one.
        if (result != D3D_OK)
            return result;
    }
    // Slots past the given ones are emptied so that targets of an earlier pass are not written by
    // this one. The loop starts at 1 even for a count of 0, because slot 0 must stay bound.
    for (int32_t i = count > 0 ? count : 1; i < static_cast<int32_t>(kMaxRenderTargets); ++i)
        if (m_d3d->RenderTarget(static_cast<uint32_t>(i)) != nullptr)
            m_d3d->SetRenderTarget(static_cast<uint32_t>(i), nullptr);
    // A null depth resource unbinds the depth surface, and the draws that follow have no depth or
    // stencil test.
    return m_d3d->SetDepthStencilSurface(depth ? depth->GetRenderTargetView() : nullptr);
}

HRESULT CDevice::SetCubeRenderTarget(int32_t count, int32_t face, CGFXTextureCube* const* targets,
                                     CGFXResource* depth)
{
    // Follows the rules of SetRenderTargets, with the same face number used for each of the cube
    // textures.
    ForgetShaderPass();
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(kMaxRenderTargets); ++i)
    {
        D3D9Surface* surface = targets && targets[i] ? targets[i]->GetFace(face) : nullptr;
        if (i == 0 && surface == nullptr)
            continue;
        const HRESULT result = m_d3d->SetRenderTarget(static_cast<uint32_t>(i), surface);
        if (result != D3D_OK)
            return result;
    }
    for (int32_t i = count > 0 ? count : 1; i < static_cast<int32_t>(kMaxRenderTargets); ++i)
        if (m_d3d->RenderTarget(static_cast<uint32_t>(i)) != nullptr)
            m_d3d->SetRenderTarget(static_cast<uint32_t>(i), nullptr);
    return m_d3d->SetDepthStencilSurface(depth ? depth->GetRenderTargetView() : nullptr);
}

// Goes back to the back buffer and the default depth surface. TakeSurfaces must have filled both
// before.
void CDevice::ResetRenderTargets()
{
    ForgetShaderPass();
    m_d3d->SetRenderTarget(0, m_pBackBuffer ? m_pBackBuffer->GetRenderTargetView() : nullptr);
    for (uint32_t i = 1; i < kMaxRenderTargets; ++i)
        if (m_d3d->RenderTarget(i) != nullptr)
            m_d3d->SetRenderTarget(i, nullptr);
    m_d3d->SetDepthStencilSurface(m_pDepthStencil ? m_pDepthStencil->GetSurface() : nullptr);
}

void CDevice::SetViewport(const S2Viewport& viewport)
{
    // Negative values are raised to 0 before the cast. A negative origin does not shorten the
    // width or height.
    m_d3d->SetViewport(D3DVIEWPORT9{static_cast<uint32_t>(std::max(viewport.x, 0)),
                                    static_cast<uint32_t>(std::max(viewport.y, 0)),
                                    static_cast<uint32_t>(std::max(viewport.width, 0)),
                                    static_cast<uint32_t>(std::max(viewport.height, 0)), viewport.minZ, viewport.maxZ});
}

void CDevice::SetViewport(const D3DVIEWPORT9& viewport)
{
    m_d3d->SetViewport(viewport);
}

void CDevice::GetViewport(S2Viewport& viewport) const
{
    const D3DVIEWPORT9& current = m_d3d->GetViewport();
    viewport = S2Viewport{static_cast<int32_t>(current.X), static_cast<int32_t>(current.Y),
                          static_cast<int32_t>(current.Width), static_cast<int32_t>(current.Height), current.MinZ,
                          current.MaxZ};
}

void CDevice::SetScissorRect(const D3DRECT& rect)
{
    m_d3d->SetScissorRect(&rect);
}

void CDevice::SetClipPlane(const float plane[4])
{
    // Sets the equation of plane 0 only. The plane takes effect when the clip plane render state
    // enables it.
    m_d3d->SetClipPlane(0, plane);
}

// ---- draws -----------------------------------------------------------------------

uint32_t CDevice::PrimitiveCount(int32_t primitiveType, uint32_t n)
{
    // Turns a number of vertices or indices into a number of primitives, dropping an incomplete
    // rest: 7 give 2 triangles in a list and 5 in a strip. Unknown types give 0.
    switch (primitiveType)
    {
    case D3DPT_POINTLIST:
        return n;
    case D3DPT_LINELIST:
        return n / 2;
    case D3DPT_LINESTRIP:
        return n >= 1 ? n - 1 : 0; // the unsigned n - 1 of an empty strip drew billions
    case D3DPT_TRIANGLELIST:
        return n / 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return n >= 2 ? n - 2 : 0;
    default:
        return 0;
    }
}

HRESULT CDevice::SetPrimitiveType(int32_t type)
{
    // The type is kept for the following draws, both plain and indexed, until it is set again.
    m_nPrimitiveType = type;
    return D3D_OK;
}

HRESULT CDevice::SetStreamSources(uint32_t firstStream, uint32_t count, CGFXVertexBuffer* const* buffers,
                                  const uint32_t* strides, const uint32_t* offsets)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // An entry without a buffer is skipped, not unbound, so its stream keeps what an earlier
        // call bound there.
        if (buffers[i] == nullptr || buffers[i]->GetBuffer() == nullptr)
            continue;
        m_d3d->SetStreamSource(firstStream + i, buffers[i]->GetBuffer(), offsets ? offsets[i] : 0, strides[i]);
        // Records how many whole vertices the first buffer holds, 128 for 4096 bytes at a stride
        // of 32. DrawIndexedPrimitive uses it when its caller gives no vertex count; a stride of 0
        // records 0.
        if (i == 0)
            m_nStream0VertexCount =
                strides[0] ? static_cast<int32_t>(buffers[0]->GetBuffer()->GetSize() / strides[0]) : 0;
    }
    return D3D_OK;
}

void CDevice::SetIndexBuffer(CGFXIndexBuffer* buffer, D3DFORMAT format)
{
    if (buffer == nullptr || buffer->GetBuffer() == nullptr)
    {
        m_d3d->SetIndices(nullptr);
        return;
    }
    D3D9IndexBuffer* current = buffer->GetBuffer();
    // Direct3D 9 keeps the index format in the buffer, so a request for the other width needs a
    // new buffer. The bytes are copied as they are, with no index converted: the format only says
    // how to read them.
    if (current->GetFormat() != format && (format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32))
    {
        D3DRef<D3D9IndexBuffer> replaced;
        if (m_d3d->CreateIndexBuffer(current->GetSize(), current->GetUsage(), format, current->GetPool(),
                                     replaced.Out()) == D3D_OK)
        {
            void* to = nullptr;
            void* from = nullptr;
            if (replaced->Lock(0, 0, &to, 0) == D3D_OK)
            {
                if (current->Lock(0, 0, &from, D3DLOCK_READONLY) == D3D_OK)
                {
                    std::memcpy(to, from, current->GetSize());
                    current->Unlock();
                }
                replaced->Unlock();
            }
            // The wrapper keeps the new buffer, so the next call with this format finds a match
            // and makes no further copy.
            buffer->ReplaceBuffer(std::move(replaced), format);
        }
    }
    m_d3d->SetIndices(buffer->GetBuffer());
}

HRESULT CDevice::DrawPrimitive(uint32_t vertexCount, uint32_t startVertex, bool skip)
{
    // A skipped draw counts as a success, so callers that check the result carry on.
    if (skip)
        return D3D_OK;
    return m_d3d->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(m_nPrimitiveType), startVertex,
                                PrimitiveCount(m_nPrimitiveType, vertexCount));
}

HRESULT CDevice::DrawIndexedPrimitive(uint32_t indexCount, uint32_t startIndex, int32_t baseVertexIndex,
                                      uint32_t minVertexIndex, uint32_t vertexCount)
{
    // A count of 0 stands for the whole of stream 0, as recorded by the last SetStreamSources.
    if (vertexCount == 0)
        vertexCount = static_cast<uint32_t>(std::max(m_nStream0VertexCount, 0));
    return m_d3d->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(m_nPrimitiveType), baseVertexIndex,
                                       minVertexIndex, vertexCount, startIndex,
                                       PrimitiveCount(m_nPrimitiveType, indexCount));
}

HRESULT CDevice::CommitAndDrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertexIndex,
                                      uint32_t minVertexIndex, uint32_t vertexCount, bool commit)
{
    // Sends the cached pass's parameter bindings to the device again, for a draw whose parameters
    // changed since the pass was set. Without a cached pass the draw simply goes ahead.
    if (commit && m_pCachedVariant)
        for (const CShaderPassParam& binding : m_pCachedVariant->m_bindings)
            binding.Apply(true, m_d3d.get());
    return DrawIndexedPrimitive(indexCount, startIndex, baseVertexIndex, minVertexIndex, vertexCount);
}

// Streams 0 to geometryStreams - 1 are repeated for each instance, and the stream after them
// advances once per instance. One geometry stream and 500 instances mark stream 0 as indexed data
// with 500 and stream 1 as instance data with 1.
HRESULT CDevice::SetInstancing(int32_t geometryStreams, uint32_t instanceCount)
{
    // Stored before the device calls, so that ResetInstancing also undoes a setup that failed
    // halfway.
    m_nInstancingStreams = geometryStreams;
    for (int32_t stream = 0; stream < geometryStreams; ++stream)
        if (m_d3d->SetStreamSourceFreq(static_cast<uint32_t>(stream), D3DSTREAMSOURCE_INDEXEDDATA | instanceCount) !=
            D3D_OK)
            return E_FAIL;
    if (geometryStreams >= 0 &&
        m_d3d->SetStreamSourceFreq(static_cast<uint32_t>(geometryStreams), D3DSTREAMSOURCE_INSTANCEDATA | 1u) != D3D_OK)
        return E_FAIL;
    return D3D_OK;
}

HRESULT CDevice::ResetInstancing()
{
    // A count of -1 means that instancing is off, and repeated calls then cost nothing.
    if (m_nInstancingStreams == -1)
        return D3D_OK;
    // The upper bound is included because the instance data sits in the stream right after the
    // geometry. If a call fails, the count is kept and the next reset tries again.
    for (int32_t stream = 0; stream <= m_nInstancingStreams; ++stream)
        if (m_d3d->SetStreamSourceFreq(static_cast<uint32_t>(stream), 1) != D3D_OK)
            return E_FAIL;
    m_nInstancingStreams = -1;
    return D3D_OK;
}

// ---- alpha test ------------------------------------------------------------------

void CDevice::WriteAlphaRef()
{
    // The reference is scaled to the 0 to 1 range of a shader's alpha, so 90 becomes about 0.353,
    // and 0 is written while the test is off. Both setters end here, so the order in which they
    // are called does not matter.
    SetFloat(m_pAlphaRefParam, m_bAlphaTest ? static_cast<float>(m_nAlphaRef) / 255.0f : 0.0f);
}

void CDevice::SetAlphaTest(bool on)
{
    m_bAlphaTest = on;
    WriteAlphaRef();
}

void CDevice::SetAlphaRef(uint8_t reference)
{
    m_nAlphaRef = reference;
    WriteAlphaRef();
}

// ---- factories -------------------------------------------------------------------

HRESULT CDevice::CreateBuffer(const SGFXBufferDesc* desc, const void* initialData, D3DFORMAT format,
                              uint32_t elementSize, CGFXBuffer** out)
{
    if (out == nullptr || desc == nullptr)
        return E_FAIL;
    // The vertex flag wins if both flags are set, and a description with neither is refused. The
    // new object is handed out even when Create fails, so the caller has to delete it in both
    // cases.
    if (desc->BindFlags & GFXBIND_VERTEX_BUFFER)
        *out = new CGFXVertexBuffer();
    else if (desc->BindFlags & GFXBIND_INDEX_BUFFER)
        *out = new CGFXIndexBuffer();
    else
        return E_FAIL;
    return (*out)->Create(desc, initialData, format, elementSize, false, false);
}

HRESULT CDevice::CreateTexture2D(const SGFXTextureDesc* desc, const SGFXSubresourceData* initialData,
                                 CGFXTexture2D** out)
{
    if (out == nullptr || desc == nullptr)
        return E_FAIL;
    CGFXTexture2D* texture = nullptr;
    // The depth flag is looked at before the lockable one, so a description with both becomes a
    // depth surface.
    if (desc->BindFlags & GFXBIND_DEPTH_STENCIL)
        texture = new CGFXDepthStencil();
    else if (desc->CPUAccess & GFXCPU_LOCKABLE)
        texture = new CGFXTexture2DLockable();
    else
        texture = new CGFXTexture2D();
    const HRESULT result = texture->Create(desc, initialData);
    // Unlike CreateBuffer, a failure deletes the object, and the caller gets null.
    if (result != D3D_OK)
    {
        delete texture;
        texture = nullptr;
    }
    *out = texture;
    return result;
}

HRESULT CDevice::CreateTexture1D(const SGFXTexture1DDesc* desc, const SGFXSubresourceData* initialData,
                                 CGFXTexture1D** inOut)
{
    if (inOut == nullptr || desc == nullptr)
        return E_FAIL;
    // A texture passed in is filled again instead of being replaced.
    if (*inOut == nullptr)
        *inOut = new CGFXTexture1D();
    const HRESULT result = (*inOut)->Create(desc, initialData);
    if (result != D3D_OK)
    {
        // This also deletes a texture that the caller passed in, so other pointers to it are
        // invalid after a failure.
        delete *inOut;
        *inOut = nullptr;
    }
    return result;
}

HRESULT CDevice::CreateCubeTexture(const SGFXTextureCubeDesc* desc, CGFXTextureCube** out)
{
    if (out == nullptr || desc == nullptr)
        return E_FAIL;
    auto* texture = new CGFXTextureCube();
    const HRESULT result = texture->Create(desc);
    if (result != D3D_OK)
    {
        delete texture;
        texture = nullptr;
    }
    *out = texture;
    return result;
}

namespace
{
// The levels a texture from a file gets: 1; with the full-mip flag the file's, a full chain for a one-level file.
uint32_t LevelsFromFile(const D3DXIMAGE_INFO& info, bool fullMip)
{
    if (!fullMip)
        return 1;
    // To D3DX, 0 asks for a full chain down to one pixel. A file with one level thus gets its
    // mipmaps generated, while a file with 5 levels keeps its 5.
    return info.MipLevels <= 1 ? 0 : info.MipLevels;
}

// The platform's reader for each kind of texture, with the sizes and levels taken from the file.
HRESULT ReadTexture(D3D9Device* device, const void* data, uint32_t size, const D3DXIMAGE_INFO& info, uint32_t levels,
                    D3D9Texture** out)
{
    // The managed pool keeps a system copy of the texture, so textures read from files survive a
    // device reset without being loaded again.
    return D3DXCreateTextureFromFileInMemoryEx(device, data, size, info.Width, info.Height, levels, 0,
                                               D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                               nullptr, nullptr, out);
}
HRESULT ReadTexture(D3D9Device* device, const void* data, uint32_t size, const D3DXIMAGE_INFO& info, uint32_t levels,
                    D3D9CubeTexture** out)
{
    // A cube has one edge length for its faces, so only the width from the file is passed on.
    return D3DXCreateCubeTextureFromFileInMemoryEx(device, data, size, info.Width, levels, 0, D3DFMT_FROM_FILE,
                                                   D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr,
                                                   out);
}
// A volume keeps the levels its file holds.
HRESULT ReadTexture(D3D9Device* device, const void* data, uint32_t size, const D3DXIMAGE_INFO& info, uint32_t,
                    D3D9VolumeTexture** out)
{
    return D3DXCreateVolumeTextureFromFileInMemoryEx(device, data, size, info.Width, info.Height, info.Depth,
                                                     D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                     D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, out);
}
} // namespace

// The shared path behind the four loaders below: reads the header, lets the ReadTexture overload
// for the platform type build the texture, and attaches it to the wrapper.
template <class T, class Platform>
HRESULT CDevice::CreateFromFile(const void* data, uint32_t size, T** inOut, bool shaderTexture, bool fullMip)
{
    if (inOut == nullptr)
        return E_FAIL;
    D3DXIMAGE_INFO info;
    HRESULT result = D3DXGetImageInfoFromFileInMemory(data, size, &info);
    if (result != D3D_OK)
        return result;
    D3DRef<Platform> texture;
    // The caller's wrapper is not touched before this has succeeded, so a damaged file leaves its
    // old texture in place.
    if (ReadTexture(m_d3d.get(), data, size, info, LevelsFromFile(info, fullMip), texture.Out()) != D3D_OK)
        return E_FAIL;
    if (*inOut == nullptr)
        *inOut = new T();
    return (*inOut)->Attach(texture.Get(), info.Format, shaderTexture, false);
}

HRESULT CDevice::CreateTextureFromMemory(const void* data, uint32_t size, CGFXTexture2D** inOut, bool shaderTexture,
                                         bool fullMip)
{
    return CreateFromFile<CGFXTexture2D, D3D9Texture>(data, size, inOut, shaderTexture, fullMip);
}

HRESULT CDevice::CreateLockableTextureFromMemory(const void* data, uint32_t size, CGFXTexture2DLockable** inOut,
                                                 bool shaderTexture, bool fullMip)
{
    return CreateFromFile<CGFXTexture2DLockable, D3D9Texture>(data, size, inOut, shaderTexture, fullMip);
}

HRESULT CDevice::CreateVolumeTextureFromMemory(const void* data, uint32_t size, CGFXTexture3D** inOut,
                                               bool shaderTexture, bool fullMip)
{
    return CreateFromFile<CGFXTexture3D, D3D9VolumeTexture>(data, size, inOut, shaderTexture, fullMip);
}

HRESULT CDevice::CreateCubeTextureFromMemory(const void* data, uint32_t size, CGFXTextureCube** inOut,
                                             bool shaderTexture, bool fullMip)
{
    return CreateFromFile<CGFXTextureCube, D3D9CubeTexture>(data, size, inOut, shaderTexture, fullMip);
}

namespace
{
// A caller's texture of another kind than the file's is refused; a null one is made.
template <class T, class Create>
HRESULT CreateKind(CGFXTextureBase** inOut, Create create)
{
    auto* texture = dynamic_cast<T*>(*inOut);
    // The cast also gives null for a null input, so the two cases are told apart here: only an
    // existing texture of the wrong kind is an error.
    if (*inOut != nullptr && texture == nullptr)
        return E_FAIL;
    // The loader works on a pointer of the exact type, which is then copied back, as it may have
    // made a new object.
    const HRESULT result = create(&texture);
    *inOut = texture;
    return result;
}
} // namespace

HRESULT CDevice::CreateAnyTextureFromMemory(const void* data, uint32_t size, CGFXTextureBase** inOut,
                                            bool shaderTexture, bool fullMip)
{
    if (inOut == nullptr)
        return E_FAIL;
    D3DXIMAGE_INFO info;
    if (D3DXGetImageInfoFromFileInMemory(data, size, &info) != D3D_OK)
        return E_FAIL;
    // The kind comes from the file's own header. A volume can be reported under either of two type
    // values, so both lead to the same loader.
    switch (info.ResourceType)
    {
    case D3DRTYPE_TEXTURE:
        return CreateKind<CGFXTexture2D>(inOut, [&](CGFXTexture2D** texture) {
            return CreateTextureFromMemory(data, size, texture, shaderTexture, fullMip);
        });
    case D3DRTYPE_VOLUMETEXTURE:
    case D3DRTYPE_VOLUME:
        return CreateKind<CGFXTexture3D>(inOut, [&](CGFXTexture3D** texture) {
            return CreateVolumeTextureFromMemory(data, size, texture, shaderTexture, fullMip);
        });
    case D3DRTYPE_CUBETEXTURE:
        return CreateKind<CGFXTextureCube>(inOut, [&](CGFXTextureCube** texture) {
            return CreateCubeTextureFromMemory(data, size, texture, shaderTexture, fullMip);
        });
    default:
        return E_FAIL;
    }
}

HRESULT CDevice::SaveTextureToMemory(const CGFXTexture2D* texture, uint32_t fileFormat, std::vector<uint8_t>& out)
{
    return texture ? texture->EncodeLevel0(fileFormat, out) : E_FAIL;
}

// ---- loading picture -------------------------------------------------------------

void CDevice::DrawLoadingPicture(const C2String* fileName)
{
    if (!m_d3d)
        return;
    const C2String name = fileName ? *fileName : C2String(kInitialPicture);
    D3DRef<D3D9Texture> texture;
    C2Archive archive;
    // A picture that is missing or cannot be decoded is not an error: the texture stays null, and
    // the screen is still cleared, drawn and presented.
    if (archive.OpenRead(name, true))
    {
        uint8_t* bytes = nullptr;
        uint32_t size = 0;
        archive.GetBuffer(&bytes, &size);
        if (bytes && size &&
            D3DXCreateTextureFromFileInMemoryEx(m_d3d.get(), bytes, size, D3DX_DEFAULT_NONPOW2, D3DX_DEFAULT_NONPOW2,
                                                1, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, texture.Out()) != D3D_OK)
            texture.Reset();
    }
    const float w = static_cast<float>(m_anBackBufferSize[0]), h = static_cast<float>(m_anBackBufferSize[1]);
    // Two triangles over the whole back buffer, in pixels. Each vertex is x, y, z, the reciprocal
    // w and u, v: six floats, which is the stride of 24 used below. The positions are already in
    // screen space, so no matrices are needed.
    const float vertices[36] = {0, 0, 0.1f, 1, 0, 0, 0, h, 0.1f, 1, 0, 1, w, h, 0.1f, 1, 1, 1,
                                w, h, 0.1f, 1, 1, 1, w, 0, 0.1f, 1, 1, 0, 0, 0, 0.1f, 1, 0, 0};
    constexpr uint32_t kFvf = D3DFVF_XYZRHW | D3DFVF_TEX1;
    D3DRef<D3D9VertexBuffer> buffer;
    if (m_d3d->CreateVertexBuffer(sizeof vertices, 0, kFvf, D3DPOOL_MANAGED, buffer.Out()) != D3D_OK)
        return;
    void* bytes = nullptr;
    if (buffer->Lock(0, 0, &bytes, 0) == D3D_OK)
    {
        std::memcpy(bytes, vertices, sizeof vertices);
        buffer->Unlock();
    }
    m_d3d->Clear(0, nullptr, kClearAll, 0, 1.0f, 0);
    // Direct3D does not allow scenes to be nested, so the method has to be called outside a
    // BeginScene and EndScene pair.
    if (m_d3d->BeginScene() != D3D_OK)
        return;
    // These states stay set when the method returns; the constructor and RebuildAfterReset call
    // SetDefaultStates later on.
    m_d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_d3d->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    m_d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    m_d3d->SetRenderState(D3DRS_FOGENABLE, 0);
    m_d3d->SetRenderState(D3DRS_ZENABLE, 0);
    m_d3d->SetTexture(0, texture.Get());
    // Stage 0 passes on the texture's colour alone, and the disabled stage 1 ends the chain.
    m_d3d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_d3d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    m_d3d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_d3d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_d3d->SetStreamSource(0, buffer.Get(), 0, 24);
    m_d3d->SetFVF(kFvf);
    // Null shaders select the fixed-function pipeline, which lets the picture appear before the
    // shaders are loaded.
    m_d3d->SetVertexShader(nullptr);
    m_d3d->SetPixelShader(nullptr);
    m_d3d->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
    m_d3d->EndScene();
    m_d3d->Present(nullptr, nullptr, m_pPresentWindow);
    // Unbinds the local buffer and texture, so that the device does not hold on to them after the
    // method ends.
    m_d3d->SetStreamSource(0, nullptr, 0, 0);
    m_d3d->SetTexture(0, nullptr);
}

// ---- read-back -------------------------------------------------------------------

bool CDevice::ReadSurface(D3D9Surface* surface, std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height,
                          D3DFORMAT& format)
{
    D3DSURFACE_DESC desc;
    // Block-compressed formats are refused because their rows hold blocks of several lines, which
    // the line-by-line copy below does not handle.
    if (surface == nullptr || surface->GetDesc(&desc) != D3D_OK || IsBlockCompressed(desc.Format))
        return false;
    D3DRef<D3D9Surface> readable(surface);
    // A render target cannot be locked in general, so its contents go into a system-memory surface
    // of the same size and format, which GetRenderTargetData requires. Other surfaces are locked
    // directly.
    if (desc.Usage & D3DUSAGE_RENDERTARGET)
    {
        if (m_d3d->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                              readable.Out()) != D3D_OK ||
            m_d3d->GetRenderTargetData(surface, readable.Get()) != D3D_OK)
            return false;
    }
    D3DLOCKED_RECT locked;
    if (readable->LockRect(&locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return false;
    const size_t row = RowPitchOf(desc.Format, desc.Width);
    bytes.resize(row * desc.Height);
    // The locked rows can be longer than the pixels in them. At 100 pixels of 4 bytes and a pitch
    // of 512, 400 bytes are copied from each row, so the result has no padding.
    for (uint32_t y = 0; y < desc.Height; ++y)
        std::memcpy(bytes.data() + y * row,
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch, row);
    readable->UnlockRect();
    width = desc.Width;
    height = desc.Height;
    format = desc.Format;
    return true;
}

bool CDevice::ReadPixels(D3D9Surface* surface, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height)
{
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Only the two formats with 8 bits per channel are accepted. For another format the answer is
    // false, although the pixels and the size have already been filled in.
    return ReadSurface(surface, pixels, width, height, format) &&
           (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8);
}

// ---- process-wide ----------------------------------------------------------------

CDevice* GetDevice()
{
    return g_pDevice.load();
}

D3D9Device* GetD3DDevice()
{
    // Goes through the published CDevice, so it gives null before creation and after destruction.
    CDevice* device = GetDevice();
    return device ? device->GetD3D() : nullptr;
}

void CheckDeviceLost()
{
    if (CDevice* device = GetDevice())
        device->HandleDeviceLost();
}
