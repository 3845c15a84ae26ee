/*
 * Plays a video on a screen quad, either modally, where Play blocks in its own loop until the
 * video ends or is skipped, or non-modally, where Update and DrawIfNonModal drive it from outside.
 * Opening starts the decoder and builds the quad from the target rectangle; both modes then go
 * through Advance, which decodes and decides about looping or ending, and Draw, which puts the
 * decoder's three textures on the quad. An ending sets the flags first and then calls Stop to tell
 * the listeners. All players are also kept in one list behind a lock, and they share one
 * replaceable clock.
 */
#include "render/device/media/CWMVPlayer.h"

#include "foundation/A2List.h"
#include "foundation/C2IntOps.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"
#include "platform/D3DXMath.h"
#include "platform/KeyState.h"
#include "platform/VirtualKeys.h"
#include "render/deferred/C2GUIManager.h"
#include "render/device/COptionParams.h"
#include "render/device/RenderCoreSettings.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <numbers>

using namespace platform;

namespace
{
// "Effect.fx": the group of the "WMV" technique.
constexpr int32_t kWMVShaderGroup = 1;
// Four vertices of 16 bytes, each made of four floats: position x and y, then texture u and v.
constexpr uint32_t kWMVQuadBytes = 64;
constexpr uint32_t kWMVVertexSize = 16;
// The layout target rectangles are given in.
constexpr float kWMVLayoutWidth = 1920.0f;
constexpr float kWMVLayoutHeight = 1080.0f;

// The lock, the list and the clock are built on first use, so a player constructed during static
// initialization still finds them ready.
std::mutex& PlayerListLock()
{
    static std::mutex lock;
    return lock;
}

A2List<CWMVPlayer*>& PlayerList()
{
    static A2List<CWMVPlayer*> list;
    return list;
}

SWMVPlayerClock& PlayerClock()
{
    static SWMVPlayerClock clock;
    return clock;
}

uint32_t WMVNow()
{
    const SWMVPlayerClock& clock = PlayerClock();
    return clock.getTickCount ? clock.getTickCount() : platform::GetTickCount();
}

void WMVSleep(uint32_t milliseconds)
{
    const SWMVPlayerClock& clock = PlayerClock();
    if (clock.sleep)
        clock.sleep(milliseconds);
    else
        platform::Sleep(milliseconds);
}

uint32_t TruncToUint32(double value)
{
    // Written as a negation so that NaN also ends up here, along with zero and negative values.
    // Converting a double outside the range of the target type is undefined, hence both bounds;
    // 33.9 becomes 33.
    if (!(value > 0.0))
        return 0;
    if (value >= 4294967295.0)
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

// Draw calls this with blending on before the quad and with it off afterwards. Everything else is
// set the same both times, so depth, stencil, scissor test and culling are still off when Draw
// returns.
void SetWMVStates(platform::D3D9Device* d3d, bool blend)
{
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? 1u : 0u);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    d3d->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
}

CShaderParamHandle g_wmvBrightness("g_fBrightness");
CShaderParamHandle g_wmvContrast("g_fContrast");
CShaderParamHandle g_wmvGamma("g_fGamma");
CShaderParamHandle g_wmvTransform("g_matTransform");
CShaderParamHandle g_wmvSlot0("g_tSlot0");
CShaderParamHandle g_wmvSlot1("g_tSlot1");
CShaderParamHandle g_wmvSlot2("g_tSlot2");
CShaderParamHandle g_wmvDiffuse("g_vDiffuseColor");
} // namespace

CWMVPlayer::CWMVPlayer()
{
    // The list holds plain pointers, so each player adds itself here and has to take itself out in
    // the destructor.
    std::lock_guard<std::mutex> guard(PlayerListLock());
    PlayerList().PushBack(this);
}

CWMVPlayer::~CWMVPlayer()
{
    {
        std::lock_guard<std::mutex> guard(PlayerListLock());
        A2List<CWMVPlayer*>& list = PlayerList();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == this)
            {
                list.Erase(it);
                break;
            }
    }
    m_pQuad.reset();
}

int32_t CWMVPlayer::GetPlayerCount()
{
    std::lock_guard<std::mutex> guard(PlayerListLock());
    return PlayerList().GetCount();
}

void CWMVPlayer::SetClock(const SWMVPlayerClock* clock)
{
    // Null restores an empty clock, with which WMVNow and WMVSleep fall back to the platform's
    // functions.
    PlayerClock() = clock ? *clock : SWMVPlayerClock();
}

bool CWMVPlayer::SkipModalVideos()
{
    std::lock_guard<std::mutex> guard(PlayerListLock());
    bool any = false;
    for (CWMVPlayer* player : PlayerList())
        if (player->m_bActive && player->m_bModal && player->m_bSkipOnRequest)
        {
            // Only raises the request; this walk stops no player and calls no callback while the
            // lock is held.
            player->m_bSkipRequested = true;
            any = true;
        }
    return any;
}

// Chooses the rectangle in one of three ways: no width or no height means the whole back buffer,
// absolute means pixels as given, and otherwise the values are scaled from the 1920 by 1080
// layout, where 960 comes to about 640 on a screen 1280 wide. Call it before opening, because
// BuildQuad reads the rectangle and creates vertices only while there is no buffer yet.
void CWMVPlayer::SetTargetRect(const C2Rect& rect, bool absolute)
{
    const CDevice* device = GetDevice();
    if (rect.right == rect.left || rect.bottom == rect.top)
    {
        m_rect.left = 0;
        m_rect.top = 0;
        m_rect.right = device ? device->GetBackBufferSize()[0] : 0;
        m_rect.bottom = device ? device->GetBackBufferSize()[1] : 0;
    }
    else if (absolute)
        m_rect = rect;
    else
    {
        const float width = device ? static_cast<float>(device->GetScreenSize()[0]) : 0.0f;
        const float height = device ? static_cast<float>(device->GetScreenSize()[1]) : 0.0f;
        m_rect.left = c2int::TruncSaturated(static_cast<float>(rect.left) * (1.0f / kWMVLayoutWidth) * width);
        m_rect.right = c2int::TruncSaturated(static_cast<float>(rect.right) * (1.0f / kWMVLayoutWidth) * width);
        m_rect.top = c2int::TruncSaturated(height * (static_cast<float>(rect.top) * (1.0f / kWMVLayoutHeight)));
        m_rect.bottom = c2int::TruncSaturated(height * (static_cast<float>(rect.bottom) * (1.0f / kWMVLayoutHeight)));
    }
    m_fOpacity = 1.0f;
}

bool CWMVPlayer::Open(const C2String& fileName, bool loop)
{
    m_nElapsed = 0;
    m_nFramesDecoded = 0;
    return FinishOpen(m_decoder.Open(fileName), loop);
}

bool CWMVPlayer::OpenMemory(const uint8_t* data, size_t size, bool loop)
{
    m_nElapsed = 0;
    m_nFramesDecoded = 0;
    return FinishOpen(m_decoder.OpenMemory(data, size), loop);
}

bool CWMVPlayer::FinishOpen(bool opened, bool loop)
{
    if (!opened)
        return false;
    m_bLoop = loop;
    BuildQuad();
    return true;
}

// Fits the video into the target rectangle without distorting it, leaving bars on two sides, and
// stores the result as a vertex buffer. It needs the decoder to be open already, since it takes
// the picture size from there.
void CWMVPlayer::BuildQuad()
{
    const CDevice* device = GetDevice();
    const float screenW = device ? static_cast<float>(device->GetScreenSize()[0]) : 0.0f;
    const float screenH = device ? static_cast<float>(device->GetScreenSize()[1]) : 0.0f;
    float left = static_cast<float>(m_rect.left);
    float right = static_cast<float>(m_rect.right);
    float top = static_cast<float>(m_rect.top);
    float bottom = static_cast<float>(m_rect.bottom);
    const float videoW = static_cast<float>(m_decoder.GetWidth());
    const float videoH = static_cast<float>(m_decoder.GetHeight());
    const float a = videoW / videoH;
    const float d = right - left;
    const float e = bottom - top;
    // The height test guards the division. Ratios that differ by no more than 0.01 count as equal
    // and the picture is stretched slightly, which avoids hairline bars.
    if (e != 0.0f && std::fabs(a - d / e) > 0.01f)
    {
        // A 640 by 320 video in a 1280 by 720 rectangle has ratio 2 against 1.78: it needs 640
        // rows, so m is (720 - 640) / 2 = 40 and the picture runs from 40 to 680.
        if (a > d / e)
        {
            // Wider than the rectangle: bars above and below.
            const float m = (e - (videoH / videoW) * d) * 0.5f;
            top += m;
            bottom -= m;
        }
        else
        {
            // The narrower case: 640 by 480 in the same rectangle needs 960 columns, so m is (1280
            // - 960) / 2 = 160 and the picture runs from 160 to 1120.
            const float m = (d - e * a) * 0.5f;
            left += m;
            right -= m;
        }
    }
    if (!m_pQuad && device)
    {
        // Positions are stored as fractions of the screen, 0 to 1, and a screen size of zero gives
        // 0 instead of a division by zero.
        const float x0 = screenW > 0.0f ? left / screenW : 0.0f;
        const float x1 = screenW > 0.0f ? right / screenW : 0.0f;
        const float y0 = screenH > 0.0f ? top / screenH : 0.0f;
        const float y1 = screenH > 0.0f ? bottom / screenH : 0.0f;
        // Top left, bottom left, top right, bottom right: the order a triangle strip needs to
        // cover the rectangle with two triangles.
        const float vertices[16] = {x0, y0, 0.0f, 0.0f, x0, y1, 0.0f, 1.0f, x1, y0, 1.0f, 0.0f, x1, y1, 1.0f, 1.0f};
        SGFXBufferDesc desc;
        desc.ByteWidth = kWMVQuadBytes;
        desc.Usage = 0;
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        desc.AccessKind = 0;
        CGFXBuffer* created = nullptr;
        // On success the member takes ownership. The cast relies on the vertex buffer flag above
        // having produced a CGFXVertexBuffer.
        if (GetDevice()->CreateBuffer(&desc, vertices, D3DFMT_VERTEXDATA, kWMVVertexSize, &created) == D3D_OK)
            m_pQuad.reset(static_cast<CGFXVertexBuffer*>(created));
        else
            delete created;
    }
    m_fOpacity = 1.0f;
    m_bQuadReady = true;
}

// Starts a play from clean flags and times. A modal play returns only when it is over; a non-modal
// one returns at once and depends on later Update calls.
void CWMVPlayer::Play(bool nonModal, bool skippable, bool /*unused*/, uint8_t keptByte, float fadeInMilliseconds,
                      bool* skipped)
{
    m_bFinished = false;
    m_bSkippable = skippable;
    m_bNonModal = nonModal;
    m_bModal = !nonModal;
    m_nKeptByte = keptByte;
    m_nElapsed = 0;
    m_bActive = true;
    m_bSkipRequested = false;
    m_nTotalElapsed = 0;
    // A negative or zero fade time becomes 0, which means no fade.
    m_nFadeIn = TruncToUint32(fadeInMilliseconds);
    // The flag answers for this play, also when nothing skips it.
    if (skipped)
        *skipped = false;
    if (m_bModal && m_bQuadReady)
        RunModalLoop(skipped);
}

// Runs the whole video on the calling thread: pump messages, wait until the frame is due, decode
// one picture, draw, present, check the keys. It ends when m_bFinished is set, by Advance or by a
// key press.
void CWMVPlayer::RunModalLoop(bool* skipped)
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    const uint32_t clearAll = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    CGFXTextureBase* target = device->GetBackBufferTexture();
    device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
    S2Viewport viewport;
    viewport.width = device->GetScreenSize()[0];
    viewport.height = device->GetScreenSize()[1];
    device->SetViewport(viewport);
    // Blackens the screen once up front, so the earlier picture is not left standing while the
    // first frame is prepared.
    device->Clear(clearAll, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);

    const float perFrame = 1000.0f / m_decoder.GetFrameRate();
    uint32_t start = WMVNow();
    // Presses from before the video do not skip it.
    GetAsyncKeyState(VK_ESCAPE);
    GetAsyncKeyState(VK_RETURN);
    uint32_t frame = 0;
    uint32_t elapsed = 0;
    bool paused = false;
    const S2RenderCoreHost& host = CRenderCore::GetHost();
    while (!m_bFinished)
    {
        if (host.pumpMessages)
            host.pumpMessages();
        if (IsApplicationInactive())
        {
            WMVSleep(100);
            paused = true;
            // Skips the time update, so elapsed keeps its value from before the pause and can be
            // used to move the start afterwards.
            continue;
        }
        CheckDeviceLost();
        if (device->IsDeviceLost())
        {
            // Nothing can be drawn: the video waits as while the program is inactive.
            paused = true;
            continue;
        }
        if (host.setCursor)
            host.setCursor(0);
        const uint32_t now = WMVNow();
        if (paused)
        {
            // The pause does not count.
            start = now - elapsed;
            paused = false;
        }
        // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 10 is
        // 16 ms.
        elapsed = now - start;
        // Frame 10 at 40 ms per frame is due at 400 ms; at 370 ms the loop sleeps for 30. When
        // late, the value is negative and frames follow without waiting until the video has caught
        // up, so none is dropped.
        const float wait = static_cast<float>(frame) * perFrame - static_cast<float>(elapsed);
        if (wait > 1.0f)
            WMVSleep(TruncToUint32(wait));
        ++frame;
        // The time passed is 0 because the pacing was done above; in modal mode Advance decodes
        // one picture per call regardless.
        Advance(0);
        if (device->BeginScene() == D3D_OK)
        {
            device->Clear(clearAll, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
            Draw();
            device->EndScene();
        }
        device->Present(nullptr, false);
        // Any nonzero result counts, not just a key held down right now, so a short tap during the
        // wait above is noticed too.
        if (m_bSkippable && (GetAsyncKeyState(VK_ESCAPE) != 0 || GetAsyncKeyState(VK_RETURN) != 0))
        {
            m_bFinished = true;
            m_bActive = false;
            Stop();
            if (skipped)
                *skipped = true;
        }
    }
}

void CWMVPlayer::Update(float milliseconds)
{
    // A modal video is paced by its own loop; advancing it here as well would decode extra
    // pictures.
    if (!m_bModal)
        Advance(TruncToUint32(milliseconds));
}

// Moves the video on and handles its end. False comes back only when no quad has been built; an
// ending video still returns true and shows in m_bFinished.
bool CWMVPlayer::Advance(uint32_t milliseconds)
{
    if (!m_bQuadReady)
        return false;
    m_nElapsed += milliseconds;
    m_nTotalElapsed += milliseconds;
    bool got = true;
    if (m_bModal)
    {
        got = m_decoder.DecodeNextFrame();
        ++m_nFramesDecoded;
    }
    else
    {
        const double perFrame = 1000.0 / static_cast<double>(m_decoder.GetFrameRate());
        // The index of the picture due now, counted from 0. At 25 frames per second and 100 ms it
        // is 2, so a player that has decoded nothing yet reads three pictures and its counter ends
        // at 3.
        const uint32_t due = TruncToUint32(static_cast<double>(m_nElapsed) / perFrame);
        // A late player decodes every frame due and shows the last. Past the
        // end of the file nothing more comes: stop there, not after billions
        // of empty reads when a huge time step arrives.
        while (due >= m_nFramesDecoded && m_nFramesDecoded != std::numeric_limits<uint32_t>::max())
        {
            got = m_decoder.DecodeNextFrame();
            ++m_nFramesDecoded;
            if (!got)
                break;
        }
    }
    // A finished video leaves here too, so later updates do not call Stop again. If no picture was
    // due, got is still true and the video simply goes on.
    if (m_bFinished || (got && !SkipApplies()))
        return true;
    // A skip takes precedence over looping. The first picture is decoded right away and counted,
    // so the next one is due a full frame later; m_nTotalElapsed runs on, which keeps the fade-in
    // from repeating.
    if (m_bLoop && !SkipApplies())
    {
        m_decoder.Rewind();
        m_nElapsed = 0;
        m_nFramesDecoded = 0;
        m_decoder.DecodeNextFrame();
        m_nFramesDecoded = 1;
        return true;
    }
    // Set before Stop, so the callback already sees a finished player and flags it changes are not
    // overwritten afterwards.
    m_bFinished = true;
    m_bActive = false;
    Stop();
    return true;
}

float CWMVPlayer::GetDrawAlpha() const
{
    // Rises along half a cosine wave: at full opacity and a fade of 1000 ms, 250 ms gives about
    // 0.15 and 500 ms gives 0.5. With a fade time of 0 the test fails, so the division by it is
    // never reached.
    if (m_nTotalElapsed < m_nFadeIn)
        return 0.5f - 0.5f * std::cos(static_cast<float>(m_nTotalElapsed) / static_cast<float>(m_nFadeIn) *
                                      m_fOpacity * std::numbers::pi_v<float>);
    return m_fOpacity;
}

void CWMVPlayer::Draw()
{
    CDevice* device = GetDevice();
    if (!m_bQuadReady || device == nullptr)
        return;
    const CRenderCore* core = CRenderCore::PeekInstance();
    const COptionParams options = core ? core->GetOptions() : COptionParams();
    // Maps an option of 0 to 0.75 and one of 255 to 1.25, so the middle of the range leaves the
    // factor close to 1.
    CDevice::SetFloat(g_wmvBrightness, static_cast<float>(options.Brightness) / 255.0f * 0.5f + 0.75f);
    CDevice::SetFloat(g_wmvContrast, static_cast<float>(options.Contrast) / 255.0f * 0.5f + 0.75f);
    CDevice::SetFloat(g_wmvGamma, 1.0f / options.Gamma);

    S2Viewport viewport;
    viewport.width = device->GetScreenSize()[0];
    viewport.height = device->GetScreenSize()[1];
    device->SetViewport(viewport);
    device->SetAlphaTest(false);
    platform::D3D9Device* d3d = device->GetD3D();
    SetWMVStates(d3d, true);

    CGFXVertexBuffer* buffer = m_pQuad.get();
    const uint32_t stride = kWMVVertexSize;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &buffer, &stride, &offset);
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(g_wmvTransform, identity);
    // The shader slots take Y, U, V, whereas the decoded bytes hold V before U; exchanging the
    // last two would swap the colour differences.
    CDevice::SetTexture(g_wmvSlot0, m_decoder.GetLumaTexture());
    CDevice::SetTexture(g_wmvSlot1, m_decoder.GetUTexture());
    CDevice::SetTexture(g_wmvSlot2, m_decoder.GetVTexture());
    CDevice::SetVector4(g_wmvDiffuse, D3DXVECTOR4(1.0f, 1.0f, 1.0f, GetDrawAlpha()));

    static const uint32_t technique = HashName(u"WMV");
    device->ApplyShaderPass(kWMVShaderGroup, technique, VITX_P2_T1, false);
    device->DrawPrimitive(4);
    SetWMVStates(d3d, false);
}

void CWMVPlayer::DrawIfNonModal()
{
    if (m_bNonModal)
        Draw();
}

void CWMVPlayer::Stop()
{
    if (m_callbacks.Contains(EWMVPE_STOPPED))
    {
        // Copied before the call, so the callback may remove or replace its own entry while it
        // runs. It must not destroy the player, which is still handed to the GUI manager below.
        const EventCallback callback = m_callbacks.Get(EWMVPE_STOPPED);
        if (callback)
            callback(this, EWMVPE_STOPPED);
    }
    if (CRenderCore* core = CRenderCore::PeekInstance())
        if (C2GUIManager* gui = core->GetGUIManager())
            gui->NotifyVideoFinished(this);
}

// Clears the counters only; the decoder stays where it is in the file, so the next picture decoded
// is the following one, not the first.
void CWMVPlayer::ResetClock()
{
    m_nElapsed = 0;
    m_nFramesDecoded = 0;
}

void CWMVPlayer::SetEventCallback(EWMVPlayerEvents event, EventCallback callback)
{
    m_callbacks.Set(event, std::move(callback));
}

void CWMVPlayer::RemoveEventCallback(EWMVPlayerEvents event)
{
    m_callbacks.Erase(event);
}
