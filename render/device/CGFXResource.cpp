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

CGFXTextureBase::CGFXTextureBase(std::unique_ptr<platform::D3D9Texture> texture) : m_texture(std::move(texture))
{
    m_pTexture = m_texture.get();
    if (m_pTexture)
    {
        m_nWidth = m_pTexture->GetWidth();
        m_nHeight = m_pTexture->GetHeight();
    }
}

CGFXTextureBase::CGFXTextureBase(platform::D3D9Texture* borrowed) : m_pTexture(borrowed)
{
    if (m_pTexture)
    {
        m_nWidth = m_pTexture->GetWidth();
        m_nHeight = m_pTexture->GetHeight();
    }
}

CGFXTextureBase::~CGFXTextureBase() = default;

void CGFXTextureBase::Replace(std::unique_ptr<platform::D3D9Texture> texture)
{
    m_texture = std::move(texture);
    m_pTexture = m_texture.get();
    m_nWidth = m_pTexture ? m_pTexture->GetWidth() : 0;
    m_nHeight = m_pTexture ? m_pTexture->GetHeight() : 0;
}

bool CGFXTexture2D::SaveToTGA(const C2String& path) const
{
    const platform::D3D9Texture* texture = GetTexture();
    if (!texture || path.GetLength() == 0 ||
        (texture->GetFormat() != platform::D3DFMT_A8R8G8B8 && texture->GetFormat() != platform::D3DFMT_X8R8G8B8))
        return false;
    const uint32_t width = texture->GetWidth(), height = texture->GetHeight();
    const std::vector<uint8_t>& pixels = texture->Level(0);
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

CGFXBuffer::CGFXBuffer(std::unique_ptr<platform::D3D9VertexBuffer> buffer, uint32_t kind, uint32_t stride)
    : m_buffer(std::move(buffer)), m_nKind(kind), m_nStride(stride)
{
}

CGFXBuffer::~CGFXBuffer() = default;
