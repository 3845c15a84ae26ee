#include "render/device/CGFXResource.h"

#include "foundation/C2String.h"
#include "platform/FileSystem.h"
#include "render/device/CDevice.h"

#include <vector>

CGFXResource::CGFXResource()
{
    if (CDevice* device = GetDevice())
        device->AddResource(this);
}

CGFXResource::~CGFXResource()
{
    if (CDevice* device = GetDevice())
        device->RemoveResource(this);
}

CGFXTextureBase::CGFXTextureBase(platform::D3DRef<platform::D3D9Texture> texture)
{
    Replace(std::move(texture));
}

CGFXTextureBase::CGFXTextureBase(platform::D3DRef<platform::D3D9Surface> surface) : m_surface(std::move(surface))
{
    if (m_surface)
    {
        m_nWidth = m_surface->GetWidth();
        m_nHeight = m_surface->GetHeight();
    }
}

CGFXTextureBase::~CGFXTextureBase() = default;

void CGFXTextureBase::Replace(platform::D3DRef<platform::D3D9Texture> texture)
{
    m_texture = std::move(texture);
    m_surface.Reset();
    if (m_texture)
        m_texture->GetSurfaceLevel(0, m_surface.Out());
    m_nWidth = m_texture ? m_texture->GetWidth() : 0;
    m_nHeight = m_texture ? m_texture->GetHeight() : 0;
}

bool CGFXTexture2D::SaveToTGA(const C2String& path) const
{
    CDevice* device = GetDevice();
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    if (device == nullptr || path.GetLength() == 0 || !device->ReadPixels(GetSurface(), pixels, width, height))
        return false;
    std::vector<uint8_t> file(18 + static_cast<size_t>(width) * height * 4);
    file[2] = 2; // uncompressed true colour
    file[12] = static_cast<uint8_t>(width);
    file[13] = static_cast<uint8_t>(width >> 8);
    file[14] = static_cast<uint8_t>(height);
    file[15] = static_cast<uint8_t>(height >> 8);
    file[16] = 32;
    file[17] = 8; // eight alpha bits, rows from the bottom
    const size_t row = static_cast<size_t>(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
    {
        // B, G, R, A in memory is the order TGA stores.
        const uint8_t* source = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::copy(source, source + row, file.begin() + 18 + static_cast<ptrdiff_t>(y * row));
    }
    return platform::WriteFileAtomic(ViewOf(path), file.data(), file.size());
}

CGFXBuffer::CGFXBuffer(platform::D3DRef<platform::D3D9Buffer> buffer, uint32_t kind, uint32_t stride)
    : m_buffer(std::move(buffer)), m_nKind(kind), m_nStride(stride)
{
}

CGFXBuffer::~CGFXBuffer() = default;
