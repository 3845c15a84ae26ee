#pragma once
// GPU buffers and textures: one shape for every device object the renderer
// makes, with a creation description, a kind mask tested without run-time type
// information, views for binding as a texture and as a render target, and a
// common answer to a lost device. Each holds a reference-counted platform
// object. Everything here runs on the graphics thread; only the GPU resource
// record (RegisterGPUResource) takes a lock.
#include "foundation/C2String.h"
#include "platform/D3D9Device.h"
#include "render/device/resources/CGFXDeviceObject.h"

#include <cstdint>
#include <vector>

enum : int32_t
{
    GFXKIND_RESOURCE = 0x1,
    GFXKIND_BUFFER = 0x10,
    GFXKIND_TEXTURE = 0x1000,
    GFXKIND_DEPTHSTENCIL = 0x10000,
    GFXKIND_TEXTURE2D = 0x20000,
    GFXKIND_TEXTURE1D = 0x40000,
    GFXKIND_TEXTURE3D = 0x80000,
    GFXKIND_TEXTURECUBE = 0x200000,
    GFXKIND_LOCKABLE = 0x1000000,
};

enum : uint32_t
{
    GFXBIND_VERTEX_BUFFER = 0x1,
    GFXBIND_INDEX_BUFFER = 0x2,
    GFXBIND_SHADER_RESOURCE = 0x4,
    GFXBIND_RENDER_TARGET = 0x8,
    GFXBIND_DEPTH_STENCIL = 0x10,
};
constexpr uint32_t GFXACCESS_DYNAMIC = 2;
constexpr uint32_t GFXUSAGE_DYNAMIC = 0x1;
constexpr uint32_t GFXCPU_LOCKABLE = 0x1;
constexpr uint32_t GFXMISC_AUTOGEN_MIPS = 0x80000000u;

struct SGFXBufferDesc
{
    uint32_t ByteWidth = 0;
    uint32_t Usage = 0; // D3DUSAGE flags
    uint32_t BindFlags = 0;
    uint32_t AccessKind = 0; // GFXACCESS_DYNAMIC for a buffer rewritten every frame
    uint32_t Reserved = 0;
};

struct SGFXTextureDesc
{
    uint32_t Width = 0;
    uint32_t Height = 0;
    uint32_t MipLevels = 1;
    uint32_t ArraySize = 1;
    uint32_t Format = platform::D3DFMT_A8R8G8B8;
    uint32_t SampleCount = 1;
    uint32_t SampleQuality = 0;
    uint32_t Usage = 0;     // GFXUSAGE_DYNAMIC
    uint32_t BindFlags = 0; // GFXBIND_SHADER_RESOURCE, _RENDER_TARGET, _DEPTH_STENCIL
    uint32_t CPUAccess = 0; // GFXCPU_LOCKABLE
    uint32_t MiscFlags = 0; // GFXMISC_AUTOGEN_MIPS
};

struct SGFXSubresourceData
{
    const void* pData = nullptr;
    uint32_t RowPitch = 0;
};

struct SGFXTexture1DDesc
{
    uint32_t Width = 0;
    uint32_t Format = platform::D3DFMT_A8R8G8B8;
};

struct SGFXTextureCubeDesc
{
    uint32_t EdgeLength = 0;
    uint32_t Format = platform::D3DFMT_A8R8G8B8;
    uint8_t RenderTarget = 0;
};

class CGFXResource : public CGFXDeviceObject
{
public:
    explicit CGFXResource(int32_t kind);
    // Releases a remaining target view and leaves the device-object list.
    ~CGFXResource() override;

    int32_t GetKind() const { return m_nKind; }
    // Membership as (mask & kind) == kind: CGFXDepthStencil fails the 2D test.
    bool IsKindOf(int32_t kind) const { return (m_nKind & kind) == kind; }
    int32_t GetPool() const { return m_nPool; }
    int32_t GetFormat() const { return m_nFormat; }

    virtual void SetPriority(uint32_t priority);
    virtual platform::HRESULT CreateShaderResourceView() = 0;
    virtual platform::HRESULT CreateRenderTargetView() = 0;
    platform::D3D9BaseTexture* GetShaderResourceView() const { return m_pShaderView; }
    platform::D3D9Surface* GetRenderTargetView() const { return m_renderTargetView.Get(); }

protected:
    // Enters the device-object list when the object lives in the default pool,
    // and leaves it when a creation moved a listed object to another pool.
    void RegisterIfDefaultPool();
    void ClearViews();

    int32_t m_nKind;
    int32_t m_nPool = 2; // no creation yet
    int32_t m_nFormat = platform::D3DFMT_A8;
    platform::D3D9Resource* m_pResource = nullptr;      // not referenced separately
    platform::D3D9BaseTexture* m_pShaderView = nullptr; // the texture itself, no extra reference
    platform::D3DRef<platform::D3D9Surface> m_renderTargetView;

private:
    // Whether this object is in the device-object list. The destructor leaves the
    // list by this, not by the current pool: a listed object created again into
    // the managed pool was otherwise left listed after it was freed.
    bool m_bInDeviceList = false;
};

class CGFXBuffer : public CGFXResource
{
public:
    using CGFXResource::CGFXResource;

    virtual platform::HRESULT Lock(void** data, uint32_t size) = 0;
    virtual platform::HRESULT Unlock() = 0;
    // Initial data (byteWidth bytes) may be null.
    virtual platform::HRESULT Create(const SGFXBufferDesc* desc, const void* initialData, platform::D3DFORMAT format,
                                     uint32_t elementSize, bool makeShaderView, bool makeTargetView) = 0;
    const SGFXBufferDesc& GetDesc() const { return m_desc; }
    uint32_t GetElementSize() const { return m_nElementSize; }
    // Buffers have no views.
    platform::HRESULT CreateShaderResourceView() override { return platform::E_FAIL; }
    platform::HRESULT CreateRenderTargetView() override { return platform::E_FAIL; }
    void OnResetDevice() override;

protected:
    uint32_t m_nElementSize = 0;
    SGFXBufferDesc m_desc;
};

class CGFXVertexBuffer final : public CGFXBuffer
{
public:
    CGFXVertexBuffer() : CGFXBuffer(0x11) {}
    ~CGFXVertexBuffer() override;
    platform::HRESULT Lock(void** data, uint32_t size) override;
    platform::HRESULT Unlock() override;
    platform::HRESULT Create(const SGFXBufferDesc* desc, const void* initialData, platform::D3DFORMAT format,
                             uint32_t elementSize, bool makeShaderView, bool makeTargetView) override;
    void OnLostDevice() override;
    platform::D3D9VertexBuffer* GetBuffer() const { return m_buffer.Get(); }

private:
    platform::D3DRef<platform::D3D9VertexBuffer> m_buffer;
};

class CGFXIndexBuffer final : public CGFXBuffer
{
public:
    CGFXIndexBuffer() : CGFXBuffer(0x11) {}
    ~CGFXIndexBuffer() override;
    platform::HRESULT Lock(void** data, uint32_t size) override;
    platform::HRESULT Unlock() override;
    platform::HRESULT Create(const SGFXBufferDesc* desc, const void* initialData, platform::D3DFORMAT format,
                             uint32_t elementSize, bool makeShaderView, bool makeTargetView) override;
    void OnLostDevice() override;
    platform::D3D9IndexBuffer* GetBuffer() const { return m_buffer.Get(); }
    // Takes another platform buffer of the same bytes (the device's change of index width).
    void ReplaceBuffer(platform::D3DRef<platform::D3D9IndexBuffer> buffer, platform::D3DFORMAT format);

private:
    platform::D3DRef<platform::D3D9IndexBuffer> m_buffer;
};

class CGFXTextureBase : public CGFXResource
{
public:
    using CGFXResource::CGFXResource;
    // Leaves the GPU resource record.
    ~CGFXTextureBase() override;

    void SetFileName(const C2String& name) { m_sFileName = name; }
    const C2String& GetFileName() const { return m_sFileName; }
    void SetPersistent(bool persistent) { m_bPersistent = persistent; }
    bool IsPersistent() const { return m_bPersistent; }

    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nDepth = 1;
    uint32_t m_nMipLevels = 0;
    uint32_t m_nArraySize = 1;

protected:
    C2String m_sFileName;
    bool m_bPersistent = false;
};

class CGFXTexture2D : public CGFXTextureBase
{
public:
    CGFXTexture2D() : CGFXTextureBase(0x21001) {}
    ~CGFXTexture2D() override;

    virtual platform::HRESULT LockLevel(uint32_t level, int32_t mode, void** bits, int32_t* pitch);
    virtual platform::HRESULT UnlockLevel(uint32_t level);
    virtual platform::HRESULT DetachTexture();
    virtual platform::HRESULT RestoreTexture();
    virtual platform::HRESULT Create(const SGFXTextureDesc* desc, const SGFXSubresourceData* initialData);
    virtual platform::HRESULT Attach(platform::D3D9Texture* texture, platform::D3DFORMAT format, bool makeShaderView,
                                     bool makeTargetView);
    platform::HRESULT CreateShaderResourceView() override;
    platform::HRESULT CreateRenderTargetView() override;
    void OnLostDevice() override;
    void OnResetDevice() override;

    platform::D3D9Texture* GetTexture() const { return m_texture.Get(); }
    const SGFXTextureDesc& GetDesc() const { return m_desc; }
    // A wrapper without texture whose target is a surface of the device's own (the back buffer).
    void AdoptTargetSurface(platform::D3D9Surface* surface);

    // Level 0's texel at (width x u, height x v) as 32-bit ARGB; 0 outside, on
    // the last column and row, and for a texture whose pixels cannot be read.
    uint32_t ReadTexel(float u, float v) const;
    // Level 0 scaled to at least 4 x 4 (width / divisor, height / divisor), as a
    // new array of ARGB pixels the caller frees with delete[].
    bool ReadPixels(uint32_t& width, uint32_t& height, uint32_t*& pixels, uint32_t divisor) const;
    // An A8R8G8B8 system-memory copy of level 0; the caller owns it.
    platform::HRESULT CopyToSystemMemory(platform::D3D9Texture** out) const;
    // Replaces the texture by a one-level copy scaled by `scale`.
    platform::HRESULT Resize(float scale);
    // Level 0 in an image file: uncompressed 32-bit BMP and TGA (rows bottom-up) and
    // A8R8G8B8 DDS. E_FAIL when level 0 is not A8R8G8B8/X8R8G8B8 or the file cannot be
    // written; JPG has no encoder here and is refused (D3DERR_NOTAVAILABLE).
    platform::HRESULT SaveToBMP(const C2String& path) const;
    platform::HRESULT SaveToJPG(const C2String& path) const;
    platform::HRESULT SaveToDDS(const C2String& path) const;
    platform::HRESULT SaveToTGA(const C2String& path) const;
    platform::HRESULT SaveToBMPMemory(std::vector<uint8_t>& out) const;
    platform::HRESULT SaveToDDSMemory(std::vector<uint8_t>& out) const;
    // The bytes of level 0 as a file of the format (a D3DXIMAGE_FILEFORMAT).
    platform::HRESULT EncodeLevel0(uint32_t fileFormat, std::vector<uint8_t>& out) const;

protected:
    explicit CGFXTexture2D(int32_t kind) : CGFXTextureBase(kind) {}
    uint32_t LockFlagsForLevel0() const;
    // Level 0 as ARGB pixels, read back from the device for render targets.
    bool ReadLevel0(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) const;

    SGFXTextureDesc m_desc;
    platform::D3DRef<platform::D3D9Texture> m_texture;
    platform::D3DRef<platform::D3D9Texture> m_aside;
};

class CGFXTexture2DLockable final : public CGFXTexture2D
{
public:
    CGFXTexture2DLockable() : CGFXTexture2D(0x1021001) {}
    platform::HRESULT LockLevel(uint32_t level, int32_t mode, void** bits, int32_t* pitch) override;
    platform::HRESULT UnlockLevel(uint32_t level) override;
    platform::HRESULT Lock(void** bits, int32_t* pitch) { return LockLevel(0, 0, bits, pitch); }
    platform::HRESULT Unlock() { return UnlockLevel(0); }
};

class CGFXDepthStencil final : public CGFXTexture2D
{
public:
    CGFXDepthStencil() : CGFXTexture2D(0x11001) {}
    ~CGFXDepthStencil() override;
    // Wraps a surface the device owns (its automatic depth-stencil surface).
    void AdoptSurface(platform::D3D9Surface* surface);
    platform::HRESULT Create(const SGFXTextureDesc* desc, const SGFXSubresourceData* initialData) override;
    platform::HRESULT CreateShaderResourceView() override { return platform::D3D_OK; }
    platform::HRESULT CreateRenderTargetView() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    platform::D3D9Surface* GetSurface() const { return m_surface.Get(); }

private:
    platform::D3DRef<platform::D3D9Surface> m_surface;
};

class CGFXTexture1D final : public CGFXTextureBase
{
public:
    CGFXTexture1D() : CGFXTextureBase(0x41001) {}
    ~CGFXTexture1D() override;
    platform::HRESULT Create(const SGFXTexture1DDesc* desc, const SGFXSubresourceData* initialData);
    platform::HRESULT CreateShaderResourceView() override;
    platform::HRESULT CreateRenderTargetView() override { return platform::E_FAIL; }
    void OnLostDevice() override;
    void OnResetDevice() override {}
    platform::D3D9Texture* GetTexture() const { return m_texture.Get(); }

private:
    SGFXTexture1DDesc m_desc;
    platform::D3DRef<platform::D3D9Texture> m_texture;
};

class CGFXTexture3D final : public CGFXTextureBase
{
public:
    CGFXTexture3D() : CGFXTextureBase(0x81001) {}
    ~CGFXTexture3D() override;
    platform::HRESULT Attach(platform::D3D9VolumeTexture* texture, platform::D3DFORMAT format, bool makeShaderView,
                             bool makeTargetView);
    platform::HRESULT CreateShaderResourceView() override;
    platform::HRESULT CreateRenderTargetView() override { return platform::E_FAIL; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
    platform::D3D9VolumeTexture* GetTexture() const { return m_texture.Get(); }

private:
    platform::D3DRef<platform::D3D9VolumeTexture> m_texture;
};

class CGFXTextureCube final : public CGFXTextureBase
{
public:
    CGFXTextureCube() : CGFXTextureBase(0x201001) {}
    ~CGFXTextureCube() override;
    platform::HRESULT Create(const SGFXTextureCubeDesc* desc);
    platform::HRESULT Attach(platform::D3D9CubeTexture* texture, platform::D3DFORMAT format, bool makeShaderView,
                             bool makeFaces);
    platform::HRESULT CreateShaderResourceView() override;
    // Fetches level 0 of the six faces.
    platform::HRESULT CreateRenderTargetView() override;
    // A render-target cube lets its texture go on a lost device and makes it
    // again after the reset, like the 2D targets: a reset cannot succeed while
    // default-pool textures are held.
    void OnLostDevice() override;
    void OnResetDevice() override;
    platform::D3D9Surface* GetFace(int32_t face) const;
    platform::D3D9CubeTexture* GetTexture() const { return m_texture.Get(); }
    // The six faces with every level as a cube DDS in the texture's format (a render target read back).
    platform::HRESULT SaveToDDS(const C2String& path) const;

private:
    void ReleaseFaces();

    SGFXTextureCubeDesc m_desc;
    platform::D3DRef<platform::D3D9CubeTexture> m_texture;
    platform::D3DRef<platform::D3D9Surface> m_faces[6];
};

// D3DFMT_D24S8 reads as D3DFMT_R32F; every other format as itself.
platform::D3DFORMAT GetReadableDepthFormat(platform::D3DFORMAT format);

// The record of textures the texture loader made, in ascending address order
// under its own lock. A texture leaves it when destroyed.
void RegisterGPUResource(CGFXTextureBase* texture);
bool IsGPUResourceRegistered(const CGFXTextureBase* texture);
size_t GetGPUResourceCount();
