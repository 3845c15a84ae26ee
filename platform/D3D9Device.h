#pragma once
// The Direct3D 9-shaped device of the program: the front that every caller
// uses, over one of two back-ends chosen once when the device is made (see
// D3D9Backend.h). The front offers the calls the graphics code makes, checks
// them as the original platform checks them (a draw outside a scene, a present
// inside one, a lock of a render target, a draw past the end of a bound buffer
// are refused before any back-end sees them), holds every state with
// references to the bound objects, and keeps a bounded record of the calls
// with their results that tests read.
//
// All calls come from the thread that made the device; a call from another
// thread is refused (D3DERR_INVALIDCALL).
#include "platform/D3D9Backend.h"
#include "platform/D3D9DeviceState.h"
#include "platform/D3D9Objects.h"
#include "platform/D3D9Types.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace platform
{

class D3D9RecordingBackend;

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
    SetSamplerState,
    SetTextureStageState,
    SetTexture,
    SetStreamSource,
    SetStreamSourceFreq,
    SetIndices,
    SetVertexDeclaration,
    SetFVF,
    SetVertexShader,
    SetPixelShader,
    SetVertexShaderConstantF,
    SetPixelShaderConstantF,
    SetScissorRect,
    SetClipPlane,
    SetGammaRamp,
    DrawPrimitive,
    DrawIndexedPrimitive,
    CreateTexture,
    CreateCubeTexture,
    CreateVolumeTexture,
    CreateVertexBuffer,
    CreateIndexBuffer,
    CreateSurface,
    CreateVertexDeclaration,
    CreateVertexShader,
    CreatePixelShader,
    CreateQuery,
    CreateStateBlock,
    Lock,
    Unlock,
    GetRenderTargetData,
    UpdateSurface,
    IssueQuery,
    ApplyStateBlock,
    ReleaseResource,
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

// The back-end devices get from Create unless they name one. Chosen once by
// the program before its window exists (the window needs it); tests and tools
// that never choose get the recording back-end.
void ChooseDeviceBackend(D3D9BackendKind kind);
D3D9BackendKind GetChosenDeviceBackend();

class D3D9Device
{
public:
    static constexpr uint32_t kMaxTextureSize = 16384;
    static constexpr uint32_t kMaxBufferSize = 1u << 28;
    // The record keeps the newest calls; the counters count them all.
    static constexpr size_t kRecordCapacity = 65536;

    // The device for the window and mode; null when the parameters describe no
    // usable device (no window, zero or oversized back buffer) or the back-end
    // cannot start (no OpenGL 4.5 context). `error` gets the reason.
    static std::unique_ptr<D3D9Device> Create(const D3DPRESENT_PARAMETERS& params);
    static std::unique_ptr<D3D9Device> Create(const D3DPRESENT_PARAMETERS& params, D3D9BackendKind kind,
                                              std::string* error = nullptr);
    ~D3D9Device();
    D3D9Device(const D3D9Device&) = delete;
    D3D9Device& operator=(const D3D9Device&) = delete;

    D3D9BackendKind GetBackendKind() const;
    // The recording back-end's controls (refusals, device loss); null on another back-end.
    D3D9RecordingBackend* GetRecordingBackend();
    // Errors the back-end's driver reported so far (tests fail on any).
    uint64_t CountBackendErrors() const;

    const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_params; }

    // D3D_OK, D3DERR_DEVICELOST while lost, D3DERR_DEVICENOTRESET once it can be reset.
    HRESULT TestCooperativeLevel();
    // Recreates the back buffer and depth-stencil surface for the new mode and
    // sets every state back to its default; objects the caller made stay valid.
    HRESULT Reset(const D3DPRESENT_PARAMETERS& params);

    HRESULT BeginScene();
    HRESULT EndScene();
    // a = frames presented so far; object = the target window (null: the device's own).
    HRESULT Present(const D3DRECT* source = nullptr, const D3DRECT* destination = nullptr,
                    Window* window = nullptr);
    HRESULT GetSwapChain(uint32_t index, D3D9SwapChain** swapChain);
    // a = flags, b = colour, c = stencil, d = rectangle count; values[0] = z.
    HRESULT Clear(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    HRESULT SetViewport(const D3DVIEWPORT9& viewport);
    HRESULT GetViewport(D3DVIEWPORT9* viewport) const;
    const D3DVIEWPORT9& GetViewport() const { return m_state.viewport; }
    HRESULT SetScissorRect(const D3DRECT* rect);
    HRESULT GetScissorRect(D3DRECT* rect) const;
    HRESULT SetClipPlane(uint32_t index, const float* plane);
    HRESULT GetClipPlane(uint32_t index, float* plane) const;
    void SetGammaRamp(uint32_t swapChain, uint32_t flags, const D3DGAMMARAMP* ramp);
    void GetGammaRamp(uint32_t swapChain, D3DGAMMARAMP* ramp) const;

    HRESULT SetRenderTarget(uint32_t index, D3D9Surface* target);
    // Add a reference, as the original does.
    HRESULT GetRenderTarget(uint32_t index, D3D9Surface** target);
    HRESULT SetDepthStencilSurface(D3D9Surface* surface);
    HRESULT GetDepthStencilSurface(D3D9Surface** surface);
    HRESULT GetBackBuffer(uint32_t swapChain, uint32_t index, uint32_t type, D3D9Surface** surface);
    // Without a reference: the device's own surfaces, valid until the next reset.
    D3D9Surface* BackBuffer() const { return m_backBuffer.Get(); }
    D3D9Surface* AutoDepthStencil() const { return m_autoDepthStencil.Get(); }
    D3D9Surface* RenderTarget(uint32_t index) const;
    D3D9Surface* DepthStencil() const { return m_state.depthStencil.Get(); }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, uint32_t value);
    uint32_t GetRenderState(D3DRENDERSTATETYPE state) const;
    HRESULT SetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    uint32_t GetSamplerState(uint32_t sampler, D3DSAMPLERSTATETYPE type) const;
    HRESULT SetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, D3DTEXTURESTAGESTATETYPE type) const;
    // Samplers 0..15 and D3DVERTEXTEXTURESAMPLER0..3.
    HRESULT SetTexture(uint32_t sampler, D3D9BaseTexture* texture);
    D3D9BaseTexture* GetTexture(uint32_t sampler) const;

    HRESULT SetStreamSource(uint32_t stream, D3D9VertexBuffer* buffer, uint32_t offset, uint32_t stride);
    HRESULT SetStreamSourceFreq(uint32_t stream, uint32_t setting);
    HRESULT SetIndices(D3D9IndexBuffer* indices);
    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements, D3D9VertexDeclaration** declaration);
    HRESULT SetVertexDeclaration(D3D9VertexDeclaration* declaration);
    HRESULT SetFVF(uint32_t fvf);
    uint32_t GetFVF() const { return m_state.fvf; }

    // The code is the GLSL 4.50 text of one stage; a text that does not compile is refused.
    HRESULT CreateVertexShader(const void* code, uint32_t size, D3D9VertexShader** shader);
    HRESULT CreatePixelShader(const void* code, uint32_t size, D3D9PixelShader** shader);
    HRESULT SetVertexShader(D3D9VertexShader* shader);
    HRESULT SetPixelShader(D3D9PixelShader* shader);
    // `count` float4 registers from `start`: 256 vertex, 224 pixel registers.
    HRESULT SetVertexShaderConstantF(uint32_t start, const float* values, uint32_t count);
    HRESULT SetPixelShaderConstantF(uint32_t start, const float* values, uint32_t count);
    HRESULT GetVertexShaderConstantF(uint32_t start, float* values, uint32_t count) const;
    HRESULT GetPixelShaderConstantF(uint32_t start, float* values, uint32_t count) const;

    // a = type, b = start vertex, c = primitive count. Needs a scene, and streams that hold the vertices.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, uint32_t startVertex, uint32_t primitiveCount);
    // a = type, b = start index, c = primitive count, d = base vertex.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertexIndex, uint32_t minVertexIndex,
                                 uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount);

    HRESULT CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                          D3DPOOL pool, D3D9Texture** texture);
    HRESULT CreateCubeTexture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              D3D9CubeTexture** texture);
    HRESULT CreateVolumeTexture(uint32_t width, uint32_t height, uint32_t depth, uint32_t levels, uint32_t usage,
                                D3DFORMAT format, D3DPOOL pool, D3D9VolumeTexture** texture);
    HRESULT CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                               D3D9VertexBuffer** buffer);
    HRESULT CreateIndexBuffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              D3D9IndexBuffer** buffer);
    HRESULT CreateRenderTarget(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample,
                               uint32_t quality, bool lockable, D3D9Surface** surface);
    HRESULT CreateDepthStencilSurface(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t multiSample,
                                      uint32_t quality, bool discard, D3D9Surface** surface);
    HRESULT CreateOffscreenPlainSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                        D3D9Surface** surface);
    // Copies a render target into a system-memory surface of the same size and format.
    HRESULT GetRenderTargetData(D3D9Surface* target, D3D9Surface* destination);
    // Copies a rectangle of a system-memory surface to a point of a default-pool surface of the same format
    // (null: the whole source to the origin).
    HRESULT UpdateSurface(D3D9Surface* source, const D3DRECT* sourceRect, D3D9Surface* destination,
                          const D3DPOINT* destinationPoint);
    HRESULT CreateQuery(D3DQUERYTYPE type, D3D9Query** query);
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE type, D3D9StateBlock** block);

    std::vector<D3DCallRecord> GetCallRecord() const;
    uint64_t CountCalls(D3DCall call) const;
    void ClearCallRecord();

    // The locks of the objects come here: checked, and the written range handed to the back-end on unlock.
    HRESULT LockSubresource(D3D9Resource& resource, uint32_t index, const D3DBOX& box, uint32_t flags,
                            void** data, uint32_t* rowPitch, uint32_t* slicePitch);
    HRESULT UnlockSubresource(D3D9Resource& resource, uint32_t index);

    // The state as the front holds it (tests and state blocks read it).
    const D3D9DeviceState& GetState() const { return m_state; }

private:
    friend class D3D9Object;
    friend class D3D9Surface;
    friend class D3D9BaseTexture;
    friend class D3D9Buffer;
    friend class D3D9VolumeTexture;
    friend class D3D9Query;
    friend class D3D9StateBlock;
    friend class D3D9SwapChain;

    D3D9Device(const D3DPRESENT_PARAMETERS& params, std::unique_ptr<D3D9Backend> backend);
    HRESULT CreateSurfaces();
    HRESULT Record(D3DCallRecord record);
    bool OnOwnerThread() const { return std::this_thread::get_id() == m_owner; }
    // D3DERR_NOTAVAILABLE, with one log line per feature, when the back-end lacks it.
    HRESULT Require(D3D9Feature feature);
    // Registers a new object and lets the back-end make its part; the object is freed on failure.
    template <class T> HRESULT Adopt(T* object, T** out);
    void Register(D3D9Object* object);
    void Forget(D3D9Object* object);
    HRESULT CheckTextureArguments(uint32_t width, uint32_t height, uint32_t depth, uint32_t& levels,
                                  uint32_t usage, D3DFORMAT format, D3DPOOL pool, D3DRESOURCETYPE type);
    void InitSubresources(D3D9Resource& resource, uint32_t width, uint32_t height, uint32_t depth, uint32_t levels,
                          uint32_t faces);
    bool KeepsBytes(const D3D9Resource& resource) const;
    D3D9VertexDeclaration* DeclarationForFVF(uint32_t fvf);
    HRESULT CheckDrawRanges(const D3D9DrawCall& draw) const;
    HRESULT SetShaderConstants(bool vertex, uint32_t start, const float* values, uint32_t count);
    HRESULT CreateShader(bool vertex, const void* code, uint32_t size, D3D9Shader** shader);
    void DetachObjects();

    HRESULT IssueQuery(D3D9Query& query, uint32_t flags);
    HRESULT GetQueryData(D3D9Query& query, void* data, uint32_t size, uint32_t flags);
    HRESULT CaptureState(D3D9StateBlock& block);
    HRESULT ApplyState(D3D9StateBlock& block);

    D3DPRESENT_PARAMETERS m_params;
    std::unique_ptr<D3D9Backend> m_backend;
    std::thread::id m_owner;
    D3D9DeviceState m_state;
    D3DRef<D3D9Surface> m_backBuffer;
    D3DRef<D3D9Surface> m_autoDepthStencil;
    D3DRef<D3D9SwapChain> m_swapChain;
    std::vector<std::pair<uint32_t, D3DRef<D3D9VertexDeclaration>>> m_fvfDeclarations;
    D3DGAMMARAMP m_gammaRamp;
    bool m_inScene = false;
    uint32_t m_presented = 0;
    uint64_t m_draws = 0;
    bool m_featureLogged[static_cast<size_t>(D3D9Feature::Count)] = {};

    std::mutex m_objectLock;
    std::unordered_set<D3D9Object*> m_objects;

    mutable std::mutex m_recordLock;
    // The last kRecordCapacity calls: filled in order, then overwritten from the
    // oldest (m_recordNext), so that a call records without allocating.
    std::vector<D3DCallRecord> m_record;
    size_t m_recordNext = 0;
    uint64_t m_counts[static_cast<size_t>(D3DCall::Count)] = {};
};

template <class T> inline HRESULT D3D9Device::Adopt(T* object, T** out)
{
    Register(object);
    const HRESULT result = m_backend->CreateObject(*object);
    if (result != D3D_OK)
    {
        object->Release();
        *out = nullptr;
        return result;
    }
    *out = object;
    return D3D_OK;
}

} // namespace platform
