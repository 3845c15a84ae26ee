#pragma once
// The graphics device of the program over the Direct3D 9-shaped platform
// device: creation for the window and mode, reset after a loss, scenes and
// presents, render targets, textures and buffers, the effect parameters and
// techniques the draws use, and the copy of the back buffer into an archive.
// There is one process-wide device, the one created last.
#include "foundation/A2Map.h"
#include "foundation/C2Size.h"
#include "foundation/C2String.h"
#include "platform/D3D9Device.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

class C2Archive;
class CGFXResource;
class CGFXTextureBase;
class CGFXTexture2D;
class CGFXBuffer;

// A texture to create: the depth flag makes a depth-stencil surface, the lockable flag a lockable texture.
struct S2TextureDesc
{
    static constexpr uint32_t kFlagLockable = 0x08;
    static constexpr uint32_t kFlagDepthStencil = 0x10;
    static constexpr uint32_t kFlagRenderTarget = 0x20;

    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nFormat = platform::D3DFMT_A8R8G8B8;
    uint32_t nMipLevels = 1;
    uint32_t nFlags = 0;
};

// Initial pixels of level 0: rows of nRowPitch bytes.
struct S2InitialData
{
    const void* pData = nullptr;
    uint32_t nRowPitch = 0;
};

struct S2BufferDesc
{
    static constexpr uint32_t kVertexBuffer = 0x1;
    static constexpr uint32_t kIndexBuffer = 0x2;

    uint32_t nByteSize = 0;
    uint32_t nKind = kVertexBuffer;
};

// A shader parameter found by name; its hash keys the effect value.
struct S2ShaderParam
{
    uint32_t nNameHash = 0;
    int32_t nStage = -1;
};

// Vertex layouts by type number.
struct S2VertexTypeDesc
{
    uint32_t nStride = 0;
    uint32_t nElementCount = 0;
};
bool GetVertexTypeDesc(int32_t type, S2VertexTypeDesc& desc);

class CDevice
{
public:
    // Name of the effect value that carries the alpha-test reference (0..1).
    static constexpr const char* kAlphaRefParam = "g_fAlphaRef";

    // deviceValue: a window every present goes to (0: the device's own window).
    // Without a device the process ends with the start-up failure message.
    CDevice(platform::Window* window, uint64_t deviceValue, const C2Size& size, bool windowed, bool vsync);
    ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    platform::Window* GetWindowHandle() const { return m_pWindow; }
    const int32_t* GetBackBufferSize() const { return m_anBackBufferSize; }
    void GetScreenSize(int32_t& width, int32_t& height) const;
    platform::D3D9Device* GetD3D() const { return m_d3d.get(); }

    void LoadShaders();
    void ReloadShaders();
    int32_t GetShaderLoadCount() const { return m_nShaderLoads; }

    bool CreateTexture2D(const S2TextureDesc& desc, const S2InitialData* initial, CGFXTextureBase*& texture);
    // Creates `texture`, or refills it when one is given. It stays untouched when the image cannot be read.
    bool CreateTextureFromMemory(const void* data, uint32_t size, CGFXTexture2D*& texture, bool mipChain,
                                 bool flag);
    platform::HRESULT CreateBuffer(const S2BufferDesc& desc, const void* initial, uint32_t usage, uint32_t stride,
                                   CGFXBuffer*& buffer);

    // Appends int32 width, height, byte count (width x height x 4) and the pixels as 32-bit ARGB.
    bool CopyBackBufferToArchive(C2Archive& archive, CGFXTextureBase* target, float gamma);
    // The bytes of a surface (rows from the top, tightly packed) in its own format: render targets are read
    // back from the device, other surfaces locked. False when it cannot be read.
    bool ReadSurface(platform::D3D9Surface* surface, std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height,
                     platform::D3DFORMAT& format);
    // The same for 32-bit colour surfaces only, as B, G, R, A bytes.
    bool ReadPixels(platform::D3D9Surface* surface, std::vector<uint8_t>& pixels, uint32_t& width, uint32_t& height);

    void BeginScene();
    void EndScene();
    void Present();
    void Clear(uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height, float minZ, float maxZ);
    // Null depth keeps none bound.
    void SetRenderTargets(CGFXTextureBase* const* targets, uint32_t count, CGFXTextureBase* depth);
    CGFXTextureBase* GetBackBufferTexture() { return m_pBackBuffer.get(); }
    CGFXTextureBase* GetDefaultDepthStencil() { return m_pDepthStencil.get(); }

    S2ShaderParam* GetShaderParam(const char* name);
    S2ShaderParam* FindShaderParam(int32_t stage, const char* name);
    void SetTexture(S2ShaderParam* param, CGFXTextureBase* texture);
    void SetStageVector2(S2ShaderParam* param, const D3DXVECTOR2& value);
    void SetStageFloat(S2ShaderParam* param, float value);
    void SetFloat(S2ShaderParam* param, float value) { SetStageFloat(param, value); }

    void ApplyShaderPass(uint32_t techniqueHash, uint32_t pass, bool flag);
    void SetVertexType(int32_t type);
    void SetStreamSources(CGFXBuffer* buffer, uint32_t stride);
    void SetPrimitiveType(int32_t type) { m_nPrimitiveType = type; }
    void DrawPrimitive(uint32_t vertexCount);

    // Direct render-state changes, and the cached state kept in step with them.
    void SetRenderState(platform::D3DRENDERSTATETYPE state, uint32_t value);
    void OnStateChanged();
    // The alpha test as the shaders do it: on sets the reference effect value
    // to the device's reference / 255, off sets it to 0.
    void SetAlphaTest(bool on);
    bool IsAlphaTestOn() const { return m_bAlphaTest; }

    // Tests the cooperative level; a lost device pauses rendering, a resettable
    // one is reset and the device objects are told. True when the device can draw.
    bool CheckDeviceLost();
    bool IsRenderingPaused() const { return m_bPaused; }

    // Resources made through this device report in and out, so that the device
    // can release what is left when it goes.
    void AddResource(CGFXResource* resource);
    void RemoveResource(CGFXResource* resource);

private:
    platform::D3DPRESENT_PARAMETERS MakeParameters() const;
    void WrapSurfaces();

    platform::Window* m_pWindow;
    platform::Window* m_pPresentWindow;
    int32_t m_anBackBufferSize[2] = {0, 0};
    bool m_bWindowed;
    bool m_bVSync;
    bool m_bPaused = false;
    bool m_bAlphaTest = true;
    int32_t m_nPrimitiveType = platform::D3DPT_TRIANGLESTRIP;
    int32_t m_nShaderLoads = 0;
    std::unique_ptr<platform::D3D9Device> m_d3d;
    // The declaration of vertex type 0 (position and texture coordinate, two floats each).
    platform::D3DRef<platform::D3D9VertexDeclaration> m_pVertexType0;
    std::unique_ptr<CGFXTextureBase> m_pBackBuffer;
    std::unique_ptr<CGFXTextureBase> m_pDepthStencil;
    A2Map<uint32_t, S2ShaderParam*> m_params;
    std::set<CGFXResource*> m_resources;
};

// The process-wide device, null while there is none.
CDevice* GetDevice();
platform::D3D9Device* GetD3DDevice();
// Lets the process-wide device handle a lost or not yet reset device.
bool CheckDeviceLost();
