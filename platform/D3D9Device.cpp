#include "platform/D3D9Device.h"

#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
constexpr uint32_t kMaxTextureSize = 16384;
} // namespace

D3D9Resource::~D3D9Resource()
{
    if (m_device)
        m_device->Forget(this);
}

D3D9Texture::D3D9Texture(D3D9Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                         D3DFORMAT format)
    : D3D9Resource(device), m_width(width), m_height(height), m_format(format), m_usage(usage)
{
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i)
    {
        m_levels.emplace_back(static_cast<size_t>(LevelByteSize(format, w, h)));
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
}

std::vector<uint8_t>& D3D9Texture::Level(uint32_t level)
{
    static std::vector<uint8_t> none;
    none.clear();
    if (level == 0)
        ApplyPendingClear();
    return level < m_levels.size() ? m_levels[level] : none;
}

const std::vector<uint8_t>& D3D9Texture::Level(uint32_t level) const
{
    static const std::vector<uint8_t> none;
    if (level == 0)
        ApplyPendingClear();
    return level < m_levels.size() ? m_levels[level] : none;
}

void D3D9Texture::ClearLevel0Later(uint32_t color)
{
    m_bClearPending = !m_levels.empty();
    m_nClearColor = color;
}

void D3D9Texture::ApplyPendingClear() const
{
    if (!m_bClearPending)
        return;
    m_bClearPending = false;
    std::vector<uint8_t>& bytes = m_levels[0];
    const uint8_t pixel[4] = {static_cast<uint8_t>(m_nClearColor), static_cast<uint8_t>(m_nClearColor >> 8),
                              static_cast<uint8_t>(m_nClearColor >> 16), static_cast<uint8_t>(m_nClearColor >> 24)};
    // Fill by doubling copies, at memory speed.
    const size_t total = bytes.size() / 4 * 4;
    if (total == 0)
        return;
    std::memcpy(bytes.data(), pixel, 4);
    for (size_t filled = 4; filled < total; filled *= 2)
        std::memcpy(bytes.data() + filled, bytes.data(), std::min(filled, total - filled));
}

std::unique_ptr<D3D9Device> D3D9Device::Create(const D3DPRESENT_PARAMETERS& params)
{
    if (params.hDeviceWindow == nullptr || params.BackBufferWidth == 0 || params.BackBufferHeight == 0 ||
        params.BackBufferWidth > kMaxTextureSize || params.BackBufferHeight > kMaxTextureSize)
        return nullptr;
    std::unique_ptr<D3D9Device> device(new D3D9Device(params));
    if (!device->CreateSurfaces())
        return nullptr;
    return device;
}

D3D9Device::D3D9Device(const D3DPRESENT_PARAMETERS& params) : m_params(params)
{
    m_renderStates[D3DRS_ZENABLE] = 1;
    m_renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    m_renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
}

D3D9Device::~D3D9Device()
{
    // The surfaces belong to the device: they must not call back into it.
    if (m_backBuffer)
        m_backBuffer->m_device = nullptr;
    if (m_autoDepthStencil)
        m_autoDepthStencil->m_device = nullptr;
}

bool D3D9Device::CreateSurfaces()
{
    if (m_backBuffer)
        m_backBuffer->m_device = nullptr;
    if (m_autoDepthStencil)
        m_autoDepthStencil->m_device = nullptr;
    m_backBuffer.reset(new D3D9Texture(this, m_params.BackBufferWidth, m_params.BackBufferHeight, 1,
                                       D3D9Texture::kUsageRenderTarget, D3DFMT_A8R8G8B8));
    m_autoDepthStencil.reset();
    if (m_params.EnableAutoDepthStencil)
        m_autoDepthStencil.reset(new D3D9Texture(this, m_params.BackBufferWidth, m_params.BackBufferHeight, 1,
                                                 D3D9Texture::kUsageDepthStencil, D3DFMT_D24S8));
    std::fill(std::begin(m_renderTargets), std::end(m_renderTargets), nullptr);
    std::fill(std::begin(m_textures), std::end(m_textures), nullptr);
    m_stream0 = nullptr;
    m_renderTargets[0] = m_backBuffer.get();
    m_depthStencil = m_autoDepthStencil.get();
    m_viewport = D3DVIEWPORT9{0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
    m_inScene = false;
    return true;
}

void D3D9Device::Forget(const D3D9Resource* resource)
{
    for (auto& target : m_renderTargets)
        if (target == resource)
            target = nullptr;
    for (auto& texture : m_textures)
        if (texture == resource)
            texture = nullptr;
    if (m_depthStencil == resource)
        m_depthStencil = nullptr;
    if (m_stream0 == resource)
        m_stream0 = nullptr;
    Record({D3DCall::ReleaseResource, 0, 0, 0, 0, {}, resource});
}

HRESULT D3D9Device::Record(D3DCallRecord record)
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    ++m_counts[static_cast<size_t>(record.call)];
    if (m_record.size() >= kRecordCapacity)
        m_record.pop_front();
    m_record.push_back(record);
    return record.result;
}

HRESULT D3D9Device::TestCooperativeLevel() const
{
    if (!m_lost)
        return D3D_OK;
    return m_resettable ? D3DERR_DEVICENOTRESET : D3DERR_DEVICELOST;
}

void D3D9Device::SetLost(bool lost, bool resettable)
{
    m_lost = lost;
    m_resettable = lost && resettable;
}

HRESULT D3D9Device::Reset(const D3DPRESENT_PARAMETERS& params)
{
    HRESULT result = D3D_OK;
    if (m_lost && !m_resettable)
        result = D3DERR_DEVICELOST;
    else if (params.BackBufferWidth == 0 || params.BackBufferHeight == 0 || params.BackBufferWidth > kMaxTextureSize ||
             params.BackBufferHeight > kMaxTextureSize)
        result = D3DERR_INVALIDCALL;
    if (result == D3D_OK)
    {
        Window* window = m_params.hDeviceWindow;
        m_params = params;
        if (m_params.hDeviceWindow == nullptr)
            m_params.hDeviceWindow = window;
        CreateSurfaces();
        m_lost = false;
        m_resettable = false;
    }
    return Record({D3DCall::Reset, params.BackBufferWidth, params.BackBufferHeight, params.Windowed ? 1u : 0u,
                   params.PresentationInterval, {}, nullptr, result});
}

HRESULT D3D9Device::BeginScene()
{
    const HRESULT result = m_inScene ? D3DERR_INVALIDCALL : D3D_OK;
    m_inScene = true;
    return Record({D3DCall::BeginScene, 0, 0, 0, 0, {}, nullptr, result});
}

HRESULT D3D9Device::EndScene()
{
    const HRESULT result = m_inScene ? D3D_OK : D3DERR_INVALIDCALL;
    m_inScene = false;
    return Record({D3DCall::EndScene, 0, 0, 0, 0, {}, nullptr, result});
}

HRESULT D3D9Device::Present(Window* targetWindow)
{
    HRESULT result = D3D_OK;
    if (m_inScene)
        result = D3DERR_INVALIDCALL;
    else if (m_lost)
        result = D3DERR_DEVICELOST;
    else
        ++m_presented;
    return Record({D3DCall::Present, m_presented, 0, 0, 0, {}, targetWindow, result});
}

HRESULT D3D9Device::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    D3D9Texture* target = m_renderTargets[0];
    if ((flags & D3DCLEAR_TARGET) && target && target->GetFormat() == D3DFMT_A8R8G8B8)
        target->ClearLevel0Later(color);
    return Record({D3DCall::Clear, flags, color, stencil, 0, {z, 0, 0, 0}, target});
}

HRESULT D3D9Device::SetViewport(const D3DVIEWPORT9& viewport)
{
    m_viewport = viewport;
    return Record({D3DCall::SetViewport, viewport.X, viewport.Y, viewport.Width, viewport.Height,
                   {viewport.MinZ, viewport.MaxZ, 0, 0}});
}

HRESULT D3D9Device::SetRenderTarget(uint32_t index, D3D9Texture* target)
{
    HRESULT result = D3D_OK;
    if (index >= kMaxRenderTargets || (index == 0 && target == nullptr) ||
        (target && !(target->GetUsage() & D3D9Texture::kUsageRenderTarget)))
        result = D3DERR_INVALIDCALL;
    else
        m_renderTargets[index] = target;
    return Record({D3DCall::SetRenderTarget, index, 0, 0, 0, {}, target, result});
}

D3D9Texture* D3D9Device::GetRenderTarget(uint32_t index) const
{
    return index < kMaxRenderTargets ? m_renderTargets[index] : nullptr;
}

HRESULT D3D9Device::SetDepthStencilSurface(D3D9Texture* surface)
{
    HRESULT result = D3D_OK;
    if (surface && !(surface->GetUsage() & D3D9Texture::kUsageDepthStencil))
        result = D3DERR_INVALIDCALL;
    else
        m_depthStencil = surface;
    return Record({D3DCall::SetDepthStencilSurface, 0, 0, 0, 0, {}, surface, result});
}

HRESULT D3D9Device::SetRenderState(D3DRENDERSTATETYPE state, uint32_t value)
{
    HRESULT result = D3D_OK;
    if (state >= kRenderStateCount)
        result = D3DERR_INVALIDCALL;
    else
        m_renderStates[state] = value;
    return Record({D3DCall::SetRenderState, state, value, 0, 0, {}, nullptr, result});
}

uint32_t D3D9Device::GetRenderState(D3DRENDERSTATETYPE state) const
{
    return state < kRenderStateCount ? m_renderStates[state] : 0;
}

HRESULT D3D9Device::SetTexture(uint32_t stage, D3D9Texture* texture)
{
    HRESULT result = D3D_OK;
    if (stage >= kMaxStages)
        result = D3DERR_INVALIDCALL;
    else
        m_textures[stage] = texture;
    return Record({D3DCall::SetTexture, stage, 0, 0, 0, {}, texture, result});
}

D3D9Texture* D3D9Device::GetTexture(uint32_t stage) const
{
    return stage < kMaxStages ? m_textures[stage] : nullptr;
}

HRESULT D3D9Device::SetStreamSource(uint32_t stream, D3D9VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    HRESULT result = D3D_OK;
    if (stream != 0)
        result = D3DERR_INVALIDCALL;
    else
        m_stream0 = buffer;
    return Record({D3DCall::SetStreamSource, stream, offset, stride, 0, {}, buffer, result});
}

HRESULT D3D9Device::SetVertexType(uint32_t vertexType)
{
    return Record({D3DCall::SetVertexType, vertexType});
}

HRESULT D3D9Device::DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount)
{
    const HRESULT result = (m_inScene && m_stream0 && primitiveCount > 0) ? D3D_OK : D3DERR_INVALIDCALL;
    return Record({D3DCall::DrawPrimitive, type, startVertex, primitiveCount, 0, {}, m_stream0, result});
}

void D3D9Device::SetEffectValue(uint32_t nameHash, const float* values, uint32_t count)
{
    D3DCallRecord record{D3DCall::SetEffectValue, nameHash, count};
    for (uint32_t i = 0; values && i < count && i < 4; ++i)
        record.values[i] = values[i];
    Record(record);
}

void D3D9Device::SetEffectTexture(uint32_t nameHash, D3D9Texture* texture)
{
    Record({D3DCall::SetEffectTexture, nameHash, 0, 0, 0, {}, texture});
}

void D3D9Device::BeginPass(uint32_t techniqueHash, uint32_t pass)
{
    Record({D3DCall::BeginPass, techniqueHash, pass});
}

std::unique_ptr<D3D9Texture> D3D9Device::CreateTexture(uint32_t width, uint32_t height, uint32_t levels,
                                                       uint32_t usage, D3DFORMAT format)
{
    const bool ok = width > 0 && height > 0 && width <= kMaxTextureSize && height <= kMaxTextureSize && levels > 0 &&
                    levels <= 15 && FormatUnitBytes(format) > 0;
    std::unique_ptr<D3D9Texture> texture;
    if (ok)
        texture.reset(new D3D9Texture(this, width, height, levels, usage, format));
    Record({D3DCall::CreateTexture, width, height, levels, format, {}, texture.get(),
            ok ? D3D_OK : D3DERR_INVALIDCALL});
    return texture;
}

std::unique_ptr<D3D9VertexBuffer> D3D9Device::CreateVertexBuffer(uint32_t size)
{
    std::unique_ptr<D3D9VertexBuffer> buffer;
    if (size > 0 && size <= (64u << 20))
        buffer.reset(new D3D9VertexBuffer(this, size));
    Record({D3DCall::CreateVertexBuffer, size, 0, 0, 0, {}, buffer.get(), buffer ? D3D_OK : D3DERR_INVALIDCALL});
    return buffer;
}

std::vector<D3DCallRecord> D3D9Device::GetCallRecord() const
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    return {m_record.begin(), m_record.end()};
}

uint64_t D3D9Device::CountCalls(D3DCall call) const
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    return call < D3DCall::Count ? m_counts[static_cast<size_t>(call)] : 0;
}

void D3D9Device::ClearCallRecord()
{
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_record.clear();
    std::fill(std::begin(m_counts), std::end(m_counts), 0);
}

} // namespace platform
