#pragma once
// The Direct3D 9-shaped device of the program: a device with a back buffer and
// a depth-stencil surface, textures and vertex buffers that keep their bytes,
// render states, stage textures, effect values and techniques, and scenes that
// are begun, ended and presented. Calls are checked as the original platform
// checks them (a draw outside a scene, a present inside one, a reset of a
// device that is not lost are refused).
//
// The back-end is chosen once, when the device is created: the recording
// device keeps every call in a bounded record that tests read, clears its
// buffers, copies into them and draws nothing else.
#include "platform/D3D9Types.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{

class D3D9Device;

enum class D3DCall : uint8_t
{
    Reset,
    BeginScene,
    EndScene,
    Present,
    Clear,
    SetViewport,
    SetRenderTarget,
    SetDepthStencilSurface,
    SetRenderState,
    SetTexture,
    SetStreamSource,
    SetVertexType,
    DrawPrimitive,
    CreateTexture,
    CreateVertexBuffer,
    ReleaseResource,
    SetEffectValue,
    SetEffectTexture,
    BeginPass,
    Count
};

// One recorded call. The meaning of a..d and values follows the call: see the
// device's operations.
struct D3DCallRecord
{
    D3DCall call = D3DCall::Count;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    uint32_t d = 0;
    float values[4] = {};
    const void* object = nullptr;
    HRESULT result = D3D_OK;
};

class D3D9Resource
{
public:
    virtual ~D3D9Resource();
    D3D9Resource(const D3D9Resource&) = delete;
    D3D9Resource& operator=(const D3D9Resource&) = delete;

protected:
    explicit D3D9Resource(D3D9Device* device) : m_device(device) {}
    D3D9Device* m_device;
};

class D3D9Texture final : public D3D9Resource
{
public:
    static constexpr uint32_t kUsageRenderTarget = 0x1;
    static constexpr uint32_t kUsageDepthStencil = 0x2;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    D3DFORMAT GetFormat() const { return m_format; }
    uint32_t GetUsage() const { return m_usage; }
    uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
    // The bytes of a level (tightly packed rows or blocks); empty for a bad level.
    std::vector<uint8_t>& Level(uint32_t level);
    const std::vector<uint8_t>& Level(uint32_t level) const;

private:
    friend class D3D9Device;
    D3D9Texture(D3D9Device* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                D3DFORMAT format);

    // A render target is cleared every frame but its pixels are rarely read: the clear colour
    // is kept and written into level 0 only when someone asks for those bytes.
    void ClearLevel0Later(uint32_t color);
    void ApplyPendingClear() const;

    uint32_t m_width;
    uint32_t m_height;
    D3DFORMAT m_format;
    uint32_t m_usage;
    mutable std::vector<std::vector<uint8_t>> m_levels;
    mutable bool m_bClearPending = false;
    uint32_t m_nClearColor = 0;
};

class D3D9VertexBuffer final : public D3D9Resource
{
public:
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    friend class D3D9Device;
    D3D9VertexBuffer(D3D9Device* device, uint32_t size) : D3D9Resource(device), m_bytes(size) {}
    std::vector<uint8_t> m_bytes;
};

class D3D9Device
{
public:
    static constexpr uint32_t kMaxStages = 16;
    static constexpr uint32_t kMaxRenderTargets = 4;
    // The record keeps the newest calls; the counters count them all.
    static constexpr size_t kRecordCapacity = 65536;

    // The device of the chosen back-end for the window and mode; null when the
    // parameters describe no usable device (no window, zero or oversized back buffer).
    static std::unique_ptr<D3D9Device> Create(const D3DPRESENT_PARAMETERS& params);
    ~D3D9Device();
    D3D9Device(const D3D9Device&) = delete;
    D3D9Device& operator=(const D3D9Device&) = delete;

    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_params; }

    // D3D_OK, D3DERR_DEVICELOST while lost, D3DERR_DEVICENOTRESET once it can be reset.
    HRESULT TestCooperativeLevel() const;
    // Recreates the back buffer and depth-stencil surface for the new mode and
    // drops every binding; resources the caller made stay valid.
    HRESULT Reset(const D3DPRESENT_PARAMETERS& params);
    // The loss of the device as the platform reports it (focus lost in full
    // screen); `resettable` says whether a reset would now succeed.
    void SetLost(bool lost, bool resettable);

    HRESULT BeginScene();
    HRESULT EndScene();
    // a = frames presented so far; object = the target window (null: the device's own).
    HRESULT Present(Window* targetWindow = nullptr);
    // a = flags, b = colour; values[0] = z; c = stencil. Fills the bound target's bytes.
    HRESULT Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil);
    HRESULT SetViewport(const D3DVIEWPORT9& viewport);
    const D3DVIEWPORT9& GetViewport() const { return m_viewport; }
    HRESULT SetRenderTarget(uint32_t index, D3D9Texture* target);
    D3D9Texture* GetRenderTarget(uint32_t index) const;
    HRESULT SetDepthStencilSurface(D3D9Texture* surface);
    D3D9Texture* GetDepthStencilSurface() const { return m_depthStencil; }
    D3D9Texture* GetBackBuffer() const { return m_backBuffer.get(); }
    D3D9Texture* GetAutoDepthStencil() const { return m_autoDepthStencil.get(); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetTexture(uint32_t stage, D3D9Texture* texture);
    D3D9Texture* GetTexture(uint32_t stage) const;
    HRESULT SetStreamSource(uint32_t stream, D3D9VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    HRESULT SetVertexType(uint32_t vertexType);
    // a = type, b = start vertex, c = primitive count. Needs a scene and stream 0.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);

    // The effect framework's values by parameter-name hash, and the technique pass a draw uses.
    void SetEffectValue(uint32_t nameHash, const float* values, uint32_t count);
    void SetEffectTexture(uint32_t nameHash, D3D9Texture* texture);
    void BeginPass(uint32_t techniqueHash, uint32_t pass);

    // Null with an unknown format, zero size, size above 16384 or no levels.
    std::unique_ptr<D3D9Texture> CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                               D3DFORMAT format);
    std::unique_ptr<D3D9VertexBuffer> CreateVertexBuffer(uint32_t size);

    std::vector<D3DCallRecord> GetCallRecord() const;
    uint64_t CountCalls(D3DCall call) const;
    void ClearCallRecord();

private:
    friend class D3D9Resource;
    explicit D3D9Device(const D3DPRESENT_PARAMETERS& params);
    bool CreateSurfaces();
    void Forget(const D3D9Resource* resource);
    HRESULT Record(D3DCallRecord record);

    D3DPRESENT_PARAMETERS m_params;
    std::unique_ptr<D3D9Texture> m_backBuffer;
    std::unique_ptr<D3D9Texture> m_autoDepthStencil;
    D3D9Texture* m_renderTargets[kMaxRenderTargets] = {};
    D3D9Texture* m_depthStencil = nullptr;
    D3D9Texture* m_textures[kMaxStages] = {};
    D3D9VertexBuffer* m_stream0 = nullptr;
    D3DVIEWPORT9 m_viewport;
    uint32_t m_renderStates[kRenderStateCount] = {};
    bool m_inScene = false;
    bool m_lost = false;
    bool m_resettable = false;
    uint32_t m_presented = 0;

    mutable std::mutex m_recordLock;
    std::deque<D3DCallRecord> m_record;
    uint64_t m_counts[static_cast<size_t>(D3DCall::Count)] = {};
};

} // namespace platform
