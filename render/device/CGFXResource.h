#pragma once
// Device resources made through CDevice: textures, depth-stencil surfaces and
// buffers. Each holds a reference to its platform object; the device that
// made it drops that reference when it goes first, so an owner that outlives
// the device holds an empty shell, never a dangling one.
#include "platform/D3D9Device.h"
#include "foundation/C2String.h"

#include <cstdint>
#include <memory>

class CGFXResource
{
public:
    CGFXResource();
    virtual ~CGFXResource();
    CGFXResource(const CGFXResource&) = delete;
    CGFXResource& operator=(const CGFXResource&) = delete;

    // Drops the platform resource (the device is going away).
    virtual void ReleaseResource() = 0;
};

class CGFXTextureBase : public CGFXResource
{
public:
    explicit CGFXTextureBase(platform::D3DRef<platform::D3D9Texture> texture);
    // A surface of its own: the back buffer, a depth-stencil surface.
    explicit CGFXTextureBase(platform::D3DRef<platform::D3D9Surface> surface);
    ~CGFXTextureBase() override;

    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;

    platform::D3D9Texture* GetTexture() const { return m_texture.Get(); }
    // The surface it draws into: level 0 of the texture, or the surface of its own.
    platform::D3D9Surface* GetSurface() const { return m_surface.Get(); }
    void ReleaseResource() override
    {
        m_texture.Reset();
        m_surface.Reset();
    }
    // Refills from a new platform texture (a reload into the existing entry).
    void Replace(platform::D3DRef<platform::D3D9Texture> texture);

protected:
    platform::D3DRef<platform::D3D9Texture> m_texture;
    platform::D3DRef<platform::D3D9Surface> m_surface;
};

class CGFXTexture2D : public CGFXTextureBase
{
public:
    using CGFXTextureBase::CGFXTextureBase;

    // An uncompressed 32-bit TGA of level 0, rows bottom-up; false when the
    // texture is not A8R8G8B8/X8R8G8B8 or the file cannot be written.
    bool SaveToTGA(const C2String& path) const;
};

// A texture whose bytes the caller may lock and write.
class CGFXLockableTexture2D : public CGFXTexture2D
{
public:
    using CGFXTexture2D::CGFXTexture2D;
};

class CGFXDepthStencil : public CGFXTextureBase
{
public:
    using CGFXTextureBase::CGFXTextureBase;
};

class CGFXBuffer : public CGFXResource
{
public:
    CGFXBuffer(platform::D3DRef<platform::D3D9Buffer> buffer, uint32_t kind, uint32_t stride);
    ~CGFXBuffer() override;

    platform::D3D9Buffer* GetBuffer() const { return m_buffer.Get(); }
    uint32_t GetKind() const { return m_nKind; }
    uint32_t GetStride() const { return m_nStride; }
    void ReleaseResource() override { m_buffer.Reset(); }

private:
    platform::D3DRef<platform::D3D9Buffer> m_buffer;
    uint32_t m_nKind;
    uint32_t m_nStride;
};
